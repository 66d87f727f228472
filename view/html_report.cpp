#include "view/html_report.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <utility>

#include "engine/row_layout.h"
#include "engine/text_scan.h"
#include "engine/texts.h"
#include "platform/codepage932.h"
#include "view/colour_role.h"
#include "view/row_text.h"

namespace pelmoraw {

namespace {

// Rows of one table. A browser lays out and paints only the tables near the
// window (content-visibility), so a listing of any length opens at once;
// the tables share their column widths, so they line up as one.
constexpr int kChunkRows = 500;
// Every row is this high (the style sheet fixes it): an unpainted table
// takes the room its rows will take.
constexpr int kRowPixels = 16;
// Bytes gathered before they go to the sink.
constexpr size_t kFlushBytes = size_t{64} << 10;

// The title of the links from a block's title row to the step-count table.
constexpr std::string_view kToSummary = "集計へ";
// What those links show: one full-width character, the kind column's width.
constexpr std::string_view kToSummaryMark = "▼";

// Column widths in character cells: the kind, a line number, a text, the bar.
constexpr int kKindCells = 2;
constexpr int kNumberCells = 8;
constexpr int kBarCells = 1;

bool IsLineRow(RowKind kind) { return kind == RowKind::Same || IsDifference(kind); }

// #RRGGBB of a 0x00BBGGRR colour.
std::string Css(uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

// Bytes that cannot stand in a page's text as they are: the markup
// characters and the control characters.
bool NeedsEscape(unsigned char b) {
    return b < 0x20 || b == 0x7F || b == '&' || b == '<' || b == '>' || b == '"';
}

void AppendEscaped(std::string& out, std::string_view utf8) {
    size_t plain = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        if (!NeedsEscape(b)) continue;
        out.append(utf8.substr(plain, i - plain));
        plain = i + 1;
        switch (b) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: {
                // Control characters are no text of a page: they show as
                // their pictures (U+2400 on, U+2421 for DEL), one cell each.
                const char32_t picture = b == 0x7F ? 0x2421 : 0x2400 + b;
                out += static_cast<char>(0xE0 | (picture >> 12));
                out += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (picture & 0x3F));
            }
        }
    }
    out.append(utf8.substr(plain));
}

// Code page 932 bytes as escaped UTF-8. ASCII stretches (most of a row) go
// straight through; a character starting below 0x80 is single-byte, so a
// stretch ending there never cuts a double-byte character.
void AppendText(std::string& out, std::string_view bytes) {
    size_t p = 0;
    while (p < bytes.size()) {
        size_t start = p;
        while (p < bytes.size() && static_cast<unsigned char>(bytes[p]) < 0x80) ++p;
        AppendEscaped(out, bytes.substr(start, p - start));
        start = p;
        while (p < bytes.size() && static_cast<unsigned char>(bytes[p]) >= 0x80)
            p += static_cast<size_t>(CharWidth(bytes, p));
        if (p > start) AppendEscaped(out, cp932::ToUtf8(bytes.substr(start, p - start)));
    }
}

// text without its trailing blanks. A row is mostly padding: eight blanks
// at a time are stepped back over.
std::string_view TrimEnd(std::string_view text) {
    constexpr uint64_t kBlanks = kWordOnes * ' ';
    size_t end = text.size();
    while (end >= 8 && LoadWord(text.data() + end - 8) == kBlanks) end -= 8;
    while (end > 0 && text[end - 1] == ' ') --end;
    return text.substr(0, end);
}

std::string_view MarkClass(CharMark mark) {
    switch (RoleOf(mark)) {
        case ColourRole::Added: return "a";
        case ColourRole::Changed: return "c";
        case ColourRole::Deleted: return "d";
        case ColourRole::Background: break;
    }
    return {};
}

// Bytes [from, half.size()) of one half of a row, trailing blanks left out
// unless marked; each run of one mark (marks[i] for byte i; bytes past the
// marks have none) in a span of its colour. Characters are walked within the
// half, as the view walks them.
void AppendHalf(std::string& out, std::string_view half, size_t from,
                std::span<const CharMark> marks) {
    if (marks.empty()) {
        // Most rows: nothing marked.
        if (from < half.size()) AppendText(out, TrimEnd(half.substr(from)));
        return;
    }
    auto mark = [&](size_t p) { return p < marks.size() ? marks[p] : CharMark::None; };
    size_t end = half.size();
    while (end > from && half[end - 1] == ' ' && mark(end - 1) == CharMark::None) --end;
    size_t p = from;
    while (p < end) {
        const CharMark m = mark(p);
        const size_t start = p;
        while (p < end && mark(p) == m) p += static_cast<size_t>(CharWidth(half, p));
        p = std::min(p, end);
        const std::string_view cls = MarkClass(m);
        if (!cls.empty()) out.append("<span class=").append(cls).append(">");
        AppendText(out, half.substr(start, p - start));
        if (!cls.empty()) out += "</span>";
    }
}

std::string Utf8(const std::string& cp932Text) {
    std::string out;
    AppendText(out, cp932Text);
    return out;
}

}  // namespace

HtmlReportStyle HtmlReportStyleFor(const CompareOptions& options, const ViewColors& colors) {
    HtmlReportStyle s;
    s.colors = colors;
    s.width = options.DispWidth();
    s.splitColumn = options.SplitColumn();
    s.lineNumbers = options.DispLineNo == 1;
    s.upper = options.Upper != 0;
    s.agreeChars = options.AgreeChars();
    s.oldPath = options.OldPath;
    s.newPath = options.NewPath;
    return s;
}

HtmlReport::HtmlReport(HtmlReportStyle style, ReportSink sink)
    : style_(std::move(style)), sink_(std::move(sink)) {
    Head();
}

namespace {

std::string Columns() {
    return "<colgroup><col class=k><col class=n><col class=t><col class=b><col class=n>"
           "<col class=t></colgroup>";
}

std::string SummaryLink(const std::string& target) {
    return "<a href=\"#" + target + "\" title=\"" + std::string(kToSummary) + "\">" +
           std::string(kToSummaryMark) + "</a>";
}

// A two-text row: the gutter, then each text over a number and a text column.
void AppendTwoTexts(std::string& out, std::string_view gutter, std::string_view left,
                    std::string_view right) {
    out += "<td>";
    out += gutter;
    out += "<td colspan=2>";
    AppendText(out, TrimEnd(left));
    out += "<td><td colspan=2>";
    AppendText(out, TrimEnd(right));
    out += '\n';
}

}  // namespace

void HtmlReport::Head() {
    const ViewColors& c = style_.colors;
    const int text = std::max(style_.width, 1) + 1;
    const int table = kKindCells + 2 * kNumberCells + kBarCells + 2 * text;
    const std::string tableWidth = std::to_string(table) + "ch";
    const std::string title = Utf8(style_.oldPath) + " | " + Utf8(style_.newPath);
    out_ += "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    out_ += title;
    out_ += "</title>\n<style>\n";
    out_ += "html,body{margin:0;color:" + Css(c.Color) + ";background:" + Css(c.BKColor) + "}\n";
    out_ += "body{font:13px/" + std::to_string(kRowPixels) +
            "px \"MS Gothic\",\"IPAGothic\",\"IPAゴシック\",\"Noto Sans Mono CJK JP\",monospace}\n";
    out_ += "table{border-collapse:collapse;table-layout:fixed;width:" + tableWidth + "}\n";
    out_ += "td,th{padding:0;height:" + std::to_string(kRowPixels) +
            "px;white-space:pre;overflow:hidden;box-sizing:border-box;font-weight:normal}\n";
    out_ += "col.k{width:" + std::to_string(kKindCells) +
            "ch}col.n{width:" + std::to_string(kNumberCells) +
            "ch}col.b{width:" + std::to_string(kBarCells) +
            "ch}col.t{width:" + std::to_string(text) + "ch}\n";
    out_ +=
        ".l tr:not(.I)>td:nth-child(2),.l tr:not(.I)>td:nth-child(5)"
        "{text-align:right;padding-right:1ch}\n";
    out_ += ".l tr.A>td,span.a{background:" + Css(c.AddColor) + "}\n";
    out_ += ".l tr.D>td,span.d{background:" + Css(c.DeleteColor) + "}\n";
    out_ += ".l tr.C>td:first-child,span.c,.s tr.C>td{background:" + Css(c.ChangeColor) + "}\n";
    out_ += ".h td,.f td,.s th{background:" + Css(c.TitleColor) + "}\n";
    out_ += ".f{position:sticky;top:0;z-index:1}\n";
    out_ += ".c{content-visibility:auto;width:" + tableWidth + "}\n";
    out_ += ".s{table-layout:auto;width:auto;margin-top:" + std::to_string(kRowPixels) + "px}\n";
    out_ += ".s td,.s th{padding:0 1ch;text-align:left}.s td.r{text-align:right}\n";
    out_ += ".s tr.G>td{border-top:1px solid " + Css(c.Color) + "}\n";
    out_ += "a{color:inherit}\n</style>\n</head>\n<body>\n";
    // The run's own title row, as the view's title line reads at the top.
    out_ += "<table class=h>" + Columns() + "<tr>";
    AppendTwoTexts(out_, SummaryLink("summary"), style_.oldPath, style_.newPath);
    out_ += "</table>\n";
}

void HtmlReport::Flush(bool always) {
    if (!ok_ || (!always && out_.size() < kFlushBytes)) return;
    ok_ = sink_(out_);
    out_.clear();
}

void HtmlReport::CloseChunk() {
    if (chunkRows_ == 0) return;
    out_ += "<div class=c style=\"contain-intrinsic-block-size:auto " +
            std::to_string(chunkRows_ * kRowPixels) + "px\"><table class=l>" + Columns() + "\n";
    out_ += chunk_;
    out_ += "</table></div>\n";
    chunk_.clear();
    chunkRows_ = 0;
    Flush(false);
}

void HtmlReport::CloseSection() {
    CloseChunk();
    if (sectionOpen_) out_ += "</section>\n";
    sectionOpen_ = false;
}

void HtmlReport::OpenPair() {
    CloseSection();
    const std::string index = std::to_string(pairs_++);
    out_ += "<section id=p" + index + "><table class=f>" + Columns() + "<tr>";
    sectionOpen_ = true;
    oldLine_ = 0;
    newLine_ = 0;
}

void HtmlReport::LineRow(RowKind kind, std::string_view row) {
    const bool hasOld = kind != RowKind::Added;
    const bool hasNew = kind != RowKind::Deleted;
    if (hasOld) ++oldLine_;
    if (hasNew) ++newLine_;
    const size_t split = std::min(row.size(), static_cast<size_t>(std::max(style_.splitColumn, 0)));
    const std::string_view left = row.substr(0, split);
    const bool bar = split < row.size() && row[split] == kBar && IsDifference(kind);
    const std::string_view right = split < row.size() ? row.substr(split + 1) : std::string_view();
    // With numbers in the rows, each half starts with its number: the
    // number column shows it, the text column the text after it.
    const size_t leftFrom = style_.lineNumbers && hasOld ? kNumberedTextOffset : 0;
    const size_t rightFrom = style_.lineNumbers && bar && kind != RowKind::Deleted
                                 ? static_cast<size_t>(kNumberedTextOffset)
                                 : 0;
    std::optional<std::vector<CharMark>> marks;
    if (kind == RowKind::Changed)
        marks = MarkChangedRow(row, style_.splitColumn, style_.upper, style_.agreeChars);
    // The marks of a half: as many as the half has bytes that are compared.
    std::span<const CharMark> leftMarks, rightMarks;
    if (marks) {
        const std::span<const CharMark> all(*marks);
        leftMarks = all.subspan(0, split);
        rightMarks = all.subspan(split + 1, split);
    }

    std::string& out = chunk_;
    out += "<tr";
    if (IsDifference(kind)) out.append(" class=").append(1, Marker(kind));
    out += "><td>";
    if (IsDifference(kind)) out += Marker(kind);
    out += "<td>";
    if (hasOld) out += std::to_string(oldLine_);
    out += "<td>";
    AppendHalf(out, left, std::min(leftFrom, left.size()), leftMarks);
    out += "<td>";
    if (bar) out += kBar;
    out += "<td>";
    if (hasNew) out += std::to_string(newLine_);
    out += "<td>";
    if (!bar) {
        // A same row shows its line on the left only, as the listing does.
        out += '\n';
        ++chunkRows_;
        return;
    }
    AppendHalf(out, right, std::min(rightFrom, right.size()), rightMarks);
    out += '\n';
    ++chunkRows_;
}

void HtmlReport::TextRow(std::string_view row) {
    std::string& out = chunk_;
    out += "<tr class=I>";
    if (row.size() == RowWidth(style_.width)) {
        // Laid out as two texts: the second starts at the bar's column.
        const size_t split = std::min(row.size(), static_cast<size_t>(style_.splitColumn));
        AppendTwoTexts(out, "", row.substr(0, split), row.substr(split));
    } else {
        out += "<td><td colspan=5>";
        AppendText(out, TrimEnd(row));
        out += '\n';
    }
    ++chunkRows_;
}

bool HtmlReport::Add(RowKind kind, std::string_view row) {
    if (!ok_) return false;
    if (inSummary_) return true;
    if (kind == RowKind::Separator) {
        // The summary block opens with the first separator row.
        inSummary_ = true;
        CloseSection();
        return ok_;
    }
    if (kind == RowKind::FileName) {
        OpenPair();
        const std::string back = SummaryLink("s" + std::to_string(pairs_ - 1));
        const size_t split = std::min(row.size(), static_cast<size_t>(style_.splitColumn));
        AppendTwoTexts(out_, back, row.substr(0, split), row.substr(split));
        out_ += "</table>\n";
    } else if (IsLineRow(kind)) {
        LineRow(kind, row);
    } else {
        TextRow(row);
    }
    if (chunkRows_ >= kChunkRows) CloseChunk();
    Flush(false);
    return ok_;
}

void HtmlReport::SummaryTable(const std::vector<SummaryEntry>& summary, const RunTotals& totals) {
    out_ += "<section id=summary>\n";
    // Every pair's block links to its summary row; a pair without one (no
    // steps counted) lands on the table.
    std::vector<bool> listed(static_cast<size_t>(pairs_), false);
    for (const SummaryEntry& e : summary)
        if (e.From == SummaryEntry::Origin::Pair && e.PairIndex >= 0 && e.PairIndex < pairs_)
            listed[static_cast<size_t>(e.PairIndex)] = true;
    for (int32_t p = 0; p < pairs_; ++p)
        if (!listed[static_cast<size_t>(p)]) out_ += "<span id=s" + std::to_string(p) + "></span>";
    if (summary.empty()) {
        out_ += "</section>\n";
        return;
    }
    out_ += "<table class=s>\n<thead><tr>";
    for (const std::string* label :
         {&texts::ColumnOldFile(), &texts::ColumnOldExecutable(), &texts::ColumnOldComment(),
          &texts::ColumnOldTotal(), &texts::ColumnNewFile(), &texts::ColumnNewExecutable(),
          &texts::ColumnNewComment(), &texts::ColumnNewTotal(), &texts::ColumnResult(),
          &texts::ColumnChanged(), &texts::ColumnAdded(), &texts::ColumnDeleted()}) {
        out_ += "<th>";
        AppendText(out_, *label);
    }
    out_ += "\n</thead><tbody>\n";
    auto number = [this](int32_t n) { out_ += "<td class=r>" + std::to_string(n); };
    auto counts = [&](const StepCounts& s) {
        number(s.Executable);
        number(s.Comment);
        number(s.Total);
    };
    for (const SummaryEntry& e : summary) {
        const SummaryRowValues& v = e.Values;
        switch (e.From) {
            case SummaryEntry::Origin::Pair: {
                const bool linked = e.PairIndex >= 0 && e.PairIndex < pairs_;
                const std::string index = std::to_string(e.PairIndex);
                auto name = [&](const std::string& path) {
                    out_ += "<td>";
                    if (linked) {
                        out_ += "<a href=\"#p" + index + "\" title=\"";
                        AppendText(out_, path);
                        out_ += "\">";
                    }
                    AppendText(out_, std::string(FileNameOf(path)));
                    if (linked) out_ += "</a>";
                };
                out_ += "<tr";
                if (linked) out_ += " id=s" + index;
                if (!e.Unchanged) out_ += " class=C";
                out_ += ">";
                name(v.OldPath);
                counts(v.Old);
                name(v.NewPath);
                counts(v.New);
                out_ += "<td>";
                AppendText(out_, v.Result);
                number(v.Changed);
                number(v.Added);
                number(v.Deleted);
                break;
            }
            case SummaryEntry::Origin::DirectoryPaths:
                out_ += "<tr class=G><td colspan=4>";
                AppendText(out_, v.OldPath);
                out_ += "<td colspan=8>";
                AppendText(out_, v.NewPath);
                break;
            case SummaryEntry::Origin::Problem:
                out_ += "<tr class=C><td colspan=12>";
                AppendText(out_, e.Text());
                break;
            case SummaryEntry::Origin::DirectoryRule: continue;  // a folder row's border
        }
        out_ += '\n';
        Flush(false);
    }
    const RunTotals& t = totals;
    out_ += "<tr class=T><td>";
    AppendText(out_, texts::Total());
    counts(t.OldSteps());
    out_ += "<td>";
    counts(t.NewSteps());
    out_ += "<td>";
    number(t.TotalChanged);
    number(t.TotalAdded);
    number(t.TotalDeleted);
    out_ += "\n</tbody></table>\n</section>\n";
}

bool HtmlReport::Finish(const std::vector<SummaryEntry>& summary, const RunTotals& totals) {
    if (!ok_) return false;
    CloseSection();
    SummaryTable(summary, totals);
    out_ += "</body>\n</html>\n";
    Flush(true);
    return ok_;
}

bool WriteHtmlReport(const CompareResults& results, const HtmlReportStyle& style,
                     const ReportSink& sink) {
    HtmlReport page(style, sink);
    const ResultListing& listing = results.Listing;
    std::string scratch;
    for (int64_t i = listing.FirstHeldRow(); i < listing.RowCount(); ++i)
        if (!page.Add(listing.Kind(i), listing.Row(i, scratch))) return false;
    return page.Finish(results.SummaryRows, results.Totals);
}

SaveResult SaveHtmlReport(const CompareResults& results, const HtmlReportStyle& style,
                          const std::string& nativePath,
                          const std::vector<std::string>& nativeInputs,
                          platform::Language language) {
    return SaveResultFile(
        nativePath, [&](const auto& write) { return WriteHtmlReport(results, style, write); },
        nativeInputs, language);
}

}  // namespace pelmoraw
