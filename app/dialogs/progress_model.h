// The progress window's template (134): the pair's message, the percentage
// and the abort button.
#pragma once

#include "platform/dialog_template.h"

namespace pelmoraw {

namespace progress {
inline constexpr int kMessage = 1037;
inline constexpr int kPercent = 1038;
inline constexpr int kAbort = platform::kIdOk;
}  // namespace progress

[[nodiscard]] const platform::DialogTemplate& ProgressTemplate();

}  // namespace pelmoraw
