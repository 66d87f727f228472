// The save-result dialog without its window: the file types it offers (the
// shortened text report, the listing as a web page, the step counts as a
// spreadsheet) and which one a chosen name is saved as. Texts are UTF-8.
#pragma once

#include <span>
#include <string_view>

namespace pelmoraw {

enum class ResultFileType { Report, Page, StepCounts };

struct ResultFileTypeRow {
    ResultFileType type;
    const char* filter;  // as the dialog lists it: a name and its pattern
    const char* suffix;  // given to a name typed without one
};

// In the dialog's order; the first is the default.
[[nodiscard]] std::span<const ResultFileTypeRow> ResultFileTypes();

[[nodiscard]] const ResultFileTypeRow& ResultFileTypeOf(ResultFileType type);

// The type a name is saved as: the one its extension names (any case),
// else the one whose filter was chosen, else the report.
[[nodiscard]] ResultFileType ResultFileTypeFor(std::string_view chosenFilter,
                                               std::string_view name);

}  // namespace pelmoraw
