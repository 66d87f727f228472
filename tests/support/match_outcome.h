// What a matcher wrote for a pair, read back for tests: the kinds, the rows
// as laid out, the counters and the number returned.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/line_matcher.h"
#include "engine/result_listing.h"
#include "support/listing_rows.h"

namespace pelmoraw::testing {

struct MatchOutcome {
    std::string kinds;
    std::vector<std::string> rows;
    MatchCounters counters;
    int64_t returned = 0;
};

// match(listing, counters) runs a matcher into them and returns its count.
template <typename Match>
MatchOutcome RunInto(Match&& match) {
    ResultListing listing;
    MatchOutcome out;
    out.returned = std::forward<Match>(match)(listing, out.counters);
    for (int64_t i = 0; i < listing.RowCount(); ++i) {
        out.kinds += Marker(listing.Kind(i));
        out.rows.emplace_back(RowText(listing, i));
    }
    return out;
}

}  // namespace pelmoraw::testing
