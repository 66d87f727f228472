/*
 * Reads the lock keys in one of three ways fixed at build time: from Windows, from X11 keyboard
 * indicators, or not at all. Each call asks afresh and keeps no state.
 */
#include "platform/qt/key_state.h"

#include <QGuiApplication>

#ifdef Q_OS_WIN
#include <windows.h>
#elif defined(PELMORAW_HAVE_X11)
#include <X11/XKBlib.h>
#endif

namespace pelmoraw::platform {

#ifdef Q_OS_WIN
LockKeys QueryLockKeys() {
    LockKeys keys;
    // The low bit of GetKeyState is the toggle state; the high bit would tell whether the key is
    // held down.
    keys.Kana = (GetKeyState(VK_KANA) & 1) != 0;
    keys.Caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    keys.Num = (GetKeyState(VK_NUMLOCK) & 1) != 0;
    keys.Scroll = (GetKeyState(VK_SCROLL) & 1) != 0;
    return keys;
}
#elif defined(PELMORAW_HAVE_X11)
namespace {
bool NamedIndicator(Display* display, const char* name) {
    // True looks the name up without creating it; an unknown name gives None.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return false;
    return on == True;
}
}  // namespace

LockKeys QueryLockKeys() {
    LockKeys keys;
    // Null when Qt runs on another platform than X11, such as Wayland.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return keys;
    keys.Kana = NamedIndicator(display, "Kana");
    keys.Caps = NamedIndicator(display, "Caps Lock");
    keys.Num = NamedIndicator(display, "Num Lock");
    keys.Scroll = NamedIndicator(display, "Scroll Lock");
    return keys;
}
#else
LockKeys QueryLockKeys() { return {}; }
#endif

}  // namespace pelmoraw::platform
