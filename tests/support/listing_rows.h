// A listing's rows read as strings, for comparing in tests.
#pragma once

#include <cstdint>
#include <string>

#include "engine/result_listing.h"

namespace pelmoraw::testing {

// Row i as laid out, padding included.
inline std::string RowText(const ResultListing& listing, int64_t i) {
    std::string scratch;
    return std::string(listing.Row(i, scratch));
}

}  // namespace pelmoraw::testing
