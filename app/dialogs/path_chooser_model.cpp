/*
 * Cuts a filter text at each "|" into parts, then pairs them as display text and pattern list.
 * Text after the last "|" is never stored as a part, so it is ignored.
 */
#include "app/dialogs/path_chooser_model.h"

#include <utility>

#include "platform/codepage932.h"

namespace pelmoraw {

std::vector<FilterEntry> ParseFileFilter(const std::string& filter) {
    // "|" (0x7C) can be the trail byte of a double-byte character, so the
    // text is walked character by character.
    std::vector<std::string> parts;
    std::string current;
    for (size_t i = 0; i < filter.size();) {
        const auto w = static_cast<size_t>(cp932::CharWidthAt(filter, i));
        if (w == 1 && filter[i] == '|') {
            parts.push_back(std::move(current));
            current.clear();
        } else {
            current.append(filter, i, w);
        }
        i += w;
    }
    std::vector<FilterEntry> entries;
    // Stepping by two with i + 1 in range leaves out a display text without patterns.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty()) break;  // the closing "|"
        FilterEntry e;
        e.Display = parts[i];
        std::string pattern;
        // The added ";" flushes the last pattern. Spaces are dropped only before a pattern:
        // "*.cpp; *.h" gives "*.cpp" and "*.h".
        for (char ch : parts[i + 1] + ';') {
            if (ch == ';') {
                if (!pattern.empty()) e.Patterns.push_back(pattern);
                pattern.clear();
            } else if (ch != ' ' || !pattern.empty()) {
                pattern += ch;
            }
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace pelmoraw
