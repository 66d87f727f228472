// Lays out one side-by-side row of fixed width 2W + 14 bytes.
#pragma once

#include <string>
#include <string_view>

#include "engine/result_listing.h"

namespace pelmoraw {

enum class RowLayout { Same = 0, Changed = 1, Added = 2, Deleted = 3, TwoTexts = 4 };

struct RowGeometry {
    int width = 100;  // W, already clamped to 0 or more
    bool lineNumbers = false;
    // The matcher never hands over its end marker, so a left text "[EOF]"
    // is a real line of the file and is shown like any other.
    bool eofIsText = false;
};

// At most limit bytes from the start of text, never ending inside a
// double-byte character.
[[nodiscard]] std::string_view FitText(std::string_view text, int limit);

// Writes the row into out (replacing its contents); reusing out keeps the
// hot loop free of allocations.
void BuildRowInto(std::string& out, RowLayout kind, std::string_view left, int leftNo,
                  std::string_view right, int rightNo, RowGeometry geometry);
// Builds the row straight into the listing's storage, marked marker.
void AppendBuiltRow(ResultListing& listing, RowKind marker, RowLayout kind, std::string_view left,
                    int leftNo, std::string_view right, int rightNo, RowGeometry geometry);
[[nodiscard]] std::string BuildRow(RowLayout kind, std::string_view left, int leftNo,
                                   std::string_view right, int rightNo, RowGeometry geometry);

}  // namespace pelmoraw
