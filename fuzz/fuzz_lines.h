// Line lists from a fuzz input, shared by the matcher harnesses.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelmoraw::fuzz {

// Lines of text as the reader gives them (a line ends at a zero byte), at
// most maxLines of them.
inline std::vector<std::string> LinesOf(std::string_view text, size_t maxLines) {
    std::vector<std::string> lines;
    while (!text.empty() && lines.size() < maxLines) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        lines.emplace_back(line.substr(0, line.find('\0')));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// The old text and the new text of an input, parted by its first 0xFF byte.
struct TwoTexts {
    std::string_view oldText, newText;
};
inline TwoTexts Parted(std::string_view rest) {
    const size_t part = rest.find('\xFF');
    return {rest.substr(0, part),
            part == std::string_view::npos ? std::string_view() : rest.substr(part + 1)};
}

}  // namespace pelmoraw::fuzz
