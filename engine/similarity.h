// The line similarity test: when two lines (or windows of lines) agree.
//
// LineComparer is what the matcher asks. It holds both line lists of a pair
// and answers LinesSimilar for any two of their elements, with any window and
// strictness, exactly as the literal rules do. For the look-ahead it also
// rules out, from keys read once per line, the candidates whose strict probe
// cannot match, so most probes never reach the bytes. It may be asked from
// several threads at once, each with its own Scratch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/compare_options.h"
#include "engine/end_element.h"
#include "engine/similarity_keys.h"
#include "engine/similarity_measure.h"
#include "engine/similarity_rules.h"
#include "engine/similarity_scan.h"
#include "engine/text_lines.h"

namespace pelmoraw {

namespace similarity {
class WindowStore;
}

// Whether a probe also applies the look-ahead's strict rules: apart from two
// lines that begin with the closing marker, short lines and new-side closing
// lines then agree only when byte-equal.
enum class Strictness { NotStrict, Strict };
// The window of a probe that compares the single lines.
inline constexpr int kSingleLineWindow = 1;

// Index size() of either side stands for the literal "[EOF]" of an
// exhausted list, with no element after it.
class LineComparer {
  public:
    LineComparer(const TextLines& oldLines, const TextLines& newLines,
                 const CompareOptions& options);
    LineComparer(const TextLines& oldLines, const TextLines& newLines, SimilarityRules rules);
    ~LineComparer();
    LineComparer(const LineComparer&) = delete;
    LineComparer& operator=(const LineComparer&) = delete;

    enum Side { Old = 0, New = 1 };

    // Working memory of one thread's comparisons.
    struct Scratch {
        similarity::FormBuffers oldForms, newForms;
        std::string oldWindow, newWindow;
    };

    // LinesSimilar of old element oldIndex against new element newIndex.
    [[nodiscard]] SimilarityResult Compare(size_t oldIndex, size_t newIndex, int window,
                                           Strictness strictness, SimilarityValue value,
                                           Scratch& scratch) const;
    // The same on the comparer's own scratch: for one thread only.
    [[nodiscard]] SimilarityResult Compare(size_t oldIndex, size_t newIndex, int window,
                                           Strictness strictness,
                                           SimilarityValue value = SimilarityValue::Always) {
        return Compare(oldIndex, newIndex, window, strictness, value, ownScratch_);
    }

    // The direct test of two single lines (window 1, not strict) whose
    // forms were made before (similarity::MakeForms of each text): what
    // Compare gives for them, for a caller that probes each line many times.
    [[nodiscard]] SimilarityResult CompareForms(std::string_view oldText,
                                                const similarity::MeasureForms& oldForms,
                                                std::string_view newText,
                                                const similarity::MeasureForms& newForms,
                                                SimilarityValue value) const;

    // One side's look-ahead against one fixed element of the other side.
    struct Search {
        Side side;
        similarity::CandidateFilter filter;
        similarity::FormBuffers buffers;  // for the fixed line's forms, reused
    };
    // Prepares search (which may hold an earlier one) for side against
    // fixedIndex. stopAtClosing: the search ends at a closing line, so those
    // are candidates too.
    void StartSearch(Search& search, Side side, size_t fixedIndex, bool stopAtClosing) const;
    // The first element of the search's side in [from, to) whose strict probe
    // (window 1) against the fixed element might match, or that is a closing
    // line when the search stops at one; to when there is none. Every element
    // skipped is one whose probe gives no match.
    [[nodiscard]] size_t NextCandidate(const Search& search, size_t from, size_t to) const {
        similarity::ScanWork work;
        return NextCandidate(search, from, to, work);
    }
    // The same, adding its cost to work.
    [[nodiscard]] size_t NextCandidate(const Search& search, size_t from, size_t to,
                                       similarity::ScanWork& work) const;
    // The keys of lines before oldFirst and newFirst are given back: no
    // search starts before them any more. Only while no search runs.
    void ReleaseKeysBefore(size_t oldFirst, size_t newFirst) {
        keys_[Old].ReleaseBefore(oldFirst);
        keys_[New].ReleaseBefore(newFirst);
    }

    [[nodiscard]] size_t Size(Side side) const { return lines_[side]->size(); }
    [[nodiscard]] std::string_view Text(Side side, size_t index) const {
        return index < lines_[side]->size() ? (*lines_[side])[index] : kExhausted;
    }
    // Read from the line itself: most lines are told apart by their first byte.
    [[nodiscard]] bool IsClosing(Side side, size_t index) const {
        return IsClosingLine(Text(side, index), rules_);
    }
    [[nodiscard]] bool StartsWithMarker(Side side, size_t index) const {
        return rules_.StartsWithMarker(Text(side, index));
    }
    [[nodiscard]] const SimilarityRules& Rules() const { return rules_; }

    static constexpr std::string_view kExhausted = kEndElement;
    // Windows of up to this many lines are built for each probe (they are
    // short, and rarely asked); longer ones are read from a store built once
    // per side.
    static constexpr int kBuiltWindowLines = 16;

  private:
    [[nodiscard]] SimilarityResult CompareLines(std::string_view oldText, std::string_view newText,
                                                SimilarityValue value, Scratch& scratch) const;
    [[nodiscard]] SimilarityResult CompareWindows(size_t oldIndex, size_t newIndex, int window,
                                                  SimilarityValue value, Scratch& scratch) const;
    // The forms of the window of side starting at index.
    [[nodiscard]] similarity::MeasureForms WindowForms(Side side, size_t index, int window,
                                                       std::string& built,
                                                       similarity::FormBuffers& buffers) const;
    const similarity::WindowStore& Store(Side side) const;

    SimilarityRules rules_;
    const TextLines* lines_[2];
    similarity::NeedTable needs_;
    similarity::LineKeys keys_[2];
    mutable std::once_flag storeOnce_[2];
    mutable std::unique_ptr<similarity::WindowStore> stores_[2];
    Scratch ownScratch_;
};

}  // namespace pelmoraw
