// The compare method dialog's model: every option through the exchange,
// limits, upper-casing, the display-width update, hidden values kept.
#include "app/dialogs/compare_method_model.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/compare_options.h"
#include "support/option_text.h"

namespace pelmoraw {
namespace {

using namespace compare_method;

// Options that differ from the defaults in every field the dialog shows.
CompareOptions Sample() {
    // Edits map to strings, also for numbers, and check boxes to ints of 0 or 1. A value equal to
    // its default would hide a control that the exchange leaves out, so a new option needs a
    // differing value here.
    CompareOptions o;
    o.TabColumn = "8";
    o.SameLineComp = "2";
    o.DispColumn = "80";
    o.SameLineDisp = "3";
    o.WildCard = ".CPP;.TXT";
    o.Comment = "#";
    o.BinWildCard = ".bmp";
    o.BinMax = "2048";
    o.CountStep = 0;
    o.SkipSpace = 0;
    o.SubDir = 0;
    o.DispLineNo = 1;
    o.Upper = 1;
    o.SameAllSkip = 1;
    o.IncludeOldFile = 1;
    o.Align = 1;
    o.OutputColumns = "250";
    o.CompareLimitLines = "99";
    o.DeleteCommentLines = 1;
    o.DeleteBlankLines = 1;
    o.DeleteTabs = 1;
    return o;
}

// Tells the options that have no control in this dialog, so that the tests can walk the whole of
// OptionFields() and still demand a control for the rest. An option added there fails the tests
// until it has a control or is named here.
bool OutsideTheDialog(const OptionField& f) {
    const std::string name = f.name;
    return !f.Settable() || name == "OldPath" || name == "NewPath" || name == "Reserved";
}

TEST(CompareMethodModelTest, EveryControlIsTiedToItsOptionOnce) {
    std::set<std::string> options;
    for (const MethodField& f : MethodFields()) {
        EXPECT_NE(platform::FindControl(CompareMethodTemplate(), f.Id), nullptr) << f.Id;
        if (!f.Option) {
            // The one control allowed to have no option behind it.
            EXPECT_EQ(f.Id, kAssembler);
            continue;
        }
        const OptionField* field = FindOptionField(f.Option);
        ASSERT_NE(field, nullptr) << f.Option;
        // IsText decides whether a control is handled as a text or as a check, so it has to agree
        // with the kind of member the option table points to.
        EXPECT_EQ(f.IsText, field->text != nullptr) << f.Option;
        // insert() reports false in second when the name is already in the set, so two controls
        // tied to one option fail here.
        EXPECT_TRUE(options.insert(f.Option).second) << f.Option;
    }
    // Every option the user sets, but the paths (the compare files dialog's),
    // has its control.
    for (const OptionField& f : OptionFields())
        EXPECT_EQ(options.count(f.name), OutsideTheDialog(f) ? 0u : 1u) << f.name;
}

TEST(CompareMethodModelTest, ExchangeCarriesEveryOptionThereAndBack) {
    const CompareOptions sample = Sample();
    CCompareMethodModel m;
    m.LoadFrom(sample);
    EXPECT_EQ(m.Text(kTabColumn), "8");
    EXPECT_EQ(m.Text(kBinWildCard), ".bmp");
    EXPECT_EQ(m.Check(kDispLineNo), 1);
    EXPECT_EQ(m.Check(kCountStep), 0);
    EXPECT_EQ(m.Check(kAssembler), 0);  // read by nothing
    // Starts from the defaults: a field that StoreTo leaves out keeps its default and then differs
    // from the sample.
    CompareOptions back;
    m.StoreTo(back);
    for (const OptionField& f : OptionFields()) {
        if (OutsideTheDialog(f)) continue;
        EXPECT_EQ(testing::OptionAsText(back, f), testing::OptionAsText(sample, f)) << f.name;
    }
    // Whatever the table adds: every control's value reaches its option.
    for (const MethodField& f : MethodFields()) {
        if (!f.Option) continue;
        SCOPED_TRACE(f.Option);
        // A new model for each field, so that only one value differs from the defaults and a value
        // stored in the wrong option cannot be made up for by another field.
        CCompareMethodModel fresh;
        fresh.LoadFrom(CompareOptions{});
        const OptionField& field = *FindOptionField(f.Option);
        const std::string before = testing::OptionAsText(CompareOptions{}, field);
        // Picks a value that is sure to differ from the default: "7", or "8" if the default is "7"
        // already, and for a check the opposite state. A fixed value might equal the default and
        // would prove nothing.
        if (f.IsText)
            fresh.SetText(f.Id, before == "7" ? "8" : "7");
        else
            fresh.SetCheck(f.Id, before == "1" ? 0 : 1);
        CompareOptions stored;
        fresh.StoreTo(stored);
        EXPECT_NE(testing::OptionAsText(stored, field), before);
    }
}

TEST(CompareMethodModelTest, OkStoresUpperCasesWildCardAndReportsADisplayWidthChange) {
    struct Case {
        const char* what;
        const char* dispColumn;
        const char* wildCard;
        const char* binWildCard;
        bool viewsUpdate;
        const char* storedWildCard;
    } cases[] = {
        {"no change at all", "80", ".CPP;.TXT", ".bmp", false, ".CPP;.TXT"},
        {"a narrower display", "60", ".CPP;.TXT", ".bmp", true, ".CPP;.TXT"},
        {"extensions typed in lower case", "80", ".cpp;.txt", ".ico", false, ".CPP;.TXT"},
        // A double-byte character keeps its trail byte even when it looks like a letter.
        {"double-byte extension", "80", ".\x83\x61x", ".bmp", false, ".\x83\x61X"},
        {"same number, other text", "080", ".CPP", ".bmp", true, ".CPP"},
    };
    for (const Case& c : cases) {
        // Fresh for each row, as an accepted row overwrites it. The change is judged against the
        // "80" of Sample() by text and not by number, so "080" is reported just as "60" is.
        CompareOptions o = Sample();
        const MethodResult r = OnCompareMethod(o, [&](CCompareMethodModel& m) {
            m.SetText(kDispColumn, c.dispColumn);
            m.SetText(kWildCard, c.wildCard);
            m.SetText(kBinWildCard, c.binWildCard);
            return true;
        });
        EXPECT_TRUE(r.Accepted) << c.what;
        EXPECT_EQ(r.DispColumnChanged, c.viewsUpdate) << c.what;
        EXPECT_EQ(o.DispColumn, c.dispColumn) << c.what;
        // In the double-byte row the 0x61 after 0x83 is half of a character and stays, though
        // alone it would be an "a"; the "x" behind it is raised to "X".
        EXPECT_EQ(o.WildCard, c.storedWildCard) << c.what;
        EXPECT_EQ(o.BinWildCard, c.binWildCard) << c.what;  // keeps its case
    }
}

TEST(CompareMethodModelTest, NumbersComeInHeldToTheirRanges) {
    CompareOptions o;
    OnCompareMethod(o, [](CCompareMethodModel& m) {
        // Converts to -5, which is below the range, so the lower limit is stored as "0". The text
        // is rewritten only when its number is out of range, which is why "abc" below survives.
        m.SetText(kTabColumn, "-5");
        m.SetText(kSameLineComp, "abc");  // converts to 0, inside the range: kept as typed
        m.SetText(kComment, "-5");        // a text, not a number
        return true;
    });
    EXPECT_EQ(o.TabColumn, "0");
    EXPECT_EQ(o.SameLineComp, "abc");
    EXPECT_EQ(o.Comment, "-5");
}

// The callback edits the model and not the options, so returning false leaves them alone.
// DispColumnChanged stays false too, although the text differs, since no new width was stored.
TEST(CompareMethodModelTest, CancelChangesNothing) {
    CompareOptions o = Sample();
    const MethodResult r = OnCompareMethod(o, [](CCompareMethodModel& m) {
        m.SetText(kDispColumn, "10");
        m.SetCheck(kUpper, 0);
        return false;
    });
    EXPECT_FALSE(r.Accepted);
    EXPECT_FALSE(r.DispColumnChanged);
    EXPECT_EQ(o.DispColumn, "80");
    EXPECT_EQ(o.Upper, 1);
}

TEST(CompareMethodModelTest, TextsLongerThanTheirLimitsAreFoundInExchangeOrder) {
    struct Case {
        int id;
        std::string text;
        bool overLong;
    } cases[] = {
        {kTabColumn, "100", false},         {kTabColumn, "1000", true},
        {kDispColumn, "1000", true},        {kComment, "/*//*", false},
        {kComment, "/*//**", true},         {kBinMax, "999999", false},
        {kBinMax, "1000000", true},         {kWildCard, std::string(300, 'x'), false},
        {kSameLineDisp, "\x8a\xbf", false},  // two bytes, one character
    };
    // The rows sit on either side of the limits: TabColumn takes 3 characters, Comment 5 and
    // BinMax 6, and one more is too long. WildCard takes 300 without being reported.
    for (const Case& c : cases) {
        CCompareMethodModel m;
        // The defaults keep the other edits within their limits, so the id reported can only come
        // from the text set next.
        m.LoadFrom(CompareOptions{});
        m.SetText(c.id, c.text);
        EXPECT_EQ(m.FirstOverLong(), c.overLong ? std::optional<int>(c.id) : std::nullopt)
            << c.id << " " << c.text;
    }
    // Two at once: the one exchanged first wins (SameLineComp before TabColumn).
    CCompareMethodModel m;
    m.LoadFrom(CompareOptions{});
    m.SetText(kTabColumn, "1234");
    m.SetText(kSameLineComp, "1234");
    // TabColumn was set first and is too long as well, so the answer follows the exchange order
    // and not the order of the SetText calls.
    EXPECT_EQ(m.FirstOverLong(), kSameLineComp);
}

TEST(CompareMethodModelTest, HiddenValuesTravelThroughUncheckedAndUnchanged) {
    CompareOptions o;
    o.CompareLimitLines = "100000";  // longer than its limit, from a stored document
    o.OutputColumns = "1024";
    o.DeleteTabs = 1;
    const MethodResult r = OnCompareMethod(o, [](CCompareMethodModel& m) {
        // A user cannot see or shorten a hidden edit, so reporting one would hold up OK with
        // nothing to correct. The six characters of "100000" have to be passed over.
        EXPECT_EQ(m.FirstOverLong(), std::nullopt);
        return true;
    });
    EXPECT_TRUE(r.Accepted);
    EXPECT_EQ(o.CompareLimitLines, "100000");
    EXPECT_EQ(o.OutputColumns, "1024");
    EXPECT_EQ(o.DeleteTabs, 1);
    for (int id : {kAssembler, kDeleteCommentLines, kOutputColumns, kDeleteTabs, kDeleteBlankLines,
                   kCompareLimitLines})
        EXPECT_TRUE(IsHiddenControl(id)) << id;
    EXPECT_FALSE(IsHiddenControl(kTabColumn));
}

TEST(CompareMethodTemplateTest, SpinsFollowTheirEditsAndLabelsKeepTheirTexts) {
    const platform::DialogTemplate& t = CompareMethodTemplate();
    EXPECT_STREQ(t.Caption, "比較方法");
    EXPECT_EQ(t.Width, 303);
    EXPECT_EQ(t.Height, 179);
    for (size_t i = 0; i < t.Controls.size(); ++i) {
        // A spin belongs to the edit listed directly before it. A control inserted between the two
        // would break the pair.
        if (t.Controls[i].Kind != platform::ControlKind::UpDown) continue;
        // The index is unsigned, so i - 1 would wrap round for a spin at the head of the list.
        ASSERT_GT(i, 0u);
        EXPECT_EQ(t.Controls[i - 1].Kind, platform::ControlKind::Edit) << t.Controls[i].Id;
    }
    EXPECT_STREQ(platform::FindControl(t, kUpper)->Text, "大文字／小文字の区別(&U)");
    EXPECT_STREQ(platform::FindControl(t, kSubDir)->Text, "ｻﾌﾞﾃﾞｨﾚｸﾄﾘを検索(&D)");
    EXPECT_STREQ(platform::FindControl(t, kAlign)->Text, "差分を最小にする(&F)");
}

TEST(UpDownTest, ArrowsStepWithinZeroToHundredTheUpArrowLowering) {
    constexpr platform::UpDownArrow kUp = platform::UpDownArrow::Up;
    constexpr platform::UpDownArrow kDown = platform::UpDownArrow::Down;
    struct Case {
        const char* text;
        // The number to step from when the text holds none: "abc" with 42 gives 41 going up, and
        // "" with 9 gives 10 going down. Where the text is a number this value plays no part.
        int last;
        platform::UpDownArrow arrow;
        int expected;
    } cases[] = {
        {"4", 0, kUp, 3},       {"4", 0, kDown, 5},    {"0", 0, kUp, 0},
        {"100", 0, kDown, 100}, {"1000", 0, kUp, 100}, {"-5", 0, kDown, 0},
        {" 7 ", 0, kUp, 6},     {"abc", 42, kUp, 41},  {"", 9, kDown, 10},
    };
    // The expected values follow from stepping first and limiting afterwards: "1000" up is 999,
    // held to 100, and "-5" down is -4, held to 0. Limiting first would give 99 and 1 instead.
    for (const Case& c : cases)
        EXPECT_EQ(platform::UpDownStep(c.text, c.last, c.arrow), c.expected)
            << c.text << (c.arrow == kUp ? " up" : " down");
}

}  // namespace
}  // namespace pelmoraw
