// Bulk page faulting for large buffers about to be filled.
#pragma once

#include <cstddef>

namespace pelmoraw {

// Makes the whole pages inside [begin, begin + bytes) resident and writable
// in one call, where the system offers that; a buffer filled page by page
// otherwise takes a fault for every page. Contents are left as they are.
// Only a hint: nothing happens where it is not supported or fails.
void PrefaultForWrite(void* begin, size_t bytes);

}  // namespace pelmoraw
