/*
 * Checks that touching pages ahead of use changes none of their contents, and that mapped memory
 * starts zeroed and can be written. Both tests fill or map a buffer, prefault it and then compare
 * it byte by byte.
 */
#include "platform/page_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace pelmoraw {
namespace {

TEST(PageMemoryTest, PrefaultKeepsContentsAndLeavesNeighboursAlone) {
    // Odd offsets and sizes: partial pages at either end are skipped, whole
    // pages inside keep what was written to them.
    const size_t size = size_t{3} << 20;
    auto bytes = std::make_unique<char[]>(size);
    // Neighbouring bytes differ by 7, so a zeroed or shifted stretch shows up.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
    // Covers the whole buffer, a start one byte in, a few pages with ragged ends, ten bytes at the
    // very end, and a length of zero.
    const struct {
        size_t from, length;
    } cases[] = {{0, size}, {1, size - 1}, {123, 4096 * 5 + 17}, {size - 10, 10}, {5, 0}};
    for (const auto& c : cases) platform::PrefaultForWrite(bytes.get() + c.from, c.length);
    for (size_t i = 0; i < size; ++i)
        ASSERT_EQ(bytes[i], static_cast<char>(i * 7 + 1)) << "byte " << i;

    // Zeroed room stays zero.
    auto fresh = std::make_unique<char[]>(size);
    platform::PrefaultForWrite(fresh.get(), size);
    EXPECT_EQ(std::memcmp(fresh.get(), std::make_unique<char[]>(size).get(), size), 0);
}

TEST(PageMemoryTest, MappedPagesStartZeroedAndTakeWrites) {
    // Five bytes past three pages, so the size is not a whole number of pages and the last byte
    // lies in a fourth.
    const size_t size = 3 * platform::PageSize() + 5;
    void* p = platform::MapPages(size);
    if (!p) GTEST_SKIP() << "no page mapping on this platform";
    char* bytes = static_cast<char*>(p);
    platform::PrefaultForWrite(bytes, size);
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    std::memset(bytes, 'x', size);
    EXPECT_EQ(bytes[size - 1], 'x');
    // Takes the same size that was asked for in MapPages, not one rounded up to pages.
    platform::UnmapPages(p, size);
}

}  // namespace
}  // namespace pelmoraw
