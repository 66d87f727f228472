// The option table: every field's default as the table writes it, and the
// conversion rule of numeric texts.
#include "engine/compare_options.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmoraw {
namespace {

TEST(CompareOptionsTest, FreshOptionsHoldTheTableDefaults) {
    const CompareOptions fresh;
    for (const OptionField& f : OptionFields())
        EXPECT_EQ(OptionAsText(fresh, f), f.defaultText) << f.name;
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
