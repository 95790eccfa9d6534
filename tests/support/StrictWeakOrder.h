#pragma once
// Checks that a "less" relation is a strict weak order over a set of values: it must agree,
// pair by pair, with the order of the number of values below each value. That holds exactly
// when the relation is irreflexive and transitive and its incomparability is transitive too,
// and it takes n * n comparisons instead of n * n * n.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace corvex::testing {

template <typename T, typename Less>
::testing::AssertionResult IsStrictWeakOrder(const std::vector<T>& values, Less less,
                                             std::function<std::string(const T&)> describe)
{
    const std::size_t n = values.size();
    std::vector<std::size_t> below(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (less(values[i], values[i]))
            return ::testing::AssertionFailure() << describe(values[i]) << " sorts before itself";
        for (std::size_t j = 0; j < n; ++j)
            if (less(values[j], values[i]))
                ++below[i];
    }
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (less(values[i], values[j]) != (below[i] < below[j]))
                return ::testing::AssertionFailure()
                       << describe(values[i]) << " vs " << describe(values[j]) << ": less says "
                       << less(values[i], values[j]) << " but the ranks are " << below[i] << " and " << below[j];
    return ::testing::AssertionSuccess();
}

} // namespace corvex::testing
