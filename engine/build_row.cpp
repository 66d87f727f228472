/*
 * Both ways of making a row fit the two texts into their parts first. Building a string then
 * paints the parts at once, while the listing is given the unpainted parts.
 */
#include "engine/build_row.h"

namespace pelmoraw {

void BuildRowInto(std::string& out, RowLayout kind, std::string_view left, int leftNo,
                  std::string_view right, int rightNo, RowGeometry g) {
    const RowParts parts = FitRow(kind, left, leftNo, right, rightNo, g);
    // PaintRow gets only a pointer, so the string must have its full size before the call.
    out.resize(RowWidth(parts.width));
    PaintRow(parts, out.data());
}

void AppendBuiltRow(ResultListing& listing, RowKind marker, RowLayout kind, std::string_view left,
                    int leftNo, std::string_view right, int rightNo, RowGeometry g) {
    listing.Append(FitRow(kind, left, leftNo, right, rightNo, g), marker);
}

std::string BuildRow(RowLayout kind, std::string_view left, int leftNo, std::string_view right,
                     int rightNo, RowGeometry geometry) {
    std::string out;
    BuildRowInto(out, kind, left, leftNo, right, rightNo, geometry);
    return out;
}

}  // namespace pelmoraw
