// One QApplication per test program, on the offscreen platform, made the
// first time a test asks for it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QtGlobal>
#include <memory>
#include <string>

namespace pelmoraw::testing {

inline std::unique_ptr<QApplication>& OffscreenApplication() {
    static std::unique_ptr<QApplication> app;
    return app;
}

// The QApplication goes before main returns: destroyed among the exit
// handlers it would outlive the Qt state it tears down.
class OffscreenApplicationEnvironment : public ::testing::Environment {
  public:
    void TearDown() override { OffscreenApplication().reset(); }
};

inline ::testing::Environment* const kOffscreenApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new OffscreenApplicationEnvironment);

// Creates the QApplication, named programName, the first time.
inline void EnsureOffscreenApplication(const char* programName) {
    if (OffscreenApplication()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::string name = programName;
    static int argc = 1;
    static char* argv[] = {name.data(), nullptr};
    OffscreenApplication() = std::make_unique<QApplication>(argc, argv);
}

}  // namespace pelmoraw::testing
