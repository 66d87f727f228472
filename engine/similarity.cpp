#include "engine/similarity.h"

#include <algorithm>
#include <utility>

#include "engine/similarity_subsequence.h"
#include "engine/similarity_windows.h"
#include "platform/codepage932.h"

namespace pelmoraw {

using similarity::kStrictMinBytes;
using similarity::LineKey;

namespace {

constexpr double kClosingPairSimilarity = 0.9;

}  // namespace

SimilarityRules::SimilarityRules(const CompareOptions& options)
    : upper(options.Upper != 0),
      skipSpace(options.SkipSpace == 1),
      threshold(options.SimilarityThreshold),
      closingMarker(options.ClosingMarker) {}

bool IsClosingLine(std::string_view text, const SimilarityRules& rules) {
    if (text.empty()) return false;
    // The first byte folds alone (a lead byte never folds): a text whose
    // folded first byte starts neither the marker nor a tag closes nothing.
    const char c0 = cp932::ToLowerByte(text[0]);
    if (c0 != '<' && (rules.closingMarker.empty() || c0 != rules.closingMarker[0])) return false;
    // Only the head is folded: the walk that tells single from double-byte
    // characters goes left to right, and the one byte whose reading can
    // change at the cut would be a lead byte, which folding never changes.
    const size_t keep = std::min(text.size(), std::max<size_t>(rules.closingMarker.size(), 8));
    std::string head(text.substr(0, keep));
    cp932::ToLowerInPlace(head);
    const std::string_view h = head;
    return rules.StartsWithMarker(h) || h.starts_with("</div>") || h.starts_with("</table>");
}

LineComparer::LineComparer(const TextLines& oldLines, const TextLines& newLines,
                           const CompareOptions& options)
    : LineComparer(oldLines, newLines, SimilarityRules(options)) {}

LineComparer::LineComparer(const TextLines& oldLines, const TextLines& newLines,
                           SimilarityRules rules)
    : rules_(std::move(rules)),
      lines_{&oldLines, &newLines},
      needs_(rules_.threshold),
      keys_{similarity::LineKeys(oldLines, rules_, needs_),
            similarity::LineKeys(newLines, rules_, needs_)} {}

LineComparer::~LineComparer() = default;

SimilarityResult LineComparer::Compare(size_t oldIndex, size_t newIndex, int window,
                                       Strictness strictness, SimilarityValue value,
                                       Scratch& scratch) const {
    const std::string_view ot = Text(Old, oldIndex), nt = Text(New, newIndex);
    // Closing-marker rule: neither the window nor the strict rules apply.
    if (rules_.StartsWithMarker(ot) && rules_.StartsWithMarker(nt))
        return {true, kClosingPairSimilarity};

    const bool rejects =
        strictness == Strictness::Strict && ot != nt &&
        (nt.size() < kStrictMinBytes || ot.size() < kStrictMinBytes || IsClosing(New, newIndex));
    // The strict rule depends on the single lines only: when it rejects, the
    // match is false whatever the similarity, so it is computed only for a
    // caller that reads it.
    if (rejects && value == SimilarityValue::OnlyOnMatch) return {false, kNotComputed};

    SimilarityResult r;
    if (window > kSingleLineWindow)
        r = CompareWindows(oldIndex, newIndex, window, value, scratch);
    else if (ot == nt)
        r = {true, 1.0};  // byte-equal lines fold equal: "equal, stop" of the measure
    else
        r = CompareLines(ot, nt, value, scratch);
    if (rejects) r.match = false;
    return r;
}

SimilarityResult LineComparer::CompareForms(std::string_view oldText,
                                            const similarity::MeasureForms& oldForms,
                                            std::string_view newText,
                                            const similarity::MeasureForms& newForms,
                                            SimilarityValue value) const {
    if (rules_.StartsWithMarker(oldText) && rules_.StartsWithMarker(newText))
        return {true, kClosingPairSimilarity};
    if (oldText == newText) return {true, 1.0};
    return similarity::Measure(newForms, oldForms, rules_, needs_, value);
}

SimilarityResult LineComparer::CompareLines(std::string_view oldText, std::string_view newText,
                                            SimilarityValue value, Scratch& scratch) const {
    const similarity::MeasureForms o = similarity::MakeForms(oldText, rules_, scratch.oldForms);
    const similarity::MeasureForms n = similarity::MakeForms(newText, rules_, scratch.newForms);
    return similarity::Measure(n, o, rules_, needs_, value);
}

SimilarityResult LineComparer::CompareWindows(size_t oldIndex, size_t newIndex, int window,
                                              SimilarityValue value, Scratch& scratch) const {
    const similarity::MeasureForms o =
        WindowForms(Old, oldIndex, window, scratch.oldWindow, scratch.oldForms);
    const similarity::MeasureForms n =
        WindowForms(New, newIndex, window, scratch.newWindow, scratch.newForms);
    return similarity::Measure(n, o, rules_, needs_, value);
}

// Folding, trimming and collapsing act on the joined text of the window
// exactly as the rules say: a built window is measured as a whole, and the
// store's slices are those of the joined text (see WindowStore).
similarity::MeasureForms LineComparer::WindowForms(Side side, size_t index, int window,
                                                   std::string& built,
                                                   similarity::FormBuffers& buffers) const {
    const TextLines& lines = *lines_[side];
    const size_t end =
        index >= lines.size() ? index : std::min(lines.size(), index + static_cast<size_t>(window));
    similarity::MeasureForms forms;
    if (window > kBuiltWindowLines && index < lines.size() && Store(side).Forms(index, end, forms))
        return forms;
    built.assign(Text(side, index));
    for (size_t i = index + 1; i < end; ++i) built.append(lines[i]);
    return similarity::MakeForms(built, rules_, buffers);
}

const similarity::WindowStore& LineComparer::Store(Side side) const {
    std::call_once(storeOnce_[side], [&] {
        stores_[side] = std::make_unique<similarity::WindowStore>(*lines_[side], rules_);
    });
    return *stores_[side];
}

void LineComparer::StartSearch(Search& s, Side side, size_t fixedIndex, bool stopAtClosing) const {
    const Side fixedSide = side == New ? Old : New;
    s.side = side;
    similarity::CandidateFilter& f = s.filter;
    keys_[fixedSide].Build(Text(fixedSide, fixedIndex), f.fixed, f.fixedBuckets);
    f.candidatesAreNew = side == New;
    f.onlyEqual = (f.fixed.flags & LineKey::kShort) ||
                  (fixedSide == New && (f.fixed.flags & LineKey::kClosing));
    f.stopAtClosing = stopAtClosing;
    f.outrightOnly = !(rules_.threshold < 1.0);
    if (!f.onlyEqual && !f.outrightOnly && !(f.fixed.flags & LineKey::kUnbounded)) {
        const similarity::MeasureForms forms =
            similarity::MakeForms(Text(fixedSide, fixedIndex), rules_, s.buffers);
        f.WantSubsequence(rules_.skipSpace ? forms.compact : forms.folded, !rules_.upper);
    } else {
        f.NoSubsequence();
    }
}

size_t LineComparer::NextCandidate(const Search& search, size_t from, size_t to,
                                   similarity::ScanWork& work) const {
    // Keys are built a block at a time as the scan reaches them, so a search
    // that ends early builds little more than it looked at.
    return similarity::NextCandidate(keys_[search.side], search.filter, from, to, work);
}

}  // namespace pelmoraw
