#include "engine/match_step.h"

#include <charconv>
#include <cstring>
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

void ShowPercent(CompareProgress& progress, int oldNo, int64_t total) {
    static const std::string percentDone = "%" + cp932::FromUtf8("完了");
    // Written in place: the text is short enough to need no memory of its own.
    char text[32];
    const auto [end, ec] =
        std::to_chars(text, text + 20, static_cast<int64_t>(oldNo) * 100 / total);
    std::memcpy(end, percentDone.data(), percentDone.size());
    progress.SetPercent(std::string(text, static_cast<size_t>(end - text) + percentDone.size()));
}

}  // namespace pelmoraw
