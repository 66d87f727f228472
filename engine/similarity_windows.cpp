#include "engine/similarity_windows.h"

#include <string_view>

#include "engine/text_scan.h"
#include "platform/codepage932.h"

namespace pelmoraw::similarity {

namespace {

// Walked alone, does the line end in a lead byte that found no trail?
bool EndsInLoneLead(std::string_view line) {
    if (line.empty() || !cp932::IsLeadByte(static_cast<unsigned char>(line.back()))) return false;
    size_t i = 0;
    while (i + 1 < line.size()) i += static_cast<size_t>(cp932::CharWidthAt(line, i));
    return i + 1 == line.size();
}

}  // namespace

// Why a slice is the window's form. Folding: each line is folded on its own,
// and the window folded whole reads the same bytes, because the walk that
// tells single from double-byte characters starts every line on a character
// boundary unless the line before ends in a lead byte with no trail; windows
// that join such a line to the next are refused (the caller builds them).
// Trimming: the trimmed window runs from its first to its last non-white
// byte, which the boundary numbers give. Collapsing: compact_ drops every
// space that follows a space in folded_. A trimmed window begins and ends
// with a non-white byte, so each run of spaces inside it lies wholly inside
// it, and the bytes compact_ keeps between the two ends are exactly the
// collapsed window.
WindowStore::WindowStore(const TextLines& lines, const SimilarityRules& rules) {
    const size_t count = lines.size();
    size_t total = 0;
    for (std::string_view l : lines) total += l.size();
    folded_.reserve(total);
    compact_.reserve(total);
    lineStart_.resize(count + 1);
    firstSolid_.resize(count + 1);
    firstSolidCompact_.resize(count + 1);
    solidEnd_.resize(count + 1);
    solidEndCompact_.resize(count + 1);
    badJoins_.resize(count + 1);

    std::string fold;
    size_t pending = 0;  // first boundary whose first non-white byte is not yet seen
    size_t solidEnd = 0, solidEndCompact = 0;
    bool previousSpace = false;
    uint32_t bad = 0;
    for (size_t b = 0; b < count; ++b) {
        lineStart_[b] = folded_.size();
        solidEnd_[b] = solidEnd;
        solidEndCompact_[b] = solidEndCompact;
        badJoins_[b] = bad;

        const std::string_view line = lines[b];
        const size_t at = folded_.size();
        if (rules.upper) {
            folded_.append(line);
        } else {
            const LetterScan letters = ScanLetters(line);
            if (letters.capitals) {
                FoldInto(line, letters.highBytes, fold);
                folded_.append(fold);
            } else {
                folded_.append(line);
            }
            if (letters.highBytes && EndsInLoneLead(line)) ++bad;
        }
        for (size_t k = at; k < folded_.size(); ++k) {
            const char c = folded_[k];
            if (c == ' ' && previousSpace) continue;
            previousSpace = c == ' ';
            if (!IsBlank(c)) {
                for (; pending <= b; ++pending) {
                    firstSolid_[pending] = k;
                    firstSolidCompact_[pending] = compact_.size();
                }
                solidEnd = k + 1;
                solidEndCompact = compact_.size() + 1;
            }
            compact_.push_back(c);
        }
    }
    lineStart_[count] = folded_.size();
    solidEnd_[count] = solidEnd;
    solidEndCompact_[count] = solidEndCompact;
    badJoins_[count] = bad;
    for (; pending <= count; ++pending) {
        firstSolid_[pending] = folded_.size();
        firstSolidCompact_[pending] = compact_.size();
    }
}

bool WindowStore::Forms(size_t first, size_t end, MeasureForms& out) const {
    // Lines first to end - 2 are each followed by another line of the window.
    if (badJoins_[end - 1] != badJoins_[first]) return false;
    const std::string_view folded(folded_), compact(compact_);
    out.folded = folded.substr(lineStart_[first], lineStart_[end] - lineStart_[first]);
    const size_t a = firstSolid_[first], b = solidEnd_[end];
    if (a < b) {
        out.trimmed = folded.substr(a, b - a);
        out.compact = compact.substr(firstSolidCompact_[first],
                                     solidEndCompact_[end] - firstSolidCompact_[first]);
    } else {
        out.trimmed = out.compact = std::string_view();
    }
    return true;
}

}  // namespace pelmoraw::similarity
