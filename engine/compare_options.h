// The compare settings of a document. Numeric options stay text, exactly as
// typed or read, and are converted at each use with ToInt. Every field, its
// kind, settings key, default, range, stored place and dialog control come
// from one table, compare_options.inc.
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

enum class OptionKind { Text, Extensions, Number, Flag, Integer, Constant };

// An option's control in the compare method dialog; id 0: none.
struct MethodControl {
    int id = 0;
    int order = 0;     // its place in the dialog's data exchange, from 1
    int maxBytes = 0;  // an edit's limit; 0: none
};

// The named columns of a row of the option table (see compare_options.inc).
struct OptionColumns {
    // Settings key in section "Setting", or nullptr when the option has none.
    const char* settingsKey = nullptr;
    // A Number's range; both 0 for other kinds.
    int lowest = 0;
    int highest = 0;
    // Place in the compare document's fields, from 1; 0: not stored.
    int storedAt = 0;
    // An int field written only when it is not 0; the last stored field.
    bool storedOnlyWhenSet = false;
    MethodControl dialog{};
};

struct CompareOptions {
#define PELMORAW_OPTION(type, field, kind, def, ...) type field = OptionDefault<type>(def);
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

// One row per CompareOptions field, in the order of the table: its named
// columns, and its name, kind, default and member.
struct OptionField : OptionColumns {
    const char* name = nullptr;
    OptionKind kind = OptionKind::Text;
    // Default as the settings file would give it (text form).
    const char* defaultText = nullptr;
    std::string CompareOptions::*text = nullptr;  // Text, Extensions, Number, the marker
    int CompareOptions::*flag = nullptr;          // Flag and Integer fields
    double CompareOptions::*real = nullptr;       // the threshold

    // Whether it can be named from outside (--set, dialogs, stored files).
    [[nodiscard]] constexpr bool Settable() const { return kind != OptionKind::Constant; }
    // A Number's value, held to the range.
    [[nodiscard]] int Value(std::string_view number) const;
    // number with a value outside the range replaced by the nearer limit in
    // decimal; a text whose value is in range stays exactly as written.
    // Other kinds keep every text.
    [[nodiscard]] std::string WithinLimits(std::string number) const;
};

namespace option_table {
constexpr OptionField Row(const char* name, OptionKind kind, const char* def,
                          const OptionColumns& columns, std::string CompareOptions::*member) {
    return OptionField{columns, name, kind, def, member, nullptr, nullptr};
}
constexpr OptionField Row(const char* name, OptionKind kind, const char* def,
                          const OptionColumns& columns, int CompareOptions::*member) {
    return OptionField{columns, name, kind, def, nullptr, member, nullptr};
}
constexpr OptionField Row(const char* name, OptionKind kind, const char* def,
                          const OptionColumns& columns, double CompareOptions::*member) {
    return OptionField{columns, name, kind, def, nullptr, nullptr, member};
}

inline constexpr OptionField kRows[] = {
#define PELMORAW_OPTION(type, field, kind, def, ...) \
    Row(#field, OptionKind::kind, def, OptionColumns{__VA_ARGS__}, &CompareOptions::field),
#include "engine/compare_options.inc"
#undef PELMORAW_OPTION
};
}  // namespace option_table

// Also at compile time, for the tables made from it.
[[nodiscard]] constexpr std::span<const OptionField> OptionFields() { return option_table::kRows; }
// The settable field of that name, or nullptr.
[[nodiscard]] constexpr const OptionField* FindOptionField(std::string_view name) {
    for (const OptionField& f : OptionFields())
        if (name == f.name && f.Settable()) return &f;
    return nullptr;
}

// For the tables made from the rows (the document's fields, the dialog's
// exchange): whether the place placeOf gives the option named name (from 1;
// 0 is none) is its own and at most count.
template <typename PlaceOf>
[[nodiscard]] constexpr bool HasOwnPlace(std::string_view name, size_t count, PlaceOf placeOf) {
    int place = 0, sharing = 0;
    for (const OptionField& f : OptionFields())
        if (name == f.name) place = placeOf(f);
    for (const OptionField& f : OptionFields()) sharing += placeOf(f) == place ? 1 : 0;
    return place == 0 || (place > 0 && sharing == 1 && static_cast<size_t>(place) <= count);
}

// Holds every Number of options to its range (WithinLimits).
void ClampToLimits(CompareOptions& options);

// Sets a field from text as a dialog would hold it: text fields take it as
// is (a Number held to its range), flags and integers take ToInt of it.
// Returns false for a name that is unknown or not settable.
bool SetOptionFromText(CompareOptions& options, std::string_view name, std::string_view value);

}  // namespace pelmoraw
