// What the font dialog may offer and accept.
#include "view/font_choice.h"

#include <gtest/gtest.h>

#include <span>

namespace pelmoraw {
namespace {

// Checks the rules behind the font dialog with literal tables and small direct calls. A face
// qualifies by its measured advances, a size in points is converted to a stored height and back,
// and the raw text of both inputs is then checked together. The last test reads the dialog's
// control template and settles which controls are visible or disabled. The tests share no state
// and can run in any order.
TEST(FontChoiceTest, ListingPitchNeedsOneCellHalfAndExactlyTwoFull) {
    struct Case {
        const char* what;
        FaceAdvances advances;
        bool ok;
    } cases[] = {
        {"duospaced", {{6, 6, 6}, {12, 12}}, true},
        {"duospaced with rounding", {{10.01, 10, 9.98}, {20.02, 19.99}}, true},
        {"proportional latin", {{6, 3, 7}, {12, 12}}, false},
        {"proportional kana", {{6, 6, 6}, {12, 10.5}}, false},
        {"square full width", {{8, 8, 8}, {12, 12}}, false},
        {"nothing measured", {{}, {}}, false},
        {"no width", {{0, 0}, {0}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasListingPitch(c.advances), c.ok) << c.what;
    EXPECT_TRUE(IsVerticalFace("@IPAGothic"));
    EXPECT_FALSE(IsVerticalFace("IPAGothic"));
}

TEST(FontChoiceTest, PointsAndStoredHeightsConvertAsTheDialogRounds) {
    // The magnitude is points * dpi / 72, rounded to the nearest pixel and negated: 10 * 96 / 72 =
    // 13.33 gives -13, and 17 gives 22.67, so -23.
    EXPECT_EQ(HeightFromPoints(9, 96), -12);
    EXPECT_EQ(HeightFromPoints(10, 96), -13);
    EXPECT_EQ(HeightFromPoints(17, 96), -23);
    EXPECT_EQ(HeightFromPoints(9, 120), -15);
    EXPECT_EQ(PointsFromHeight(-12, 96), 9);
    EXPECT_EQ(PointsFromHeight(-13, 96), 10);
    // A positive height converts by its magnitude as well: 16 * 72 / 96 = 12.
    EXPECT_EQ(PointsFromHeight(16, 96), 12);
    // At 96 dpi a point is 4/3 pixel, so rounding to whole pixels shifts a size by at most a
    // quarter point and the way back finds the same number.
    for (int p = kMinFontPoints; p <= kMaxFontPoints; ++p)
        EXPECT_EQ(PointsFromHeight(HeightFromPoints(p, 96), 96), p);
    const std::vector<int> sizes = FontSizeChoices();
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.front(), 1);
    EXPECT_EQ(sizes.back(), 17);
}

TEST(FontChoiceTest, OkNeedsAListedFaceAndASizeInRange) {
    const std::vector<std::string> faces = {"IPAGothic", "IPAMincho"};
    struct Case {
        std::string face;
        const char* size;
        FontChoiceError error;
        std::string listed;
        int points;
    } cases[] = {
        {"IPAGothic", "9", FontChoiceError::None, "IPAGothic", 9},
        {"ipamincho", " 17 ", FontChoiceError::None, "IPAMincho", 17},
        {"IPAGothic", "1", FontChoiceError::None, "IPAGothic", 1},
        {"IPAPGothic", "9", FontChoiceError::UnknownFace, "", 0},
        {"", "9", FontChoiceError::UnknownFace, "", 0},
        {"IPAGothic", "18", FontChoiceError::SizeOutOfRange, "", 0},
        {"IPAGothic", "0", FontChoiceError::SizeOutOfRange, "", 0},
        {"IPAGothic", "9.5", FontChoiceError::SizeOutOfRange, "", 0},
        {"IPAGothic", "", FontChoiceError::SizeOutOfRange, "", 0},
    };
    for (const Case& c : cases) {
        // The check takes the face by reference and replaces it with the listed spelling, so
        // "ipamincho" comes back as "IPAMincho"; the copy keeps the table entry intact for the
        // failure text.
        std::string face = c.face;
        int points = 0;
        EXPECT_EQ(CheckFontChoice(face, faces, c.size, points), c.error) << c.face << " " << c.size;
        // After a refusal the face and points are not compared, so callers should rely on them
        // only with None.
        if (c.error != FontChoiceError::None) continue;
        EXPECT_EQ(face, c.listed);
        EXPECT_EQ(points, c.points);
    }
    EXPECT_STRNE(FontChoiceMessage(FontChoiceError::UnknownFace), "");
    EXPECT_STRNE(FontChoiceMessage(FontChoiceError::SizeOutOfRange), "");
}

TEST(FontChoiceTest, TheDialogShowsOnlyFaceAndSizeChoices) {
    const platform::DialogTemplate& t = FontDialogTemplate();
    EXPECT_STREQ(t.Caption, "ﾌｫﾝﾄの指定");
    for (const platform::ControlTemplate& c : t.Controls) {
        const bool shown = !(c.Style & platform::kHidden);
        const bool style = c.Id == font_dialog::kStyle || c.Id == font_dialog::kStyleLabel;
        // Compared in both directions: the style box and its label must be disabled, and no other
        // control may be.
        EXPECT_EQ(style, (c.Style & platform::kDisabled) != 0) << c.Id;
        // Effects, colour, apply, help and the plain sample text are not shown.
        const bool expectedShown = c.Id == font_dialog::kFaceLabel || c.Id == font_dialog::kFace ||
                                   style || c.Id == font_dialog::kSizeLabel ||
                                   c.Id == font_dialog::kSize || c.Id == platform::kIdOk ||
                                   c.Id == platform::kIdCancel || c.Id == 1073 ||
                                   c.Id == font_dialog::kSample;
        EXPECT_EQ(shown, expectedShown) << c.Id;
    }
}

}  // namespace
}  // namespace pelmoraw
