// The calls of a progress as values, made from the table in
// progress_calls.inc: a pair compared on a worker thread records what it
// tells, and the caller's thread makes the same calls again, in order, on
// the run's own progress.
#pragma once

#include <string>
#include <tuple>
#include <type_traits>
#include <variant>

#include "engine/progress.h"

namespace pelmoraw {

template <typename Method>
struct CallArguments;
template <typename... A>
struct CallArguments<void (CompareProgress::*)(A...)> {
    using Tuple = std::tuple<std::decay_t<A>...>;
};

// One call with its arguments, kept to be made again.
template <auto Call>
struct RecordedCall {
    typename CallArguments<decltype(Call)>::Tuple arguments;
    void MakeOn(CompareProgress& progress) const {
        std::apply([&](const auto&... a) { (progress.*Call)(a...); }, arguments);
    }
};

// Any call of the table (std::monostate: none yet).
using ProgressEvent = std::variant<std::monostate
#define PELMORAW_PROGRESS_CALL(name, parameters, arguments, otherwise) \
    , RecordedCall<&CompareProgress::name>
#include "engine/progress_calls.inc"
#undef PELMORAW_PROGRESS_CALL
                                   >;

// The matcher's percentage: a pair whose record holds one has started matching.
using PercentShown = RecordedCall<&CompareProgress::SetPercent>;

inline void Replay(const ProgressEvent& event, CompareProgress& progress) {
    std::visit(
        [&](const auto& call) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(call)>, std::monostate>)
                call.MakeOn(progress);
        },
        event);
}

}  // namespace pelmoraw
