// The element that closes every line list of a pair: it takes part in
// matching but is never shown.
#pragma once

#include <string_view>

namespace pelmoraw {

inline constexpr std::string_view kEndElement = "[EOF]";

}  // namespace pelmoraw
