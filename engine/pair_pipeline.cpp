#include "engine/pair_pipeline.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "engine/build_row.h"
#include "engine/compare_options.h"
#include "engine/compare_pair.h"
#include "engine/directory_compare.h"
#include "engine/progress.h"
#include "engine/progress_record.h"
#include "engine/result_listing.h"
#include "engine/row_layout.h"
#include "engine/row_sink.h"
#include "engine/run_problems.h"
#include "platform/codepage932.h"
#include "platform/file_reader.h"
#include "platform/processors.h"
#include "platform/read_problem.h"
#include "platform/thread_files.h"

namespace pelmoraw {

namespace {

// Pairs that may be started ahead of the one being taken in, per worker:
// enough that a worker seldom waits for the caller's thread to hand it
// more, few enough that what waits stays small.
constexpr size_t kSlotsPerWorker = 8;
// Beyond that, pairs start only while the pairs done and not yet taken in
// hold less than this (rows and lines), so a slow pair cannot pile up big
// ones behind it. A pair larger than this still runs.
constexpr size_t kAheadBytes = size_t{8} << 20;
// The room a workspace keeps for the bytes of its rows from one pair to the
// next; a pair that needed more gives the rest back.
constexpr size_t kKeptRowBytes = size_t{128} << 10;

// One worker per processor this run may use: the caller's thread only takes
// results in and hands their bytes on, which leaves a processor to a worker
// nearly all the time, and a worker more only took turns with the others
// (files are read from the system's cache: a worker seldom waits). A run
// pinned to one core compares every pair on the caller's thread: more
// threads there only take turns and hold more results ahead.
int AutoWorkers() {
    const int usable = platform::UsableProcessors();
    return usable <= 1 ? 1 : std::min(kMaxAutoPairWorkers, usable);
}

// What a pair tells its progress, kept (progress_record.h). The caller's
// thread tells it again, in order, while it waits for that pair, so the
// progress shows the pair's message and percentage as they come, as a run
// on one thread does. The worker writes, the caller's thread reads behind
// it without a lock: events lie in blocks that never move, and the count of
// those written is published after each.
class RecordingProgress final : public CompareProgress {
    static constexpr size_t kBlockEvents = 64;
    struct Block {
        std::array<ProgressEvent, kBlockEvents> events;
        std::unique_ptr<Block> next;
    };

  public:
    explicit RecordingProgress(const std::atomic<bool>& cancel) : cancel_(cancel) {}
#define PELMORAW_PROGRESS_CALL(name, parameters, arguments, otherwise)           \
    void name parameters override {                                              \
        Record(RecordedCall<&CompareProgress::name>{std::make_tuple arguments}); \
    }
#include "engine/progress_calls.inc"
#undef PELMORAW_PROGRESS_CALL
    // Set once the walk stops: the pair the caller waits for is cut at its
    // next matching step, any other is never taken in.
    bool IsAborted() const override { return cancel_.load(std::memory_order_relaxed); }

    // Forgets the last pair's events, keeping their room; while no one reads.
    void Clear() {
        count_.store(0, std::memory_order_relaxed);
        tail_ = first_.get();
        used_ = 0;
    }

    // The events in order, as they come.
    class Reader {
      public:
        explicit Reader(const RecordingProgress& log) : log_(log), block_(log.first_.get()) {}
        // The next event, or nullptr while none more has been told.
        [[nodiscard]] const ProgressEvent* Next() {
            if (read_ == log_.count_.load(std::memory_order_acquire)) return nullptr;
            if (at_ == kBlockEvents) {
                block_ = block_->next.get();
                at_ = 0;
            }
            ++read_;
            return &block_->events[at_++];
        }

      private:
        const RecordingProgress& log_;
        const Block* block_;
        size_t at_ = 0;    // in block_
        size_t read_ = 0;  // events read
    };

  private:
    void Record(ProgressEvent e) {
        if (used_ == kBlockEvents) {
            if (!tail_->next) tail_->next = std::make_unique<Block>();
            tail_ = tail_->next.get();
            used_ = 0;
        }
        tail_->events[used_++] = std::move(e);
        // The event (and a block it opened) is there before it is counted.
        count_.store(count_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    const std::atomic<bool>& cancel_;
    std::unique_ptr<Block> first_ = std::make_unique<Block>();
    Block* tail_ = first_.get();  // the worker's own
    size_t used_ = 0;             // of tail_
    std::atomic<size_t> count_{0};
};

// Aborted from the start and showing nothing: the matcher under it stops
// before its first step.
class StoppedProgress final : public CompareProgress {
  public:
    void SetMessage(const std::string&) override {}
    void SetPercent(const std::string&) override {}
    bool IsAborted() const override { return true; }
};

// Where a pair compared on a worker writes its rows when the run's listing
// streams them straight on: the bytes the run's sink writes, laid out here
// by its encoder, so the caller's thread only hands them on.
class EncodingSink final : public RowSink {
  public:
    void Start(const RowEncoder* encoder) {
        encoder_ = encoder;
        bytes.Clear(kKeptRowBytes);
        rows = 0;
        firstDifference = -1;
    }
    void TakeRows(const ResultListing& listing, int64_t from, int64_t to) override {
        for (int64_t i = from; i < to; ++i) {
            const RowKind kind = listing.Kind(i);
            Note(i, kind);
            encoder_->Encode(kind, listing.Row(i, row_), bytes, scratch_);
        }
    }
    void TakeRow(int64_t index, RowKind kind, const RowParts& parts) override {
        Note(index, kind);
        encoder_->Encode(kind, parts, bytes, scratch_);
    }
    void TakeRow(int64_t index, RowKind kind, std::string_view text) override {
        Note(index, kind);
        encoder_->Encode(kind, text, bytes, scratch_);
    }
    void TakeSameRows(int64_t, std::span<const std::string_view> lines, int firstNo,
                      RowGeometry g) override {
        rows += static_cast<int64_t>(lines.size());
        encoder_->EncodeSame(lines, firstNo, g, bytes, scratch_);
    }

    RowBytes bytes;
    int64_t rows = 0;
    int64_t firstDifference = -1;  // of the pair's rows

  private:
    void Note(int64_t index, RowKind kind) {
        if (firstDifference < 0 && IsDifference(kind)) firstDifference = index;
        ++rows;
    }
    const RowEncoder* encoder_ = nullptr;
    std::string scratch_;
    std::string row_;
};

// What a worker compares a pair in, and what comparing it leaves until the
// pair is taken in. Each worker has its own and gets them back once taken
// in, so what a pair allocates is freed on the thread that allocated it and
// the room is kept from pair to pair.
struct Workspace {
    Workspace(const std::atomic<bool>& cancel, size_t worker) : progress(cancel), owner(worker) {}

    CompareResults results;
    RecordingProgress progress;
    EncodingSink sink;
    const size_t owner;  // the worker it belongs to
};

// One pair handed to the workers, in walk order. Slots serve pair after pair.
struct Slot {
    size_t entry = 0;  // in the walk
    platform::FilePath oldFile;
    platform::FilePath newFile;
    bool binary = false;
    // The run's sink's encoder when the rows are laid out on the worker;
    // else the pair's listing keeps them as records, which join the run's.
    const RowEncoder* encoder = nullptr;

    // Set by the worker that compares it, as it starts.
    std::atomic<Workspace*> work{nullptr};
    std::exception_ptr failure;
    size_t held = 0;  // bytes it holds once done
    std::atomic<bool> done{false};
};

// What a compared pair holds until it is taken in.
size_t HeldBytes(const Slot& slot, const Workspace& ws) {
    const CompareResults& pair = ws.results;
    size_t bytes = slot.encoder ? ws.sink.bytes.Size() : pair.Listing.MemoryBytes();
    bytes += pair.Pair.OldLines.HeldBytes() + pair.Pair.NewLines.HeldBytes();
    return bytes;
}

// Takes a pair compared on a worker into the run's results, as comparing it
// there itself would have left them, but for its lines and counters
// (CompareResults::Pair), which stay with it: only the last pair's are kept.
// Rows kept as records stay where the worker wrote them, only the row table
// grows; laid-out rows go on as their bytes, which the caller hands on
// (rowBase counts them) with those of the pairs after it. What the run keeps
// (summary rows, problems) is copied, so it lies in memory of the caller's
// thread and a worker's heap only ever holds what it gets back.
void TakeIn(CompareResults& into, const Slot& slot, Workspace& ws, int64_t rowBase) {
    CompareResults& pair = ws.results;
    const int32_t pairBase = static_cast<int32_t>(into.Listing.FileStartRows.size());
    if (!slot.encoder) into.Listing.TakeRows(pair.Listing);
    for (int32_t start : pair.Listing.FileStartRows)
        into.Listing.FileStartRows.push_back(static_cast<int32_t>(rowBase + start));
    into.Listing.DisplayWidth = pair.Listing.DisplayWidth;
    for (const SummaryEntry& e : pair.SummaryRows) {
        SummaryEntry& kept = into.SummaryRows.emplace_back(e);
        if (kept.PairIndex >= 0) kept.PairIndex += pairBase;
    }
    into.Totals += pair.Totals;
    for (const UnshownPair& u : pair.Unshown) into.Unshown.emplace_back(u).PairIndex += pairBase;
    for (const RunProblem& p : pair.Problems) into.Problems.push_back(p);
}

void AddDirectoryRow(const CompareOptions& options, const WalkEntry& walk,
                     CompareProgress& progress, CompareResults& into) {
    SummaryEntry entry;
    if (walk.Kind == WalkKind::Problem) {
        // Said when its row is added, so an aborted walk reports only what it shows.
        const platform::ReadProblem problem = platform::ProblemOfError(walk.Error);
        progress.ReportUnreadable(walk.OldText, problem, walk.Error);
        into.Problems.push_back(RunProblem::Unreadable(walk.OldText, problem, walk.Error));
        entry.Row = ProblemRow(walk.OldText, cp932::FromUtf8(platform::ErrorText(
                                                 walk.Error, platform::Language::Japanese)));
        entry.From = SummaryEntry::Origin::Problem;
        entry.Values.OldPath = walk.OldText;
        into.SummaryRows.push_back(std::move(entry));
        return;
    }
    const RowGeometry geometry{options.DispWidth(), options.DispLineNo == 1};
    entry.Row = BuildRow(RowLayout::TwoTexts, walk.OldText, kNoLineNumber, walk.NewText,
                         kNoLineNumber, geometry);
    entry.From = walk.Kind == WalkKind::DirectoryPaths ? SummaryEntry::Origin::DirectoryPaths
                                                       : SummaryEntry::Origin::DirectoryRule;
    entry.Values.OldPath = walk.OldText;
    entry.Values.NewPath = walk.NewText;
    into.SummaryRows.push_back(std::move(entry));
}

// The pair loaded by a worker, written into the run's results as a run on
// one thread writes it when the abort comes before the pair's first
// matching step: its block holds no matched row, and its summary row reads
// "cut".
void WriteCutAtStart(const CompareOptions& options, const Slot& slot, Workspace& ws,
                     CompareResults& into) {
    into.Pair = std::move(ws.results.Pair);
    static_cast<MatchCounters&>(into.Pair) = MatchCounters{};
    into.Pair.PairRows = 0;
    StoppedProgress stopped;
    WritePairBlock(options, slot.oldFile.shown, slot.newFile.shown, into, stopped);
}

}  // namespace

// The worker threads, the slots of the pairs they compare and their
// workspaces. The caller's thread hands pairs out in walk order and takes
// them in, in the same order; a worker starts the next pair handed out.
struct PairsAhead::Pool {
    Pool(const CompareOptions& options, int threads)
        : options_(options),
          threadsWanted_(static_cast<size_t>(threads)),
          slotCount_(kSlotsPerWorker * static_cast<size_t>(threads)),
          slots_(slotCount_),
          workers_(threadsWanted_) {}
    ~Pool() {
        Cancel();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    // The caller's thread only, from here to Cancel.

    // May one more pair start ahead?
    [[nodiscard]] bool HasRoom() const {
        return dispatched_.load(std::memory_order_relaxed) - taken_ < slotCount_ &&
               held_.load(std::memory_order_relaxed) < kAheadBytes;
    }
    // The walk's pair at entry, in walk order; a worker may start on it at
    // once. encoder: see Slot.
    void Dispatch(size_t entry, const WalkEntries& entries, const RowEncoder* encoder) {
        const size_t n = dispatched_.load(std::memory_order_relaxed);
        Slot& slot = slots_[n % slotCount_];
        slot.entry = entry;
        entries.PairFiles(entry, slot.oldFile, slot.newFile);
        slot.binary = entries.Kind(entry) == WalkKind::BinaryPair;
        slot.encoder = encoder;
        slot.work.store(nullptr, std::memory_order_relaxed);
        slot.done.store(false, std::memory_order_relaxed);
        dispatched_.store(n + 1, std::memory_order_release);
        // One thread per pair up to the number wanted: a walk of few pairs
        // starts few threads.
        if (threads_.size() < threadsWanted_) {
            const size_t self = threads_.size();
            threads_.emplace_back([this, self] { Work(self); });
        }
    }
    // After pairs were handed out: an idle worker wakes (and wakes the next
    // while there is more), once enough wait that waking pays, or when the
    // caller is about to wait for the front pair (urgent).
    void WakeWorkers(bool urgent) {
        const size_t waiting =
            dispatched_.load(std::memory_order_relaxed) - claimed_.load(std::memory_order_relaxed);
        if (waiting == 0 || (!urgent && waiting < kSlotsPerWorker / 2)) return;
        bool idle;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            idle = idle_ > 0;
        }
        if (idle) wake_.notify_one();
    }
    // The pair to take in next (handed out and not taken in), if any.
    [[nodiscard]] Slot* Front() {
        return taken_ < dispatched_.load(std::memory_order_relaxed) ? &slots_[taken_ % slotCount_]
                                                                    : nullptr;
    }
    [[nodiscard]] bool FrontDone() {
        const Slot* front = Front();
        return front && front->done.load(std::memory_order_acquire);
    }
    // Waits at most timeout for the front pair; true once it is done. With
    // ahead, the caller sleeps until a stretch of the pairs after it is done
    // too, so it wakes once for many pairs, not once for each.
    bool WaitForFront(std::chrono::milliseconds timeout, bool ahead) {
        Slot& front = *Front();
        if (front.done.load(std::memory_order_acquire)) return true;
        WakeWorkers(true);
        const size_t stretch = ahead ? slotCount_ / 2 : 1;
        const size_t last = std::min(taken_ + stretch, dispatched_.load()) - 1;
        Slot& end = slots_[last % slotCount_];
        std::unique_lock<std::mutex> lock(mutex_);
        wakeEnd_.store(last);
        waitingFor_.store(taken_);
        ready_.wait_for(lock, timeout, [&] { return front.done.load() && end.done.load(); });
        waitingFor_.store(kNobody);
        return front.done.load();
    }
    // The front pair is taken in, which opens one more place ahead. Its
    // workspace stays with the caller until it is given back.
    Workspace& TakenFront() {
        Slot& front = *Front();
        held_.fetch_sub(front.held, std::memory_order_relaxed);
        ++taken_;
        return *front.work.load(std::memory_order_relaxed);
    }
    // A workspace goes back to its worker once what it holds is handed on.
    void GiveBack(Workspace* ws) {
        if (!ws) return;
        Worker& w = workers_[ws->owner];
        std::lock_guard<std::mutex> lock(w.mutex);
        w.free.push_back(ws);
    }
    // Every matcher stops at its next step and no pair starts any more, but
    // for the front pair when kept: the caller waits for that one, so it
    // still runs (loaded whole, its matching stopped before its first step)
    // if no worker has started it yet.
    void Cancel(bool keepFront = false) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const bool front = keepFront && taken_ < dispatched_.load();
            lastToStart_.store(front ? taken_ : kNobody);
            cancel_.store(true);
            cancelFlag_ = true;
        }
        wake_.notify_all();
    }
    [[nodiscard]] const CompareOptions& Options() const { return options_; }

  private:
    static constexpr size_t kNobody = static_cast<size_t>(-1);

    // A worker's workspaces, those it may use now and all it has.
    struct Worker {
        std::mutex mutex;  // the worker takes from free, the caller's thread gives back
        std::vector<Workspace*> free;
        std::vector<std::unique_ptr<Workspace>> all;
    };

    // Claims the next pair handed out; false when none may start now.
    bool Claim(size_t& n) {
        n = claimed_.load();
        for (;;) {
            if (n >= dispatched_.load(std::memory_order_acquire)) return false;
            if (cancel_.load()) {
                const size_t last = lastToStart_.load();
                if (last == kNobody || n > last) return false;
            }
            if (claimed_.compare_exchange_weak(n, n + 1)) return true;
        }
    }
    // Under the lock: will no pair start any more?
    [[nodiscard]] bool NoneLeft() const {
        if (closed_) return true;
        if (!cancel_.load()) return false;
        const size_t last = lastToStart_.load();
        return last == kNobody || claimed_.load() > last;
    }
    [[nodiscard]] bool Claimable() const {
        const size_t n = claimed_.load();
        if (n >= dispatched_.load(std::memory_order_acquire)) return false;
        if (!cancel_.load()) return true;
        const size_t last = lastToStart_.load();
        return last != kNobody && n <= last;
    }

    void Work(size_t self) {
        // Each worker opens and closes its own files: their table is its own.
        platform::UseOwnFileTable();
        const platform::HeldFolders folders;
        for (;;) {
            size_t n;
            while (!Claim(n)) {
                std::unique_lock<std::mutex> lock(mutex_);
                ++idle_;
                wake_.wait(lock, [&] { return Claimable() || NoneLeft(); });
                --idle_;
                if (NoneLeft() && !Claimable()) return;
                // More than one may have come at once.
                if (idle_ > 0 && dispatched_.load() - claimed_.load() > 1) wake_.notify_one();
            }
            Slot& slot = slots_[n % slotCount_];
            Workspace& ws = TakeWorkspace(self);
            // The caller reads the pair's events from when it sees the workspace.
            ws.progress.Clear();
            slot.work.store(&ws, std::memory_order_release);
            Compare(slot, ws);
            held_.fetch_add(slot.held, std::memory_order_relaxed);
            slot.done.store(true);
            // The caller waits for the front pair and the end of a stretch
            // after it: the last of the two to be done wakes it, under the
            // lock, so it cannot miss that between its look and its wait.
            if (const size_t front = waitingFor_.load(); front != kNobody && n >= front) {
                const size_t end = wakeEnd_.load();
                if (slots_[front % slotCount_].done.load() &&
                    slots_[end % slotCount_].done.load() && n <= end) {
                    { std::lock_guard<std::mutex> lock(mutex_); }
                    ready_.notify_one();
                }
            }
        }
    }

    Workspace& TakeWorkspace(size_t self) {
        Worker& w = workers_[self];
        std::lock_guard<std::mutex> lock(w.mutex);
        if (w.free.empty())
            return *w.all.emplace_back(std::make_unique<Workspace>(cancelFlag_, self));
        Workspace* ws = w.free.back();
        w.free.pop_back();
        return *ws;
    }
    void Compare(Slot& slot, Workspace& ws) {
        slot.failure = nullptr;
        slot.held = 0;
        try {
            // What is left of the workspace's last pair goes here, on its
            // own worker.
            CompareResults& results = ws.results;
            if (slot.encoder) {
                results.Listing.Restart();
                ws.sink.Start(slot.encoder);
                results.Listing.StreamTo(&ws.sink);
            } else {
                results.Listing = ResultListing();
            }
            results.SummaryRows.clear();
            results.Totals = RunTotals{};
            results.Unshown.clear();
            results.Problems.clear();
            // The workers keep the processors busy with pairs: a search stays
            // on its worker's thread (its find is the same on any number).
            ComparePair(options_, slot.oldFile, slot.newFile, slot.binary, results, ws.progress,
                        PairStreams{}, LookAheadPlan{.threads = 1});
            slot.held = HeldBytes(slot, ws);
        } catch (...) {
            slot.failure = std::current_exception();
        }
    }

    // The workers' own copy: the caller's thread keeps a user interface alive
    // while it waits, and nothing there may change what the workers read.
    const CompareOptions options_;
    const size_t threadsWanted_;
    const size_t slotCount_;
    std::vector<Slot> slots_;  // pair n in slot n % slotCount_
    std::vector<Worker> workers_;
    size_t taken_ = 0;  // the caller's thread's own

    // Each in a cache line of its own: every matching step of every worker
    // reads the first, and a line that another thread writes all the while
    // would have to come back to it each time.
    static constexpr size_t kLine = 64;
    alignas(kLine) std::atomic<bool> cancelFlag_{false};
    // Pairs are counted from the run's first: handed out, started.
    alignas(kLine) std::atomic<size_t> dispatched_{0};
    alignas(kLine) std::atomic<size_t> claimed_{0};
    alignas(kLine) std::atomic<size_t> held_{0};  // bytes held by pairs done and not taken in
    alignas(kLine) std::atomic<bool> cancel_{false};
    std::atomic<size_t> lastToStart_{kNobody};  // once cancelled: the one pair that may still start
    std::atomic<size_t> waitingFor_{kNobody};   // the pair the caller waits for
    std::atomic<size_t> wakeEnd_{0};            // and the end of the stretch it waits for

    std::mutex mutex_;  // for sleeping and waking only
    std::condition_variable wake_;
    std::condition_variable ready_;
    size_t idle_ = 0;  // workers waiting for a pair
    bool closed_ = false;
    std::vector<std::thread> threads_;  // touched by the caller's thread only
};

// How often the caller's thread looks at the pair it waits for: shows its
// progress, keeps a user interface alive and sees an abort.
constexpr auto kFollowInterval = std::chrono::milliseconds(20);

// Compares a walk's pairs in walk order, on this thread or ahead on the
// workers, walking on as the pairs are compared.
class WalkComparer {
  public:
    WalkComparer(const CompareOptions& options, const DirectoryWalk& walk, DirectoryWalker* walker,
                 PairsAhead& ahead, CompareProgress& progress, CompareResults& into)
        : options_(options),
          entries_(walk.Entries),
          walker_(walker),
          pool_(ahead.pool_.get()),
          progress_(progress),
          into_(into) {}

    void Run() {
        // Aborts raised from here on stop the comparing only.
        if (walker_) walker_->KeepAbortAsNow();
        if (pool_)
            RunAhead();
        else
            RunHere();
        // The walk goes on to its end: a run on one thread collects it whole
        // before it compares.
        if (walker_)
            while (walker_->Step()) {
            }
    }

  private:
    void RunHere() {
        const platform::HeldFolders folders;
        for (;;) {
            for (; next_ < entries_.size(); ++next_) {
                if (!IsPairKind(entries_.Kind(next_))) {
                    AddDirectoryRow(options_, entries_[next_], progress_, into_);
                    continue;
                }
                entries_.PairFiles(next_, oldFile_, newFile_);
                ComparePair(options_, oldFile_, newFile_,
                            entries_.Kind(next_) == WalkKind::BinaryPair, into_, progress_);
                if (progress_.IsAborted()) return;
            }
            if (!walker_ || !walker_->Step()) return;
        }
    }

    void RunAhead() {
        TakeAhead();
        HandOn();
        // The last pair's lines and counters are the run's, as on one thread.
        if (last_ && !pairTaken_) into_.Pair = std::move(last_->results.Pair);
    }

    void TakeAhead() {
        PairsAhead::Pool& pool = *pool_;
        for (;;) {
            Feed();
            if (next_ == entries_.size()) {
                if (!walker_ || !walker_->Step()) return;
                continue;
            }
            if (!IsPairKind(entries_.Kind(next_))) {
                AddDirectoryRow(options_, entries_[next_], progress_, into_);
                ++next_;
                continue;
            }
            // Walks on while the workers compare, as long as they could take
            // more pairs than the walk has found.
            if (!pool.FrontDone() && walker_ && !walker_->Done() && fed_ == entries_.size() &&
                pool.HasRoom()) {
                walker_->Step();
                continue;
            }
            Slot* front = pool.Front();
            // Every pair of the walk was handed to the pool, in order.
            if (!front || front->entry != next_)
                throw std::logic_error("walk pair not handed to the pair workers in order");
            if (!TakePair(*front)) return;
            ++next_;
        }
    }

    // Hands the pairs found so far to the workers, as far as there is room.
    void Feed() {
        PairsAhead::Pool& pool = *pool_;
        const size_t before = fed_;
        RowSink* straight = into_.Listing.StraightSink();
        const RowEncoder* encoder = straight ? straight->Encoder() : nullptr;
        for (; fed_ < entries_.size() && pool.HasRoom(); ++fed_)
            if (IsPairKind(entries_.Kind(fed_))) pool.Dispatch(fed_, entries_, encoder);
        if (fed_ != before) pool.WakeWorkers(false);
    }

    // Follows the front pair until it is done, telling progress each event
    // as it comes, and takes it into the run's results. False when the
    // comparing stops here: the pair was aborted (and cut, keeping the rows
    // made so far) or an abort came after it.
    bool TakePair(Slot& slot) {
        PairsAhead::Pool& pool = *pool_;
        bool matching = false;  // an event told came from the matcher
        // The pair's events, from when a worker has started it.
        std::optional<RecordingProgress::Reader> events;
        // Tells the next event; true when progress is aborted after it.
        // Looked at after every event, as the matcher looks before every
        // step: an abort raised while the pair's message is shown cuts it
        // where a run on one thread would.
        auto tell = [&](const ProgressEvent& e) {
            Replay(e, progress_);
            matching = matching || std::holds_alternative<PercentShown>(e);
            return progress_.IsAborted();
        };
        // Tells what has come so far; true when an abort came with it.
        auto tellNew = [&] {
            if (!events) {
                const Workspace* ws = slot.work.load(std::memory_order_acquire);
                if (!ws) return false;
                events.emplace(ws->progress);
            }
            while (const ProgressEvent* e = events->Next())
                if (tell(*e)) return true;
            return false;
        };
        bool aborted = false;
        // What was taken in goes on before the wait, and the first pair's
        // rows as soon as that pair is done.
        if (!pool.FrontDone()) HandOn();
        while (!aborted && !pool.WaitForFront(kFollowInterval, last_ != nullptr)) {
            aborted = tellNew();
            if (!aborted) {
                progress_.PumpMessages();
                aborted = progress_.IsAborted();
            }
        }
        // Once the pair is done nothing is recorded any more.
        if (!aborted) aborted = tellNew();
        if (aborted) {
            // Every worker stops at its next matching step; only this pair's
            // result is still taken in.
            pool.Cancel(true);
            while (!pool.WaitForFront(kFollowInterval, false)) progress_.PumpMessages();
        }
        Workspace& ws = *slot.work.load(std::memory_order_acquire);
        if (!events) events.emplace(ws.progress);
        if (slot.failure) std::rethrow_exception(slot.failure);

        if (aborted && !matching) {
            // Before the pair's first matching step: what loading reported,
            // then the pair as it stands before matching.
            while (const ProgressEvent* e = events->Next())
                if (!std::holds_alternative<PercentShown>(*e)) Replay(*e, progress_);
            HandOn();
            WriteCutAtStart(pool.Options(), slot, ws, into_);
            pairTaken_ = true;
            return false;
        }
        while (const ProgressEvent* e = events->Next()) Replay(*e, progress_);
        Keep(slot, pool.TakenFront());
        return !aborted && !progress_.IsAborted();
    }

    // Takes the front pair in; its laid-out rows go on with those of the
    // pairs after it, a stretch at a time (HandOn), its workspace goes back
    // once they have.
    void Keep(const Slot& slot, Workspace& ws) {
        // Rows kept as records go on as they are taken in: after what waits.
        if (!slot.encoder) HandOn();
        TakeIn(into_, slot, ws, into_.Listing.RowCount() + waitingRows_);
        if (slot.encoder) {
            EncodingSink& rows = ws.sink;
            if (waitingFirstDifference_ < 0 && rows.firstDifference >= 0)
                waitingFirstDifference_ = waitingRows_ + rows.firstDifference;
            waitingRows_ += rows.rows;
            waitingBytes_ += rows.bytes.Size();
            for (std::string_view piece : rows.bytes.Pieces()) pieces_.push_back(piece);
        }
        // The last pair before it is the last no more.
        pool_->GiveBack(std::exchange(keptLast_, nullptr));
        taken_.push_back(&ws);
        last_ = &ws;
        if (waitingBytes_ >= kHandOnBytes || pieces_.size() >= kHandOnPieces) HandOn();
    }

    // The rows of the pairs taken in go on, and their workspaces back, but
    // for the last pair's: its lines may be the run's.
    void HandOn() {
        if (!pieces_.empty())
            into_.Listing.PassOnEncoded(waitingRows_, pieces_, waitingFirstDifference_);
        pieces_.clear();
        waitingRows_ = 0;
        waitingBytes_ = 0;
        waitingFirstDifference_ = -1;
        for (Workspace* ws : taken_) {
            if (ws == last_)
                keptLast_ = ws;
            else
                pool_->GiveBack(ws);
        }
        taken_.clear();
    }

    const CompareOptions& options_;
    const WalkEntries& entries_;
    DirectoryWalker* walker_;
    PairsAhead::Pool* pool_;
    CompareProgress& progress_;
    CompareResults& into_;
    size_t next_ = 0;         // the next entry to take in
    size_t fed_ = 0;          // the next entry to hand to the workers
    bool pairTaken_ = false;  // the run's Pair is written already

    // Pairs taken in since their rows last went on: their workspaces, the
    // bytes of their laid-out rows, how many rows those are and the first
    // difference among them (counted from the first of them).
    static constexpr size_t kHandOnBytes = size_t{1} << 20;
    static constexpr size_t kHandOnPieces = 64;
    std::vector<Workspace*> taken_;
    std::vector<std::string_view> pieces_;
    int64_t waitingRows_ = 0;
    size_t waitingBytes_ = 0;
    int64_t waitingFirstDifference_ = -1;
    Workspace* last_ = nullptr;      // the last pair taken in
    Workspace* keptLast_ = nullptr;  // it, once its rows went on
    platform::FilePath oldFile_;
    platform::FilePath newFile_;
};

int PairWorkers(int wanted) { return wanted > 0 ? wanted : AutoWorkers(); }

PairsAhead::PairsAhead(const CompareOptions& options, int workers) {
    const int threads = PairWorkers(workers);
    if (threads > 1) pool_ = std::make_unique<Pool>(options, threads);
}

PairsAhead::~PairsAhead() = default;

void CompareWalk(const CompareOptions& options, const DirectoryWalk& walk, DirectoryWalker* walker,
                 PairsAhead& ahead, CompareProgress& progress, CompareResults& into) {
    WalkComparer(options, walk, walker, ahead, progress, into).Run();
}

}  // namespace pelmoraw
