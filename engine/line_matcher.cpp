#include "engine/line_matcher.h"

#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>

#include "engine/build_row.h"
#include "engine/similarity.h"
#include "platform/codepage932.h"

namespace pelmoraw {

namespace {

// The window of the direct test that confirms a similar but unequal pair.
constexpr int kDirectWindow = 8;
constexpr size_t kNone = std::numeric_limits<size_t>::max();

class Matcher {
  public:
    Matcher(const TextLines& oldLines, const TextLines& newLines, const CompareOptions& options,
            ResultListing& listing, MatchCounters& counters, CompareProgress& progress)
        : cmp_(oldLines, newLines, options),
          listing_(listing),
          counters_(counters),
          progress_(progress),
          geometry_{options.DispWidth(), options.DispLineNo == 1, true},
          window_(options.ResyncWindowLines()),
          oldSize_(oldLines.size()),
          newSize_(newLines.size()) {
        ReserveRows();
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

    // A look-ahead candidate: strict, confirmed by the window when the
    // window option asks for it.
    SimilarityResult Probe(size_t oldIndex, size_t newIndex) {
        SimilarityResult r =
            cmp_.Compare(oldIndex, newIndex, 1, true, SimilarityValue::OnlyOnMatch);
        if (window_ != 1 && r.match && (r.similarity != 1.0 || atBlockStart_))
            r = cmp_.Compare(oldIndex, newIndex, window_, true, SimilarityValue::OnlyOnMatch);
        return r;
    }

    void Resynchronise(size_t& g, size_t& h);

    // Every step takes at least one element and writes at most one row, so
    // the two list sizes bound the rows. Reserving that room up front saves
    // the row table from copying itself as it grows; the part never written
    // costs address space only. A reservation that cannot be had is no
    // error: appending grows the table as usual.
    void ReserveRows() {
        try {
            listing_.ReserveMore(oldSize_ + newSize_);
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
    }

    LineComparer cmp_;
    ResultListing& listing_;
    MatchCounters& counters_;
    CompareProgress& progress_;
    const RowGeometry geometry_;
    const int window_;
    const size_t oldSize_, newSize_;

    size_t oldCursor_ = 0, newCursor_ = 0;
    int oldNo_ = 0, newNo_ = 0;
    bool atBlockStart_ = true;
    int64_t rows_ = 0;
};

int64_t Matcher::Run() {
    static const std::string kPercentDone = "%" + cp932::FromUtf8("完了");
    // Never 0 for lists that end with their "[EOF]"; kept safe for any list.
    const int64_t total = oldSize_ > 0 ? static_cast<int64_t>(oldSize_) : 1;

    while (oldCursor_ < oldSize_ || newCursor_ < newSize_) {
        progress_.PumpMessages();
        if (progress_.IsAborted()) {
            counters_.Cut = true;
            break;
        }
        if (oldNo_ % 10 == 0)
            progress_.SetPercent(std::to_string(static_cast<int64_t>(oldNo_) * 100 / total) +
                                 kPercentDone);

        size_t g = oldSize_, h = newSize_;
        if (oldCursor_ < oldSize_) {
            g = oldCursor_++;
            ++oldNo_;
        }
        if (newCursor_ < newSize_) {
            h = newCursor_++;
            ++newNo_;
        }

        SimilarityResult direct = cmp_.Compare(g, h, 1, false, SimilarityValue::OnlyOnMatch);
        if (direct.match && direct.similarity != 1.0)
            direct = cmp_.Compare(g, h, kDirectWindow, false, SimilarityValue::OnlyOnMatch);
        if (direct.match)
            WritePair(g, h, direct.similarity);
        else
            Resynchronise(g, h);

        const std::string_view gt = cmp_.Text(Side::Old, g), ht = cmp_.Text(Side::New, h);
        if (cmp_.StartsWithMarker(Side::Old, g) && cmp_.StartsWithMarker(Side::New, h))
            atBlockStart_ = true;
        else if (!gt.empty() && !ht.empty())
            atBlockStart_ = false;
    }
    return rows_;
}

void Matcher::Resynchronise(size_t& g, size_t& h) {
    // Both searches run in step, one distance at a time, new side first. The
    // nearer find wins and a tie goes to the new side, so once one side has
    // found, the other's probes further out could not change the decision and
    // are not made. Each search still ends exactly where it would alone: at
    // its list's end or at a closing line outside a block start.
    bool searchNew = !cmp_.Text(Side::Old, g).empty() && newCursor_ < newSize_;
    bool searchOld = !cmp_.Text(Side::New, h).empty() && oldCursor_ < oldSize_;
    size_t foundNew = kNone, foundOld = kNone;
    double similarity = 0.0;
    for (size_t d = 0; searchNew || searchOld; ++d) {
        if (searchNew) {
            const size_t x = newCursor_ + d;
            if (x >= newSize_) {
                searchNew = false;
            } else if (const SimilarityResult r = Probe(g, x); r.match) {
                foundNew = x;
                similarity = r.similarity;
                break;
            } else if (!atBlockStart_ && cmp_.IsClosing(Side::New, x)) {
                searchNew = false;
            }
        }
        if (searchOld) {
            const size_t y = oldCursor_ + d;
            if (y >= oldSize_) {
                searchOld = false;
            } else if (const SimilarityResult r = Probe(y, h); r.match) {
                foundOld = y;
                similarity = r.similarity;
                break;
            } else if (!atBlockStart_ && cmp_.IsClosing(Side::Old, y)) {
                searchOld = false;
            }
        }
    }

    if (foundNew != kNone) {
        Added(h, newNo_++);
        for (size_t x = newCursor_; x < foundNew; ++x) Added(x, newNo_++);
        newCursor_ = foundNew + 1;
        h = foundNew;
        WritePair(g, h, similarity);
    } else if (foundOld != kNone) {
        Deleted(g, oldNo_++);
        for (size_t y = oldCursor_; y < foundOld; ++y) Deleted(y, oldNo_++);
        oldCursor_ = foundOld + 1;
        g = foundOld;
        WritePair(g, h, similarity);
    } else if (IsEnd(Side::Old, g)) {
        Added(h, newNo_);
    } else if (IsEnd(Side::New, h)) {
        Deleted(g, oldNo_);
    } else {
        SameOrChanged(g, h, cmp_.Text(Side::Old, g) == cmp_.Text(Side::New, h));
    }
}

}  // namespace

int64_t MatchLines(const TextLines& oldLines, const TextLines& newLines,
                   const CompareOptions& options, ResultListing& listing, MatchCounters& counters,
                   CompareProgress& progress) {
    Matcher matcher(oldLines, newLines, options, listing, counters, progress);
    return matcher.Run();
}

}  // namespace pelmoraw
