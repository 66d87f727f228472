// An option's value as text, the way its field is kept, for comparing
// options field by field in tests.
#pragma once

#include <charconv>
#include <string>

#include "engine/compare_options.h"

namespace pelmoraw::testing {

inline std::string OptionAsText(const CompareOptions& options, const OptionField& field) {
    if (field.text) return options.*(field.text);
    if (field.flag) return std::to_string(options.*(field.flag));
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, options.*(field.real)).ptr;
    return std::string(buffer, end);
}

}  // namespace pelmoraw::testing
