// The alignment of class sequences: every pair joins equal classes in rising
// order; Myers' diff finds a longest common subsequence; the histogram
// anchors on rare runs; an early split, a spent budget or a stop still
// leaves a valid result.
#include "engine/minimal_align.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/longest_common.h"

namespace pelmoraw {
namespace {

using Seq = std::vector<uint32_t>;

uint32_t ClassCount(const Seq& a, const Seq& b) {
    uint32_t top = 0;
    for (uint32_t c : a) top = std::max(top, c + 1);
    for (uint32_t c : b) top = std::max(top, c + 1);
    return top;
}

// Pairs rise on both sides and join equal classes; returns their number.
size_t CheckedPairs(const Seq& a, const Seq& b, const Alignment& al) {
    EXPECT_FALSE(al.stopped);
    EXPECT_EQ(al.partner.size(), a.size());
    size_t pairs = 0;
    int64_t last = -1;
    for (size_t i = 0; i < al.partner.size(); ++i) {
        if (al.partner[i] == kUnpaired) continue;
        EXPECT_GT(static_cast<int64_t>(al.partner[i]), last) << "at " << i;
        EXPECT_LT(al.partner[i], b.size());
        if (al.partner[i] >= b.size()) continue;
        EXPECT_EQ(a[i], b[al.partner[i]]) << "at " << i;
        last = al.partner[i];
        ++pairs;
    }
    return pairs;
}

Seq Random(std::mt19937& rng, size_t maxSize, uint32_t alphabet) {
    Seq s(rng() % (maxSize + 1));
    for (uint32_t& c : s) c = rng() % alphabet;
    return s;
}

// An edit of a: some elements dropped, changed or put in.
Seq Edited(std::mt19937& rng, const Seq& a, uint32_t alphabet) {
    Seq b;
    for (uint32_t c : a) {
        const unsigned k = rng() % 10;
        if (k == 0) continue;
        if (k == 1) b.push_back(rng() % alphabet);
        if (k == 2) b.push_back(rng() % alphabet);
        b.push_back(c);
    }
    return b;
}

const AlignLimits kMyersOnly{.maxAnchorOccurrences = 0};

TEST(MinimalAlignTest, MyersFindsALongestCommonSubsequence) {
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        const uint32_t alphabet = 1 + rng() % 6;
        const Seq a = Random(rng, 24, alphabet);
        const Seq b = round % 2 ? Edited(rng, a, alphabet) : Random(rng, 24, alphabet);
        const Alignment al = AlignClasses(a, b, ClassCount(a, b), {}, kMyersOnly);
        ASSERT_EQ(CheckedPairs(a, b, al), testing::LongestCommon(a, b)) << "round " << round;
    }
}

TEST(MinimalAlignTest, EveryLimitGivesAValidAlignment) {
    const AlignLimits limits[] = {
        {},
        {.maxAnchorOccurrences = 2},
        // Myers' diff splitting early, at the furthest point reached.
        {.maxAnchorOccurrences = 0, .minSplitCost = 1},
        {.workPerElementLevel = 0, .workFloor = 0},
        {.maxAnchorOccurrences = 0, .workPerElementLevel = 0, .workFloor = 30},
    };
    std::mt19937 rng(11);
    for (const AlignLimits& limit : limits) {
        for (int round = 0; round < 1500; ++round) {
            const uint32_t alphabet = 1 + rng() % 40;
            const Seq a = Random(rng, 60, alphabet);
            const Seq b = round % 3 ? Edited(rng, a, alphabet) : Random(rng, 60, alphabet);
            const Alignment al = AlignClasses(a, b, ClassCount(a, b), {}, limit);
            const size_t pairs = CheckedPairs(a, b, al);
            ASSERT_LE(pairs, testing::LongestCommon(a, b)) << "round " << round;
        }
    }
}

TEST(MinimalAlignTest, Cases) {
    struct Case {
        const char* what;
        Seq a, b;
        // Per element of a: its partner, -1 for none.
        std::vector<int> partners;
    } cases[] = {
        {"both empty", {}, {}, {}},
        {"all inserted", {}, {1, 2}, {}},
        {"all deleted", {1, 2}, {}, {-1, -1}},
        {"equal", {1, 2, 3}, {1, 2, 3}, {0, 1, 2}},
        {"one inserted", {1, 2, 3}, {1, 9, 2, 3}, {0, 2, 3}},
        {"one deleted", {1, 2, 3}, {1, 3}, {0, -1, 1}},
        {"nothing in common", {1, 2}, {3, 4, 5}, {-1, -1}},
        // The unique lines anchor; the frequent ones fill in around them.
        {"moved block keeps the longer run",
         {1, 2, 3, 4, 5, 6, 7},
         {5, 6, 7, 1, 2, 3, 4},
         {3, 4, 5, 6, -1, -1, -1}},
        {"repeated lines around a unique one", {0, 0, 7, 0, 0}, {0, 7, 0, 0, 0}, {0, -1, 1, 3, 4}},
    };
    for (const Case& c : cases) {
        const Alignment al = AlignClasses(c.a, c.b, ClassCount(c.a, c.b));
        ASSERT_EQ(al.partner.size(), c.partners.size()) << c.what;
        for (size_t i = 0; i < c.partners.size(); ++i)
            EXPECT_EQ(al.partner[i] == kUnpaired ? -1 : static_cast<int>(al.partner[i]),
                      c.partners[i])
                << c.what << " at " << i;
    }
}

TEST(MinimalAlignTest, APollThatSaysStopStopsIt) {
    // Many regions of frequent classes: work enough to reach the poll.
    Seq a, b;
    for (uint32_t i = 0; i < 200000; ++i) {
        a.push_back(i % 3);
        b.push_back((i * 7 + 1) % 5);
    }
    int polls = 0;
    const Alignment al = AlignClasses(a, b, 5, [&] { return ++polls < 2; });
    EXPECT_TRUE(al.stopped);
    EXPECT_EQ(polls, 2);
}

}  // namespace
}  // namespace pelmoraw
