#include "engine/similarity_subsequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/text_scan.h"
#include "platform/codepage932.h"

namespace pelmoraw {
namespace {

using similarity::SubsequenceBound;

// The longest common subsequence by the textbook table.
size_t Lcs(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
    for (char x : a) {
        for (size_t j = 0; j < b.size(); ++j)
            next[j + 1] = x == b[j] ? row[j] + 1 : std::max(row[j + 1], next[j]);
        row.swap(next);
    }
    return row[b.size()];
}

std::string FoldAll(std::string s) {
    for (char& c : s) c = cp932::ToLowerByte(c);
    return s;
}

// What the bound reads of a candidate line: trimmed and collapsed when asked.
std::string ReadForm(const std::string& raw, bool skipSpace) {
    if (!skipSpace) return raw;
    size_t b = 0, e = raw.size();
    auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (b < e && white(raw[b])) ++b;
    while (e > b && white(raw[e - 1])) --e;
    std::string out;
    for (size_t i = b; i < e; ++i)
        if (!(raw[i] == ' ' && !out.empty() && out.back() == ' ')) out += raw[i];
    return out;
}

// Reach says, for up to four candidates at once, exactly whether the longest
// common subsequence (both sides read with capitals as small letters)
// reaches each candidate's need, for fixed forms of one to four words.
TEST(SubsequenceBoundTest, ReachIsTheLongestCommonSubsequenceAgainstTheNeed) {
    std::mt19937 rng(17);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    const std::string alphabet = "abcAB  \t\x82\xA0xyz";
    auto text = [&](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += alphabet[pick(alphabet.size())];
        return s;
    };
    auto edited = [&](std::string s) {
        for (int e = 0; e < 6 && !s.empty(); ++e)
            s[pick(s.size())] = alphabet[pick(alphabet.size())];
        return s;
    };
    // One bound for all rounds: each Prepare replaces the last form.
    SubsequenceBound bound;
    for (int round = 0; round < 3000; ++round) {
        const bool foldAll = pick(2) == 1, skipSpace = pick(2) == 1;
        const size_t fixedSize = 1 + pick(SubsequenceBound::kMaxBytes);
        const std::string fixed = text(fixedSize);
        ASSERT_TRUE(bound.Prepare(fixed, foldAll));
        const std::string fixedRead = foldAll ? FoldAll(fixed) : fixed;
        const size_t count = 1 + pick(SubsequenceBound::kBatch);
        std::vector<std::string> raws(count);
        SubsequenceBound::Candidate candidates[SubsequenceBound::kBatch];
        unsigned expected = 0;
        for (size_t k = 0; k < count; ++k) {
            raws[k] = pick(2) ? edited(fixed) : text(pick(fixedSize + 40));
            const std::string form = ReadForm(raws[k], skipSpace);
            const size_t lcs = Lcs(fixedRead, foldAll ? FoldAll(form) : form);
            // Needs around the true value, where a slip would show.
            const size_t need = lcs + pick(3) - (lcs > 0 ? 1 : 0);
            const bool collapses = TrimBlanks(raws[k]).find("  ") != std::string_view::npos;
            candidates[k] = SubsequenceBound::Read(raws[k], skipSpace, collapses, need);
            if (lcs >= need) expected |= 1u << k;
        }
        ASSERT_EQ(bound.Reach(candidates, count), expected)
            << "round " << round << " fixed size " << fixedSize;
    }
}

TEST(SubsequenceBoundTest, NoBoundForEmptyOrLongForms) {
    SubsequenceBound bound;
    EXPECT_FALSE(bound.Prepare("", true));
    EXPECT_FALSE(bound.Usable());
    EXPECT_FALSE(bound.Prepare(std::string(SubsequenceBound::kMaxBytes + 1, 'a'), true));
    EXPECT_FALSE(bound.Usable());
    EXPECT_TRUE(bound.Prepare("a", true));
    EXPECT_TRUE(bound.Usable());
}

}  // namespace
}  // namespace pelmoraw
