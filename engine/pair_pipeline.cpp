#include "engine/pair_pipeline.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/build_row.h"
#include "engine/directory_compare.h"

namespace pelmoraw {

namespace {

std::atomic<int> gWorkerThreads{0};

// Pairs that may be started ahead of the one being taken in, whatever
// their size; bounds the memory held by results that wait for their turn.
constexpr size_t kAheadPerThread = 4;
// Beyond that, pairs start while the results waiting hold less than this
// (rows and lines), so small pairs run far ahead while the walk is still
// being collected, and a slow pair cannot pile up big ones behind it.
constexpr size_t kAheadBytes = size_t{64} << 20;

int WorkerCount() {
    int n = gWorkerThreads.load();
    if (n <= 0)
        n = static_cast<int>(std::min(static_cast<unsigned>(kMaxAutoPairWorkers),
                                      std::max(1u, std::thread::hardware_concurrency())));
    return n;
}

// What a compared pair holds until it is taken in.
size_t HeldBytes(const CompareResults& pair) {
    size_t bytes = pair.Listing.ByteSize() + 17 * static_cast<size_t>(pair.Listing.RowCount());
    bytes += pair.Pair.OldLines.HeldBytes() + pair.Pair.NewLines.HeldBytes();
    return bytes;
}

// What a pair told its progress, to be told again in order on the caller's
// thread when the pair's turn comes.
struct ProgressEvent {
    enum class Type { Message, Percent, ReadError, Unreadable } type;
    std::string text;
    int error = 0;
    platform::ReadProblem problem = platform::ReadProblem::None;
};

class RecordingProgress final : public CompareProgress {
  public:
    explicit RecordingProgress(const std::atomic<bool>& cancel) : cancel_(cancel) {}
    void SetMessage(const std::string& text) override {
        events.push_back({ProgressEvent::Type::Message, text, 0});
    }
    void SetPercent(const std::string& text) override {
        events.push_back({ProgressEvent::Type::Percent, text, 0});
    }
    void ReportReadError(const std::string& path, int error) override {
        events.push_back({ProgressEvent::Type::ReadError, path, error});
    }
    void ReportUnreadable(const std::string& path, platform::ReadProblem problem,
                          int error) override {
        events.push_back({ProgressEvent::Type::Unreadable, path, error, problem});
    }
    // Only a walk that is being given up stops a worker; its result is then
    // never taken in.
    bool IsAborted() const override { return cancel_.load(std::memory_order_relaxed); }

    std::vector<ProgressEvent> events;

  private:
    const std::atomic<bool>& cancel_;
};

void Replay(const ProgressEvent& e, CompareProgress& progress) {
    switch (e.type) {
        case ProgressEvent::Type::Message: progress.SetMessage(e.text); break;
        case ProgressEvent::Type::Percent: progress.SetPercent(e.text); break;
        case ProgressEvent::Type::ReadError: progress.ReportReadError(e.text, e.error); break;
        case ProgressEvent::Type::Unreadable:
            progress.ReportUnreadable(e.text, e.problem, e.error);
            break;
    }
}

// Passes everything on but the pair's first message, which was already shown.
class SkipFirstMessage final : public CompareProgress {
  public:
    explicit SkipFirstMessage(CompareProgress& real) : real_(real) {}
    void SetMessage(const std::string& text) override {
        if (skipped_) real_.SetMessage(text);
        skipped_ = true;
    }
    void SetPercent(const std::string& text) override { real_.SetPercent(text); }
    bool IsAborted() const override { return real_.IsAborted(); }
    void PumpMessages() override { real_.PumpMessages(); }
    void ReportReadError(const std::string& path, int error) override {
        real_.ReportReadError(path, error);
    }
    void ReportUnreadable(const std::string& path, platform::ReadProblem problem,
                          int error) override {
        real_.ReportUnreadable(path, problem, error);
    }

  private:
    CompareProgress& real_;
    bool skipped_ = false;
};

struct PairJob {
    size_t index = 0;  // into the walk entries
    // A copy: the walk entries may still grow while the job runs.
    WalkEntry entry;
    std::unique_ptr<CompareResults> results;
    std::unique_ptr<RecordingProgress> progress;
    std::exception_ptr failure;
    size_t worker = 0;  // the thread that compared it
    size_t held = 0;    // HeldBytes once done
    bool done = false;
};

// Takes a pair compared on a worker into doc, as comparing it into doc
// itself would have left it. The pair's row bytes stay where the worker
// wrote them; only the row table grows. The last pairs change places, so the
// previous pair's lines leave with the worker's results instead of being
// freed on this thread.
void TakeIn(CompareResults& doc, CompareResults& pair) {
    const int32_t pairBase = static_cast<int32_t>(doc.Listing.FileStartRows.size());
    const int64_t rowBase = doc.Listing.RowCount();
    doc.Listing.TakeRows(pair.Listing);
    for (int32_t start : pair.Listing.FileStartRows)
        doc.Listing.FileStartRows.push_back(static_cast<int32_t>(rowBase + start));
    doc.Listing.DisplayWidth = pair.Listing.DisplayWidth;
    for (SummaryEntry& e : pair.SummaryRows) {
        if (e.PairIndex >= 0) e.PairIndex += pairBase;
        doc.SummaryRows.push_back(std::move(e));
    }
    doc.Totals += pair.Totals;
    std::swap(doc.Pair, pair.Pair);
}

void AddDirectoryRow(CPelmorawDoc& doc, const WalkEntry& walk) {
    SummaryEntry entry;
    if (walk.Kind == WalkKind::Problem) {
        // Said when its row is added, so an aborted walk reports only what it shows.
        doc.Progress().ReportProblem(walk.OldText, walk.Reason);
        entry.Text = ProblemRow(walk.OldText, walk.Reason);
        entry.From = SummaryEntry::Origin::Problem;
        doc.SummaryRows.push_back(std::move(entry));
        return;
    }
    const RowGeometry geometry{doc.Options.DispWidth(), doc.Options.DispLineNo == 1};
    entry.Text = BuildRow(RowLayout::TwoTexts, walk.OldText, 0, walk.NewText, 0, geometry);
    entry.From = walk.Kind == WalkKind::DirectoryPaths ? SummaryEntry::Origin::DirectoryPaths
                                                       : SummaryEntry::Origin::DirectoryRule;
    doc.SummaryRows.push_back(std::move(entry));
}

void ComparePairInto(CPelmorawDoc& doc, const WalkEntry& walk, CompareProgress& progress) {
    ComparePair(doc.Options, walk.OldText, walk.NewText, walk.Kind == WalkKind::BinaryPair, doc,
                progress);
}

void CompareSequentially(CPelmorawDoc& doc) {
    for (const WalkEntry& walk : doc.WalkEntries) {
        if (!walk.IsPair()) {
            AddDirectoryRow(doc, walk);
            continue;
        }
        ComparePairInto(doc, walk, doc.Progress());
        if (doc.Progress().IsAborted()) break;
    }
}

class WorkerPool {
  public:
    WorkerPool(CPelmorawDoc& doc, int threads)
        : doc_(doc),
          options_(doc.Options),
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

    // Waits for job j, keeping a user interface alive meanwhile.
    PairJob& Wait(size_t j) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!jobs_[j].done) {
            lock.unlock();
            doc_.Progress().PumpMessages();
            lock.lock();
            waitingFor_ = j;
            ready_.wait_for(lock, std::chrono::milliseconds(20), [&] { return jobs_[j].done; });
            waitingFor_ = kNobody;
        }
        return jobs_[j];
    }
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
    void Cancel() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            cancel_ = true;
            cancelFlag_ = true;
        }
        wake_.notify_all();
    }

  private:
    // Under the lock: may the next job start now?
    [[nodiscard]] bool MayStart() const {
        return next_ < jobs_.size() && (next_ < taken_ + ahead_ || held_ < kAheadBytes);
    }

    void Work(size_t self) {
        // Every pair of this thread writes its rows here; the caller's listing
        // takes them over without a copy and holds on to the store.
        const auto store = std::make_shared<RowStore>();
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
                wake_.wait(lock, [&] {
                    return cancel_ || MayStart() || (closed_ && next_ >= jobs_.size());
                });
                --idle_;
                if (cancel_ || next_ >= jobs_.size()) return;
                j = next_++;
                // The job stays where it is while jobs are added; finding it
                // needs the lock.
                job = &jobs_[j];
                // Room for more than one may have opened at once.
                if (idle_ > 0 && MayStart()) wake_.notify_one();
            }
            job->worker = self;
            try {
                job->progress = std::make_unique<RecordingProgress>(cancelFlag_);
                job->results = std::make_unique<CompareResults>();
                job->results->Listing.WriteInto(store);
                const WalkEntry& e = job->entry;
                ComparePair(options_, e.OldText, e.NewText, e.Kind == WalkKind::BinaryPair,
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

    CPelmorawDoc& doc_;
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

}  // namespace

void SetPairWorkerThreads(int threads) { gWorkerThreads = threads < 0 ? 0 : threads; }

struct PairsAhead::Pool : WorkerPool {
    using WorkerPool::WorkerPool;
};

PairsAhead::PairsAhead(CPelmorawDoc& doc) {
    const int threads = WorkerCount();
    if (threads > 1) pool_ = std::make_unique<Pool>(doc, threads);
}

PairsAhead::~PairsAhead() = default;

void PairsAhead::Collected(size_t index, const WalkEntry& entry) {
    if (pool_) pool_->Add(index, entry);
}

void CompareWalkEntries(CPelmorawDoc& doc) {
    PairsAhead ahead(doc);
    for (size_t i = 0; i < doc.WalkEntries.size(); ++i)
        if (doc.WalkEntries[i].IsPair()) ahead.Collected(i, doc.WalkEntries[i]);
    CompareWalkEntries(doc, ahead);
}

void CompareWalkEntries(CPelmorawDoc& doc, PairsAhead& ahead) {
    if (!ahead.pool_) {
        CompareSequentially(doc);
        return;
    }
    // The options were copied for the workers when the pool was made.
    WorkerPool& pool = *ahead.pool_;
    pool.Close();
    const size_t jobs = pool.Size();
    size_t j = 0;
    for (size_t i = 0; i < doc.WalkEntries.size(); ++i) {
        const WalkEntry& walk = doc.WalkEntries[i];
        if (!walk.IsPair()) {
            AddDirectoryRow(doc, walk);
            continue;
        }
        // Every pair of the walk was handed to the pool, in order.
        if (j >= jobs) throw std::logic_error("walk pair not handed to the pair workers");
        PairJob& job = pool.Wait(j);
        if (job.index != i) throw std::logic_error("walk pair handed to the pair workers twice");
        if (job.failure) std::rethrow_exception(job.failure);
        CompareProgress& progress = doc.Progress();
        const auto& events = job.progress->events;
        size_t e = 0;
        // The pair's message comes first; an abort seen right after it must
        // cut this pair short as the matcher on this thread would have.
        if (e < events.size() && events[e].type == ProgressEvent::Type::Message)
            Replay(events[e++], progress);
        if (progress.IsAborted()) {
            pool.Cancel();
            SkipFirstMessage forward(progress);
            ComparePairInto(doc, walk, forward);
            break;
        }
        for (; e < events.size(); ++e) Replay(events[e], progress);
        TakeIn(doc, *job.results);
        pool.Taken(j);
        ++j;
        if (progress.IsAborted()) break;
    }
}

}  // namespace pelmoraw
