#include "engine/report_writer.h"

#include <cstdio>

#include "engine/build_row.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"
#include "platform/safe_save.h"

namespace pelmoraw {

namespace {

bool IsRun(RowKind k) { return IsDifference(k); }

}  // namespace

bool WriteCompareReport(const ResultListing& listing, const CompareOptions& options,
                        const ReportSink& sink) {
    const RowGeometry geometry{options.DispWidth(), options.DispLineNo == 1};
    const int columns = options.RuleWidth();
    const std::string half(columns >= 2 ? static_cast<size_t>(columns / 2) : 0, '-');
    // Never negative: a negative count would drop every row while still
    // writing the marker rows; 0 writes everything.
    const int keep = options.ReportSameRows();

    std::string line;
    bool ok = true;
    auto emit = [&](std::string_view text) {
        if (!ok) return;
        line.assign(text);
        line += "\r\n";
        ok = sink(line);
    };
    auto marker = [&](std::string_view left, std::string_view right) {
        emit(BuildRow(RowLayout::TwoTexts, left, 0, right, 0, geometry));
    };
    const std::string plusHalf = "+" + half;
    const std::string openChanged = "+ Changed " + half;
    const std::string openAdded = "+ Added " + half;

    bool havePrev = false;
    RowKind prev = RowKind::Same;
    int64_t same = 0;
    const int64_t rows = listing.RowCount();
    for (int64_t i = 0; i < rows && ok; ++i) {
        const RowKind k = listing.Kind(i);
        // Closing a run, or reporting the same rows left out.
        if (havePrev && prev == RowKind::Changed && k != RowKind::Changed) {
            marker(half, plusHalf);
        } else if (havePrev && prev == RowKind::Added && k != RowKind::Added) {
            marker("", plusHalf);
        } else if (havePrev && prev == RowKind::Deleted && k != RowKind::Deleted) {
            marker(half, "+");
        } else if ((!havePrev || !IsRun(prev)) && k != RowKind::Same) {
            if (keep > 0 && same > keep) {
                char text[64];
                std::snprintf(text, sizeof text, "--- %lld same lines ---",
                              static_cast<long long>(same - keep));
                marker(std::string(text) + half, "      ");
            }
            same = 0;
        }
        // Opening a run, or counting same rows.
        if (k == RowKind::Changed && prev != RowKind::Changed) {
            marker(half, openChanged);
        } else if (k == RowKind::Added && prev != RowKind::Added) {
            marker(half, openAdded);
        } else if (k == RowKind::Deleted && prev != RowKind::Deleted) {
            marker(half, "+");
        } else if (!IsRun(k)) {
            same = havePrev && prev == RowKind::Same ? same + 1 : 1;
        }
        if (keep == 0 || same <= keep) emit(listing.Row(i));
        prev = k;
        havePrev = true;
    }
    return ok;
}

bool ReportNameLacksFileName(std::string_view cp932Path) {
    size_t slash = cp932Path.rfind(platform::kPathSeparator);
    std::string_view name =
        slash == std::string_view::npos ? cp932Path : cp932Path.substr(slash + 1);
    size_t dot = name.rfind('.');
    std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
    return stem.empty();
}

SaveResult SaveCompareReport(const ResultListing& listing, const CompareOptions& options,
                             const std::string& nativePath,
                             const std::vector<std::string>& nativeInputs) {
    SaveResult result;
    if (ReportNameLacksFileName(nativePath)) {
        result.ok = false;
        result.message = "FileOpen NG";
        return result;
    }
    result.message = platform::SaveFile(
        nativePath, [&](const auto& write) { return WriteCompareReport(listing, options, write); },
        nativeInputs);
    result.ok = result.message.empty();
    return result;
}

}  // namespace pelmoraw
