// The per-line routines applied while a text file is loaded.
#pragma once

#include <string>
#include <string_view>

namespace pelmoraw {

// Every tab becomes exactly n spaces (no tab stops); n <= 0 removes tabs.
void ExpandTabs(std::string& line, int n);
[[nodiscard]] std::string ExpandTabs(std::string_view line, int n);

// Does the line, trimmed of white space, begin with comment? An empty marker
// makes every line a comment line.
[[nodiscard]] bool IsCommentLine(std::string_view line, std::string_view comment);

// One row of the step-count table (also the totals row).
[[nodiscard]] std::string FormatSummaryRow(const std::string& oldName, int oldExec, int oldComment,
                                           int oldTotal, const std::string& newName, int newExec,
                                           int newComment, int newTotal, const std::string& result,
                                           int changed, int added, int deleted);

}  // namespace pelmoraw
