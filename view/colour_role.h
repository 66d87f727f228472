// Which of the listing's colours a row or a marked character is painted
// on. The desktop view and the coloured terminal listing both follow it.
#pragma once

#include "engine/result_listing.h"
#include "view/char_marking.h"

namespace pelmoraw {

enum class ColourRole { Background, Added, Changed, Deleted };

[[nodiscard]] constexpr ColourRole RoleOf(RowKind kind) {
    switch (kind) {
        case RowKind::Added: return ColourRole::Added;
        case RowKind::Changed: return ColourRole::Changed;
        case RowKind::Deleted: return ColourRole::Deleted;
        default: return ColourRole::Background;
    }
}

[[nodiscard]] constexpr ColourRole RoleOf(CharMark mark) {
    switch (mark) {
        case CharMark::Added: return ColourRole::Added;
        case CharMark::Changed: return ColourRole::Changed;
        case CharMark::Deleted: return ColourRole::Deleted;
        case CharMark::None: break;
    }
    return ColourRole::Background;
}

}  // namespace pelmoraw
