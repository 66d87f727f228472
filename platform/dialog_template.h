// A dialog as data: caption, template font, size and controls in dialog
// units, in template order (which is also the tab order). The Qt builder
// (platform/qt/dialog_builder) makes the widgets; the dialog models and
// their tests read the same tables. Texts are UTF-8, with "&" before a
// mnemonic letter.
#pragma once

#include <span>

namespace pelmoraw::platform {

// The id of controls that nothing refers to.
inline constexpr int kNoId = -1;
// The identifiers of the OK and cancel buttons.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

enum class ControlKind {
    Label,
    Edit,
    Button,
    DefaultButton,
    CheckBox,
    GroupBox,
    UpDown,  // attached to the edit just before it
    Icon,
    ListBox,   // a list that is always open
    ComboBox,  // an edit with a list that is always open below it
};

// Style bits beyond what the kind implies.
enum ControlStyle : unsigned {
    kVisible = 0,
    kHidden = 1u << 0,
    kDisabled = 1u << 1,
    kSunken = 1u << 2,    // a label drawn sunken
    kNoPrefix = 1u << 3,  // "&" is shown as itself
    kNotify = 1u << 4,    // a label that reports clicks
    kCentered = 1u << 5,  // centred text
};

struct ControlTemplate {
    int Id;
    ControlKind Kind;
    const char* Text;
    int X, Y, Width, Height;
    unsigned Style = kVisible;
};

struct DialogTemplate {
    int Id;
    const char* Caption;
    const char* FontFace;  // "ＭＳ Ｐゴシック"
    int FontPoints;
    int Width, Height;
    std::span<const ControlTemplate> Controls;
};

// The template font of every dialog of the program.
inline constexpr const char* kDialogFontFace = "ＭＳ Ｐゴシック";
inline constexpr int kDialogFontPoints = 9;

// The control with an id, or nullptr.
[[nodiscard]] const ControlTemplate* FindControl(const DialogTemplate& dialog, int id);

// The platform's up-down control when no range is set: positions 0 to 100,
// the up arrow lowering the number. The new position after one arrow press;
// a buddy text that is not a number steps from the last position instead.
inline constexpr int kUpDownLow = 0;
inline constexpr int kUpDownHigh = 100;
enum class UpDownArrow { Up, Down };
[[nodiscard]] int UpDownStep(const char* buddyText, int lastPosition, UpDownArrow arrow);

}  // namespace pelmoraw::platform
