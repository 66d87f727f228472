/*
 * Maps between the save dialog's filters, file suffixes and the type to write. The table kTypes
 * drives the lookups, so its order is both the dialog's order and the order in which suffixes are
 * tried.
 */
#include "app/dialogs/result_save_model.h"

#include <cctype>
#include <string>

namespace pelmoraw {

namespace {

constexpr ResultFileTypeRow kTypes[] = {
    {ResultFileType::Report, "ﾃｷｽﾄﾌｧｲﾙ(*.txt)", "txt"},
    {ResultFileType::Page, "HTMLﾌｧｲﾙ(*.html)", "html"},
    {ResultFileType::StepCounts, "CSVﾌｧｲﾙ(*.csv)", "csv"},
};

bool EndsWithNoCase(std::string_view text, std::string_view end) {
    // Checked first, or the subtraction below would wrap around for a short text.
    if (text.size() < end.size()) return false;
    text = text.substr(text.size() - end.size());
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(end[i])))
            return false;
    return true;
}

}  // namespace

std::span<const ResultFileTypeRow> ResultFileTypes() { return kTypes; }

const ResultFileTypeRow& ResultFileTypeOf(ResultFileType type) {
    for (const ResultFileTypeRow& row : kTypes)
        if (row.type == type) return row;
    return kTypes[0];
}

ResultFileType ResultFileTypeFor(std::string_view chosenFilter, std::string_view name) {
    // The typed name wins over the filter: LIST.CSV is saved as step counts even with the report
    // filter chosen.
    for (const ResultFileTypeRow& row : kTypes)
        if (EndsWithNoCase(name, std::string(".") + row.suffix)) return row.type;
    for (const ResultFileTypeRow& row : kTypes)
        if (chosenFilter == row.filter) return row.type;
    return ResultFileType::Report;
}

}  // namespace pelmoraw
