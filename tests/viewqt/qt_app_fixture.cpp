// One QApplication for every view test, on the offscreen platform, made
// before the first test runs (listing the tests needs no display at all).
#include <gtest/gtest.h>

#include "support/offscreen_application.h"

namespace {

class MakeApplication : public ::testing::Environment {
  public:
    void SetUp() override { pelmoraw::testing::EnsureOffscreenApplication("viewqt_tests"); }
};

[[maybe_unused]] ::testing::Environment* const kMakeApplication =
    ::testing::AddGlobalTestEnvironment(new MakeApplication);

}  // namespace
