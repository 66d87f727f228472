#include "engine/result_listing.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "engine/all_same_rule.h"
#include "platform/page_memory.h"

namespace pelmoraw {

namespace {

// Blocks start small, so the many small listings of tests and of the pairs
// of a directory walk stay small, and double up to a size at which the
// system hands out fresh pages that cost nothing until written.
constexpr size_t kFirstBlock = size_t{4} << 10;
constexpr size_t kLargestBlock = size_t{4} << 20;

// Blocks this large are pages of their own. Their pages are made resident
// this far ahead of the bytes taken: faulting a large listing in page by
// page cost more than laying out its rows. Only the stretch ahead is ever
// resident and unwritten.
constexpr size_t kMapFrom = size_t{1} << 20;
constexpr size_t kResidentAhead = size_t{2} << 20;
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

// A row's record: one tag byte, then for a row kept as it is its length and
// bytes; for a laid-out row W, the lengths of the two texts, both numbers
// (only with line numbers, on layouts that show them) and the two texts.
// Lengths and W are base-128 varints, numbers four bytes each.
constexpr uint8_t kPlainTag = 0x80;
constexpr uint8_t kLayoutBits = 0x07;
constexpr uint8_t kNumbersBit = 0x08;
constexpr uint8_t kLeftShownBit = 0x10;

size_t VarintSize(uint64_t v) {
    size_t n = 1;
    for (; v >= 0x80; v >>= 7) ++n;
    return n;
}

char* PutVarint(char* p, uint64_t v) {
    for (; v >= 0x80; v >>= 7) *p++ = static_cast<char>(static_cast<uint8_t>(v) | 0x80);
    *p++ = static_cast<char>(v);
    return p;
}

const char* GetVarint(const char* p, uint64_t& v) {
    v = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t b = static_cast<uint8_t>(*p++);
        v |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (b < 0x80) return p;
    }
}

bool HasNumbers(const RowParts& p) { return p.lineNumbers && p.layout != RowLayout::TwoTexts; }

size_t RecordSize(const RowParts& p) {
    return 1 + VarintSize(static_cast<uint64_t>(p.width)) + VarintSize(p.left.size()) +
           VarintSize(p.right.size()) + (HasNumbers(p) ? 8 : 0) + p.left.size() + p.right.size();
}

void PutRecord(char* at, const RowParts& p) {
    uint8_t tag = static_cast<uint8_t>(p.layout);
    if (p.lineNumbers) tag |= kNumbersBit;
    if (p.leftShown) tag |= kLeftShownBit;
    *at++ = static_cast<char>(tag);
    at = PutVarint(at, static_cast<uint64_t>(p.width));
    at = PutVarint(at, p.left.size());
    at = PutVarint(at, p.right.size());
    if (HasNumbers(p)) {
        std::memcpy(at, &p.leftNo, 4);
        std::memcpy(at + 4, &p.rightNo, 4);
        at += 8;
    }
    // An empty view may carry no pointer, which memcpy must not be given.
    if (!p.left.empty()) std::memcpy(at, p.left.data(), p.left.size());
    at += p.left.size();
    if (!p.right.empty()) std::memcpy(at, p.right.data(), p.right.size());
}

// A record read back: either the plain text, or the parts of a laid-out row.
struct Record {
    bool plain = false;
    std::string_view text;
    RowParts parts;
};

Record ReadRecord(const char* at) {
    Record r;
    const uint8_t tag = static_cast<uint8_t>(*at++);
    uint64_t n = 0;
    if (tag == kPlainTag) {
        at = GetVarint(at, n);
        r.plain = true;
        r.text = std::string_view(at, static_cast<size_t>(n));
        return r;
    }
    RowParts& p = r.parts;
    p.layout = static_cast<RowLayout>(tag & kLayoutBits);
    p.lineNumbers = (tag & kNumbersBit) != 0;
    p.leftShown = (tag & kLeftShownBit) != 0;
    uint64_t left = 0, right = 0;
    at = GetVarint(at, n);
    at = GetVarint(at, left);
    at = GetVarint(at, right);
    p.width = static_cast<int>(n);
    if (HasNumbers(p)) {
        std::memcpy(&p.leftNo, at, 4);
        std::memcpy(&p.rightNo, at + 4, 4);
        at += 8;
    }
    p.left = std::string_view(at, static_cast<size_t>(left));
    p.right = std::string_view(at + left, static_cast<size_t>(right));
    return r;
}

// The size of the row a record reads as, without decoding its texts.
size_t ReadSize(const char* at) {
    const uint8_t tag = static_cast<uint8_t>(*at++);
    uint64_t n = 0;
    GetVarint(at, n);
    return tag == kPlainTag ? static_cast<size_t>(n) : RowWidth(static_cast<int>(n));
}

}  // namespace

RowStore::~RowStore() {
    for (Block& b : blocks_) FreeBlock(b);
}

RowStore::Block RowStore::MakeBlock(size_t size) {
    if (size >= kMapFrom) {
        if (void* p = platform::MapPages(size)) return Block{static_cast<char*>(p), size, true, 0};
    }
    return Block{new char[size], size, false, size};
}

void RowStore::FreeBlock(Block& block) {
    if (block.mapped)
        platform::UnmapPages(block.bytes, block.size);
    else
        delete[] block.bytes;
    block.bytes = nullptr;
}

void RowStore::MakeResident(Block& block, size_t end) {
    if (end <= block.resident) return;
    const size_t page = platform::PageSize();
    // resident stays a multiple of the page size (or the block's size), so
    // the stretch starts on a page.
    size_t to = std::min(block.size, std::max(end, block.resident + kResidentAhead));
    to = std::min(block.size, (to + page - 1) / page * page);
    if (platform::PrefaultForWrite(block.bytes + block.resident, to - block.resident)) {
        block.resident = to;
        return;
    }
    // Without the call (or when it fails) pages come in as they are written.
    block.resident = block.size;
}

void RowStore::Enter(size_t block) {
    current_ = block;
    Block& b = blocks_[block];
    next_ = b.bytes;
    end_ = b.bytes + b.resident;
}

char* RowStore::TakeSlow(size_t size) {
    for (;;) {
        if (!blocks_.empty()) {
            Block& b = blocks_[current_];
            const size_t used = static_cast<size_t>(next_ - b.bytes);
            if (b.size - used >= size) {
                // Room in the block, beyond the part made resident so far.
                MakeResident(b, used + size);
                end_ = b.bytes + b.resident;
                char* p = next_;
                next_ += size;
                return p;
            }
            // Blocks kept by Recycle are filled again in order.
            if (current_ + 1 < blocks_.size()) {
                Enter(current_ + 1);
                continue;
            }
        }
        const size_t next =
            blocks_.empty() ? kFirstBlock : std::min(kLargestBlock, 2 * blocks_.back().size);
        // A row larger than a block gets a block of its own.
        blocks_.push_back(MakeBlock(std::max(next, size)));
        Enter(blocks_.size() - 1);
    }
}

void RowStore::Reset() {
    for (size_t i = 1; i < blocks_.size(); ++i) FreeBlock(blocks_[i]);
    if (blocks_.size() > 1) blocks_.resize(1);
    Recycle();
}

void RowStore::Recycle() {
    if (blocks_.empty()) return;
    Enter(0);
}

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

bool ResultListing::Straight(RowKind kind) {
    if (!sink_) return false;
    if (rule_ && rule_->Pending()) {
        if (!IsDifference(kind)) return false;
        // The first difference: no "all same" row can replace the run now.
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
    const size_t size = 1 + VarintSize(text.size()) + text.size();
    char* p = NewRecord(size, text.size(), kind);
    *p++ = static_cast<char>(kPlainTag);
    p = PutVarint(p, text.size());
    // An empty view may carry no pointer, which memcpy must not be given.
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
}

void ResultListing::Append(const RowParts& parts, RowKind kind) {
    if (sink_ && Straight(kind)) {
        sink_->TakeRow(firstHeld_++, kind, parts);
        return;
    }
    PutRecord(NewRecord(RecordSize(parts), RowWidth(parts.width), kind), parts);
}

size_t ResultListing::RowSize(int64_t i) const { return ReadSize(records_[Held(i)]); }

char* ResultListing::CopyRow(int64_t i, char* out) const {
    const Record r = ReadRecord(records_[Held(i)]);
    if (r.plain) {
        if (!r.text.empty()) std::memcpy(out, r.text.data(), r.text.size());
        return out + r.text.size();
    }
    PaintRow(r.parts, out);
    return out + RowWidth(r.parts.width);
}

std::string_view ResultListing::Row(int64_t i, std::string& scratch) const {
    const Record r = ReadRecord(records_[Held(i)]);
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
    if (rule_ && rule_->Pending() &&
        std::any_of(from.kinds_.begin(), from.kinds_.end(), IsDifference))
        rule_->SawDifference();
    byteSize_ += from.byteSize_;
    recordBytes_ += from.recordBytes_;
    residentRows_ = kinds_.size();
    // from keeps writing where it wrote; only the rows have left it.
    from.DropHeldRows();
    from.firstHeld_ = 0;
    if (from.store_) from.stores_.push_back(from.store_);
    // Rows that nothing holds back go on with the pair that brought them.
    if (sink_ && !(rule_ && rule_->Pending())) PassOn();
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

void ResultListing::ReserveMore(size_t rows) {
    GrowFor(records_, rows);
    GrowFor(kinds_, rows);
    residentRows_ = kinds_.size();
}

void ResultListing::StreamTo(RowSink* sink, AllSameRule* rule) {
    sink_ = sink;
    rule_ = sink != nullptr ? rule : nullptr;
    if (rule_ && rule_->Pending() && std::any_of(kinds_.begin(), kinds_.end(), IsDifference))
        rule_->SawDifference();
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
