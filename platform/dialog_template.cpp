/*
 * Finds a dialog's control by id, and steps an up-down position from its buddy text, held to the
 * control's range.
 */
#include "platform/dialog_template.h"

namespace pelmoraw::platform {

const ControlTemplate* FindControl(const DialogTemplate& dialog, int id) {
    // The first match in template order wins; asking for kNoId gives nullptr even when controls
    // carry it.
    for (const ControlTemplate& c : dialog.Controls)
        if (c.Id == id && id != kNoId) return &c;
    return nullptr;
}

namespace {
// A whole decimal number, blanks around it allowed; false for anything else.
bool ParsePosition(const char* text, int& out) {
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Capped after each digit, so a long run of digits cannot overflow and the result fits an
        // int.
        if (value > 1'000'000'000) value = 1'000'000'000;
    }
    while (*p == ' ') ++p;
    if (*p != '\0') return false;
    out = static_cast<int>(negative ? -value : value);
    return true;
}
}  // namespace

int UpDownStep(const char* buddyText, int lastPosition, UpDownArrow arrow) {
    int position = lastPosition;
    // A failed parse leaves position untouched.
    if (buddyText) ParsePosition(buddyText, position);
    const long long next = static_cast<long long>(position) + (arrow == UpDownArrow::Up ? -1 : 1);
    // "250" with Down gives 251, then 100; "0" with Up gives -1, then 0.
    if (next < kUpDownLow) return kUpDownLow;
    if (next > kUpDownHigh) return kUpDownHigh;
    return static_cast<int>(next);
}

}  // namespace pelmoraw::platform
