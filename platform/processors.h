// How many processors this process may run on.
#pragma once

namespace pelmoraw::platform {

// The processors the process is allowed to use (its affinity mask, so a run
// pinned to two cores sees 2), at least 1.
[[nodiscard]] int UsableProcessors();

}  // namespace pelmoraw::platform
