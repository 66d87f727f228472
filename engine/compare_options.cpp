#include "engine/compare_options.h"

#include <charconv>

namespace pelmoraw {

template <>
double OptionDefault<double>(const char* text) {
    // Not strtod: a program's locale may read the decimal point differently.
    double value = 0.0;
    std::from_chars(text, text + std::char_traits<char>::length(text), value);
    return value;
}

int CompareOptions::DispWidth() const {
    int w = ToInt(DispColumn);
    return w < 0 ? 0 : w;
}

namespace {

using O = CompareOptions;

constexpr OptionField Row(const char* name, OptionKind kind, const char* key, const char* def,
                          std::string O::*member) {
    return OptionField{name, kind, key, def, member, nullptr, nullptr};
}
constexpr OptionField Row(const char* name, OptionKind kind, const char* key, const char* def,
                          int O::*member) {
    return OptionField{name, kind, key, def, nullptr, member, nullptr};
}
constexpr OptionField Row(const char* name, OptionKind kind, const char* key, const char* def,
                          double O::*member) {
    return OptionField{name, kind, key, def, nullptr, nullptr, member};
}

constexpr OptionField kFields[] = {
#define PELMORAW_OPTION(type, field, kind, key, def) \
    Row(#field, OptionKind::kind, key, def, &O::field),
#include "engine/compare_options.inc"
#undef PELMORAW_OPTION
};

}  // namespace

std::span<const OptionField> OptionFields() { return kFields; }

const OptionField* FindOptionField(std::string_view name) {
    for (const auto& f : kFields)
        if (name == f.name && f.Settable()) return &f;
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
    if (field.text) return options.*(field.text);
    if (field.flag) return std::to_string(options.*(field.flag));
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, options.*(field.real)).ptr;
    return std::string(buffer, end);
}

}  // namespace pelmoraw
