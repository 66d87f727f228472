// The line matcher on two arbitrary inputs, against the literal matcher the
// tests hold it to: the same rows, kinds and counts for every input and
// every option variant. The first two bytes pick the options, the rest is
// the old text and the new text, parted by the first 0xFF byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compare_options.h"
#include "engine/end_element.h"
#include "engine/line_matcher.h"
#include "engine/progress.h"
#include "engine/result_listing.h"
#include "engine/similarity_reference.h"
#include "engine/text_lines.h"
#include "fuzz_lines.h"
#include "support/listing_rows.h"

namespace {

// Lines of text as the reader gives them, at most 48 of them (the literal
// matcher is slow on long lists), then the end element.
std::vector<std::string> LinesOf(std::string_view text) {
    std::vector<std::string> lines = pelmoraw::fuzz::LinesOf(text, 48);
    lines.emplace_back(pelmoraw::kEndElement);
    return lines;
}

bool ReadsAsEnd(std::string_view line) {
    std::string folded;
    for (char c : line) {
        if (c == ' ' || (c >= '\t' && c <= '\r')) continue;
        folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return folded == "[eof]";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    pelmoraw::CompareOptions options;
    const char* const windows[] = {"1", "2", "3", "0", "1"};
    const char* const widths[] = {"100", "12", "0", "40"};
    options.SameLineComp = windows[data[0] % 5];
    options.Upper = (data[0] >> 3) & 1;
    options.SkipSpace = (data[0] >> 4) & 1;
    options.DispLineNo = (data[0] >> 5) & 1;
    options.DispColumn = widths[data[1] % 4];
    const pelmoraw::fuzz::TwoTexts texts =
        pelmoraw::fuzz::Parted({reinterpret_cast<const char*>(data + 2), size - 2});
    const std::vector<std::string> oldLines = LinesOf(texts.oldText);
    const std::vector<std::string> newLines = LinesOf(texts.newText);

    // A file's own line that reads as "[EOF]" (letter case and blanks aside)
    // is a line to the engine, while the literal matcher takes it for the
    // end: such inputs have no common answer.
    for (const auto* lines : {&oldLines, &newLines})
        for (size_t i = 0; i + 1 < lines->size(); ++i)
            if (ReadsAsEnd((*lines)[i])) return 0;

    pelmoraw::TextLines oldList, newList;
    for (const auto& l : oldLines) oldList.Append(l);
    for (const auto& l : newLines) newList.Append(l);
    pelmoraw::ResultListing listing;
    pelmoraw::MatchCounters counters;
    pelmoraw::SilentProgress progress;
    const int64_t returned =
        pelmoraw::MatchLines(oldList, newList, options, listing, counters, progress);

    const pelmoraw::reference::MatchResult ref =
        pelmoraw::reference::MatchLines(oldLines, newLines, options);
    if (returned != ref.returned || listing.RowCount() != static_cast<int64_t>(ref.rows.size())) {
        for (int64_t i = 0; i < listing.RowCount(); ++i)
            std::fprintf(stderr, "engine  %c[%s]\n", pelmoraw::Marker(listing.Kind(i)),
                         std::string(pelmoraw::testing::RowText(listing, i)).c_str());
        for (const auto& r : ref.rows)
            std::fprintf(stderr, "literal %c[%s]\n", r.kind, r.text.c_str());
        std::abort();
    }
    for (size_t i = 0; i < ref.rows.size(); ++i) {
        const auto row = static_cast<int64_t>(i);
        const std::string text(pelmoraw::testing::RowText(listing, row));
        if (pelmoraw::Marker(listing.Kind(row)) != ref.rows[i].kind || text != ref.rows[i].text) {
            std::fprintf(stderr, "row %zu: '%c' [%s]\nliteral: '%c' [%s]\n", i,
                         pelmoraw::Marker(listing.Kind(row)), text.c_str(), ref.rows[i].kind,
                         ref.rows[i].text.c_str());
            std::abort();
        }
    }
    if (counters.ChangedLines != ref.counters.ChangedLines ||
        counters.AddedLines != ref.counters.AddedLines ||
        counters.DeletedLines != ref.counters.DeletedLines)
        std::abort();
    return 0;
}
