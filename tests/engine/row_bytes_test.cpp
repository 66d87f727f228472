// Rows laid out away from their sink: the pieces read back are the bytes
// written, in order, whatever the sizes, also after the room was reused.
#include "engine/row_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelmoraw {
namespace {

std::string Joined(RowBytes& bytes) {
    std::string all;
    for (std::string_view piece : bytes.Pieces()) all.append(piece);
    return all;
}

TEST(RowBytesTest, PiecesHoldTheBytesInOrder) {
    RowBytes bytes;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Rows of every size, one larger than a block, room written in place.
        std::string expected;
        for (size_t size : {0, 1, 200, 70000, 214, 65536, 3, 200000, 5}) {
            std::string row(size, static_cast<char>('a' + expected.size() % 26));
            if (size % 2 == 0) {
                bytes.Append(row);
            } else if (size != 0) {
                std::copy(row.begin(), row.end(), bytes.Extend(size));
            }
            expected += row;
        }
        EXPECT_EQ(bytes.Size(), expected.size());
        EXPECT_EQ(Joined(bytes), expected);
        // What is kept for the next round is written over, never shown again.
        bytes.Clear(round == 0 ? 0 : 300000);
        EXPECT_EQ(bytes.Size(), 0u);
        EXPECT_EQ(Joined(bytes), "");
    }
}

}  // namespace
}  // namespace pelmoraw
