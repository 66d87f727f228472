// Profile values of the view: defaults, read rules and the written set.
#include "view/view_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/codepage932.h"
#include "tests/view/fake_view_profile.h"

namespace pelmoraw {
namespace {

using testing::MapProfile;

// Checks how the view's colours, wheel switch and font pass between a profile and the settings
// structure. Reading fills a value for each missing key and normalises the stored ones; writing
// puts the full set back, defaults included. An in-memory map stands in for the profile, so both
// directions can be compared key by key. The face name has a further limit of its own, counted in
// code page 932 bytes.
TEST(ViewSettingsTest, FirstStartTakesEveryDefault) {
    const MapProfile empty;
    const ViewSettings s = ReadViewSettings(empty);
    EXPECT_EQ(s.Colors.Color, 0x000000u);
    EXPECT_EQ(s.Colors.BKColor, 0xFFFFFFu);
    EXPECT_EQ(s.Colors.TitleColor, 12632319u);
    EXPECT_EQ(s.Colors.AddColor, 65280u);
    EXPECT_EQ(s.Colors.ChangeColor, 65535u);
    EXPECT_EQ(s.Colors.DeleteColor, 255u);
    EXPECT_TRUE(s.WheelScroll);
    // A height of -12 is 9 points at 96 dpi.
    EXPECT_EQ(s.Font.Height, -12);
    EXPECT_EQ(s.Font.Weight, 400);
    EXPECT_EQ(s.Font.Italic, 0);
    EXPECT_EQ(s.Font.FaceName, "ＭＳ 明朝");
}

TEST(ViewSettingsTest, StoredValuesAreNormalisedAndAllWrittenBack) {
    MapProfile p;
    p.ints["View/AddColor"] = 0x123456;
    // Any nonzero number reads as true, so 5 is written back as 1.
    p.ints["View/WheelScroll"] = 5;
    p.ints["Font/Italic"] = 257;
    p.ints["Font/Height"] = -16;
    p.strings["Font/FaceName"] = "IPAGothic";
    const ViewSettings s = ReadViewSettings(p);
    EXPECT_EQ(s.Colors.AddColor, 0x123456u);
    EXPECT_TRUE(s.WheelScroll);
    EXPECT_EQ(s.Font.Italic, 1);
    MapProfile out;
    WriteViewSettings(out, s);
    // Six colours, the wheel switch, and the font's height, weight and italic make ten, although
    // only four were stored.
    EXPECT_EQ(out.ints.size(), 10u);
    EXPECT_EQ(out.ints["View/AddColor"], 0x123456);
    EXPECT_EQ(out.ints["View/WheelScroll"], 1);
    EXPECT_EQ(out.ints["Font/Italic"], 1);
    EXPECT_EQ(out.ints["Font/Height"], -16);
    EXPECT_EQ(out.ints["View/BKColor"], 0xFFFFFF);
    EXPECT_EQ(out.strings["Font/FaceName"], "IPAGothic");

    ViewSettings off = s;
    off.WheelScroll = false;
    WriteViewSettings(out, off);
    EXPECT_EQ(out.ints["View/WheelScroll"], 0);
}

TEST(ViewSettingsTest, FaceNameKeepsAtMost31BytesWithoutSplittingCharacters) {
    EXPECT_EQ(FitFaceName("ＭＳ 明朝"), "ＭＳ 明朝");
    // A LOGFONT face name has room for 32 bytes including the terminator, which leaves 31.
    const std::string ascii(40, 'a');
    EXPECT_EQ(FitFaceName(ascii), std::string(31, 'a'));
    // 16 double-byte characters are 32 bytes: the 16th does not fit.
    std::string wide;
    for (int i = 0; i < 16; ++i) wide += "明";
    const std::string fitted = FitFaceName(wide);
    EXPECT_EQ(cp932::FromUtf8(fitted).size(), 30u);
    // One byte for "a" plus 15 characters of two bytes is exactly 31. The substr counts UTF-8
    // bytes, three per character.
    EXPECT_EQ(FitFaceName("a" + wide), "a" + wide.substr(0, 15 * 3));
}

}  // namespace
}  // namespace pelmoraw
