/*
 * Holds the progress window's layout as constant data, handed out by reference for the dialog
 * builder to read.
 */
#include "app/dialogs/progress_model.h"

#include <span>

namespace pelmoraw {

namespace {

using platform::ControlKind;
using namespace progress;

// Number, kind, text, left, top, width and height in template units, then flags; the message
// reaches from 7 to 7 + 296 = 303 of 310.
constexpr platform::ControlTemplate kControls[] = {
    {kMessage, ControlKind::Label, "progress", 7, 7, 296, 35, platform::kCentered},
    {kPercent, ControlKind::Label, "100%", 132, 48, 48, 8, platform::kCentered},
    {kAbort, ControlKind::DefaultButton, "中断", 129, 62, 50, 14},
    // In the template, but neither shown nor usable.
    {platform::kIdCancel, ControlKind::Button, "ｷｬﾝｾﾙ", 193, 62, 50, 14,
     platform::kHidden | platform::kDisabled},
};

constexpr platform::DialogTemplate kTemplate{
    134, "比較中", platform::kDialogFontFace, platform::kDialogFontPoints, 310, 83, kControls};

}  // namespace

const platform::DialogTemplate& ProgressTemplate() { return kTemplate; }

}  // namespace pelmoraw
