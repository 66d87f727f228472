/*
 * Maps and unmaps private anonymous memory and passes advice about ranges of it to the system. The
 * advice calls share one helper that rounds a range inwards to page borders, and each call falls
 * back to doing nothing where its constant is not defined.
 */
#include "platform/page_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace pelmoraw::platform {

size_t PageSize() {
    static const size_t page = [] {
        const long p = sysconf(_SC_PAGESIZE);
        return p > 0 ? static_cast<size_t>(p) : size_t{4096};
    }();
    return page;
}

void* MapPages(size_t bytes) {
#if defined(MAP_ANONYMOUS)
    if (bytes == 0) return nullptr;
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with MAP_FAILED, which is not a null pointer, so it is translated for
    // the caller.
    if (p == MAP_FAILED) return nullptr;
#if defined(MADV_NOHUGEPAGE)
    madvise(p, bytes, MADV_NOHUGEPAGE);
#endif
    return p;
#else
    (void)bytes;
    return nullptr;
#endif
}

void UnmapPages(void* pages, size_t bytes) {
#if defined(MAP_ANONYMOUS)
    if (pages) munmap(pages, bytes);
#else
    (void)pages;
    (void)bytes;
#endif
}

namespace {

// Advice applies to whole pages: only the pages lying wholly inside the range,
// so bytes beside it that others own are never touched. False when there are none.
bool AdviseWholePages(void* begin, size_t bytes, int advice) {
    const uintptr_t page = PageSize();
    const uintptr_t start = reinterpret_cast<uintptr_t>(begin);
    // The start is rounded up and the end down. With 4096-byte pages, start 5000 and 10000 bytes,
    // from is 8192 and to is 12288: one page. With 3000 bytes, to is 4096, below from, so nothing
    // is advised.
    const uintptr_t from = (start + page - 1) / page * page;
    const uintptr_t to = (start + bytes) / page * page;
    if (bytes == 0 || to <= from) return false;
    return madvise(reinterpret_cast<void*>(from), to - from, advice) == 0;
}

}  // namespace

bool PrefaultForWrite(void* begin, size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
    return AdviseWholePages(begin, bytes, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)bytes;
    return false;
#endif
}

void ReleasePages(void* begin, size_t bytes) {
#if defined(MADV_DONTNEED)
    AdviseWholePages(begin, bytes, MADV_DONTNEED);
#else
    (void)begin;
    (void)bytes;
#endif
}

}  // namespace pelmoraw::platform
