/*
 * Checks MinMaxPyramid against a plain scan of the same readings. After each batch Extend is given
 * the whole vector, old readings included, and Query gets that vector too.
 */
#include "recording/min_max_pyramid.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// The run is half-open, [first, last), and must hold at least one reading, since the first one
// seeds the result.
MinMax BruteForce(const std::vector<Reading>& readings, std::size_t first, std::size_t last) {
    MinMax result = MinMax::Of(readings[first]);
    for (std::size_t i = first + 1; i < last; ++i) {
        result.Add(MinMax::Of(readings[i]));
    }
    return result;
}

// Readings arriving in uneven batches, as a followed file grows, and runs of every
// length from one reading to all of them.
TEST(MinMaxPyramid, GivesTheExtremesOfAnyRunAsReadingsArrive) {
    // A fixed seed, so that a failure comes back on the next run.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> value(-100000, 100000);
    std::vector<Reading> readings;
    MinMaxPyramid pyramid;
    for (std::size_t batch : {1, 31, 1, 300, 5000, 17, 40000}) {
        for (std::size_t i = 0; i < batch; ++i) {
            readings.push_back(
                {static_cast<std::int32_t>(readings.size()), value(random), value(random)});
        }
        pyramid.Extend(readings);
        std::uniform_int_distribution<std::size_t> index(0, readings.size() - 1);
        for (int run = 0; run < 300; ++run) {
            std::size_t first = index(random);
            std::size_t last = index(random);
            if (first > last) {
                std::swap(first, last);
            }
            // Turns the last index into an end, so a run has at least one reading even when both
            // indexes are equal.
            ++last;
            ASSERT_EQ(pyramid.Query(readings, first, last), BruteForce(readings, first, last))
                << first << ".." << last << " of " << readings.size();
        }
    }
    EXPECT_EQ(pyramid.Query(readings, 0, readings.size()),
              BruteForce(readings, 0, readings.size()));
    // Less than one byte for each of the 45,350 readings.
    EXPECT_LT(pyramid.BytesHeld(), readings.size());
}

} // namespace
