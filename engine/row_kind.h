// The one-character kind of each row of a listing.
#pragma once

namespace pelmoraw {

enum class RowKind : char {
    Same = ' ',
    Changed = 'C',
    Added = 'A',
    Deleted = 'D',
    Info = '_',
    FileName = 'F',
    Separator = '=',
};

[[nodiscard]] constexpr char Marker(RowKind k) { return static_cast<char>(k); }
[[nodiscard]] constexpr bool IsDifference(RowKind k) {
    return k == RowKind::Changed || k == RowKind::Added || k == RowKind::Deleted;
}

}  // namespace pelmoraw
