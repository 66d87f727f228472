// Listing faces under the Japanese locale, where fontconfig lists the IPA
// faces by their Japanese names. The locale need not be installed: fontconfig
// takes the language from the environment.
#include "tests/support/locale_env.h"
#include "tests/viewqt/face_names.h"

namespace pelmoraw::testing {
namespace {

[[maybe_unused]] const bool kLocale = UseLocale("ja_JP.UTF-8");

TEST(FaceNamesJapaneseTest, StoredAndTypedFacesFindTheirDesignByEitherName) {
    ExpectFacesResolve({"IPA明朝", "IPAゴシック", "IPAGothic"});
}

}  // namespace
}  // namespace pelmoraw::testing
