// The byte-level pieces the similarity test is built from: white space, case
// folding, trimming, space collapsing, the fewest matching bytes a threshold
// asks for, and the two-pass greedy walk with its score. Used by the line
// comparer only; every function gives exactly what the literal rules give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/similarity_rules.h"
#include "engine/text_scan.h"

namespace pelmoraw::similarity {

struct LetterScan {
    bool capitals = false;   // some byte is an ASCII capital
    bool highBytes = false;  // some byte is 0x80 or above
};
[[nodiscard]] LetterScan ScanLetters(std::string_view s);

// text folded as the rules fold it (A-Z to a-z outside double-byte
// characters), written to out; highBytes as ScanLetters found it.
void FoldInto(std::string_view text, bool highBytes, std::string& out);

// How many spaces of s directly follow a space: what collapsing removes.
[[nodiscard]] size_t SpacesAfterSpace(std::string_view s);
// Every run of spaces becomes one space (only 0x20; tabs stay).
void AppendCollapsed(std::string_view s, std::string& out);

// The smallest count c for which c / longest, in the same floating-point
// expression the similarity uses, is above threshold; longest + 1 when no
// count is.
[[nodiscard]] size_t MinMatchingCount(double threshold, size_t longest);

// MinMatchingCount for one threshold, looked up for the sizes of ordinary
// lines: the look-ahead asks for the same few sizes again and again. The
// table of a threshold is made once per process (nearly every run has one
// threshold) and shared by every comparer and thread.
class NeedTable {
  public:
    explicit NeedTable(double threshold);
    [[nodiscard]] double Threshold() const { return threshold_; }
    [[nodiscard]] size_t operator()(size_t longest) const {
        return longest < kRemembered ? table_[longest] : MinMatchingCount(threshold_, longest);
    }

    static constexpr size_t kRemembered = 4096;

  private:
    double threshold_;
    const uint16_t* table_;
};

// The two-pass greedy walk's count of matching bytes. With need > 0 it may
// stop early and return -1 once the count can no longer reach need.
[[nodiscard]] ptrdiff_t GreedyCount(std::string_view n, std::string_view o, size_t need);

// Similarity of two compared forms (after the "equal, stop" tests of the
// folded and trimmed texts): 1.0 for equal forms, else count / longest.
[[nodiscard]] SimilarityResult Score(std::string_view n, std::string_view o, const NeedTable& needs,
                                     SimilarityValue value);

// The three forms the measure reads from one text (a line or a window):
// folded; folded and trimmed; folded, trimmed and collapsed.
struct MeasureForms {
    std::string_view folded, trimmed, compact;
};
// Buffers for forms that differ from their text.
struct FormBuffers {
    std::string folded, compact;
};
// The forms of text, made in buffers where they differ from it.
[[nodiscard]] MeasureForms MakeForms(std::string_view text, const SimilarityRules& rules,
                                     FormBuffers& buffers);
// The measure on prepared forms of the new and old texts.
[[nodiscard]] SimilarityResult Measure(const MeasureForms& n, const MeasureForms& o,
                                       const SimilarityRules& rules, const NeedTable& needs,
                                       SimilarityValue value);

}  // namespace pelmoraw::similarity
