// The option table: every field's default as the table writes it, and the
// conversion rule of numeric texts.
#include "engine/compare_options.h"

#include <gtest/gtest.h>

#include <string>

#include "support/option_text.h"

namespace pelmoraw {
namespace {

TEST(CompareOptionsTest, FreshOptionsHoldTheTableDefaults) {
    const CompareOptions fresh;
    for (const OptionField& f : OptionFields())
        EXPECT_EQ(testing::OptionAsText(fresh, f), f.defaultText) << f.name;
}

TEST(CompareOptionsTest, ConstantsCannotBeSetFromOutside) {
    CompareOptions o;
    for (const char* name : {"SimilarityThreshold", "ClosingMarker"}) {
        EXPECT_EQ(FindOptionField(name), nullptr) << name;
        EXPECT_FALSE(SetOptionFromText(o, name, "0")) << name;
    }
    EXPECT_EQ(o.SimilarityThreshold, 0.75);
    EXPECT_EQ(o.ClosingMarker, "}");
}

// Each numeric option at the edges of its range, as --set, the settings
// file, the compare document and the dialog hand it over.
TEST(CompareOptionsTest, NumbersAreHeldToTheirRanges) {
    struct Case {
        const char* field;
        const char* text;
        const char* kept;
        int used;
    } cases[] = {
        {"DispColumn", "-1", "0", 0},
        {"DispColumn", "0", "0", 0},
        {"DispColumn", "9999", "9999", 9999},
        {"DispColumn", "10000", "9999", 9999},
        {"DispColumn", "2147483647", "9999", 9999},
        {"DispColumn", " 80 wide", " 80 wide", 80},  // in range: kept as written
        {"DispColumn", "wide", "wide", 0},
        {"TabColumn", "-2147483648", "0", 0},
        {"TabColumn", "999", "999", 999},
        {"TabColumn", "1000", "999", 999},
        {"OutputColumns", "-5", "0", 0},
        {"OutputColumns", "20012", "20012", 20012},
        {"OutputColumns", "20013", "20012", 20012},
        {"SameLineComp", "-1", "0", 0},
        {"SameLineComp", "2147483647", "2147483647", INT_MAX},
        {"SameLineDisp", "-1", "0", 0},
        {"BinMax", "-1", "0", 0},
        {"BinMax", "99999999999", "99999999999", INT_MAX},  // saturates in range
        {"CompareLimitLines", "-2147483648", "-2147483648", INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = '" + c.text + "'");
        CompareOptions o;
        ASSERT_TRUE(SetOptionFromText(o, c.field, c.text));
        const OptionField& f = *FindOptionField(c.field);
        EXPECT_EQ(testing::OptionAsText(o, f), c.kept);
        EXPECT_EQ(f.Value(c.text), c.used);
    }
    // What the engine reads is held to the range however the text got there.
    CompareOptions o;
    o.DispColumn = o.TabColumn = o.OutputColumns = "2147483647";
    EXPECT_EQ(o.DispWidth(), kMaxDispColumn);
    EXPECT_EQ(o.TabWidth(), kMaxTabColumn);
    EXPECT_EQ(o.RuleWidth(), kMaxOutputColumns);
    o.SameLineComp = o.SameLineDisp = o.BinMax = "-7";
    EXPECT_EQ(o.ResyncWindowLines(), 0);
    EXPECT_EQ(o.AgreeChars(), 0);
    EXPECT_EQ(o.ReportSameRows(), 0);
    EXPECT_EQ(o.DumpBytes(), 0);
}

TEST(CompareOptionsTest, NumericTextConversion) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},
        {"  \t-7x", -7},
        {"+3", 3},
        {"", 0},
        {"abc", 0},
        {"- 5", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999", INT_MIN},
        {"99999999999999999999", INT_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(ToInt(c.text), c.value) << "'" << c.text << "'";
}

}  // namespace
}  // namespace pelmoraw
