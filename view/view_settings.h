// Colours, font description and wheel option of the result view, with their
// profile sections "View" and "Font": read when the view is created, written
// when it is destroyed.
#pragma once

#include <cstdint>
#include <string>

#include "view/view_profile.h"

namespace pelmoraw {

// Colours are 0x00BBGGRR (red in the low byte), as stored in the profile.
struct ViewColors {
    uint32_t Color = 0x000000;        // text
    uint32_t BKColor = 0xFFFFFF;      // background
    uint32_t AddColor = 0x00FF00;     // added rows and characters
    uint32_t ChangeColor = 0x00FFFF;  // changed rows and characters
    uint32_t DeleteColor = 0x0000FF;  // deleted rows and characters
    uint32_t TitleColor = 0xC0C0FF;   // title line fill
};

// The stored part of the listing font. Height follows the Windows rule:
// negative is the character height, positive the cell height, 0 a default.
struct ViewFont {
    int Height = -12;
    int Weight = 400;
    uint8_t Italic = 0;
    std::string FaceName;  // UTF-8; at most 31 bytes in code page 932
};

// "ＭＳ 明朝" in UTF-8.
[[nodiscard]] const std::string& DefaultFaceName();

// Shortens a face name to 31 code page 932 bytes without splitting a
// double-byte character (the stored description holds no more).
[[nodiscard]] std::string FitFaceName(const std::string& utf8);

struct ViewSettings {
    ViewColors Colors;
    bool WheelScroll = false;
    ViewFont Font;
};

// Reads every value, each falling back to its default.
[[nodiscard]] ViewSettings ReadViewSettings(const ViewProfile& profile);
// Writes every value, changed or not.
void WriteViewSettings(ViewProfile& profile, const ViewSettings& settings);

}  // namespace pelmoraw
