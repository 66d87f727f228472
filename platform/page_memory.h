// Pages straight from the system, for large buffers that are filled in one
// pass: mapped on their own, so freeing them returns the memory at once, and
// made resident in one call for many pages instead of one fault per page.
#pragma once

#include <cstddef>

namespace pelmoraw::platform {

// Size of one page of memory.
[[nodiscard]] size_t PageSize();

// Fresh zero-filled pages, at least bytes long; nullptr where this platform
// has no such mapping or the system refuses (the caller then takes heap
// memory). Huge pages are asked not to be used: they made the first touch of
// a large buffer stall at times.
[[nodiscard]] void* MapPages(size_t bytes);
// Returns pages from MapPages (bytes as asked for there).
void UnmapPages(void* pages, size_t bytes);

// Makes the whole pages inside [begin, begin + bytes) resident and writable
// in one call, where the system offers that; contents are left as they are
// and the pages of a neighbour are never touched. Only a hint: false when
// nothing was done (not supported, or the call failed).
bool PrefaultForWrite(void* begin, size_t bytes);

// Gives the whole pages inside [begin, begin + bytes) back to the system
// (heap memory too): they stay mapped and read as zero when touched again.
// Pages only partly inside are kept. Only a hint where the system has no
// such call.
void ReleasePages(void* begin, size_t bytes);

}  // namespace pelmoraw::platform
