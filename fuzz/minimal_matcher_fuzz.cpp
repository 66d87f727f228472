// The minimal alignment on two arbitrary inputs: its rows give back both
// files in order, each row as BuildRow lays it out, same rows only for lines
// the walk would show as same and changed rows only for similar lines; and
// Myers' diff alone, on the lines' classes, pairs as many lines as a longest
// common subsequence holds. The first two bytes pick the options, the rest is
// the old text and the new text, parted by the first 0xFF byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/build_row.h"
#include "engine/compare_options.h"
#include "engine/end_element.h"
#include "engine/line_classes.h"
#include "engine/match_step.h"
#include "engine/minimal_align.h"
#include "engine/minimal_matcher.h"
#include "engine/progress.h"
#include "engine/result_listing.h"
#include "engine/similarity.h"
#include "engine/text_lines.h"
#include "fuzz_lines.h"
#include "support/listing_rows.h"
#include "support/longest_common.h"

namespace {

// Lines at most (the common-subsequence table is quadratic).
constexpr size_t kMaxLines = 200;

[[noreturn]] void Fail(const char* what, size_t row) {
    std::fprintf(stderr, "row %zu: %s\n", row, what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using pelmoraw::RowLayout;
    if (size < 2) return 0;
    pelmoraw::CompareOptions options;
    const char* const widths[] = {"100", "12", "0", "40"};
    options.Upper = data[0] & 1;
    options.SkipSpace = (data[0] >> 1) & 1;
    options.DispLineNo = (data[0] >> 2) & 1;
    options.DispColumn = widths[data[1] % 4];
    const pelmoraw::fuzz::TwoTexts texts =
        pelmoraw::fuzz::Parted({reinterpret_cast<const char*>(data + 2), size - 2});
    const std::vector<std::string> o = pelmoraw::fuzz::LinesOf(texts.oldText, kMaxLines);
    const std::vector<std::string> n = pelmoraw::fuzz::LinesOf(texts.newText, kMaxLines);

    pelmoraw::TextLines oldList, newList;
    for (const auto& l : o) oldList.Append(l);
    for (const auto& l : n) newList.Append(l);
    oldList.Append(pelmoraw::kEndElement);
    newList.Append(pelmoraw::kEndElement);
    pelmoraw::ResultListing listing;
    pelmoraw::MatchCounters counters;
    pelmoraw::SilentProgress progress;
    const int64_t returned =
        pelmoraw::MatchLinesMinimal(oldList, newList, options, listing, counters, progress);
    if (returned != listing.RowCount()) Fail("count returned", 0);

    pelmoraw::LineComparer cmp(oldList, newList, options);
    const pelmoraw::RowGeometry geometry = pelmoraw::MatchGeometry(options);
    size_t i = 0, j = 0;
    for (int64_t r = 0; r < listing.RowCount(); ++r) {
        const auto row = static_cast<size_t>(r);
        const char kind = pelmoraw::Marker(listing.Kind(r));
        const bool takesOld = kind != 'A', takesNew = kind != 'D';
        if ((takesOld && i >= o.size()) || (takesNew && j >= n.size())) Fail("past an end", row);
        const std::string_view left = takesOld ? std::string_view(o[i]) : std::string_view();
        const std::string_view right = takesNew ? std::string_view(n[j]) : std::string_view();
        const RowLayout layout = kind == ' '   ? RowLayout::Same
                                 : kind == 'C' ? RowLayout::Changed
                                 : kind == 'A' ? RowLayout::Added
                                               : RowLayout::Deleted;
        const std::string expected =
            pelmoraw::BuildRow(layout, left, takesOld ? static_cast<int>(i) + 1 : 0, right,
                               takesNew ? static_cast<int>(j) + 1 : 0, geometry);
        if (pelmoraw::testing::RowText(listing, r) != expected) Fail("row text", row);
        if (kind == ' ' || kind == 'C') {
            const pelmoraw::SimilarityResult s =
                cmp.Compare(i, j, pelmoraw::kSingleLineWindow, pelmoraw::Strictness::NotStrict);
            if (!s.match) Fail("pair of unlike lines", row);
            if ((s.similarity == 1.0 || o[i] == n[j]) != (kind == ' ')) Fail("same or not", row);
        }
        i += takesOld;
        j += takesNew;
    }
    if (i != o.size() || j != n.size()) Fail("lines left out", 0);

    std::vector<std::string_view> ov(o.begin(), o.end()), nv(n.begin(), n.end());
    const pelmoraw::LineClasses classes = pelmoraw::ClassifyLines(ov, nv, cmp.Rules());
    const pelmoraw::Alignment myers = pelmoraw::AlignClasses(
        classes.oldClasses, classes.newClasses, classes.count, {}, {.maxAnchorOccurrences = 0});
    size_t paired = 0;
    for (uint32_t p : myers.partner) paired += p != pelmoraw::kUnpaired;
    if (paired != pelmoraw::testing::LongestCommon(classes.oldClasses, classes.newClasses))
        Fail("not minimal", 0);
    return 0;
}
