#include "engine/line_matcher_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>
#include <vector>

#include "engine/line_matcher_threads.h"
#include "platform/processors.h"

namespace pelmoraw {

namespace {

using Side = LineComparer::Side;
constexpr Side kSides[2] = {LineComparer::New, LineComparer::Old};

// Work is counted in candidates looked at; a probe that reaches the bytes
// counts as many, a window probe as more. The calling thread pumps messages
// and asks for an abort after kCallerPollWork, a helper looks whether its job
// was called off after kHelperPollWork: both well under a millisecond.
constexpr size_t kProbeWork = 64;
constexpr size_t kWindowProbeWork = 1024;
constexpr size_t kCallerPollWork = size_t{1} << 19;
constexpr size_t kHelperPollWork = size_t{1} << 9;
// A waiting caller counts each pause as this much work.
constexpr size_t kWaitWork = 16;
// How long the caller waits for a chunk a helper has taken before it works
// the chunk itself: several times the longest chunk of the search so far
// (chunks that build keys take milliseconds), and at least this.
using Clock = std::chrono::steady_clock;
constexpr Clock::duration kLeastStall = std::chrono::microseconds(50);
constexpr int kStallFactor = 2;
// The clock is read once per this many pauses of a wait.
constexpr size_t kPausesPerClock = 64;

// Distances per chunk: enough that taking a chunk costs little next to
// probing it, few enough that every thread gets several.
constexpr size_t kMinChunk = 256;
constexpr size_t kMaxChunk = 8192;
constexpr size_t kAloneChunk = 4096;
// Distances searched on the calling thread after a search that was shared.
constexpr size_t kInlineAfterShared = 16;
// Searches with less work left than this many lines looked at (about 4,096
// distances of two sides that look at every line) stay on the calling
// thread: sharing one costs some microseconds, about what this much takes
// alone. A test plan's sharedFrom counts distances instead.
constexpr double kMinSharedWork = 8192;
// A shared search asks for one helper per this much work left, and for this
// many at most: waking a helper, the chunks it probes past the find and its
// wait for the search's last chunk cost CPU time that only a large share
// repays. Searches that build keys (fresh pages) ran no faster with more.
constexpr double kWorkPerHelper = 2 * kMinSharedWork;
constexpr int kMostHelpers = 3;
// What a search is guessed to look at per candidate (blocks passed by whole
// cost little) blends what it looked at so far with the searches before, as
// if these had looked at this many candidates more.
constexpr double kPriorCandidates = 1024;

int ThreadsFor(const LookAheadPlan& plan) {
    if (plan.threads > 0) return std::min(plan.threads, kMaxLookAheadThreads);
    static const int usable = std::min(platform::UsableProcessors(), kMaxLookAheadThreads);
    return usable;
}

}  // namespace

struct LookAhead::SideEvent {
    enum Kind : uint8_t { kNone, kFound, kStopped };
    Kind kind = kNone;
    size_t distance = 0;
    double similarity = 0.0;
};

// What scanning a chunk cost: lines looked at (ScanWork) for the candidates
// passed.
struct LookAhead::Tally {
    size_t looked = 0, passed = 0;
    Tally& operator+=(const Tally& t) {
        looked += t.looked;
        passed += t.passed;
        return *this;
    }
};

struct LookAhead::ChunkEvents {
    SideEvent side[2];  // by LineComparer::Side
    Tally tally;
};

class LookAhead::Meter {
  public:
    // The calling thread's meter polls the progress object.
    explicit Meter(LookAhead& caller) : caller_(&caller), every_(caller.pollWork_) {}
    // A helper's meter watches its job.
    explicit Meter(const std::atomic<bool>& calledOff)
        : calledOff_(&calledOff), every_(kHelperPollWork) {}

    // True when the work in hand is to stop.
    bool Add(size_t work) {
        work_ += work;
        if (work_ < every_) return false;
        work_ = 0;
        return caller_ ? caller_->Poll() : calledOff_->load(std::memory_order_relaxed);
    }

  private:
    LookAhead* caller_ = nullptr;
    const std::atomic<bool>* calledOff_ = nullptr;
    size_t every_;
    size_t work_ = 0;
};

// Takes the chunks' events in order of distance. Within a chunk each side's
// event is the first on that side (a find, or a closing line that ends the
// search), so ordering the two events by distance, the new side first on a
// tie, replays exactly the single search's steps.
class LookAhead::Combiner {
  public:
    explicit Combiner(const SearchRequest& request) : request_(request) {
        for (Side s : kSides) alive_[s] = request.count[s] > 0;
    }
    [[nodiscard]] bool Alive(Side s) const { return alive_[s]; }
    [[nodiscard]] const SearchRequest& Request() const { return request_; }

    // The events of the distances up to to; true once the search is decided
    // (result holds a find, or stays Neither).
    bool Take(const ChunkEvents& events, size_t to, SearchResult& result) {
        const SideEvent& n = events.side[LineComparer::New];
        const SideEvent& o = events.side[LineComparer::Old];
        const bool newFirst =
            Has(LineComparer::New, n) && (!Has(LineComparer::Old, o) || n.distance <= o.distance);
        const Side order[2] = {newFirst ? LineComparer::New : LineComparer::Old,
                               newFirst ? LineComparer::Old : LineComparer::New};
        for (Side s : order) {
            const SideEvent& e = events.side[s];
            if (!Has(s, e)) continue;
            if (e.kind == SideEvent::kFound) {
                result = {SearchResult::Outcome::Found, s, request_.first[s] + e.distance,
                          e.similarity};
                return true;
            }
            alive_[s] = false;
        }
        for (Side s : kSides)
            if (to >= request_.count[s]) alive_[s] = false;
        return !alive_[LineComparer::New] && !alive_[LineComparer::Old];
    }

  private:
    bool Has(Side s, const SideEvent& e) const { return alive_[s] && e.kind != SideEvent::kNone; }

    const SearchRequest& request_;
    bool alive_[2];
};

// One search: what every thread probing it reads (the request, the two
// prepared sides) and, when it is shared, its chunks (chunk c holds distances
// [bounds[c], bounds[c + 1])) and their results. A helper may still hold a
// state after the search is over (it was descheduled with a chunk in hand);
// the caller then goes on with another state and uses this one again only
// once no helper holds it.
struct LookAhead::State final : LookAheadThreads::Job {
    // One cache line each: helpers write neighbouring slots at the same time.
    struct alignas(64) Slot {
        ChunkEvents events;
        bool cut = false;
        std::atomic<bool> done{false};
    };

    explicit State(const LookAhead& search) : owner(search) {}

    // Sets up the chunks of bounds for a shared search.
    void Share(const Combiner& combiner) {
        const size_t chunks = Chunks();
        if (chunks > capacity) {
            slots.reset(new Slot[chunks]);
            capacity = chunks;
        }
        for (size_t c = 0; c < chunks; ++c) slots[c].done.store(false, std::memory_order_relaxed);
        calledOff.store(false, std::memory_order_relaxed);
        longestChunk.store(0, std::memory_order_relaxed);
        failing.store(false, std::memory_order_relaxed);
        failure = nullptr;
        for (Side s : kSides) {
            // The chunks up to the one that holds the side's last candidate.
            const size_t count = request.count[s];
            const size_t end = combiner.Alive(s) && count > bounds.front()
                                   ? static_cast<size_t>(
                                         std::lower_bound(bounds.begin() + 1, bounds.end(), count) -
                                         bounds.begin())
                                   : 0;
            sideEnd[s].store(end, std::memory_order_relaxed);
        }
    }

    [[nodiscard]] size_t Chunks() const { return bounds.size() - 1; }
    [[nodiscard]] size_t Useful() const {
        return std::max(sideEnd[0].load(std::memory_order_relaxed),
                        sideEnd[1].load(std::memory_order_relaxed));
    }
    [[nodiscard]] size_t Start(size_t c) const { return bounds[c]; }
    [[nodiscard]] size_t End(size_t c) const { return bounds[c + 1]; }

    // On a helper. What the chunk throws (memory running out) must not end
    // the helper: it is kept for the caller, who throws it on its own thread.
    void RunChunk(size_t c) override {
        thread_local LineComparer::Scratch scratch;
        Meter meter(calledOff);
        try {
            Work(c, scratch, meter);
        } catch (...) {
            if (!failing.exchange(true)) failure = std::current_exception();
            slots[c].cut = true;
            slots[c].done.store(true, std::memory_order_release);
        }
    }

    // Chunk c worked again into events, for the caller alone: the slot is
    // left to its helper. False when the meter cut it short.
    bool WorkCopy(size_t c, LineComparer::Scratch& scratch, Meter& meter,
                  ChunkEvents& events) const {
        bool scan[2];
        for (Side s : kSides) scan[s] = c < sideEnd[s].load(std::memory_order_relaxed);
        return owner.ScanChunk(*this, bounds[c], bounds[c + 1], scan, scratch, meter, events);
    }

    // Once one side has an event in chunk c, that side's probes in later
    // chunks can never be read: the combiner decides at c, or the side has
    // ended there or before. Chunks where neither side is needed are not
    // taken at all.
    void Work(size_t c, LineComparer::Scratch& scratch, Meter& meter) {
        const Clock::time_point start = Clock::now();
        Slot& slot = slots[c];
        bool scan[2];
        for (Side s : kSides) scan[s] = c < sideEnd[s].load(std::memory_order_relaxed);
        slot.cut =
            !owner.ScanChunk(*this, bounds[c], bounds[c + 1], scan, scratch, meter, slot.events);
        if (!slot.cut) {
            for (Side s : kSides) {
                if (!scan[s] || slot.events.side[s].kind == SideEvent::kNone) continue;
                size_t now = sideEnd[s].load(std::memory_order_relaxed);
                while (c + 1 < now && !sideEnd[s].compare_exchange_weak(now, c + 1)) {
                }
            }
            Limit(Useful());
        }
        const Clock::rep took = (Clock::now() - start).count();
        Clock::rep longest = longestChunk.load(std::memory_order_relaxed);
        while (took > longest && !longestChunk.compare_exchange_weak(longest, took)) {
        }
        slot.done.store(true, std::memory_order_release);
    }

    // How long the caller waits for a helper's chunk before it works it.
    [[nodiscard]] Clock::duration Patience() const {
        const Clock::duration longest(longestChunk.load(std::memory_order_relaxed));
        return std::max(kLeastStall, kStallFactor * longest);
    }

    const LookAhead& owner;
    SearchRequest request;
    LineComparer::Search searches[2];  // by LineComparer::Side
    std::vector<size_t> bounds;
    std::unique_ptr<Slot[]> slots;
    size_t capacity = 0;
    std::atomic<size_t> sideEnd[2];
    std::atomic<bool> calledOff{false};
    std::atomic<Clock::rep> longestChunk{0};  // of the chunks worked so far
    // The first exception a helper's chunk threw (set once failing is).
    std::atomic<bool> failing{false};
    std::exception_ptr failure;
};

LookAhead::LookAhead(const LineComparer& cmp, CompareProgress& progress, const LookAheadPlan& plan)
    : cmp_(cmp),
      progress_(progress),
      helpers_(ThreadsFor(plan) - 1),
      inlineDistances_(std::max<size_t>(plan.inlineDistances, 1)),
      sharedFrom_(plan.sharedFrom),
      chunkDistances_(plan.chunkDistances),
      pollWork_(plan.pollWork ? plan.pollWork : kCallerPollWork) {}

// Helpers may still hold states of searches that are over; they let go as
// soon as they look at their job again.
LookAhead::~LookAhead() {
    for (const auto& state : states_)
        if (state)
            while (state->Held()) std::this_thread::yield();
}

bool LookAhead::Idle() const {
    for (const auto& state : states_)
        if (state && state->Held()) return false;
    return true;
}

LookAhead::State& LookAhead::NextState() {
    std::unique_ptr<State>& state = states_[nextState_];
    nextState_ = (nextState_ + 1) % kStates;
    if (!state) state = std::make_unique<State>(*this);
    while (state->Held()) std::this_thread::yield();
    return *state;
}

bool LookAhead::Poll() {
    progress_.PumpMessages();
    if (progress_.IsAborted()) aborted_ = true;
    return aborted_;
}

SearchResult LookAhead::Run(const SearchRequest& request) {
    SearchResult result;
    const size_t longest = std::max(request.count[0], request.count[1]);
    if (longest == 0) return result;
    State& state = NextState();
    state.request = request;
    Combiner combiner(state.request);
    // Prepared once here, read by every chunk (on any thread) from now on.
    for (Side s : kSides)
        if (request.count[s] > 0)
            cmp_.StartSearch(state.searches[s], s, s == LineComparer::New ? request.g : request.h,
                             !request.atBlockStart);
    // Where one search had to be shared the next one usually must too (a
    // stretch without agreement): it is shared after fewer distances.
    const size_t inlineNow =
        lastShared_ ? std::min(inlineDistances_, kInlineAfterShared) : inlineDistances_;
    const size_t to = std::min(inlineNow, longest);
    const bool scan[2] = {combiner.Alive(LineComparer::Old), combiner.Alive(LineComparer::New)};
    ChunkEvents events;
    Meter meter(*this);
    bool whole = ScanChunk(state, 0, to, scan, scratch_, meter, events);
    Tally tally = events.tally;
    lastShared_ = false;
    if (whole && !combiner.Take(events, to, result))
        whole = RunRest(state, to, combiner, result, tally);
    // The searches of a stretch cost alike.
    density_ = (static_cast<double>(tally.looked) + density_ * kPriorCandidates) /
               (static_cast<double>(tally.passed) + kPriorCandidates);
    if (!whole) result = {SearchResult::Outcome::Aborted};
    return result;
}

double LookAhead::WorkLeft(const Combiner& combiner, size_t from, const Tally& tally) const {
    const SearchRequest& request = combiner.Request();
    double left = 0;
    for (Side s : kSides)
        if (combiner.Alive(s) && request.count[s] > from)
            left += static_cast<double>(request.count[s] - from);
    const double density = (static_cast<double>(tally.looked) + density_ * kPriorCandidates) /
                           (static_cast<double>(tally.passed) + kPriorCandidates);
    return density * left;
}

int LookAhead::HelpersFor(const Combiner& combiner, size_t from, const Tally& tally) const {
    if (helpers_ == 0) return 0;
    const SearchRequest& request = combiner.Request();
    if (sharedFrom_ != 0) {
        const size_t longest = std::max(request.count[0], request.count[1]);
        return longest > from && longest - from >= sharedFrom_ ? helpers_ : 0;
    }
    const double work = WorkLeft(combiner, from, tally);
    if (work < kMinSharedWork) return 0;
    const double most = std::min(helpers_, kMostHelpers);
    return static_cast<int>(std::clamp(work / kWorkPerHelper, 1.0, most));
}

// The rest of a search on the calling thread a chunk at a time, until what
// is left is worth sharing.
bool LookAhead::RunRest(State& state, size_t start, Combiner& combiner, SearchResult& result,
                        Tally& tally) {
    const size_t chunk = chunkDistances_ ? chunkDistances_ : kAloneChunk;
    Meter meter(*this);
    for (size_t from = start;; from += chunk) {
        if (const int helpers = HelpersFor(combiner, from, tally); helpers > 0) {
            lastShared_ = true;
            return RunShared(state, from, helpers, combiner, result, tally);
        }
        const bool scan[2] = {combiner.Alive(LineComparer::Old), combiner.Alive(LineComparer::New)};
        ChunkEvents events;
        if (!ScanChunk(state, from, from + chunk, scan, scratch_, meter, events)) return false;
        tally += events.tally;
        if (combiner.Take(events, from + chunk, result)) return true;
    }
}

bool LookAhead::RunShared(State& state, size_t start, int helpers, Combiner& combiner,
                          SearchResult& result, Tally& tally) {
    const size_t longest = std::max(state.request.count[0], state.request.count[1]);
    const size_t threads = static_cast<size_t>(helpers) + 1;
    // Chunks shrink as the search goes on (a share of what is left), so the
    // last ones, which some thread waits for, are short; but each holds
    // about kMinChunk candidates' work where blocks are passed by whole (up
    // to the largest chunk: a find ends the search, and what the helpers
    // scanned past it was for nothing).
    const double density = std::clamp(density_, 1.0 / kMaxChunk, 1.0);
    const size_t least = std::min(
        kMaxChunk,
        std::max(kMinChunk, static_cast<size_t>(static_cast<double>(kMinChunk) / density)));
    state.bounds.assign(1, start);
    for (size_t d = start; d < longest;) {
        const size_t size = chunkDistances_
                                ? chunkDistances_
                                : std::clamp((longest - d) / (threads * 2), least, kMaxChunk);
        d = std::min(longest, d + size);
        state.bounds.push_back(d);
    }
    const size_t chunks = state.Chunks();
    state.Share(combiner);
    LookAheadThreads& pool = LookAheadThreads::Shared();
    const bool posted = pool.Post(state, state.Useful(), helpers);

    Meter meter(*this);
    bool whole = true, decided = false;
    // Has the helper with chunk k held it longer than the search's patience,
    // since the caller last had anything else to do? The clock is read once
    // every kPausesPerClock pauses.
    size_t waited = 0;
    Clock::time_point waitingSince;
    auto stalled = [&] {
        if (++waited == 1) waitingSince = Clock::now();
        return waited % kPausesPerClock == 0 && Clock::now() - waitingSince > state.Patience();
    };
    for (size_t k = 0; whole && !decided && k < chunks;) {
        const State::Slot& slot = state.slots[k];
        if (slot.done.load(std::memory_order_acquire)) {
            if (slot.cut) break;  // a helper's chunk threw (see below)
            decided = combiner.Take(slot.events, state.End(k), result);
            tally += slot.events.tally;
            // The search's progress counts as work here too, so messages are
            // pumped and the abort asked for even when helpers do it all.
            whole = !meter.Add(state.End(k) - state.Start(k));
            ++k;
            waited = 0;
            continue;
        }
        size_t c;
        if (state.Claim(c)) {
            state.Work(c, scratch_, meter);
            whole = !state.slots[c].cut;
            waited = 0;
        } else if (!state.Taken(k)) {
            break;  // never happens: the combiner decides before the useful chunks end
        } else if (stalled()) {
            // The helper with chunk k has taken several times as long as
            // any chunk so far (on a busy machine it may have lost its
            // processor): a chunk is a pure function of the search, so it
            // is worked here again instead of waited for.
            ChunkEvents events;
            whole = state.WorkCopy(k, scratch_, meter, events);
            if (whole) decided = combiner.Take(events, state.End(k), result);
            tally += events.tally;
            ++k;
            waited = 0;
        } else {
            CpuRelax();
            whole = !meter.Add(kWaitWork);
        }
    }
    state.calledOff.store(true, std::memory_order_relaxed);
    if (posted) pool.Withdraw(state);
    // A chunk is cut only when called off (after this loop) or when it threw.
    if (whole && !decided && state.failing.load(std::memory_order_acquire)) {
        while (state.Held()) std::this_thread::yield();
        std::rethrow_exception(state.failure);
    }
    return whole;
}

bool LookAhead::ScanChunk(const State& state, size_t from, size_t to, const bool scan[2],
                          LineComparer::Scratch& scratch, Meter& meter, ChunkEvents& out) const {
    out.tally = {};
    for (Side s : kSides) {
        out.side[s] = {};
        if (!scan[s] || from >= state.request.count[s]) continue;
        if (!ScanSide(state.request, state.searches[s], from, to, scratch, meter, out.side[s],
                      out.tally))
            return false;
    }
    return true;
}

bool LookAhead::ScanSide(const SearchRequest& request, const LineComparer::Search& search,
                         size_t from, size_t to, LineComparer::Scratch& scratch, Meter& meter,
                         SideEvent& out, Tally& tally) const {
    const Side side = search.side;
    const size_t first = request.first[side];
    const size_t end = first + std::min(to, request.count[side]);
    for (size_t x = first + from; x < end; ++x) {
        similarity::ScanWork scanned;
        const size_t next = cmp_.NextCandidate(search, x, end, scanned);
        tally.looked += scanned.lines;
        tally.passed += std::min(next + 1, end) - x;
        if (meter.Add(scanned.lines)) return false;
        if (next == end) break;
        x = next;
        size_t work = kProbeWork;
        const SimilarityResult r = side == LineComparer::New
                                       ? Probe(request, request.g, x, scratch, work)
                                       : Probe(request, x, request.h, scratch, work);
        if (r.match) {
            out = {SideEvent::kFound, x - first, r.similarity};
            return true;
        }
        if (!request.atBlockStart && cmp_.IsClosing(side, x)) {
            out = {SideEvent::kStopped, x - first, 0.0};
            return true;
        }
        if (meter.Add(work)) return false;
    }
    return true;
}

// A look-ahead candidate: strict, confirmed by the window when the window
// option asks for it.
SimilarityResult LookAhead::Probe(const SearchRequest& request, size_t oldIndex, size_t newIndex,
                                  LineComparer::Scratch& scratch, size_t& work) const {
    SimilarityResult r = cmp_.Compare(oldIndex, newIndex, kSingleLineWindow, Strictness::Strict,
                                      SimilarityValue::OnlyOnMatch, scratch);
    if (request.window != kSingleLineWindow && r.match &&
        (r.similarity != 1.0 || request.atBlockStart)) {
        r = cmp_.Compare(oldIndex, newIndex, request.window, Strictness::Strict,
                         SimilarityValue::OnlyOnMatch, scratch);
        work += kWindowProbeWork;
    }
    return r;
}

}  // namespace pelmoraw
