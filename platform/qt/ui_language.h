// The language of the platform's own dialogs and buttons (file, colour,
// print and message dialogs). The program's texts are all Japanese, so the
// platform's are made Japanese too, whatever the system's locale: a window
// that mixes the two would read as broken.
#pragma once

#include <QString>

namespace pelmoraw::platform {

// The language the program's user interface is written in.
inline constexpr const char* kUiLanguage = "ja";

// Loads Qt's own translations for the program's language, and the few texts
// they lack, (once per process) and makes it the default locale. False when
// the translation files are not installed; the platform's texts then stay
// English.
bool InstallPlatformTranslations();

// Where Qt's translations are looked for.
[[nodiscard]] QString PlatformTranslationsPath();

}  // namespace pelmoraw::platform
