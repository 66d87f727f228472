// The formats of the pairs' rows and messages, written without a formatted
// print, give exactly the bytes snprintf gives.
#include "engine/text_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "engine/texts.h"

namespace pelmoraw {
namespace {

// The arguments are fixed as text, number, text, so a format passed here must have its conversions
// in that order.
std::string Printf(const char* format, const char* a, int n, const char* b) {
    char out[512];
    std::snprintf(out, sizeof out, format, a, n, b);
    return out;
}

TEST(FormatTextTest, EqualsPrintfForWidthsFlagsAndValues) {
    // At 45 characters it exceeds the width of 40, which must widen the field and not cut the
    // text.
    const std::string longer(45, 'n');
    const char* texts[] = {"", "x", "file0001.cpp", longer.c_str(),
                           "\x95\xcf\x8d\x58\x97\x4c"};  // double-byte characters
    // 99999 just fills a width of 5 and 100000 exceeds it. INT_MIN has no positive counterpart in
    // int, so simple negation would overflow.
    const int numbers[] = {0, 7, -3, 99999, 100000, -12345, INT_MAX, INT_MIN};
    const char* formats[] = {"%s|%d|%s", "%-8s %5d %8s", "%40s%-5d%-40s", "%% %-1s %1d %3s %%"};
    for (const char* format : formats) {
        for (const char* a : texts) {
            for (int n : numbers) {
                SCOPED_TRACE(std::string(format) + " / " + a + " / " + std::to_string(n));
                EXPECT_EQ(FormatText(format, {a, n, "tail"}), Printf(format, a, n, "tail"));
            }
        }
    }
}

TEST(FormatTextTest, TheRowFormatsOfTheTexts) {
    char expected[512];
    // The expected row uses the same format text as FormatText, so a changed column layout needs
    // no change here as long as the argument types keep their order.
    std::snprintf(expected, sizeof expected, texts::SummaryRowFormat().c_str(), "a.cpp", 1, 2, 3,
                  "b.cpp", -4, 5, 123456, texts::ResultChanged().c_str(), 7, 8, 9);
    EXPECT_EQ(FormatText(texts::SummaryRowFormat(), {"a.cpp", 1, 2, 3, "b.cpp", -4, 5, 123456,
                                                     texts::ResultChanged(), 7, 8, 9}),
              expected);
    std::snprintf(expected, sizeof expected, texts::ComparingFormat().c_str(), "old/x", "new/x");
    EXPECT_EQ(FormatText(texts::ComparingFormat(), {"old/x", "new/x"}), expected);
}

TEST(FormatTextTest, ATextEndsAtAZeroByteAsACStringDoes) {
    // The view has five bytes, but only ab counts, and the padding is measured from there: four
    // spaces fill the width of 6.
    EXPECT_EQ(FormatText("[%-6s]", {std::string_view("ab\0cd", 5)}), "[ab    ]");
}

TEST(FormatTextTest, WhatItDoesNotWriteIsAFault) {
    // Covers unsupported flags, arguments of the wrong type, one argument too few, one left over,
    // and a percent sign with nothing after it.
    const struct {
        const char* format;
        bool text;  // the one argument given is a text, else a number
    } faults[] = {
        {"%x", false}, {"%05d", false}, {"%.3s", true}, {"%d", true},
        {"%s", false}, {"%s %s", true}, {"", true},     {"%", true},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.format);
        if (f.text)
            EXPECT_THROW((void)FormatText(f.format, {"a"}), std::logic_error);
        else
            EXPECT_THROW((void)FormatText(f.format, {1}), std::logic_error);
    }
}

}  // namespace
}  // namespace pelmoraw
