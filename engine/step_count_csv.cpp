/*
 * Turns the summary entries and totals of a run into comma-separated text and passes it to a sink
 * in blocks. One CsvRow object gathers a record field by field in column order, and Take closes
 * the record and readies the object for the next. WriteStepCountCsv drives it through header,
 * entries and totals, and SaveStepCountCsv hands that writing to SaveResultFile. The header has
 * thirteen columns, so the calls for a record must add up to thirteen fields.
 */
#include "engine/step_count_csv.h"

#include <string_view>

#include "engine/texts.h"
#include "platform/codepage932.h"

namespace pelmoraw {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class CsvRow {
  public:
    explicit CsvRow(CsvEncoding encoding) : encoding_(encoding) {}

    // A text field, code page 932; quoted when it holds a quote, a comma or
    // a line end, its quotes doubled. No trail byte of a double-byte
    // character is one of those bytes.
    CsvRow& Text(std::string_view cp932) {
        Separate();
        const std::string field =
            encoding_ == CsvEncoding::Utf8 ? cp932::ToUtf8(cp932) : std::string(cp932);
        // Tested after conversion, on the bytes that are written: a"b,c becomes "a""b,c" with its
        // outer quotes.
        if (field.find_first_of("\",\r\n") == std::string::npos) {
            line_ += field;
            return *this;
        }
        line_ += '"';
        for (char c : field) {
            if (c == '"') line_ += '"';
            line_ += c;
        }
        line_ += '"';
        return *this;
    }
    CsvRow& Number(int32_t value) {
        Separate();
        line_ += std::to_string(value);
        return *this;
    }
    CsvRow& Counts(const StepCounts& side) {
        return Number(side.Executable).Number(side.Comment).Number(side.Total);
    }
    CsvRow& Empty(int fields) {
        // A separator with no text after it is an empty field, so Empty(3) after a path adds three
        // commas and the next field brings its own.
        for (int i = 0; i < fields; ++i) Separate();
        return *this;
    }
    // The row with its line end; the row starts again empty.
    std::string Take() {
        std::string out = std::move(line_) + "\r\n";
        // The move leaves line_ with unspecified content, so it is cleared before reuse; first_ is
        // reset so that the next row does not start with a comma.
        line_.clear();
        first_ = true;
        return out;
    }

  private:
    void Separate() {
        if (!first_) line_ += ',';
        first_ = false;
    }

    CsvEncoding encoding_;
    std::string line_;
    bool first_ = true;
};

}  // namespace

bool WriteStepCountCsv(const std::vector<SummaryEntry>& summary, const RunTotals& totals,
                       CsvEncoding encoding, const ReportSink& sink) {
    std::string out;
    if (encoding == CsvEncoding::Utf8) out += kByteOrderMark;
    CsvRow row(encoding);
    for (const std::string* label :
         {&texts::ColumnKind(), &texts::ColumnOldFile(), &texts::ColumnOldExecutable(),
          &texts::ColumnOldComment(), &texts::ColumnOldTotal(), &texts::ColumnNewFile(),
          &texts::ColumnNewExecutable(), &texts::ColumnNewComment(), &texts::ColumnNewTotal(),
          &texts::ColumnResult(), &texts::ColumnChanged(), &texts::ColumnAdded(),
          &texts::ColumnDeleted()})
        row.Text(*label);
    out += row.Take();
    for (const SummaryEntry& e : summary) {
        const SummaryRowValues& v = e.Values;
        switch (e.From) {
            case SummaryEntry::Origin::Pair:
                row.Text(texts::KindPair()).Text(v.OldPath).Counts(v.Old);
                row.Text(v.NewPath).Counts(v.New).Text(v.Result);
                row.Number(v.Changed).Number(v.Added).Number(v.Deleted);
                break;
            // Three blanks stand for the old counts; the seven after the new path cover its three
            // counts, the result and the three change numbers.
            case SummaryEntry::Origin::DirectoryPaths:
                row.Text(texts::KindFolder()).Text(v.OldPath).Empty(3).Text(v.NewPath).Empty(7);
                break;
            case SummaryEntry::Origin::Problem:
                // The row's text names the path and why it could not be read.
                row.Text(texts::KindProblem()).Text(v.OldPath).Empty(7).Text(e.Row).Empty(3);
                break;
            case SummaryEntry::Origin::DirectoryRule: continue;  // the rules around a folder row
        }
        out += row.Take();
        // Tested only between rows, so a block never splits a row and out stays below 64 KiB plus
        // one row, however long the summary is.
        if (out.size() >= (size_t{64} << 10)) {
            if (!sink(out)) return false;
            out.clear();
        }
    }
    if (!summary.empty()) {
        const RunTotals& t = totals;
        row.Text(texts::Total()).Empty(1).Counts(t.OldSteps());
        row.Empty(1).Counts(t.NewSteps());
        row.Empty(1).Number(t.TotalChanged).Number(t.TotalAdded).Number(t.TotalDeleted);
        out += row.Take();
    }
    // out is not empty here: it holds at least the totals row, or the header when summary is
    // empty.
    return sink(out);
}

SaveResult SaveStepCountCsv(const CompareResults& results, CsvEncoding encoding,
                            const std::string& nativePath,
                            const std::vector<std::string>& nativeInputs,
                            platform::Language language) {
    return SaveResultFile(
        nativePath,
        [&](const auto& write) {
            return WriteStepCountCsv(results.SummaryRows, results.Totals, encoding, write);
        },
        nativeInputs, language);
}

}  // namespace pelmoraw
