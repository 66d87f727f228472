#include "engine/similarity.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/text_scan.h"
#include "platform/codepage932.h"

namespace pelmoraw {

namespace {

constexpr double kClosingPairSimilarity = 0.9;
// Strict look-ahead: unequal lines shorter than this never agree.
constexpr size_t kStrictMinBytes = 7;

// Eight bytes at a time. Per byte, the high bit of (b & 0x7F) + (0x80 - 'A')
// is set from 'A' up and that of (b & 0x7F) + (0x80 - 'Z' - 1) above 'Z'; no
// carry leaves a byte. Bytes with their own high bit set are no letters.
constexpr uint64_t kOnes = kWordOnes, kHigh = kWordHighBits;

// 0x80 in every byte of w that is an ASCII capital letter.
uint64_t CapitalsOf(uint64_t w) {
    const uint64_t low7 = w & ~kHigh;
    return (low7 + (0x80 - 'A') * kOnes) & ~(low7 + (0x80 - 'Z' - 1) * kOnes) & ~w & kHigh;
}
struct LetterScan {
    bool capitals = false;
    bool highBytes = false;
};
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

// How many spaces of s directly follow a space.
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

// Every run of spaces becomes one space (only 0x20; tabs stay).
void AppendCollapsed(std::string_view s, std::string& out) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ' ' && i > 0 && s[i - 1] == ' ') continue;
        out.push_back(s[i]);
    }
}

// The smallest count c for which c / longest, in the same floating-point
// expression the similarity uses, is above threshold; longest + 1 when no
// count is. Division by a fixed positive number is monotone, so
// "count >= result" is exactly "similarity > threshold".
size_t MinMatchingCount(double threshold, size_t longest) {
    if (std::isnan(threshold)) return longest + 1;
    const double l = static_cast<double>(longest);
    const double guess = threshold * l;
    size_t c = guess <= 0 ? 0 : guess >= l ? longest : static_cast<size_t>(guess);
    while (c > 0 && static_cast<double>(c - 1) / l > threshold) --c;
    while (c <= longest && !(static_cast<double>(c) / l > threshold)) ++c;
    return c;
}

// MinMatchingCount for one threshold, remembered per size when a cache is
// given: the look-ahead asks it for the same few sizes again and again.
struct Needs {
    double threshold;
    std::vector<uint32_t>* cache = nullptr;

    size_t operator()(size_t longest) const {
        if (!cache || longest >= cache->size()) return MinMatchingCount(threshold, longest);
        uint32_t& slot = (*cache)[longest];  // the count + 1; 0 until known
        if (slot == 0) slot = static_cast<uint32_t>(MinMatchingCount(threshold, longest) + 1);
        return slot - 1;
    }
};

// The two-pass greedy walk. Matched byte pairs advance strictly on both
// sides, so at any point no more than min(bytes left in n, bytes left in o)
// further matches can come. With need > 0 the walk stops, returning -1, once
// count plus that bound falls below need: the count could no longer reach it.
ptrdiff_t GreedyCount(std::string_view ns, std::string_view os, size_t need) {
    const auto* N = reinterpret_cast<const unsigned char*>(ns.data());
    const auto* O = reinterpret_cast<const unsigned char*>(os.data());
    const auto lN = static_cast<ptrdiff_t>(ns.size());
    const auto lO = static_cast<ptrdiff_t>(os.size());
    if (lN == 0 || lO == 0) return 0;
    const auto want = static_cast<ptrdiff_t>(need);
    ptrdiff_t count = 0, n = -1, o = -1, prevO = -2, prevN = -2;
    for (;;) {
        // Pass over N: the next byte of O is sought forward in N. Bytes of N
        // skipped by memchr are exactly those the byte-by-byte pass tests and
        // rejects.
        ptrdiff_t q = o + 1, a = n + 1;
        while (q < lO && a < lN) {
            const void* hit = std::memchr(N + a, O[q], static_cast<size_t>(lN - a));
            if (!hit) break;
            a = static_cast<const unsigned char*>(hit) - N;
            ++count;
            n = a++;
            o = q++;
        }
        // Pass over O: the next byte of N is sought forward in O.
        a = n + 1;
        q = o + 1;
        while (q < lO && a < lN) {
            const void* hit = std::memchr(O + q, N[a], static_cast<size_t>(lO - q));
            if (!hit) break;
            q = static_cast<const unsigned char*>(hit) - O;
            ++count;
            o = q++;
            n = a++;
        }
        if (o == prevO && n == prevN) {
            ++o;
            ++n;
        }
        prevO = o;
        prevN = n;
        if (n >= lN || o >= lO) break;
        if (want > 0 && count + std::min(lN - 1 - n, lO - 1 - o) < want) return -1;
    }
    return count;
}

// Similarity of the forms the walk compares, which are not the folded texts'
// "equal, stop" case.
SimilarityResult Score(std::string_view n, std::string_view o, const Needs& needs,
                       SimilarityValue value) {
    const double threshold = needs.threshold;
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

// Similarity on texts the caller lets us change (n and o are folded in
// place); cn and co are buffers for the collapsed forms.
SimilarityResult SimilarityOfCopies(std::string& n, std::string& o, const SimilarityRules& rules,
                                    SimilarityValue value, std::string& cn, std::string& co,
                                    const Needs& needs) {
    if (!rules.upper) {
        cp932::ToLowerInPlace(n);
        cp932::ToLowerInPlace(o);
    }
    if (n == o) return {true, 1.0};
    if (rules.skipSpace) {
        const std::string_view tn = TrimBlanks(n), to = TrimBlanks(o);
        if (!rules.StartsWithMarker(tn) && !rules.StartsWithMarker(to)) {
            if (tn == to) return {true, 1.0};
            co.clear();
            cn.clear();
            AppendCollapsed(to, co);
            AppendCollapsed(tn, cn);
            return Score(cn, co, needs, value);
        }
    }
    return Score(n, o, needs, value);
}

// The single-line strict rule: true when it turns a match into none.
bool StrictRejects(std::string_view oldText, std::string_view newText, bool newIsClosing) {
    return oldText != newText &&
           (newIsClosing || newText.size() < kStrictMinBytes || oldText.size() < kStrictMinBytes);
}

void AppendWindow(std::string& out, std::string_view text,
                  std::span<const std::string_view> following, int window) {
    out.assign(text);
    if (window <= 1) return;
    const size_t more = std::min(static_cast<size_t>(window) - 1, following.size());
    for (size_t i = 0; i < more; ++i) out.append(following[i]);
}

}  // namespace

SimilarityRules::SimilarityRules(const CompareOptions& options)
    : upper(options.Upper != 0),
      skipSpace(options.SkipSpace == 1),
      threshold(options.SimilarityThreshold),
      closingMarker(options.ClosingMarker) {}

bool IsClosingLine(std::string_view text, const SimilarityRules& rules) {
    if (text.empty()) return false;
    // The first byte folds alone (a lead byte never folds): a text whose
    // folded first byte starts neither the marker nor a tag closes nothing.
    const char c0 = cp932::ToLowerByte(text[0]);
    if (c0 != '<' && (rules.closingMarker.empty() || c0 != rules.closingMarker[0])) return false;
    // Only the head is folded: the walk that tells single from double-byte
    // characters goes left to right, and the one byte whose reading can
    // change at the cut would be a lead byte, which folding never changes.
    const size_t keep = std::min(text.size(), std::max<size_t>(rules.closingMarker.size(), 8));
    std::string head(text.substr(0, keep));
    cp932::ToLowerInPlace(head);
    const std::string_view h = head;
    return rules.StartsWithMarker(h) || h.starts_with("</div>") || h.starts_with("</table>");
}

bool IsClosingLine(std::string_view text, const CompareOptions& options) {
    return IsClosingLine(text, SimilarityRules::From(options));
}

SimilarityResult Similarity(std::string_view newText, std::string_view oldText,
                            const SimilarityRules& rules) {
    std::string n(newText), o(oldText), cn, co;
    return SimilarityOfCopies(n, o, rules, SimilarityValue::Always, cn, co, Needs{rules.threshold});
}

SimilarityResult Similarity(std::string_view newText, std::string_view oldText,
                            const CompareOptions& options) {
    return Similarity(newText, oldText, SimilarityRules::From(options));
}

SimilarityResult LinesSimilar(std::string_view oldText, std::string_view newText,
                              std::span<const std::string_view> oldFollowing,
                              std::span<const std::string_view> newFollowing, int window,
                              bool strict, const SimilarityRules& rules) {
    if (rules.StartsWithMarker(oldText) && rules.StartsWithMarker(newText))
        return {true, kClosingPairSimilarity};
    std::string o, n, co, cn;
    AppendWindow(o, oldText, oldFollowing, window);
    AppendWindow(n, newText, newFollowing, window);
    SimilarityResult r =
        SimilarityOfCopies(n, o, rules, SimilarityValue::Always, cn, co, Needs{rules.threshold});
    if (r.match && strict && StrictRejects(oldText, newText, IsClosingLine(newText, rules)))
        r.match = false;
    return r;
}

SimilarityResult LinesSimilar(std::string_view oldText, std::string_view newText,
                              std::span<const std::string_view> oldFollowing,
                              std::span<const std::string_view> newFollowing, int window,
                              bool strict, const CompareOptions& options) {
    return LinesSimilar(oldText, newText, oldFollowing, newFollowing, window, strict,
                        SimilarityRules::From(options));
}

// ---------------------------------------------------------------------------

LineComparer::LineComparer(const TextLines& oldLines, const TextLines& newLines,
                           const CompareOptions& options)
    : LineComparer(oldLines, newLines, SimilarityRules::From(options)) {}

LineComparer::LineComparer(const TextLines& oldLines, const TextLines& newLines,
                           SimilarityRules rules)
    : rules_(std::move(rules)), lines_{&oldLines, &newLines} {
    for (Side side : {Old, New}) {
        const TextLines& lines = *lines_[side];
        size_t total = kExhausted.size();
        for (std::string_view l : lines) total += l.size();
        // Folded and compact forms are each at most as long as their line;
        // reserved once so the pointers kept in the entries never move.
        arena_[side].reserve(2 * total);
        // Default-initialised: no page is touched before its line is prepared.
        sizes_[side].reset(new Sizes[lines.size() + 1]);
        forms_[side].reset(new Forms[lines.size() + 1]);
        ready_[side].assign(lines.size() + 1, 0);
    }
}

void LineComparer::Size(Side side, size_t index) {
    const std::string_view raw = Text(side, index);
    Sizes& p = sizes_[side][index];
    p.flags = 0;

    const LetterScan letters = ScanLetters(raw);
    const bool hasUpper = letters.capitals, hasHigh = letters.highBytes;
    // The compact size is the trimmed size less one for every space that
    // follows a space. Folding keeps sizes and never makes or removes white
    // space, so it can be read from the line itself.
    size_t first = 0, last = raw.size();
    while (first < last && IsBlank(raw[first])) ++first;
    while (last > first && IsBlank(raw[last - 1])) --last;
    const size_t repeats = SpacesAfterSpace(raw.substr(first, last - first));
    if (!rules_.upper && hasUpper) p.flags |= kFolds;
    if (hasHigh) p.flags |= kHighBytes;
    const size_t compactSize = last - first - repeats;
    p.compactSize = static_cast<uint32_t>(compactSize);
    if (compactSize > UINT32_MAX) p.flags |= kHuge;
    if (rules_.skipSpace && first < last) {
        // The marker test on the folded, trimmed line: the trimmed line
        // starts on a character boundary, and folding its head alone gives
        // the same bytes (see IsClosingLine).
        const std::string_view trimmed = raw.substr(first, last - first);
        const std::string& marker = rules_.closingMarker;
        if (!marker.empty() && trimmed.size() >= marker.size() &&
            cp932::ToLowerByte(trimmed[0]) == marker[0]) {
            std::string head(trimmed.substr(0, marker.size()));
            if (!rules_.upper) cp932::ToLowerInPlace(head);
            if (head == marker) p.flags |= kTrimmedMarker;
        }
    }
    ready_[side][index] = kSized;
}

void LineComparer::Form(Side side, size_t index) {
    const Sizes& sized = Sized(side, index);
    const std::string_view raw = Text(side, index);
    std::string& arena = arena_[side];
    Forms& p = forms_[side][index];

    std::string_view folded = raw;
    if (sized.flags & kFolds) {
        const size_t at = arena.size();
        arena.append(raw);
        char* f = arena.data() + at;
        if (!(sized.flags & kHighBytes)) {
            // No byte of 0x80 or above, so no double-byte character: folding
            // is byte by byte.
            FoldAscii(f, raw.size());
        } else {
            std::string copy(raw);
            cp932::ToLowerInPlace(copy);
            std::memcpy(f, copy.data(), copy.size());
        }
        folded = std::string_view(f, raw.size());
    }
    p.folded = folded.data();

    std::string_view compact = folded;
    if (rules_.skipSpace) {
        const std::string_view trimmed = TrimBlanks(folded);
        compact = trimmed;
        const bool collapses = (sized.flags & kHuge) ? trimmed.find("  ") != std::string_view::npos
                                                     : trimmed.size() != sized.compactSize;
        if (collapses) {
            const size_t at = arena.size();
            AppendCollapsed(trimmed, arena);
            compact = std::string_view(arena.data() + at, arena.size() - at);
        }
    }
    p.compact = compact.data();
    p.compactSize = compact.size();
    ready_[side][index] = kFormed;
}

SimilarityResult LineComparer::Compare(size_t oldIndex, size_t newIndex, int window, bool strict,
                                       SimilarityValue value) {
    const std::string_view ot = Text(Old, oldIndex), nt = Text(New, newIndex);
    // Closing-marker rule: neither the window nor the strict rules apply.
    if (rules_.StartsWithMarker(ot) && rules_.StartsWithMarker(nt))
        return {true, kClosingPairSimilarity};

    const bool rejects =
        strict && ot != nt &&
        (nt.size() < kStrictMinBytes || ot.size() < kStrictMinBytes || IsClosing(New, newIndex));
    // The strict rule depends on the single lines only: when it rejects, the
    // match is false whatever the similarity, so it is computed only for a
    // caller that reads it.
    if (rejects && value == SimilarityValue::OnlyOnMatch) return {false, kNotComputed};

    SimilarityResult r;
    if (window > 1) {
        r = CompareWindows(oldIndex, newIndex, window, value);
    } else if (ot == nt) {
        // Byte-equal lines fold equal: "equal, stop" of the measure.
        r = {true, 1.0};
    } else {
        if (value == SimilarityValue::OnlyOnMatch &&
            (nt.size() < ot.size()
                 ? ShorterRejects(nt.size(), Old, oldIndex)
                 : ot.size() < nt.size() && ShorterRejects(ot.size(), New, newIndex)))
            return {false, kNotComputed};
        const bool compactForms =
            rules_.skipSpace &&
            !((Sized(Old, oldIndex).flags | Sized(New, newIndex).flags) & kTrimmedMarker);
        if (value == SimilarityValue::OnlyOnMatch && ot.size() != nt.size() &&
            !((Sized(Old, oldIndex).flags | Sized(New, newIndex).flags) & kHuge)) {
            // Length bound before any byte is folded: lines of unequal size
            // never fold equal, and compared forms of unequal size never
            // score 1 outright, so the bound in Score is the first test
            // that could decide, and it needs the sizes only.
            const size_t sn = compactForms ? Sized(New, newIndex).compactSize : nt.size();
            const size_t so = compactForms ? Sized(Old, oldIndex).compactSize : ot.size();
            if (sn != so &&
                std::min(sn, so) < Needs{rules_.threshold, &needCache_}(std::max(sn, so)))
                return {false, kNotComputed};
        }
        const Forms& po = Formed(Old, oldIndex);
        const Forms& pn = Formed(New, newIndex);
        const std::string_view fo(po.folded, ot.size()), fn(pn.folded, nt.size());
        if (fo == fn) {
            r = {true, 1.0};
        } else if (compactForms) {
            const std::string_view cn(pn.compact, pn.compactSize), co(po.compact, po.compactSize);
            if (cn == co && !(1.0 > rules_.threshold)) {
                // Only a threshold of 1 or more tells "equal once trimmed" (a
                // match outright) from "equal once collapsed" (scored like any
                // pair).
                r = {TrimBlanks(fn) == TrimBlanks(fo), 1.0};
            } else {
                r = Score(cn, co, Needs{rules_.threshold, &needCache_}, value);
            }
        } else {
            r = Score(fn, fo, Needs{rules_.threshold, &needCache_}, value);
        }
    }
    if (rejects) r.match = false;
    return r;
}

bool LineComparer::ShorterRejects(size_t shorterSize, Side longerSide, size_t longerIndex) {
    // Length bound read from the shorter line's size alone, so that line is
    // not even scanned. Its compared form is at most that long; the longer
    // line's form is its compact form or, when a marker keeps lines
    // untrimmed, its whole line, which is no shorter. The fewest matching
    // bytes a similarity above the threshold needs never falls as the longer
    // size grows, so if the shorter size is below what the compact size
    // needs, no form can match (the forms differ in size, so none is equal
    // either).
    const Sizes& longer = Sized(longerSide, longerIndex);
    if (longer.flags & kHuge) return false;
    const size_t size =
        rules_.skipSpace ? longer.compactSize : Text(longerSide, longerIndex).size();
    return shorterSize < size && shorterSize < Needs{rules_.threshold, &needCache_}(size);
}

SimilarityResult LineComparer::CompareWindows(size_t oldIndex, size_t newIndex, int window,
                                              SimilarityValue value) {
    // Windows are rare next to single lines (an unequal direct match, or a
    // look-ahead candidate when the window option is above 1), so they are
    // built from the raw lines and measured as a whole: folding, trimming and
    // collapsing then act on the joined text exactly as the rules say.
    auto build = [&](std::string& out, Side side, size_t index) {
        const TextLines& lines = *lines_[side];
        out.assign(Text(side, index));
        if (index >= lines.size()) return;
        const size_t end = std::min(lines.size(), index + static_cast<size_t>(window));
        for (size_t i = index + 1; i < end; ++i) out.append(lines[i]);
    };
    build(windowOld_, Old, oldIndex);
    build(windowNew_, New, newIndex);
    return SimilarityOfCopies(windowNew_, windowOld_, rules_, value, scratchNew_, scratchOld_,
                              Needs{rules_.threshold, &needCache_});
}

}  // namespace pelmoraw
