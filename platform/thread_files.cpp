#include "platform/thread_files.h"

#include <sched.h>

namespace pelmoraw::platform {

void UseOwnFileTable() {
#if defined(CLONE_FILES)
    // Fails only for want of memory, and then changes nothing.
    (void)::unshare(CLONE_FILES);
#endif
}

}  // namespace pelmoraw::platform
