// The look-ahead of one matching step: the new side is searched for the
// current old line and the old side for the current new line, both at once,
// one distance at a time; the nearer find wins and a tie goes to the new
// side. A long search is cut into chunks of distances that worker threads
// probe while the calling thread takes their results in order, so the find
// is the one a single thread makes.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/line_matcher.h"
#include "engine/progress.h"
#include "engine/similarity.h"
#include "engine/similarity_rules.h"

namespace pelmoraw {

struct SearchRequest {
    size_t g = 0, h = 0;  // the current old and new elements
    // The first candidate and the number of candidates of each side
    // (LineComparer::Side order); a count of 0 leaves that side unsearched.
    size_t first[2] = {0, 0};
    size_t count[2] = {0, 0};
    bool atBlockStart = false;
    int window = 1;  // the window that confirms a candidate (SameLineComp)
};

struct SearchResult {
    enum class Outcome { Neither, Found, Aborted };
    Outcome outcome = Outcome::Neither;
    LineComparer::Side side = LineComparer::New;  // where the find is
    size_t index = 0;                             // the element found
    double similarity = 0.0;
};

class LookAhead {
  public:
    LookAhead(const LineComparer& cmp, CompareProgress& progress, const LookAheadPlan& plan);
    ~LookAhead();
    LookAhead(const LookAhead&) = delete;
    LookAhead& operator=(const LookAhead&) = delete;

    // Aborted when the progress object asked for it during the search.
    [[nodiscard]] SearchResult Run(const SearchRequest& request);
    // No helper holds on to a search that is over: nothing reads the
    // comparer's keys but the calling thread.
    [[nodiscard]] bool Idle() const;

    struct SideEvent;
    struct Tally;
    struct ChunkEvents;
    class Meter;
    class Combiner;
    struct State;

  private:
    // Probes distances [from, to) of both sides; false when the meter cut
    // it short.
    bool ScanChunk(const State& state, size_t from, size_t to, const bool scan[2],
                   LineComparer::Scratch& scratch, Meter& meter, ChunkEvents& out) const;
    bool ScanSide(const SearchRequest& request, const LineComparer::Search& search, size_t from,
                  size_t to, LineComparer::Scratch& scratch, Meter& meter, SideEvent& out,
                  Tally& tally) const;
    [[nodiscard]] SimilarityResult Probe(const SearchRequest& request, size_t oldIndex,
                                         size_t newIndex, LineComparer::Scratch& scratch,
                                         size_t& work) const;
    // The shared part of a search, from distance start on; tally sums what
    // the search cost.
    bool RunShared(State& state, size_t start, int helpers, Combiner& combiner,
                   SearchResult& result, Tally& tally);
    bool RunRest(State& state, size_t start, Combiner& combiner, SearchResult& result,
                 Tally& tally);
    // Lines a search is guessed to look at from distance from on.
    [[nodiscard]] double WorkLeft(const Combiner& combiner, size_t from, const Tally& tally) const;
    // The helpers to share the rest of a search with; 0 keeps it on the
    // calling thread.
    [[nodiscard]] int HelpersFor(const Combiner& combiner, size_t from, const Tally& tally) const;
    // The state for the next search: one that no helper holds any more.
    State& NextState();
    // Pumps messages and asks for an abort; true when aborted.
    bool Poll();

    const LineComparer& cmp_;
    CompareProgress& progress_;
    const int helpers_;
    const size_t inlineDistances_;
    const size_t sharedFrom_;
    const size_t chunkDistances_;
    const size_t pollWork_;
    LineComparer::Scratch scratch_;
    // Searches take these states in turn, so a helper late to leave one
    // delays nothing.
    static constexpr size_t kStates = 4;
    std::unique_ptr<State> states_[kStates];
    size_t nextState_ = 0;
    bool aborted_ = false;
    bool lastShared_ = false;  // the last search was shared out
    // Lines looked at per candidate passed, in the searches so far.
    double density_ = 1.0;
};

}  // namespace pelmoraw
