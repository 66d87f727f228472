// The lock keys shown in the status bar. Not every desktop tells them:
// where it cannot be known a key reads as off.
#pragma once

namespace pelmoraw::platform {

struct LockKeys {
    bool Kana = false;
    bool Caps = false;
    bool Num = false;
    bool Scroll = false;
};

[[nodiscard]] LockKeys QueryLockKeys();

}  // namespace pelmoraw::platform
