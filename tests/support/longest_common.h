// The length of a longest common subsequence, by the textbook table: what a
// minimal alignment must pair.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pelmoraw::testing {

template <typename T>
size_t LongestCommon(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<size_t> row(b.size() + 1, 0), prev(b.size() + 1, 0);
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j)
            row[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], row[j - 1]);
        std::swap(row, prev);
    }
    return prev[b.size()];
}

}  // namespace pelmoraw::testing
