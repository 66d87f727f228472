#include "engine/similarity_measure.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/text_scan.h"
#include "platform/codepage932.h"

namespace pelmoraw::similarity {

namespace {

// Eight bytes at a time. Per byte, the high bit of (b & 0x7F) + (0x80 - 'A')
// is set from 'A' up and that of (b & 0x7F) + (0x80 - 'Z' - 1) above 'Z'; no
// carry leaves a byte. Bytes with their own high bit set are no letters.
constexpr uint64_t kOnes = kWordOnes, kHigh = kWordHighBits;

// 0x80 in every byte of w that is an ASCII capital letter.
uint64_t CapitalsOf(uint64_t w) {
    const uint64_t low7 = w & ~kHigh;
    return (low7 + (0x80 - 'A') * kOnes) & ~(low7 + (0x80 - 'Z' - 1) * kOnes) & ~w & kHigh;
}

// Folds text that has no byte of 0x80 or above, and so no double-byte
// character: capitals become small letters, byte by byte.
void FoldAscii(char* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const uint64_t w = LoadWord(p + i);
        const uint64_t folded = w | (CapitalsOf(w) >> 2);  // 'A' | 0x20 == 'a'
        std::memcpy(p + i, &folded, 8);
    }
    for (; i < n; ++i) p[i] = cp932::ToLowerByte(p[i]);
}

}  // namespace

LetterScan ScanLetters(std::string_view s) {
    uint64_t capitals = 0, high = 0;
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        const uint64_t w = LoadWord(s.data() + i);
        capitals |= CapitalsOf(w);
        high |= w;
    }
    LetterScan r{capitals != 0, (high & kHigh) != 0};
    for (; i < s.size(); ++i) {
        r.capitals |= s[i] >= 'A' && s[i] <= 'Z';
        r.highBytes |= (static_cast<unsigned char>(s[i]) & 0x80) != 0;
    }
    return r;
}

void FoldInto(std::string_view text, bool highBytes, std::string& out) {
    out.assign(text);
    if (highBytes)
        cp932::ToLowerInPlace(out);
    else
        FoldAscii(out.data(), out.size());
}

size_t SpacesAfterSpace(std::string_view s) {
    size_t count = 0, i = 0;
    bool previous = false;
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t carry = 0;  // 0x80 when the byte before the word is a space
        for (; i + 8 <= s.size(); i += 8) {
            const uint64_t spaces = BytesEqual(LoadWord(s.data() + i), ' ');
            // Little-endian: the byte before byte k is the next lower one.
            // One bit per byte (0x80): shifted to 0x01 and summed into the
            // top byte by the multiply; without a popcount instruction in the
            // target, std::popcount would be a library call.
            const uint64_t pairs = (spaces & ((spaces << 8) | carry)) >> 7;
            count += static_cast<size_t>((pairs * kOnes) >> 56);
            carry = spaces >> 56;
        }
        previous = carry != 0;
    }
    for (; i < s.size(); ++i) {
        const bool space = s[i] == ' ';
        count += space && previous;
        previous = space;
    }
    return count;
}

void AppendCollapsed(std::string_view s, std::string& out) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ' ' && i > 0 && s[i - 1] == ' ') continue;
        out.push_back(s[i]);
    }
}

// Division by a fixed positive number is monotone, so "count >= result" is
// exactly "similarity > threshold".
size_t MinMatchingCount(double threshold, size_t longest) {
    if (std::isnan(threshold)) return longest + 1;
    const double l = static_cast<double>(longest);
    const double guess = threshold * l;
    size_t c = guess <= 0 ? 0 : guess >= l ? longest : static_cast<size_t>(guess);
    while (c > 0 && static_cast<double>(c - 1) / l > threshold) --c;
    while (c <= longest && !(static_cast<double>(c) / l > threshold)) ++c;
    return c;
}

namespace {

// The tables made so far, by the threshold's bits (NaN included); never
// freed, so a pointer handed out stays good.
const uint16_t* SharedNeedTable(double threshold) {
    static std::mutex mutex;
    static std::vector<std::pair<uint64_t, std::unique_ptr<uint16_t[]>>> tables;
    const uint64_t bits = std::bit_cast<uint64_t>(threshold);
    std::lock_guard lock(mutex);
    for (const auto& [b, table] : tables)
        if (b == bits) return table.get();
    auto table = std::make_unique<uint16_t[]>(NeedTable::kRemembered);
    for (size_t l = 0; l < NeedTable::kRemembered; ++l)
        table[l] = static_cast<uint16_t>(MinMatchingCount(threshold, l));
    tables.emplace_back(bits, std::move(table));
    return tables.back().second.get();
}

}  // namespace

NeedTable::NeedTable(double threshold)
    : threshold_(threshold), table_(SharedNeedTable(threshold)) {}

namespace {

// One pass of the greedy walk: each next byte of `from` is sought forward in
// `in`, and a hit moves both last-matched positions to it and counts one.
// Bytes of `in` skipped by memchr are exactly those the byte-by-byte pass
// tests and rejects. False once the count can no longer reach want (when
// want > 0; see GreedyCount): the pass then stops where it is.
inline bool GreedyPass(const unsigned char* in, ptrdiff_t lIn, ptrdiff_t& inAt,
                       const unsigned char* from, ptrdiff_t lFrom, ptrdiff_t& fromAt,
                       ptrdiff_t& count, ptrdiff_t want) {
    ptrdiff_t a = inAt + 1, q = fromAt + 1;
    while (q < lFrom && a < lIn) {
        const void* hit = std::memchr(in + a, from[q], static_cast<size_t>(lIn - a));
        if (!hit) break;
        a = static_cast<const unsigned char*>(hit) - in;
        ++count;
        inAt = a++;
        fromAt = q++;
        if (count + std::min(lIn - a, lFrom - q) < want) return false;
    }
    return true;
}

}  // namespace

// Matched byte pairs advance strictly on both sides, so at any point no more
// than min(bytes left in n, bytes left in o) further matches can come. With
// need > 0 the walk stops, returning -1, once count plus that bound falls
// below need: the count could no longer reach it. That is looked at after
// every match (unrelated lines jump far ahead in a few matches, so most
// walks that cannot reach the need stop within a few).
ptrdiff_t GreedyCount(std::string_view ns, std::string_view os, size_t need) {
    const auto* N = reinterpret_cast<const unsigned char*>(ns.data());
    const auto* O = reinterpret_cast<const unsigned char*>(os.data());
    const auto lN = static_cast<ptrdiff_t>(ns.size());
    const auto lO = static_cast<ptrdiff_t>(os.size());
    if (lN == 0 || lO == 0) return 0;
    const auto want = static_cast<ptrdiff_t>(need);
    ptrdiff_t count = 0, n = -1, o = -1, prevO = -2, prevN = -2;
    for (;;) {
        // The next bytes of O sought in N, then those of N in O.
        if (!GreedyPass(N, lN, n, O, lO, o, count, want) ||
            !GreedyPass(O, lO, o, N, lN, n, count, want))
            return -1;
        if (o == prevO && n == prevN) {
            ++o;
            ++n;
        }
        prevO = o;
        prevN = n;
        if (n >= lN || o >= lO) break;
        if (count + std::min(lN - 1 - n, lO - 1 - o) < want) return -1;
    }
    return count;
}

SimilarityResult Score(std::string_view n, std::string_view o, const NeedTable& needs,
                       SimilarityValue value) {
    const double threshold = needs.Threshold();
    // Equal forms (both empty included): the walk matches every byte, so the
    // similarity is exactly 1.0; no need to walk.
    if (n == o) return {1.0 > threshold, 1.0};
    const size_t longest = std::max(n.size(), o.size());
    size_t need = 0;
    if (value == SimilarityValue::OnlyOnMatch) {
        need = needs(longest);
        // Length bound: the count never exceeds the shorter form.
        if (std::min(n.size(), o.size()) < need) return {false, kNotComputed};
    }
    const ptrdiff_t count = GreedyCount(n, o, need);
    if (count < 0) return {false, kNotComputed};
    const double s = static_cast<double>(count) / static_cast<double>(longest);
    return {s > threshold, s};
}

MeasureForms MakeForms(std::string_view text, const SimilarityRules& rules, FormBuffers& buffers) {
    MeasureForms f;
    f.folded = text;
    if (!rules.upper) {
        const LetterScan letters = ScanLetters(text);
        if (letters.capitals) {
            FoldInto(text, letters.highBytes, buffers.folded);
            f.folded = buffers.folded;
        }
    }
    f.trimmed = rules.skipSpace ? TrimBlanks(f.folded) : f.folded;
    f.compact = f.trimmed;
    if (rules.skipSpace && SpacesAfterSpace(f.trimmed) != 0) {
        buffers.compact.clear();
        AppendCollapsed(f.trimmed, buffers.compact);
        f.compact = buffers.compact;
    }
    return f;
}

SimilarityResult Measure(const MeasureForms& n, const MeasureForms& o, const SimilarityRules& rules,
                         const NeedTable& needs, SimilarityValue value) {
    if (n.folded == o.folded) return {true, 1.0};
    if (rules.skipSpace && !rules.StartsWithMarker(n.trimmed) &&
        !rules.StartsWithMarker(o.trimmed)) {
        if (n.trimmed == o.trimmed) return {true, 1.0};
        return Score(n.compact, o.compact, needs, value);
    }
    return Score(n.folded, o.folded, needs, value);
}

}  // namespace pelmoraw::similarity
