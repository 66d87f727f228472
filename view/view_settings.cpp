/*
 * Moves the view's colours, wheel option and font between a ViewSettings and the profile. Reading
 * supplies a default for each entry and fits the face name to the stored size. Writing puts the
 * values back under the same sections and entry names, so a name changed on one side must be
 * changed on the other or the saved value is no longer found.
 */
#include "view/view_settings.h"

#include <algorithm>
#include <string_view>

#include "platform/codepage932.h"

namespace pelmoraw {

namespace {
constexpr const char* kView = "View";
constexpr const char* kFont = "Font";
// The stored font description holds 31 bytes and a terminating zero.
constexpr size_t kFaceNameBytes = 31;

// A stray continuation byte or an invalid lead counts as 1, so the loop in FitFaceName still
// advances on malformed input.
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}
}  // namespace

const std::string& DefaultFaceName() {
    static const std::string name = "ＭＳ 明朝";
    return name;
}

std::string FitFaceName(const std::string& utf8) {
    // Cut by whole characters, counting each as its code page 932 bytes, so
    // the name stays as the user's system spells it.
    std::string out;
    size_t bytes = 0;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n =
            std::min(Utf8SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::string_view ch(utf8.data() + i, n);
        const size_t width = cp932::FromUtf8(ch).size();
        // Fifteen double-byte characters take 30 bytes and a sixteenth would make 32, so such a
        // name ends at 30. Stopping at the first character that does not fit keeps the result a
        // prefix of the input.
        if (bytes + width > kFaceNameBytes) break;
        bytes += width;
        out.append(ch);
        i += n;
    }
    return out;
}

ViewSettings ReadViewSettings(const ViewProfile& profile) {
    ViewSettings s;
    const ViewColors d;
    auto color = [&](const char* entry, uint32_t def) {
        return static_cast<uint32_t>(profile.GetInt(kView, entry, static_cast<int>(def)));
    };
    s.Colors.Color = color("Color", d.Color);
    s.Colors.BKColor = color("BKColor", d.BKColor);
    s.Colors.TitleColor = color("TitleColor", d.TitleColor);
    s.Colors.AddColor = color("AddColor", d.AddColor);
    s.Colors.ChangeColor = color("ChangeColor", d.ChangeColor);
    s.Colors.DeleteColor = color("DeleteColor", d.DeleteColor);
    // A missing entry turns the option on, whereas a ViewSettings built directly starts with it
    // off.
    s.WheelScroll = profile.GetInt(kView, "WheelScroll", 1) != 0;
    s.Font.Height = profile.GetInt(kFont, "Height", -12);
    s.Font.Weight = profile.GetInt(kFont, "Weight", 400);
    // Only the low byte is kept, so a stored 257 reads as 1 and 256 as 0.
    s.Font.Italic = static_cast<uint8_t>(profile.GetInt(kFont, "Italic", 0) & 0xFF);
    s.Font.FaceName = FitFaceName(profile.GetString(kFont, "FaceName", DefaultFaceName()));
    return s;
}

void WriteViewSettings(ViewProfile& profile, const ViewSettings& s) {
    auto color = [&](const char* entry, uint32_t value) {
        profile.WriteInt(kView, entry, static_cast<int>(value));
    };
    color("Color", s.Colors.Color);
    color("BKColor", s.Colors.BKColor);
    color("TitleColor", s.Colors.TitleColor);
    color("AddColor", s.Colors.AddColor);
    color("ChangeColor", s.Colors.ChangeColor);
    color("DeleteColor", s.Colors.DeleteColor);
    profile.WriteInt(kView, "WheelScroll", s.WheelScroll ? 1 : 0);
    profile.WriteInt(kFont, "Height", s.Font.Height);
    profile.WriteInt(kFont, "Weight", s.Font.Weight);
    profile.WriteInt(kFont, "Italic", s.Font.Italic);
    profile.WriteString(kFont, "FaceName", s.Font.FaceName);
}

}  // namespace pelmoraw
