#include "engine/compare_options.h"

#include <climits>

namespace pelmoraw {

int ToInt(std::string_view text) {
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

int CompareOptions::DispWidth() const {
    int w = ToInt(DispColumn);
    return w < 0 ? 0 : w;
}

namespace {
using O = CompareOptions;
constexpr OptionField T(const char* n, OptionKind k, const char* key, const char* def,
                        std::string O::*m) {
    return OptionField{n, k, key, def, m, nullptr};
}
constexpr OptionField F(const char* n, OptionKind k, const char* key, const char* def, int O::*m) {
    return OptionField{n, k, key, def, nullptr, m};
}
using K = OptionKind;
const OptionField kFields[] = {
    T("OldPath", K::Text, nullptr, "", &O::OldPath),
    T("NewPath", K::Text, nullptr, "", &O::NewPath),
    F("Upper", K::Flag, "Upper", "0", &O::Upper),
    F("SkipSpace", K::Flag, "SkipSpace", "1", &O::SkipSpace),
    T("SameLineComp", K::Number, "SameLineComp", "1", &O::SameLineComp),
    T("TabColumn", K::Number, "TabColumn", "4", &O::TabColumn),
    T("DispColumn", K::Number, "DispColumn", "100", &O::DispColumn),
    F("DispLineNo", K::Flag, "DispLineNo", "0", &O::DispLineNo),
    T("Comment", K::Text, "Comment", "//", &O::Comment),
    F("CountStep", K::Flag, "CountStep", "1", &O::CountStep),
    F("SameAllSkip", K::Flag, "SameAllSkip", "0", &O::SameAllSkip),
    T("SameLineDisp", K::Number, "SameLineDisp", "5", &O::SameLineDisp),
    T("WildCard", K::Text, "WildCard", ".CPP;.H;.RC;.IDL;.RC2;.TXT", &O::WildCard),
    T("BinWildCard", K::Text, "BinWildCard", ".BMP;.ICO;.TLB", &O::BinWildCard),
    T("BinMax", K::Number, "BinMax", "1024", &O::BinMax),
    F("SubDir", K::Flag, "SubDir", "1", &O::SubDir),
    F("IncludeOldFile", K::Flag, "IncludeOldFile", "0", &O::IncludeOldFile),
    T("OutputColumns", K::Number, nullptr, "256", &O::OutputColumns),
    T("CompareLimitLines", K::Number, nullptr, "100", &O::CompareLimitLines),
    F("DeleteCommentLines", K::Flag, nullptr, "0", &O::DeleteCommentLines),
    F("DeleteBlankLines", K::Flag, nullptr, "0", &O::DeleteBlankLines),
    F("DeleteTabs", K::Flag, nullptr, "0", &O::DeleteTabs),
    F("Reserved", K::Integer, nullptr, "0", &O::Reserved),
};
}  // namespace

std::span<const OptionField> OptionFields() { return kFields; }

const OptionField* FindOptionField(std::string_view name) {
    for (const auto& f : kFields)
        if (name == f.name) return &f;
    return nullptr;
}

bool SetOptionFromText(CompareOptions& options, std::string_view name, std::string_view value) {
    const OptionField* f = FindOptionField(name);
    if (!f) return false;
    if (f->text)
        options.*(f->text) = std::string(value);
    else
        options.*(f->flag) = ToInt(value);
    return true;
}

std::string OptionAsText(const CompareOptions& options, const OptionField& field) {
    return field.text ? options.*(field.text) : std::to_string(options.*(field.flag));
}

}  // namespace pelmoraw
