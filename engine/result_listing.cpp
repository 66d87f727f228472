#include "engine/result_listing.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "engine/all_same_rule.h"
#include "engine/row_record.h"
#include "engine/row_store.h"
#include "platform/page_memory.h"

namespace pelmoraw {

namespace {

// Rows of the row table made resident at a time.
constexpr size_t kTableStretch = size_t{16} << 10;

// A listing holds rows of a few stores only (its own, and those of the
// pairs it took in); a store taken in again is looked for among the latest.
constexpr size_t kStoresLookedAt = 16;

template <typename Vector>
void GrowFor(Vector& v, size_t more) {
    const size_t want = v.size() + more;
    if (want > v.capacity()) v.reserve(std::max(want, 2 * v.capacity()));
}

}  // namespace

ResultListing::ResultListing() = default;

ResultListing::ResultListing(const ResultListing& other)
    : FileStartRows(other.FileStartRows),
      SummaryStartRow(other.SummaryStartRow),
      DisplayWidth(other.DisplayWidth),
      stores_(other.stores_),
      records_(other.records_),
      kinds_(other.kinds_),
      byteSize_(other.byteSize_),
      recordBytes_(other.recordBytes_),
      firstHeld_(other.firstHeld_) {}

ResultListing& ResultListing::operator=(const ResultListing& other) {
    if (this != &other) *this = ResultListing(other);
    return *this;
}

void ResultListing::Keep(const std::shared_ptr<RowStore>& store) {
    const size_t from = stores_.size() > kStoresLookedAt ? stores_.size() - kStoresLookedAt : 0;
    // A store listed twice costs one pointer; it is never freed early.
    if (std::find(stores_.begin() + static_cast<ptrdiff_t>(from), stores_.end(), store) ==
        stores_.end())
        stores_.push_back(store);
}

void ResultListing::GrowTable() {
    GrowFor(records_, 1);
    GrowFor(kinds_, 1);
    residentRows_ = kinds_.size();
}

void ResultListing::MakeTableResident() {
    const size_t rows = kinds_.size();
    auto ahead = [&](auto& v) {
        const size_t end = std::min(v.capacity(), rows + kTableStretch);
        if (end > rows) platform::PrefaultForWrite(v.data() + rows, (end - rows) * sizeof(v[0]));
    };
    ahead(records_);
    ahead(kinds_);
    residentRows_ = rows + kTableStretch;
}

// On the way of every row appended: kept inline.
inline bool ResultListing::Straight(RowKind kind) {
    if (!sink_) return false;
    if (holding_) {
        if (!IsDifference(kind)) return false;
        // The first difference: no "all same" row can replace the run now.
        holding_ = false;
        rule_->SawDifference();
    }
    if (!kinds_.empty()) PassOn();
    return true;
}

void ResultListing::Append(std::string_view text, RowKind kind) {
    if (sink_ && Straight(kind)) {
        sink_->TakeRow(firstHeld_++, kind, text);
        return;
    }
    row_record::PutPlain(NewRecord(row_record::PlainSize(text), text.size(), kind), text);
}

void ResultListing::Append(const RowParts& parts, RowKind kind) {
    if (sink_ && Straight(kind)) {
        sink_->TakeRow(firstHeld_++, kind, parts);
        return;
    }
    row_record::PutRecord(NewRecord(row_record::RecordSize(parts), RowWidth(parts.width), kind),
                          parts);
}

void ResultListing::AppendSameRows(std::span<const std::string_view> lines, int firstNo,
                                   RowGeometry g) {
    if (lines.empty()) return;
    // Same rows are no difference: they go straight on exactly when rows do.
    if (RowSink* sink = StraightSink()) {
        if (!kinds_.empty()) PassOn();
        sink->TakeSameRows(firstHeld_, lines, firstNo, g);
        firstHeld_ += static_cast<int64_t>(lines.size());
        return;
    }
    for (size_t k = 0; k < lines.size(); ++k) {
        const int no = firstNo + static_cast<int>(k);
        Append(FitRow(RowLayout::Same, lines[k], no, lines[k], no, g), RowKind::Same);
    }
}

size_t ResultListing::RowSize(int64_t i) const { return row_record::ReadSize(records_[Held(i)]); }

char* ResultListing::CopyRow(int64_t i, char* out) const {
    const row_record::Record r = row_record::ReadRecord(records_[Held(i)]);
    if (r.plain) {
        if (!r.text.empty()) std::memcpy(out, r.text.data(), r.text.size());
        return out + r.text.size();
    }
    PaintRow(r.parts, out);
    return out + RowWidth(r.parts.width);
}

std::string_view ResultListing::Row(int64_t i, std::string& scratch) const {
    const row_record::Record r = row_record::ReadRecord(records_[Held(i)]);
    if (r.plain) return r.text;
    scratch.resize(RowWidth(r.parts.width));
    PaintRow(r.parts, scratch.data());
    return scratch;
}

size_t ResultListing::MemoryBytes() const {
    return recordBytes_ + kinds_.size() * (sizeof(const char*) + sizeof(RowKind));
}

void ResultListing::TakeRows(ResultListing& from) {
    const size_t n = from.kinds_.size();
    GrowFor(records_, n);
    GrowFor(kinds_, n);
    for (const auto& s : from.stores_) Keep(s);
    records_.insert(records_.end(), from.records_.begin(), from.records_.end());
    kinds_.insert(kinds_.end(), from.kinds_.begin(), from.kinds_.end());
    if (holding_ && std::any_of(from.kinds_.begin(), from.kinds_.end(), IsDifference))
        SawDifference();
    byteSize_ += from.byteSize_;
    recordBytes_ += from.recordBytes_;
    residentRows_ = kinds_.size();
    // from keeps writing where it wrote; only the rows have left it.
    from.DropHeldRows();
    from.firstHeld_ = 0;
    if (from.store_) from.stores_.push_back(from.store_);
    // Rows that nothing holds back go on with the pair that brought them.
    if (sink_ && !holding_) PassOn();
}

void ResultListing::WriteInto(std::shared_ptr<RowStore> store) {
    store_ = std::move(store);
    Keep(store_);
}

void ResultListing::DropHeldRows() {
    records_.clear();
    kinds_.clear();
    byteSize_ = 0;
    recordBytes_ = 0;
    residentRows_ = 0;
    stores_.clear();
}

void ResultListing::ReuseOwnStore(bool keepBlocks) {
    // A store nobody else holds is written over; a shared one may still
    // hold another listing's rows, and a fresh one comes with the next row.
    if (store_.use_count() == 1) {
        if (keepBlocks)
            store_->Recycle();
        else
            store_->Reset();
        stores_.push_back(store_);
    } else {
        store_.reset();
    }
}

void ResultListing::ClearRows() {
    if (firstHeld_ != 0) throw std::logic_error("rows already passed on cannot be cleared");
    DropHeldRows();
    ReuseOwnStore(false);
}

void ResultListing::Clear() {
    ClearRows();
    FileStartRows.clear();
}

void ResultListing::Restart() {
    DropHeldRows();
    store_.reset();
    FileStartRows.clear();
    SummaryStartRow = 0;
    DisplayWidth = ResultListing().DisplayWidth;
    StreamTo(nullptr);
    firstHeld_ = 0;
}

void ResultListing::ReserveMore(size_t rows) {
    // Rows that go straight on are never held.
    if (StraightSink()) return;
    GrowFor(records_, rows);
    GrowFor(kinds_, rows);
    residentRows_ = kinds_.size();
}

void ResultListing::StreamTo(RowSink* sink, AllSameRule* rule) {
    sink_ = sink;
    rule_ = sink != nullptr ? rule : nullptr;
    holding_ = rule_ && rule_->Pending();
    if (holding_ && std::any_of(kinds_.begin(), kinds_.end(), IsDifference)) SawDifference();
}

void ResultListing::SawDifference() {
    holding_ = false;
    rule_->SawDifference();
}

void ResultListing::PassOnEncoded(int64_t rows, std::span<const std::string_view> pieces,
                                  int64_t firstDifference) {
    if (!StraightSink())
        throw std::logic_error("encoded rows need a listing that streams straight");
    if (!kinds_.empty()) PassOn();
    sink_->TakeEncoded(firstHeld_, rows, pieces,
                       firstDifference < 0 ? -1 : firstHeld_ + firstDifference);
    firstHeld_ += rows;
}

void ResultListing::PassOn() {
    if (!sink_ || kinds_.empty()) return;
    const int64_t end = RowCount();
    sink_->TakeRows(*this, firstHeld_, end);
    firstHeld_ = end;
    DropHeldRows();
    // The blocks just read are written again for the next stretch.
    ReuseOwnStore(true);
}

}  // namespace pelmoraw
