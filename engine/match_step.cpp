#include "engine/match_step.h"

#include <new>
#include <stdexcept>
#include <string>

#include "platform/codepage932.h"

namespace pelmoraw {

void ReserveRows(ResultListing& listing, size_t rows) {
    try {
        listing.ReserveMore(rows);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

bool BeginStep(CompareProgress& progress, MatchCounters& counters, int oldNo, int64_t total) {
    static const std::string percentDone = "%" + cp932::FromUtf8("完了");
    progress.PumpMessages();
    if (progress.IsAborted()) {
        counters.Cut = true;
        return false;
    }
    if (oldNo % 10 == 0)
        progress.SetPercent(std::to_string(static_cast<int64_t>(oldNo) * 100 / total) +
                            percentDone);
    return true;
}

}  // namespace pelmoraw
