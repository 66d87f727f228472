/*
 * Turns the option table into checked rows and range-held numbers. While the program is built,
 * each row is tested against what its kind may say, so an unsound row stops the build. At run time
 * a Number stays text in CompareOptions, and the accessors convert it and hold it to its row's
 * limits at each call. ClampToLimits and SetOptionFromText apply the same limits to the stored
 * text itself.
 */
#include "engine/compare_options.h"

#include <charconv>

namespace pelmoraw {

template <>
double OptionDefault<double>(const char* text) {
    // Not strtod: a program's locale may read the decimal point differently.
    double value = 0.0;
    // A text that does not start with a number leaves value at 0.0, and whatever follows the
    // number is ignored.
    std::from_chars(text, text + std::char_traits<char>::length(text), value);
    return value;
}

namespace {

using O = CompareOptions;

// What each kind of row may say.
constexpr bool RowIsSound(const OptionField& f) {
    // A double member sets neither of these, so only the Constant kind can accept it.
    const bool text = f.text != nullptr, integer = f.flag != nullptr;
    switch (f.kind) {
        case OptionKind::Text:
        case OptionKind::Extensions:
            if (!text) return false;
            break;
        case OptionKind::Number:
            // The range must hold at least two values, which also catches a Number whose limits
            // were both left at 0.
            if (!text || f.lowest >= f.highest) return false;
            break;
        case OptionKind::Flag:
        case OptionKind::Integer:
            if (!integer) return false;
            break;
        // Returns by itself, because the storedAt test at the end would reject a Constant.
        case OptionKind::Constant:
            // A value of the running program: nothing outside names it.
            return !f.settingsKey && f.storedAt == 0 && !f.storedOnlyWhenSet && f.dialog.id == 0 &&
                   f.lowest == 0 && f.highest == 0;
    }
    if (f.kind != OptionKind::Number && (f.lowest != 0 || f.highest != 0)) return false;
    // Left out when 0: only an integer has that value to leave out.
    if (f.storedOnlyWhenSet && !integer) return false;
    // Every option that can be set is kept in the compare document.
    return f.storedAt > 0;
}

constexpr const auto& kFields = option_table::kRows;

constexpr const OptionField& RowNamed(std::string_view name) {
    for (const OptionField& f : kFields)
        if (name == f.name) return f;
    // A throw reached during constant evaluation is a compile error, so a misspelt name cannot get
    // past the build.
    throw "no such option";
}

// Reads the table once more to make one assertion per option, so that the message can name the
// option at fault.
#define PELMORAW_OPTION(type, field, kind, def, ...)                             \
    static_assert(RowIsSound(RowNamed(#field)),                                  \
                  "option " #field                                               \
                  ": its type does not fit its kind, a Number lacks a "          \
                  "range or another kind has one, it lacks its .storedAt, or a " \
                  "text is stored only when set");
#include "engine/compare_options.inc"
#undef PELMORAW_OPTION

// The row of a Number field.
constexpr const OptionField& NumberRow(std::string O::*member) {
    for (const OptionField& f : kFields)
        if (f.text == member && f.kind == OptionKind::Number) return f;
    throw "not a Number field";  // rejected at compile time below
}

// The rows the accessors read, found once when the program is built.
constexpr const OptionField& kDispColumn = NumberRow(&O::DispColumn);
constexpr const OptionField& kTabColumn = NumberRow(&O::TabColumn);
constexpr const OptionField& kOutputColumns = NumberRow(&O::OutputColumns);
constexpr const OptionField& kBinMax = NumberRow(&O::BinMax);
constexpr const OptionField& kSameLineDisp = NumberRow(&O::SameLineDisp);
constexpr const OptionField& kSameLineComp = NumberRow(&O::SameLineComp);

}  // namespace

// With a range of 1 to 999, "12ab" gives 12, "abc" converts to 0 and gives 1, and "5000" gives
// 999.
int OptionField::Value(std::string_view number) const {
    const int v = ToInt(number);
    return v < lowest ? lowest : v > highest ? highest : v;
}

// With a range of 1 to 999, "0" becomes "1" but " 08" comes back unchanged, its value 8 being in
// range.
std::string OptionField::WithinLimits(std::string number) const {
    if (kind != OptionKind::Number) return number;
    const int v = ToInt(number);
    if (v < lowest) return std::to_string(lowest);
    if (v > highest) return std::to_string(highest);
    return number;
}

void ClampToLimits(CompareOptions& options) {
    // RowIsSound guarantees that a Number has its text member, so the pointer needs no test.
    for (const OptionField& f : kFields)
        if (f.kind == OptionKind::Number) options.*(f.text) = f.WithinLimits(options.*(f.text));
}

int CompareOptions::DispWidth() const { return kDispColumn.Value(DispColumn); }
int CompareOptions::TabWidth() const { return kTabColumn.Value(TabColumn); }
int CompareOptions::RuleWidth() const { return kOutputColumns.Value(OutputColumns); }
int CompareOptions::DumpBytes() const { return kBinMax.Value(BinMax); }
int CompareOptions::ReportSameRows() const { return kSameLineDisp.Value(SameLineDisp); }
int CompareOptions::ResyncWindowLines() const { return kSameLineComp.Value(SameLineComp); }
int CompareOptions::AgreeChars() const { return kSameLineComp.Value(SameLineComp); }

bool SetOptionFromText(CompareOptions& options, std::string_view name, std::string_view value) {
    const OptionField* f = FindOptionField(name);
    if (!f) return false;
    // FindOptionField gives no Constant, and each other kind has a text or an int member, so
    // without text the flag member is set.
    if (f->text)
        options.*(f->text) = f->WithinLimits(std::string(value));
    else
        options.*(f->flag) = ToInt(value);
    return true;
}

}  // namespace pelmoraw
