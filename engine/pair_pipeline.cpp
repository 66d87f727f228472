#include "engine/pair_pipeline.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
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
#include "engine/line_matcher.h"
#include "engine/progress.h"
#include "engine/progress_record.h"
#include "engine/result_listing.h"
#include "engine/row_layout.h"
#include "engine/run_problems.h"
#include "engine/text_lines.h"
#include "platform/codepage932.h"
#include "platform/processors.h"
#include "platform/read_problem.h"

namespace pelmoraw {

namespace {

// Pairs that may be started ahead of the one being taken in, whatever
// their size; bounds the memory held by results that wait for their turn.
constexpr size_t kAheadPerThread = 4;
// Beyond that, pairs start while the results waiting hold less than this
// (rows and lines), so small pairs run far ahead while the walk is still
// being collected, and a slow pair cannot pile up big ones behind it.
constexpr size_t kAheadBytes = size_t{64} << 20;

// One worker more than the processors this run may use: the caller's
// thread takes results in and writes them out, and while it waits for the
// next pair, or a worker waits for a file, another worker keeps the
// processor busy. A run pinned to one core compares every pair on the
// caller's thread: more threads there only take turns and hold more results
// ahead.
int AutoWorkers() {
    const int usable = platform::UsableProcessors();
    return usable <= 1 ? 1 : std::min(kMaxAutoPairWorkers, usable + 1);
}

// What a compared pair holds until it is taken in.
size_t HeldBytes(const CompareResults& pair) {
    size_t bytes = pair.Listing.MemoryBytes();
    bytes += pair.Pair.OldLines.HeldBytes() + pair.Pair.NewLines.HeldBytes();
    return bytes;
}

// What a pair tells its progress, kept (progress_record.h). The caller's
// thread tells it again, in order, while it waits for that pair, so the
// progress shows the pair's message and percentage as they come, as a run
// on one thread does.
class RecordingProgress final : public CompareProgress {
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

    // Every event, for a pair that is done (nothing is recorded any more).
    [[nodiscard]] const std::vector<ProgressEvent>& Events() const { return events_; }
    // Appends the events from index from on to out, while the pair runs.
    void CopyFrom(size_t from, std::vector<ProgressEvent>& out) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = from; i < events_.size(); ++i) out.push_back(events_[i]);
    }

  private:
    void Record(ProgressEvent e) {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(std::move(e));
    }

    const std::atomic<bool>& cancel_;
    mutable std::mutex mutex_;  // the worker records while the caller copies
    std::vector<ProgressEvent> events_;
};

// Aborted from the start and showing nothing: the matcher under it stops
// before its first step.
class StoppedProgress final : public CompareProgress {
  public:
    void SetMessage(const std::string&) override {}
    void SetPercent(const std::string&) override {}
    bool IsAborted() const override { return true; }
};

struct PairJob {
    size_t index = 0;  // into the walk entries
    // A copy: the walk entries may still grow while the job runs.
    WalkEntry entry;
    std::unique_ptr<CompareResults> results;
    // Made with the job, so the caller can follow it from the start.
    std::unique_ptr<RecordingProgress> progress;
    std::exception_ptr failure;
    size_t worker = 0;  // the thread that compared it
    size_t held = 0;    // HeldBytes once done
    bool done = false;
};

// Takes a pair compared on a worker into the run's results, as comparing it
// there itself would have left them. The pair's row bytes stay where the worker
// wrote them; only the row table grows. The last pairs change places, so the
// previous pair's lines leave with the worker's results instead of being
// freed on this thread.
void TakeIn(CompareResults& into, CompareResults& pair) {
    const int32_t pairBase = static_cast<int32_t>(into.Listing.FileStartRows.size());
    const int64_t rowBase = into.Listing.RowCount();
    into.Listing.TakeRows(pair.Listing);
    for (int32_t start : pair.Listing.FileStartRows)
        into.Listing.FileStartRows.push_back(static_cast<int32_t>(rowBase + start));
    into.Listing.DisplayWidth = pair.Listing.DisplayWidth;
    for (SummaryEntry& e : pair.SummaryRows) {
        if (e.PairIndex >= 0) e.PairIndex += pairBase;
        into.SummaryRows.push_back(std::move(e));
    }
    into.Totals += pair.Totals;
    for (UnshownPair& u : pair.Unshown) {
        u.PairIndex += pairBase;
        into.Unshown.push_back(std::move(u));
    }
    for (RunProblem& p : pair.Problems) into.Problems.push_back(std::move(p));
    std::swap(into.Pair, pair.Pair);
}

void AddDirectoryRow(const CompareOptions& options, const WalkEntry& walk,
                     CompareProgress& progress, CompareResults& into) {
    SummaryEntry entry;
    if (walk.Kind == WalkKind::Problem) {
        // Said when its row is added, so an aborted walk reports only what it shows.
        const platform::ReadProblem problem = platform::ProblemOfError(walk.Error);
        progress.ReportUnreadable(walk.OldText, problem, walk.Error);
        into.Problems.push_back(RunProblem::Unreadable(walk.OldText, problem, walk.Error));
        entry.Text = ProblemRow(walk.OldText, cp932::FromUtf8(platform::ErrorText(
                                                  walk.Error, platform::Language::Japanese)));
        entry.From = SummaryEntry::Origin::Problem;
        entry.Values.OldPath = walk.OldText;
        into.SummaryRows.push_back(std::move(entry));
        return;
    }
    const RowGeometry geometry{options.DispWidth(), options.DispLineNo == 1};
    entry.Text = BuildRow(RowLayout::TwoTexts, walk.OldText, kNoLineNumber, walk.NewText,
                          kNoLineNumber, geometry);
    entry.From = walk.Kind == WalkKind::DirectoryPaths ? SummaryEntry::Origin::DirectoryPaths
                                                       : SummaryEntry::Origin::DirectoryRule;
    entry.Values.OldPath = walk.OldText;
    entry.Values.NewPath = walk.NewText;
    into.SummaryRows.push_back(std::move(entry));
}

void ComparePairInto(const CompareOptions& options, const WalkEntry& walk,
                     CompareProgress& progress, CompareResults& into) {
    ComparePair(options, walk.OldFile(), walk.NewFile(), walk.Kind == WalkKind::BinaryPair, into,
                progress);
}

// The pair loaded by a worker, written into the run's results as a run on
// one thread writes it when the abort comes before the pair's first
// matching step: its block holds no matched row, and its summary row reads
// "cut".
void WriteCutAtStart(const CompareOptions& options, const WalkEntry& walk, CompareResults& loaded,
                     CompareResults& into) {
    into.Pair = std::move(loaded.Pair);
    static_cast<MatchCounters&>(into.Pair) = MatchCounters{};
    into.Pair.PairRows = 0;
    StoppedProgress stopped;
    WritePairBlock(options, walk.OldText, walk.NewText, into, stopped);
}

void CompareSequentially(const CompareOptions& options, const DirectoryWalk& walk,
                         CompareProgress& progress, CompareResults& into) {
    for (const WalkEntry& entry : walk.Entries) {
        if (!entry.IsPair()) {
            AddDirectoryRow(options, entry, progress, into);
            continue;
        }
        ComparePairInto(options, entry, progress, into);
        if (progress.IsAborted()) break;
    }
}

class WorkerPool {
  public:
    WorkerPool(const CompareOptions& options, int threads)
        : options_(options),
          threads_wanted_(static_cast<size_t>(threads)),
          ahead_(kAheadPerThread * static_cast<size_t>(threads)),
          discarded_(static_cast<size_t>(threads)) {}
    ~WorkerPool() {
        Cancel();
        for (auto& t : threads_) t.join();
    }

    // A pair of the walk, in walk order; a worker may start on it at once.
    void Add(size_t index, const WalkEntry& entry) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            PairJob& job = jobs_.emplace_back();
            job.index = index;
            job.entry = entry;
            job.progress = std::make_unique<RecordingProgress>(cancelFlag_);
        }
        // One thread per pair up to the number wanted: a walk of few pairs
        // starts few threads.
        if (threads_.size() < threads_wanted_) {
            const size_t self = threads_.size();
            threads_.emplace_back([this, self] { Work(self); });
        } else {
            wake_.notify_one();
        }
    }
    // No pair is added any more.
    void Close() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        wake_.notify_all();
    }
    [[nodiscard]] size_t Size() {
        std::lock_guard<std::mutex> lock(mutex_);
        return jobs_.size();
    }

    // Waits at most timeout for job j to be done; true once it is. The job
    // itself does not move while more are added.
    bool WaitFor(size_t j, std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(mutex_);
        waitingFor_ = j;
        const bool done = ready_.wait_for(lock, timeout, [&] { return jobs_[j].done; });
        waitingFor_ = kNobody;
        return done;
    }
    [[nodiscard]] PairJob& Job(size_t j) {
        std::lock_guard<std::mutex> lock(mutex_);
        return jobs_[j];
    }
    [[nodiscard]] const CompareOptions& Options() const { return options_; }

    // Job j is taken in, which opens one more place ahead. What is left of
    // it goes back to the worker that made it: a pair's lines and documents
    // are many small blocks, which are freed fastest by the thread that
    // allocated them and would hold up the next pair here.
    void Taken(size_t j) {
        bool wake;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            PairJob& job = jobs_[j];
            discarded_[job.worker].push_back({std::move(job.results), std::move(job.progress)});
            held_ -= job.held;
            taken_ = j + 1;
            wake = idle_ > 0 && next_ < jobs_.size();
        }
        if (wake) wake_.notify_one();
    }
    // Every matcher stops at its next step and no job starts any more, but
    // for job front when given: the caller waits for that one, so it still
    // runs (loaded whole, its matching stopped before its first step) if no
    // worker has started it yet.
    void Cancel(size_t front = kNobody) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            cancel_ = true;
            lastToStart_ = front;
            cancelFlag_ = true;
        }
        wake_.notify_all();
    }

  private:
    // Under the lock: may the next job start now?
    [[nodiscard]] bool MayStart() const {
        if (cancel_ && (lastToStart_ == kNobody || next_ > lastToStart_)) return false;
        return next_ < jobs_.size() && (next_ < taken_ + ahead_ || held_ < kAheadBytes);
    }
    // Under the lock: will no job start any more?
    [[nodiscard]] bool NoneLeft() const {
        if (cancel_) return lastToStart_ == kNobody || next_ > lastToStart_;
        return closed_ && next_ >= jobs_.size();
    }

    void Work(size_t self) {
        std::vector<Discarded> discarded;
        for (;;) {
            PairJob* job;
            size_t j;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                discarded.swap(discarded_[self]);
            }
            discarded.clear();
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ++idle_;
                wake_.wait(lock, [&] { return MayStart() || NoneLeft(); });
                --idle_;
                if (!MayStart()) return;
                j = next_++;
                // The job stays where it is while jobs are added; finding it
                // needs the lock.
                job = &jobs_[j];
                // Room for more than one may have opened at once.
                if (idle_ > 0 && MayStart()) wake_.notify_one();
            }
            job->worker = self;
            try {
                // The pair's rows go into a store of its own, which leaves
                // with them: a listing that passes its rows on frees them.
                job->results = std::make_unique<CompareResults>();
                const WalkEntry& e = job->entry;
                ComparePair(options_, e.OldFile(), e.NewFile(), e.Kind == WalkKind::BinaryPair,
                            *job->results, *job->progress);
                job->held = HeldBytes(*job->results);
            } catch (...) {
                job->failure = std::current_exception();
            }
            bool wanted;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                job->done = true;
                held_ += job->held;
                wanted = waitingFor_ == j;
            }
            if (wanted) ready_.notify_one();
        }
    }

    // The workers' own copy: the caller's thread keeps a user interface alive
    // while it waits, and nothing there may change what the workers read.
    const CompareOptions options_;
    const size_t threads_wanted_;
    const size_t ahead_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable ready_;
    // A deque: a job does not move when more are added.
    std::deque<PairJob> jobs_;
    static constexpr size_t kNobody = static_cast<size_t>(-1);
    size_t next_ = 0;
    size_t taken_ = 0;
    size_t held_ = 0;              // bytes held by jobs done and not taken in
    size_t idle_ = 0;              // workers waiting for a job
    size_t waitingFor_ = kNobody;  // the job the caller waits for
    bool closed_ = false;
    bool cancel_ = false;
    size_t lastToStart_ = kNobody;  // once cancelled: the one job that may still start
    std::atomic<bool> cancelFlag_{false};
    // Documents and recorders of pairs taken in, freed by the next worker
    // that looks for a job (or with the pool).
    struct Discarded {
        std::unique_ptr<CompareResults> results;
        std::unique_ptr<RecordingProgress> progress;
    };
    std::vector<std::vector<Discarded>> discarded_;  // per worker
    std::vector<std::thread> threads_;               // touched by the caller's thread only
};

// How often the caller's thread looks at the pair it waits for: shows its
// progress, keeps a user interface alive and sees an abort.
constexpr auto kFollowInterval = std::chrono::milliseconds(20);

// Follows job j until it is done, telling progress each event as it comes,
// and takes it into the run's results. False when the walk stops here: the
// job was aborted (and cut, keeping the rows made so far) or an abort came
// after it.
bool TakePair(WorkerPool& pool, size_t j, const WalkEntry& walk, CompareProgress& progress,
              CompareResults& into) {
    PairJob& job = pool.Job(j);
    size_t shown = 0;       // events of the job told so far
    bool matching = false;  // one of them came from the matcher
    // Tells the next event; true when progress is aborted after it. Looked
    // at after every event, as the matcher looks before every step: an abort
    // raised while the pair's message is shown cuts it where a run on one
    // thread would.
    auto tell = [&](const ProgressEvent& e) {
        Replay(e, progress);
        ++shown;
        matching = matching || std::holds_alternative<PercentShown>(e);
        return progress.IsAborted();
    };
    bool aborted = false;
    std::vector<ProgressEvent> fresh;
    while (!aborted && !pool.WaitFor(j, kFollowInterval)) {
        fresh.clear();
        job.progress->CopyFrom(shown, fresh);
        for (size_t e = 0; e < fresh.size() && !aborted; ++e) aborted = tell(fresh[e]);
        if (!aborted) {
            progress.PumpMessages();
            aborted = progress.IsAborted();
        }
    }
    // Once the job is done nothing is recorded any more: the rest is told
    // straight from the record.
    const std::vector<ProgressEvent>* events = nullptr;
    if (!aborted) {
        events = &job.progress->Events();
        while (!aborted && shown < events->size()) aborted = tell((*events)[shown]);
    }
    if (aborted) {
        // Every worker stops at its next matching step; only this pair's
        // result is still taken in.
        pool.Cancel(j);
        while (!pool.WaitFor(j, kFollowInterval)) progress.PumpMessages();
        events = &job.progress->Events();
    }
    if (job.failure) std::rethrow_exception(job.failure);

    if (aborted && !matching) {
        // Before the pair's first matching step: what loading reported,
        // then the pair as it stands before matching.
        for (size_t e = shown; e < events->size(); ++e)
            if (!std::holds_alternative<PercentShown>((*events)[e])) Replay((*events)[e], progress);
        WriteCutAtStart(pool.Options(), walk, *job.results, into);
        return false;
    }
    for (size_t e = shown; e < events->size(); ++e) Replay((*events)[e], progress);
    TakeIn(into, *job.results);
    pool.Taken(j);
    return !aborted && !progress.IsAborted();
}

}  // namespace

int PairWorkers(int wanted) { return wanted > 0 ? wanted : AutoWorkers(); }

struct PairsAhead::Pool : WorkerPool {
    using WorkerPool::WorkerPool;
};

PairsAhead::PairsAhead(const CompareOptions& options, int workers) {
    const int threads = PairWorkers(workers);
    if (threads > 1) pool_ = std::make_unique<Pool>(options, threads);
}

PairsAhead::~PairsAhead() = default;

void PairsAhead::Found(size_t index, const WalkEntry& entry) {
    if (pool_) pool_->Add(index, entry);
}

void CompareWalkEntries(const CompareOptions& options, const DirectoryWalk& walk, PairsAhead& ahead,
                        CompareProgress& progress, CompareResults& into) {
    if (!ahead.pool_) {
        CompareSequentially(options, walk, progress, into);
        return;
    }
    WorkerPool& pool = *ahead.pool_;
    pool.Close();
    const size_t jobs = pool.Size();
    size_t j = 0;
    for (size_t i = 0; i < walk.Entries.size(); ++i) {
        const WalkEntry& entry = walk.Entries[i];
        if (!entry.IsPair()) {
            AddDirectoryRow(options, entry, progress, into);
            continue;
        }
        // Every pair of the walk was handed to the pool, in order.
        if (j >= jobs) throw std::logic_error("walk pair not handed to the pair workers");
        if (pool.Job(j).index != i)
            throw std::logic_error("walk pair handed to the pair workers twice");
        if (!TakePair(pool, j, entry, progress, into)) break;
        ++j;
    }
}

}  // namespace pelmoraw
