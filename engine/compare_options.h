// The compare settings of a document. Numeric options stay text, exactly as
// typed or read, and are converted at each use with ToInt. Every field, its
// kind, settings key and default come from one table, compare_options.inc.
#pragma once

#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/row_layout.h"

namespace pelmoraw {

// Leading white space and one sign accepted, conversion stops at the first
// non-digit, no digits gives 0. Saturates at the int range instead of
// overflowing.
[[nodiscard]] constexpr int ToInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// A table default (text as the settings file would give it) as a field's value.
template <typename T>
[[nodiscard]] T OptionDefault(const char* text);
template <>
[[nodiscard]] inline std::string OptionDefault<std::string>(const char* text) {
    return text;
}
template <>
[[nodiscard]] inline int OptionDefault<int>(const char* text) {
    return ToInt(text);
}
template <>
[[nodiscard]] double OptionDefault<double>(const char* text);

// Upper limits of the widths. A row is 2 x DispColumn + kRowExtra bytes, built,
// held and painted for every line, so W stays far below sizes that would
// overflow or exhaust memory, yet well above any screen. A tab costs
// TabColumn bytes wherever it stands, and the compare method dialog takes
// three digits. A rule longer than the widest row shows nothing more.
inline constexpr int kMaxDispColumn = 9999;
inline constexpr int kMaxTabColumn = 999;
inline constexpr int kMaxOutputColumns = 2 * kMaxDispColumn + kRowExtra;

struct CompareOptions {
#define PELMORAW_OPTION(type, field, kind, key, def, lowest, highest) \
    type field = OptionDefault<type>(def);
#include "engine/compare_options.inc"
#undef PELMORAW_OPTION

    // Numeric options as they are used, each held to its range.
    // The display width W of one side.
    [[nodiscard]] int DispWidth() const;
    // The byte column of the bar: DispWidth, moved right past the line
    // number when numbers are shown.
    [[nodiscard]] int SplitColumn() const {
        return DispWidth() + (DispLineNo == 1 ? kNumberedTextOffset : 0);
    }
    // Spaces per tab (TabColumn).
    [[nodiscard]] int TabWidth() const;
    // Dashes of a rule row (OutputColumns).
    [[nodiscard]] int RuleWidth() const;
    // Leading bytes of a binary file to dump (BinMax).
    [[nodiscard]] int DumpBytes() const;
    // Same rows the report keeps of a run (SameLineDisp).
    [[nodiscard]] int ReportSameRows() const;
    // SameLineComp as the matcher reads it: the lines of a confirming window.
    [[nodiscard]] int ResyncWindowLines() const;
    // SameLineComp as the changed-row marking reads it: the characters that
    // must agree before a difference ends.
    [[nodiscard]] int AgreeChars() const;
};

enum class OptionKind { Text, Number, Flag, Integer, Constant };

// One row per CompareOptions field, in the order of the table.
struct OptionField {
    const char* name;
    OptionKind kind;
    // Settings key in section "Setting", or nullptr when the option has none.
    const char* settingsKey;
    // Default as the settings file would give it (text form).
    const char* defaultText;
    std::string CompareOptions::*text = nullptr;  // Text, Number, the marker
    int CompareOptions::*flag = nullptr;          // Flag and Integer fields
    double CompareOptions::*real = nullptr;       // the threshold
    // A Number's range; both 0 for other kinds.
    int lowest = 0;
    int highest = 0;

    // Whether it can be named from outside (--set, dialogs, stored files).
    [[nodiscard]] bool Settable() const { return kind != OptionKind::Constant; }
    // A Number's value, held to the range.
    [[nodiscard]] int Value(std::string_view number) const;
    // number with a value outside the range replaced by the nearer limit in
    // decimal; a text whose value is in range stays exactly as written.
    // Other kinds keep every text.
    [[nodiscard]] std::string WithinLimits(std::string number) const;
};

[[nodiscard]] std::span<const OptionField> OptionFields();
// The settable field of that name, or nullptr.
[[nodiscard]] const OptionField* FindOptionField(std::string_view name);

// Holds every Number of options to its range (WithinLimits).
void ClampToLimits(CompareOptions& options);

// Sets a field from text as a dialog would hold it: text fields take it as
// is (a Number held to its range), flags and integers take ToInt of it.
// Returns false for a name that is unknown or not settable.
bool SetOptionFromText(CompareOptions& options, std::string_view name, std::string_view value);

}  // namespace pelmoraw
