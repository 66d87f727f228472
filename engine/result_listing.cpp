#include "engine/result_listing.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/prefault.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace pelmoraw {

namespace {

// Blocks start small, so the many small listings of tests and single pairs
// stay small, and double up to a size at which the allocator hands out
// fresh pages that cost nothing until written.
constexpr size_t kFirstBlock = size_t{64} << 10;
constexpr size_t kLargestBlock = size_t{4} << 20;

// Marker before and line feed after every row's text.
constexpr size_t kFrame = 2;

// Blocks this large are mapped on their own. Their pages are made resident
// this far ahead of the bytes taken: faulting a large listing in page by
// page cost more than laying out its rows. Only the stretch ahead is ever
// resident and unwritten, so an over-estimated reservation stays cheap.
constexpr size_t kMapFrom = size_t{1} << 20;
constexpr size_t kResidentAhead = size_t{2} << 20;
// Rows of the row table made resident at a time.
constexpr size_t kTableStretch = size_t{16} << 10;

template <typename Vector>
void GrowFor(Vector& v, size_t more) {
    const size_t want = v.size() + more;
    if (want > v.capacity()) v.reserve(std::max(want, 2 * v.capacity()));
}

}  // namespace

void RowStore::Release::operator()(char* p) const {
#if defined(MAP_ANONYMOUS)
    if (mapped != 0) {
        munmap(p, mapped);
        return;
    }
#endif
    delete[] p;
}

RowStore::Block RowStore::MakeBlock(size_t size) {
#if defined(MAP_ANONYMOUS)
    if (size >= kMapFrom) {
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
#if defined(MADV_NOHUGEPAGE)
        // Huge pages made the first touch of a large listing stall at times.
        madvise(p, size, MADV_NOHUGEPAGE);
#endif
        return Block{std::unique_ptr<char[], Release>(static_cast<char*>(p), Release{size}), size,
                     0};
    }
#endif
    return Block{std::unique_ptr<char[], Release>(new char[size], Release{0}), size, size};
}

void RowStore::MakeResident(Block& block, size_t end) {
    if (end <= block.resident) return;
#if defined(MADV_POPULATE_WRITE)
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // resident stays a multiple of the page size (or the block's size), so
    // the stretch starts on a page as the call wants.
    size_t to = std::min(block.size, std::max(end, block.resident + kResidentAhead));
    to = std::min(block.size, (to + page - 1) / page * page);
    if (madvise(block.bytes.get() + block.resident, to - block.resident, MADV_POPULATE_WRITE) ==
        0) {
        block.resident = to;
        return;
    }
#endif
    // Without the call (or when it fails) pages come in as they are written.
    block.resident = block.size;
}

char* RowStore::Take(size_t size) {
    if (blocks_.empty() || blocks_.back().size - used_ < size) {
        size_t next =
            blocks_.empty() ? kFirstBlock : std::min(kLargestBlock, 2 * blocks_.back().size);
        if (next < size) {
            // A row larger than a block gets a block of its own; the current
            // block stays the one that is filled.
            Block own = MakeBlock(size);
            MakeResident(own, size);
            char* p = own.bytes.get();
            blocks_.insert(blocks_.end() - (blocks_.empty() ? 0 : 1), std::move(own));
            if (blocks_.size() == 1) used_ = size;
            return p;
        }
        blocks_.push_back(MakeBlock(next));
        used_ = 0;
    }
    Block& block = blocks_.back();
    char* p = block.bytes.get() + used_;
    used_ += size;
    if (used_ > block.resident) MakeResident(block, used_);
    return p;
}

void RowStore::Reserve(size_t size) {
    if (!blocks_.empty() && blocks_.back().size - used_ >= size) return;
    const size_t next =
        blocks_.empty() ? kFirstBlock : std::min(kLargestBlock, 2 * blocks_.back().size);
    blocks_.push_back(MakeBlock(std::max(next, size)));
    used_ = 0;
}

void RowStore::Reset() {
    if (blocks_.size() > 1) blocks_.erase(blocks_.begin() + 1, blocks_.end());
    used_ = 0;
}

ResultListing::ResultListing() = default;

ResultListing::ResultListing(const ResultListing& other)
    : FileStartRows(other.FileStartRows),
      SummaryStartRow(other.SummaryStartRow),
      DisplayWidth(other.DisplayWidth),
      stores_(other.stores_),
      starts_(other.starts_),
      offsets_(other.offsets_),
      kinds_(other.kinds_) {}

ResultListing& ResultListing::operator=(const ResultListing& other) {
    if (this != &other) *this = ResultListing(other);
    return *this;
}

void ResultListing::Keep(const std::shared_ptr<RowStore>& store) {
    // A listing holds rows of a few stores only (one per worker thread).
    if (std::find(stores_.rbegin(), stores_.rend(), store) == stores_.rend())
        stores_.push_back(store);
}

char* ResultListing::AppendUninitialized(size_t size, RowKind kind) {
    // Reserved room is the rule (the matcher reserves a pair's rows).
    if (kinds_.size() == kinds_.capacity() || starts_.size() == starts_.capacity() ||
        offsets_.size() == offsets_.capacity()) {
        GrowFor(starts_, 1);
        GrowFor(offsets_, 1);
        GrowFor(kinds_, 1);
        residentRows_ = kinds_.size();
    }
    if (kinds_.size() >= residentRows_) MakeTableResident();
    if (!store_) WriteInto(std::make_shared<RowStore>());
    char* p = store_->Take(size + kFrame);
    p[0] = Marker(kind);
    p[size + 1] = '\n';
    // Nothing below can throw: the row table has its room.
    starts_.push_back(p + 1);
    offsets_.push_back(offsets_.back() + size);
    kinds_.push_back(kind);
    return p + 1;
}

void ResultListing::MakeTableResident() {
    const size_t rows = kinds_.size();
    auto ahead = [&](auto& v, size_t used) {
        const size_t end = std::min(v.capacity(), used + kTableStretch);
        if (end > used) PrefaultForWrite(v.data() + used, (end - used) * sizeof(v[0]));
    };
    ahead(starts_, starts_.size());
    ahead(offsets_, offsets_.size());
    ahead(kinds_, rows);
    residentRows_ = rows + kTableStretch;
}

void ResultListing::Append(std::string_view text, RowKind kind) {
    char* p = AppendUninitialized(text.size(), kind);
    // An empty view may carry no pointer, which memcpy must not be given.
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
}

void ResultListing::TakeRows(ResultListing& from) {
    const size_t n = from.kinds_.size();
    GrowFor(starts_, n);
    GrowFor(offsets_, n);
    GrowFor(kinds_, n);
    stores_.reserve(stores_.size() + from.stores_.size());
    for (const auto& s : from.stores_) Keep(s);
    starts_.insert(starts_.end(), from.starts_.begin(), from.starts_.end());
    const uint64_t base = offsets_.back();
    for (size_t i = 1; i <= n; ++i) offsets_.push_back(base + from.offsets_[i]);
    kinds_.insert(kinds_.end(), from.kinds_.begin(), from.kinds_.end());
    residentRows_ = kinds_.size();
    // from keeps writing where it wrote; only the rows have left it.
    from.starts_.clear();
    from.offsets_.assign(1, 0);
    from.kinds_.clear();
    from.stores_.clear();
    if (from.store_) from.stores_.push_back(from.store_);
}

void ResultListing::WriteInto(std::shared_ptr<RowStore> store) {
    store_ = std::move(store);
    Keep(store_);
}

void ResultListing::ClearRows() {
    starts_.clear();
    offsets_.assign(1, 0);
    kinds_.clear();
    residentRows_ = 0;
    stores_.clear();
    // A store nobody else holds is reused; a shared one may still hold
    // another listing's rows.
    if (store_.use_count() == 1) {
        store_->Reset();
        stores_.push_back(store_);
    } else {
        store_.reset();  // a fresh one when the next row comes
    }
}

void ResultListing::Clear() {
    ClearRows();
    FileStartRows.clear();
}

void ResultListing::Reserve(size_t rows, size_t bytes) {
    starts_.reserve(rows);
    offsets_.reserve(rows + 1);
    kinds_.reserve(rows);
    residentRows_ = kinds_.size();
    if (bytes > ByteSize()) ReserveBytes(bytes - ByteSize(), rows);
}

void ResultListing::ReserveMore(size_t rows, size_t bytes) {
    GrowFor(starts_, rows);
    GrowFor(offsets_, rows);
    GrowFor(kinds_, rows);
    residentRows_ = kinds_.size();
    ReserveBytes(bytes, rows);
}

void ResultListing::ReserveBytes(size_t bytes, size_t rows) {
    if (!store_) WriteInto(std::make_shared<RowStore>());
    const size_t framed = rows > (SIZE_MAX - bytes) / kFrame ? SIZE_MAX : bytes + kFrame * rows;
    store_->Reserve(framed);
}

}  // namespace pelmoraw
