#include "engine/line_matcher.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/build_row.h"
#include "engine/line_matcher_search.h"
#include "engine/match_step.h"
#include "engine/row_layout.h"
#include "engine/similarity.h"
#include "engine/similarity_rules.h"

namespace pelmoraw {

namespace {

// The window of the direct test that confirms a similar but unequal pair.
constexpr int kDirectWindow = 8;

class Matcher {
  public:
    Matcher(const TextLines& oldLines, const TextLines& newLines, const CompareOptions& options,
            ResultListing& listing, MatchCounters& counters, CompareProgress& progress,
            const LookAheadPlan& plan)
        : cmp_(oldLines, newLines, options),
          lookAhead_(cmp_, progress, plan),
          listing_(listing),
          counters_(counters),
          progress_(progress),
          geometry_(MatchGeometry(options)),
          window_(options.ResyncWindowLines()),
          releaseLines_(std::max<size_t>(plan.releaseLines, 1)),
          oldSize_(oldLines.size()),
          newSize_(newLines.size()) {
        ReserveRows(listing_, oldSize_ + newSize_);
    }

    int64_t Run();

  private:
    using Side = LineComparer::Side;

    // The "[EOF]" that closes a list, or the list's end once it is exhausted.
    // A line of the file that happens to read "[EOF]" is an ordinary line.
    [[nodiscard]] bool IsEnd(Side side, size_t index) const {
        const size_t size = cmp_.Size(side);
        return index >= size ||
               (index + 1 == size && cmp_.Text(side, index) == LineComparer::kExhausted);
    }

    void Append(RowLayout layout, RowKind kind, size_t oldIndex, int oldNo, size_t newIndex,
                int newNo) {
        const std::string_view left =
            layout == RowLayout::Added ? std::string_view() : cmp_.Text(Side::Old, oldIndex);
        const std::string_view right =
            layout == RowLayout::Deleted ? std::string_view() : cmp_.Text(Side::New, newIndex);
        AppendBuiltRow(listing_, kind, layout, left, oldNo, right, newNo, geometry_);
        ++rows_;
    }
    void Added(size_t newIndex, int newNo) {
        Append(RowLayout::Added, RowKind::Added, 0, 0, newIndex, newNo);
        ++counters_.AddedLines;
    }
    void Deleted(size_t oldIndex, int oldNo) {
        Append(RowLayout::Deleted, RowKind::Deleted, oldIndex, oldNo, 0, 0);
        ++counters_.DeletedLines;
    }
    void SameOrChanged(size_t g, size_t h, bool same) {
        if (same) {
            Append(RowLayout::Same, RowKind::Same, g, oldNo_, h, newNo_);
        } else {
            Append(RowLayout::Changed, RowKind::Changed, g, oldNo_, h, newNo_);
            ++counters_.ChangedLines;
        }
    }

    // Both ends meeting close the walk without a row. One end paired with a
    // real line cannot be shown as a pair (the end is never shown), so the
    // line is reported as added or deleted instead of vanishing.
    void WritePair(size_t g, size_t h, double s) {
        const bool oldEnd = IsEnd(Side::Old, g), newEnd = IsEnd(Side::New, h);
        if (oldEnd && newEnd) return;
        if (oldEnd) return Added(h, newNo_);
        if (newEnd) return Deleted(g, oldNo_);
        SameOrChanged(g, h, s == 1.0 || cmp_.Text(Side::Old, g) == cmp_.Text(Side::New, h));
    }

    // False when the run was aborted during the search.
    bool Resynchronise(size_t& g, size_t& h);

    // Searches start at the cursors, so the keys of the lines both walks
    // have passed are never read again: their memory goes back every so
    // many lines, once no helper is left in a search.
    void ReleasePassedKeys() {
        if (oldCursor_ < releasedOld_ + releaseLines_ && newCursor_ < releasedNew_ + releaseLines_)
            return;
        if (!lookAhead_.Idle()) return;
        cmp_.ReleaseKeysBefore(oldCursor_, newCursor_);
        releasedOld_ = oldCursor_;
        releasedNew_ = newCursor_;
    }

    LineComparer cmp_;
    LookAhead lookAhead_;
    ResultListing& listing_;
    MatchCounters& counters_;
    CompareProgress& progress_;
    const RowGeometry geometry_;
    const int window_;
    const size_t releaseLines_;
    const size_t oldSize_, newSize_;

    size_t oldCursor_ = 0, newCursor_ = 0;
    size_t releasedOld_ = 0, releasedNew_ = 0;
    int oldNo_ = 0, newNo_ = 0;
    bool atBlockStart_ = true;
    int64_t rows_ = 0;
};

int64_t Matcher::Run() {
    // Never 0 for lists that end with their "[EOF]"; kept safe for any list.
    const int64_t total = oldSize_ > 0 ? static_cast<int64_t>(oldSize_) : 1;

    while (oldCursor_ < oldSize_ || newCursor_ < newSize_) {
        if (!BeginStep(progress_, counters_, oldNo_, total)) break;

        size_t g = oldSize_, h = newSize_;
        if (oldCursor_ < oldSize_) {
            g = oldCursor_++;
            ++oldNo_;
        }
        if (newCursor_ < newSize_) {
            h = newCursor_++;
            ++newNo_;
        }

        SimilarityResult direct = cmp_.Compare(g, h, kSingleLineWindow, Strictness::NotStrict,
                                               SimilarityValue::OnlyOnMatch);
        if (direct.match && direct.similarity != 1.0)
            direct = cmp_.Compare(g, h, kDirectWindow, Strictness::NotStrict,
                                  SimilarityValue::OnlyOnMatch);
        if (direct.match)
            WritePair(g, h, direct.similarity);
        else if (!Resynchronise(g, h))
            break;

        const std::string_view gt = cmp_.Text(Side::Old, g), ht = cmp_.Text(Side::New, h);
        if (cmp_.StartsWithMarker(Side::Old, g) && cmp_.StartsWithMarker(Side::New, h))
            atBlockStart_ = true;
        else if (!gt.empty() && !ht.empty())
            atBlockStart_ = false;
        ReleasePassedKeys();
    }
    return rows_;
}

bool Matcher::Resynchronise(size_t& g, size_t& h) {
    SearchRequest request;
    request.g = g;
    request.h = h;
    request.first[Side::Old] = oldCursor_;
    request.first[Side::New] = newCursor_;
    if (!cmp_.Text(Side::Old, g).empty() && newCursor_ < newSize_)
        request.count[Side::New] = newSize_ - newCursor_;
    if (!cmp_.Text(Side::New, h).empty() && oldCursor_ < oldSize_)
        request.count[Side::Old] = oldSize_ - oldCursor_;
    request.atBlockStart = atBlockStart_;
    request.window = window_;
    const SearchResult found = lookAhead_.Run(request);
    if (found.outcome == SearchResult::Outcome::Aborted) return false;
    const bool foundNew = found.outcome == SearchResult::Outcome::Found && found.side == Side::New;
    const bool foundOld = found.outcome == SearchResult::Outcome::Found && found.side == Side::Old;

    if (foundNew) {
        Added(h, newNo_++);
        for (size_t x = newCursor_; x < found.index; ++x) Added(x, newNo_++);
        newCursor_ = found.index + 1;
        h = found.index;
        WritePair(g, h, found.similarity);
    } else if (foundOld) {
        Deleted(g, oldNo_++);
        for (size_t y = oldCursor_; y < found.index; ++y) Deleted(y, oldNo_++);
        oldCursor_ = found.index + 1;
        g = found.index;
        WritePair(g, h, found.similarity);
    } else if (IsEnd(Side::Old, g)) {
        Added(h, newNo_);
    } else if (IsEnd(Side::New, h)) {
        Deleted(g, oldNo_);
    } else {
        SameOrChanged(g, h, cmp_.Text(Side::Old, g) == cmp_.Text(Side::New, h));
    }
    return true;
}

// Lists equal line for line: at every step the lines at the two cursors are
// byte-equal, and byte-equal lines match directly (two marker lines match
// by the marker rule, at window 1 and at the direct test's window alike), so
// the walk is the diagonal without a search and every row reads "same".
// The steps, their progress and their abort check are the walk's own.
bool EqualLines(const TextLines& a, const TextLines& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

int64_t MatchEqualLines(const TextLines& oldLines, const TextLines& /*newLines, equal*/,
                        const CompareOptions& options, ResultListing& listing,
                        MatchCounters& counters, CompareProgress& progress) {
    const RowGeometry geometry = MatchGeometry(options);
    const size_t size = oldLines.size();
    ReserveRows(listing, 2 * size);
    const int64_t total = size > 0 ? static_cast<int64_t>(size) : 1;
    // Every step makes one same row, of the old line (the new one is equal):
    // the rows of the steps taken go on a stretch at a time, before the next
    // step, the end or the stop, so the listing holds the rows it would have
    // held row by row wherever an abort falls.
    constexpr size_t kStretch = 64;
    size_t first = 0;  // the first line whose row is still to go on
    auto passRows = [&](size_t end) {
        listing.AppendSameRows(oldLines.From(first).first(end - first), static_cast<int>(first) + 1,
                               geometry);
        first = end;
    };
    size_t i = 0;
    for (; i < size; ++i) {
        const int no = static_cast<int>(i);
        if (i - first == kStretch) passRows(i);
        if (!BeginStep(progress, counters, no, total)) break;
        // Both ends meeting close the walk without a row.
        if (i + 1 == size && oldLines[i] == LineComparer::kExhausted) break;
    }
    passRows(i);
    return static_cast<int64_t>(i);
}

int64_t MatchLines(const TextLines& oldLines, const TextLines& newLines,
                   const CompareOptions& options, ResultListing& listing, MatchCounters& counters,
                   CompareProgress& progress, const LookAheadPlan& plan) {
    if (EqualLines(oldLines, newLines))
        return MatchEqualLines(oldLines, newLines, options, listing, counters, progress);
    Matcher matcher(oldLines, newLines, options, listing, counters, progress, plan);
    return matcher.Run();
}

}  // namespace pelmoraw
