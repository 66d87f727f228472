// Listing faces under a locale whose font names are English.
#include "tests/viewqt/face_names.h"

#include "tests/support/locale_env.h"

namespace pelmoraw::testing {
namespace {

[[maybe_unused]] const bool kLocale = UseLocale("C.UTF-8");

TEST(FaceNamesTest, StoredAndTypedFacesFindTheirDesignByEitherName) {
    ExpectFacesResolve({"IPAMincho", "IPAGothic", "IPAゴシック"});
}

}  // namespace
}  // namespace pelmoraw::testing
