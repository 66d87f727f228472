/*
 * Works out similarity and line matching from the rules step by step, to give the values that the
 * engine's answers are compared with. Similarity folds, trims and collapses two texts and scores
 * them with GreedyWalk; LinesSimilar puts the marker rule before it, joins following lines into
 * windows and applies the strict vetoes after it. MatchLines walks both lists, asks LinesSimilar
 * about each pair and in its two look-ahead searches, and writes rows and counters. Its block flag
 * carries over from one turn to the next and changes how far the searches look.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/build_row.h"
#include "engine/compare_options.h"
#include "engine/line_matcher.h"
#include "engine/row_layout.h"
#include "engine/similarity_rules.h"
#include "platform/codepage932.h"
#include "similarity_reference.h"

namespace pelmoraw::reference {

namespace {

constexpr Strictness kNotStrict = Strictness::NotStrict;
constexpr Strictness kStrict = Strictness::Strict;

// An empty prefix matches nothing, so an empty closingMarker switches the marker rules off instead
// of making each line a closing one.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return !prefix.empty() && s.compare(0, prefix.size(), prefix) == 0 && s.size() >= prefix.size();
}

bool White(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && White(s[b])) ++b;
    while (e > b && White(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// "Two spaces become one, repeatedly, until no two remain."
void CollapseSpaces(std::string& s) {
    for (size_t p; (p = s.find("  ")) != std::string::npos;) s = s.substr(0, p) + s.substr(p + 1);
}

// Counts bytes paired in order, which need not be the longest common subsequence. Each pass first
// seeks the next bytes of O along N, then the next bytes of N along O; when a pass leaves both
// positions unchanged, both step over one byte. For "abcd" and "abxd" it pairs a and b, steps over
// c and x, then pairs d: 3.
int GreedyWalk(const std::string& N, const std::string& O) {
    int count = 0;
    const int lN = static_cast<int>(N.size()), lO = static_cast<int>(O.size());
    if (lN == 0 || lO == 0) return 0;
    int n = -1, o = -1, prevO = -2, prevN = -2;
    for (;;) {
        int q = o + 1;
        for (int a = n + 1; a < lN && q < lO; ++a) {
            if (O[q] == N[a]) {
                ++count;
                n = a;
                o = q;
                ++q;
            }
        }
        int a = n + 1;
        for (int qq = o + 1; qq < lO && a < lN; ++qq) {
            if (O[qq] == N[a]) {
                ++count;
                o = qq;
                n = a;
                ++a;
            }
        }
        if (o == prevO && n == prevN) {
            ++o;
            ++n;
        }
        prevO = o;
        prevN = n;
        if (!(n < lN) || !(o < lO)) break;
    }
    return count;
}

}  // namespace

// Only the text is folded, whatever rules.upper says, so a marker has to be given in small letters
// to be found. Leading blanks count: an indented marker is no closing line.
bool IsClosingLine(const std::string& text, const SimilarityRules& rules) {
    std::string t = text;
    cp932::ToLowerInPlace(t);
    return StartsWith(t, rules.closingMarker) || StartsWith(t, "</div>") ||
           StartsWith(t, "</table>");
}

SimilarityResult Similarity(std::string N, std::string O, const SimilarityRules& rules) {
    if (!rules.upper) {
        cp932::ToLowerInPlace(N);
        cp932::ToLowerInPlace(O);
    }
    if (N == O) return {true, 1.0};
    if (rules.skipSpace) {
        std::string n2 = Trim(N), o2 = Trim(O);
        // If either trimmed text starts with the marker, both stay untrimmed, so indentation
        // counts: "}" against "    }" pairs 1 of 5 bytes and scores 0.2.
        if (!StartsWith(n2, rules.closingMarker) && !StartsWith(o2, rules.closingMarker)) {
            N = n2;
            O = o2;
            if (N == O) return {true, 1.0};
            CollapseSpaces(O);
            CollapseSpaces(N);
        }
    }
    const int count = GreedyWalk(N, O);
    double s;
    if (N.empty() && O.empty())
        s = 1.0;
    else
        s = static_cast<double>(count) / static_cast<double>(std::max(N.size(), O.size()));
    // Strictly greater: 3 of 4 bytes against a threshold of 0.75 is no match. The equality returns
    // above pass at any threshold, even one over 1.
    return {s > rules.threshold, s};
}

SimilarityResult LinesSimilar(const std::string& oldText, const std::string& newText,
                              const std::vector<std::string>& oldLines, size_t oldAfter,
                              const std::vector<std::string>& newLines, size_t newAfter, int window,
                              Strictness strictness, const SimilarityRules& rules) {
    if (StartsWith(oldText, rules.closingMarker) && StartsWith(newText, rules.closingMarker))
        return {true, 0.9};
    std::string ow = oldText, nw = newText;
    // A window of w adds up to w - 1 following lines with nothing between them, and stops at the
    // list's end; windows of 0 and 1 add none.
    for (int k = 0; k < window - 1 && oldAfter + k < oldLines.size(); ++k)
        ow += oldLines[oldAfter + k];
    for (int k = 0; k < window - 1 && newAfter + k < newLines.size(); ++k)
        nw += newLines[newAfter + k];
    SimilarityResult r = Similarity(nw, ow, rules);
    // The vetoes look at the two lines themselves and not at the window, and take back the match
    // only: the similarity keeps its value.
    if (r.match && strictness == Strictness::Strict && oldText != newText) {
        if (IsClosingLine(newText, rules))
            r.match = false;
        else if (newText.size() < 7 || oldText.size() < 7)
            r.match = false;
    }
    return r;
}

MatchResult MatchLines(const std::vector<std::string>& oldLines,
                       const std::vector<std::string>& newLines, const CompareOptions& options) {
    const SimilarityRules rules = SimilarityRules::From(options);
    const RowGeometry geo{options.DispWidth(), options.DispLineNo == 1};
    const int n = ToInt(options.SameLineComp);
    MatchResult out;
    auto add = [&](RowLayout layout, char kind, const std::string& l, int ln, const std::string& r,
                   int rn) {
        out.rows.push_back({kind, BuildRow(layout, l, ln, r, rn, geo)});
        ++out.returned;
    };
    size_t oc = 0, nc = 0;
    int oldNo = 0, newNo = 0;
    // Set at the start and after a pair of marker lines. While set, a perfect look-ahead match
    // also has to hold over the window of n lines, unless n is 1, and closing lines do not end the
    // searches.
    bool atBlockStart = true;
    const std::string kEof = "[EOF]";

    // The end is never shown: a line paired with it is added or deleted,
    // never a changed row against "[EOF]", and the two ends meeting write
    // nothing.
    auto writePair = [&](const std::string& g, const std::string& h, double s) {
        if (g == kEof && h == kEof) return;
        if (g == kEof) {
            add(RowLayout::Added, 'A', "", 0, h, newNo);
            ++out.counters.AddedLines;
        } else if (h == kEof) {
            add(RowLayout::Deleted, 'D', g, oldNo, "", 0);
            ++out.counters.DeletedLines;
        } else if (s == 1.0 || g == h) {
            add(RowLayout::Same, ' ', g, oldNo, h, newNo);
        } else {
            add(RowLayout::Changed, 'C', g, oldNo, h, newNo);
            ++out.counters.ChangedLines;
        }
    };

    while (oc < oldLines.size() || nc < newLines.size()) {
        std::string g = kEof, h = kEof;
        if (oc < oldLines.size()) {
            g = oldLines[oc++];
            ++oldNo;
        }
        if (nc < newLines.size()) {
            h = newLines[nc++];
            ++newNo;
        }
        SimilarityResult r = LinesSimilar(g, h, oldLines, oc, newLines, nc, 1, kNotStrict, rules);
        // A near match on the line alone is judged again with up to seven following lines on each
        // side, and that answer replaces the first, so it can still turn into a mismatch. An exact
        // one stands.
        if (r.match && r.similarity != 1.0)
            r = LinesSimilar(g, h, oldLines, oc, newLines, nc, 8, kNotStrict, rules);
        if (r.match) {
            writePair(g, h, r.similarity);
        } else {
            bool foundA = false;
            size_t xAt = 0;
            double sA = 0;
            std::vector<std::string> adds{h};
            if (!g.empty() && nc < newLines.size()) {
                for (size_t x = nc; x < newLines.size(); ++x) {
                    SimilarityResult t = LinesSimilar(g, newLines[x], oldLines, oc, newLines, x + 1,
                                                      1, kStrict, rules);
                    if (n != 1 && t.match && (t.similarity != 1.0 || atBlockStart))
                        t = LinesSimilar(g, newLines[x], oldLines, oc, newLines, x + 1, n, kStrict,
                                         rules);
                    if (t.match) {
                        foundA = true;
                        xAt = x;
                        sA = t.similarity;
                        break;
                    }
                    if (IsClosingLine(newLines[x], rules) && !atBlockStart) break;
                    adds.push_back(newLines[x]);
                }
            }
            bool foundB = false;
            size_t yAt = 0;
            double sB = 0;
            std::vector<std::string> dels{g};
            if (!h.empty() && oc < oldLines.size()) {
                for (size_t y = oc; y < oldLines.size(); ++y) {
                    SimilarityResult t = LinesSimilar(oldLines[y], h, oldLines, y + 1, newLines, nc,
                                                      1, kStrict, rules);
                    if (n != 1 && t.match && (t.similarity != 1.0 || atBlockStart))
                        t = LinesSimilar(oldLines[y], h, oldLines, y + 1, newLines, nc, n, kStrict,
                                         rules);
                    if (t.match) {
                        foundB = true;
                        yAt = y;
                        sB = t.similarity;
                        break;
                    }
                    if (IsClosingLine(oldLines[y], rules) && !atBlockStart) break;
                    dels.push_back(oldLines[y]);
                }
            }
            // With both found, the search that passes fewer lines wins and a tie goes to the added
            // side: 2 against 2 writes additions, 3 against 2 deletions.
            if (foundA && (!foundB || adds.size() <= dels.size())) {
                for (const std::string& line : adds) {
                    add(RowLayout::Added, 'A', "", 0, line, newNo);
                    ++out.counters.AddedLines;
                    ++newNo;
                }
                nc = xAt + 1;
                h = newLines[xAt];
                writePair(g, h, sA);
            } else if (foundB && (!foundA || adds.size() > dels.size())) {
                for (const std::string& line : dels) {
                    add(RowLayout::Deleted, 'D', line, oldNo, "", 0);
                    ++out.counters.DeletedLines;
                    ++oldNo;
                }
                oc = yAt + 1;
                g = oldLines[yAt];
                writePair(g, h, sB);
            } else if (g == kEof) {
                add(RowLayout::Added, 'A', "", 0, h, newNo);
                ++out.counters.AddedLines;
            } else if (h == kEof) {
                add(RowLayout::Deleted, 'D', g, oldNo, "", 0);
                ++out.counters.DeletedLines;
            } else if (g == h) {
                add(RowLayout::Same, ' ', g, oldNo, h, newNo);
            } else {
                add(RowLayout::Changed, 'C', g, oldNo, h, newNo);
                ++out.counters.ChangedLines;
            }
        }
        // An empty line on either side leaves the flag as it was; the "[EOF]" of an ended list
        // counts as text.
        if (StartsWith(g, rules.closingMarker) && StartsWith(h, rules.closingMarker))
            atBlockStart = true;
        else if (!g.empty() && !h.empty())
            atBlockStart = false;
    }
    return out;
}

}  // namespace pelmoraw::reference
