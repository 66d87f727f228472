// Font faces by any of their names. Fontconfig knows a face by a family
// name in each language its font carries, and Qt lists it by the one of
// the user's locale: "IPA明朝" under a Japanese locale, "IPAMincho"
// elsewhere. A stored or typed name must find its face in either world.
#pragma once

#include <QString>

namespace pelmoraw::platform {

// The installed family that answers to name in any of its languages (letter
// case aside), spelt as the font database lists it here; empty when no
// installed face has that name.
[[nodiscard]] QString InstalledFamily(const QString& name);

}  // namespace pelmoraw::platform
