#include "engine/minimal_matcher.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/build_row.h"
#include "engine/end_element.h"
#include "engine/line_classes.h"
#include "engine/match_step.h"
#include "engine/minimal_align.h"
#include "engine/row_layout.h"
#include "engine/similarity.h"
#include "engine/similarity_measure.h"

namespace pelmoraw {

namespace {

// How far, in lines, the pairing of a replaced block looks past the current
// old and new lines for a partner of either. It bounds the similarity
// probes to at most 2 x kPairingReach per line of the block, however long
// the block is, and keeps a pair from standing far from the place where it
// was edited.
constexpr size_t kPairingReach = 32;

// The lines of a list without its closing "[EOF]" element; a line of the
// file that reads "[EOF]" elsewhere is an ordinary line.
size_t LinesBeforeEnd(const TextLines& lines) {
    const size_t size = lines.size();
    return size > 0 && lines[size - 1] == kEndElement ? size - 1 : size;
}

// The forms of the lines the pairing probes, each made once: a block's
// probes look at most kPairingReach lines past either cursor, and the
// cursors only move on, so a ring of twice that many lines holds every
// line still to be probed.
class FormRing {
  public:
    FormRing(const TextLines& lines, const SimilarityRules& rules) : lines_(lines), rules_(rules) {}

    const similarity::MeasureForms& Forms(size_t index) {
        Entry& e = entries_[index % kLines];
        if (e.index != index) {
            e.forms = similarity::MakeForms(lines_[index], rules_, e.buffers);
            e.index = index;
        }
        return e.forms;
    }

  private:
    static constexpr size_t kLines = 2 * kPairingReach;
    struct Entry {
        size_t index = SIZE_MAX;
        similarity::FormBuffers buffers;
        similarity::MeasureForms forms;  // views into the line or buffers
    };
    const TextLines& lines_;
    const SimilarityRules& rules_;
    std::array<Entry, kLines> entries_;
};

class MinimalWriter {
  public:
    MinimalWriter(const TextLines& oldLines, const TextLines& newLines,
                  const CompareOptions& options, ResultListing& listing, MatchCounters& counters,
                  CompareProgress& progress)
        : oldLines_(oldLines),
          newLines_(newLines),
          cmp_(oldLines, newLines, options),
          oldForms_(oldLines, cmp_.Rules()),
          newForms_(newLines, cmp_.Rules()),
          listing_(listing),
          counters_(counters),
          progress_(progress),
          geometry_(MatchGeometry(options)),
          total_(oldLines.size() > 0 ? static_cast<int64_t>(oldLines.size()) : 1) {}

    int64_t Run();

  private:
    // One step per row: messages, abort and percentage as the walk has them.
    bool Step() { return BeginStep(progress_, counters_, oldNo_, total_); }

    bool Deleted(size_t i) {
        if (!Step()) return false;
        AppendBuiltRow(listing_, RowKind::Deleted, RowLayout::Deleted, oldLines_[i], ++oldNo_, {},
                       0, geometry_);
        ++counters_.DeletedLines;
        ++rows_;
        return true;
    }
    bool Added(size_t j) {
        if (!Step()) return false;
        AppendBuiltRow(listing_, RowKind::Added, RowLayout::Added, {}, 0, newLines_[j], ++newNo_,
                       geometry_);
        ++counters_.AddedLines;
        ++rows_;
        return true;
    }
    // A pair is a same row when the walk would show it as one: similarity
    // 1.0 or equal bytes.
    bool Pair(size_t i, size_t j, bool same) {
        if (!Step()) return false;
        const RowKind kind = same ? RowKind::Same : RowKind::Changed;
        const RowLayout layout = same ? RowLayout::Same : RowLayout::Changed;
        AppendBuiltRow(listing_, kind, layout, oldLines_[i], ++oldNo_, newLines_[j], ++newNo_,
                       geometry_);
        if (!same) ++counters_.ChangedLines;
        ++rows_;
        return true;
    }

    // The block of old lines [i0, i1) and new lines [j0, j1) that the
    // alignment left between two aligned lines. False when aborted.
    bool WriteBlock(size_t i0, size_t i1, size_t j0, size_t j1);

    // The walk's direct test of a single old and new line.
    [[nodiscard]] SimilarityResult Probe(size_t i, size_t j) {
        return cmp_.CompareForms(oldLines_[i], oldForms_.Forms(i), newLines_[j], newForms_.Forms(j),
                                 SimilarityValue::OnlyOnMatch);
    }

    const TextLines& oldLines_;
    const TextLines& newLines_;
    LineComparer cmp_;
    FormRing oldForms_, newForms_;
    ResultListing& listing_;
    MatchCounters& counters_;
    CompareProgress& progress_;
    const RowGeometry geometry_;
    const int64_t total_;
    int oldNo_ = 0, newNo_ = 0;
    int64_t rows_ = 0;
};

int64_t MinimalWriter::Run() {
    const size_t n = LinesBeforeEnd(oldLines_), m = LinesBeforeEnd(newLines_);
    const LineClasses classes =
        ClassifyLines(oldLines_.From(0).first(n), newLines_.From(0).first(m), cmp_.Rules());
    const Alignment aligned =
        AlignClasses(classes.oldClasses, classes.newClasses, classes.count, [&] {
            progress_.PumpMessages();
            return !progress_.IsAborted();
        });
    if (aligned.stopped) {
        counters_.Cut = true;
        return 0;
    }
    ReserveRows(listing_, n + m);
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && aligned.partner[i] == j) {
            if (!Pair(i++, j++, true)) break;
            continue;
        }
        // Up to the next aligned pair (or both ends): partners rise, so the
        // new lines before the next old line's partner are all unaligned.
        size_t i1 = i;
        while (i1 < n && aligned.partner[i1] == kUnpaired) ++i1;
        const size_t j1 = i1 < n ? aligned.partner[i1] : m;
        if (!WriteBlock(i, i1, j, j1)) break;
        i = i1;
        j = j1;
    }
    return rows_;
}

// Walks the block with a cursor on each side. A cursor line similar to the
// other cursor line pairs with it; otherwise the nearest partner of either
// within kPairingReach is taken, nearer first and the new side first at
// equal distance (as the walk prefers additions on a tie); with none, both
// cursors move on. The lines passed over before a pair are written before
// it, deletions first, and those left at the end after the last pair.
bool MinimalWriter::WriteBlock(size_t i0, size_t i1, size_t j0, size_t j1) {
    size_t i = i0, j = j0;              // the cursors
    size_t oldNext = i0, newNext = j0;  // the first lines not yet written
    const auto writeUpTo = [&](size_t oldEnd, size_t newEnd) {
        for (; oldNext < oldEnd; ++oldNext)
            if (!Deleted(oldNext)) return false;
        for (; newNext < newEnd; ++newNext)
            if (!Added(newNext)) return false;
        return true;
    };
    while (i < i1 && j < j1) {
        size_t pi = i, pj = j;
        SimilarityResult found = Probe(i, j);
        for (size_t d = 1; !found.match && d < kPairingReach; ++d) {
            if (j + d < j1 && (found = Probe(i, j + d)).match) {
                pj = j + d;
            } else if (i + d < i1 && (found = Probe(i + d, j)).match) {
                pi = i + d;
            } else if (j + d >= j1 && i + d >= i1) {
                break;
            }
        }
        if (!found.match) {
            ++i;
            ++j;
            continue;
        }
        if (!writeUpTo(pi, pj)) return false;
        if (!Pair(pi, pj, found.similarity == 1.0 || oldLines_[pi] == newLines_[pj])) return false;
        i = oldNext = pi + 1;
        j = newNext = pj + 1;
    }
    return writeUpTo(i1, j1);
}

}  // namespace

int64_t MatchLinesMinimal(const TextLines& oldLines, const TextLines& newLines,
                          const CompareOptions& options, ResultListing& listing,
                          MatchCounters& counters, CompareProgress& progress) {
    if (oldLines == newLines)
        return MatchEqualLines(oldLines, newLines, options, listing, counters, progress);
    // The alignment numbers lines in 32 bits; lists longer than that (more
    // than memory holds today) are lined up by the walk.
    if (oldLines.size() >= kUnpaired || newLines.size() >= kUnpaired)
        return MatchLines(oldLines, newLines, options, listing, counters, progress);
    MinimalWriter writer(oldLines, newLines, options, listing, counters, progress);
    return writer.Run();
}

}  // namespace pelmoraw
