// Line lists for tests written as vectors of strings.
#pragma once

#include <string>
#include <vector>

#include "engine/text_lines.h"

namespace pelmoraw::testing {

inline TextLines LinesOf(const std::vector<std::string>& lines) {
    TextLines out;
    for (const std::string& l : lines) out.Append(l);
    return out;
}

inline std::vector<std::string> StringsOf(const TextLines& lines) {
    return std::vector<std::string>(lines.begin(), lines.end());
}

}  // namespace pelmoraw::testing
