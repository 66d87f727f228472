#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "block_lines.h"
#include "engine/similarity_keys.h"

namespace pelmoraw::testing {

namespace {

// Scripts that share no bucket: two sets of letters (capitals too), double-
// byte characters, digits. Copies are edited with '#', which none holds.
const std::vector<std::string> kScripts[] = {
    {"a", "b", "c", "d", "e", "f", "g", "h", "A", "C", "E"},
    {"n", "o", "p", "q", "r", "s", "t", "u", "N", "R"},
    {"\x82\xA0", "\x82\xA2", "\x82\xA4", "\x82\xA9", "\x82\xA6", "\x88\x9F"},
    {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
};
// Lines with a rule of their own.
const std::string kOddLines[] = {"}",  "  }", "};",           "</div>",  "x",
                                 "ab", "",    "    } else {", "</TABLE>"};
// Two lines that agree through their indents alone, which trimming would
// take away, but one trims to a marker line.
const std::string kIndent(40, ' ');
const std::string kIndented = kIndent + "ab", kMarkerIndented = kIndent + "} cd";

class Maker {
  public:
    explicit Maker(uint32_t seed) : rng_(seed) {}
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    // odd: the block may hold lines of their own kind.
    std::string Line(size_t script, bool odd) {
        const std::vector<std::string>& chars = kScripts[script];
        if (odd && Pick(20) == 0) return kOddLines[Pick(std::size(kOddLines))];
        // Long enough that a byte count passes 255: no bound from buckets.
        if (odd && Pick(40) == 0) return std::string(300, chars[0][0]);
        std::string s(Pick(3) == 0 ? 4 * Pick(3) : 0, ' ');
        const size_t words = 3 + Pick(6);
        for (size_t w = 0; w < words; ++w) {
            if (w) s += Pick(4) == 0 ? "  " : " ";
            for (size_t c = 2 + Pick(6); c > 0; --c) s += chars[Pick(chars.size())];
        }
        if (Pick(5) == 0) s += " ";
        return s;
    }
    std::vector<std::string> Side(size_t lines) {
        std::vector<std::string> v;
        size_t script = 0;
        bool odd = false;
        for (size_t i = 0; i < lines; ++i) {
            if (i % similarity::kBlockLines == 0) {
                script = Pick(std::size(kScripts));
                odd = Pick(3) == 0;
            }
            v.push_back(Line(script, odd));
        }
        return v;
    }
    // The line itself, or a copy with one byte changed, or with as many
    // changed as a threshold of 0.75 lets a copy of its compared form
    // (trimmed, runs of spaces as one) still agree with.
    std::string Edited(std::string s) {
        std::vector<size_t> letters;
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i] != ' ') letters.push_back(i);
        if (letters.empty()) return s;
        size_t form = 0;  // trimmed, runs of spaces as one
        for (size_t i = letters.front(); i <= letters.back(); ++i)
            form += s[i] != ' ' || s[i - 1] != ' ';
        size_t changes = 0;
        switch (Pick(5)) {
            case 0: break;
            case 1: changes = 1; break;
            // Longer by as much as still lets the line agree.
            case 2: return s + std::string((form - 1) / 3, '#');
            default: changes = std::min(letters.size(), form - (form * 3 / 4 + 1));
        }
        for (size_t k = 0; k < changes; ++k) {
            const size_t at = Pick(letters.size());
            s[letters[at]] = '#';
            letters.erase(letters.begin() + static_cast<long>(at));
        }
        return s;
    }

    // Where a planted line goes: a block's first or last line, anywhere,
    // or the list's last lines.
    size_t Place(size_t size) {
        const size_t blocks = (size + similarity::kBlockLines - 1) / similarity::kBlockLines;
        const size_t block = Pick(blocks) * similarity::kBlockLines;
        switch (Pick(4)) {
            case 0: return block;
            case 1: return std::min(size - 1, block + similarity::kBlockLines - 1);
            case 2: return Pick(size);
            default: return size - 1 - Pick(std::min<size_t>(size, 3));
        }
    }

  private:
    std::mt19937 rng_;
};

}  // namespace

BlockLinesPair MakeBlockLinesPair(uint32_t seed, size_t lines) {
    Maker maker(seed);
    BlockLinesPair pair{maker.Side(lines), maker.Side(lines + maker.Pick(lines / 4 + 1)), {}, {}};
    for (size_t k = 0; k < 6; ++k) {
        pair.oldCopied.push_back(maker.Pick(pair.oldLines.size()));
        pair.newLines[maker.Place(pair.newLines.size())] =
            maker.Edited(pair.oldLines[pair.oldCopied.back()]);
        pair.newCopied.push_back(maker.Pick(pair.newLines.size()));
        pair.oldLines[maker.Place(pair.oldLines.size())] =
            maker.Edited(pair.newLines[pair.newCopied.back()]);
    }
    for (std::vector<std::string>* side : {&pair.oldLines, &pair.newLines}) {
        std::vector<std::string>& other = side == &pair.oldLines ? pair.newLines : pair.oldLines;
        const size_t at = maker.Place(side->size());
        (*side)[at] = kIndented;
        other[maker.Place(other.size())] = kMarkerIndented;
        (side == &pair.oldLines ? pair.oldCopied : pair.newCopied).push_back(at);
    }
    pair.oldLines.push_back("[EOF]");
    pair.newLines.push_back("[EOF]");
    return pair;
}

}  // namespace pelmoraw::testing
