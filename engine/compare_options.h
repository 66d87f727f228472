// The compare settings of a document. Numeric options stay text, exactly as
// typed or read, and are converted at each use with ToInt. Every field, its
// kind, settings key and default come from one table, compare_options.inc.
#pragma once

#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

struct CompareOptions {
#define PELMORAW_OPTION(type, field, kind, key, def) type field = OptionDefault<type>(def);
#include "engine/compare_options.inc"
#undef PELMORAW_OPTION

    // The display width W of one side; a negative value is taken as 0 so the
    // row layout always has a width to work with.
    [[nodiscard]] int DispWidth() const;
    // The byte column of the bar: DispWidth, plus 6 with line numbers.
    [[nodiscard]] int SplitColumn() const { return DispWidth() + (DispLineNo == 1 ? 6 : 0); }
    // SameLineComp as the matcher reads it: the lines of a confirming window.
    [[nodiscard]] int ResyncWindowLines() const { return ToInt(SameLineComp); }
    // SameLineComp as the changed-row marking reads it: the characters that
    // must agree before a difference ends.
    [[nodiscard]] int AgreeChars() const { return ToInt(SameLineComp); }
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

    // Whether it can be named from outside (--set, dialogs, stored files).
    [[nodiscard]] bool Settable() const { return kind != OptionKind::Constant; }
};

[[nodiscard]] std::span<const OptionField> OptionFields();
// The settable field of that name, or nullptr.
[[nodiscard]] const OptionField* FindOptionField(std::string_view name);

// Sets a field from text as a dialog would hold it: text fields take it as
// is, flags and integers take ToInt of it. Returns false for a name that is
// unknown or not settable.
bool SetOptionFromText(CompareOptions& options, std::string_view name, std::string_view value);
[[nodiscard]] std::string OptionAsText(const CompareOptions& options, const OptionField& field);

}  // namespace pelmoraw
