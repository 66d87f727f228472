// The locale a test program runs under. Fontconfig and Qt read it from the
// environment once, when they start, so it is set as the program is loaded,
// before its application is made.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace pelmoraw::testing {

// name: "ja_JP.UTF-8", "C.UTF-8". Returns true, so that a test file can
// run it as a constant's initialiser.
inline bool UseLocale(const char* name) {
    qputenv("LC_ALL", QByteArray(name));
    qputenv("LANG", QByteArray(name));
    qunsetenv("LANGUAGE");
    qunsetenv("FC_LANG");
    return true;
}

}  // namespace pelmoraw::testing
