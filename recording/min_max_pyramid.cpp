/*
 * Answers the lowest and highest values over a run of readings without visiting each one. Extend
 * summarises full blocks of 32 readings, then groups of 8 blocks level by level; Query combines
 * the largest blocks inside the run and goes to finer levels, at last the readings, for its ends.
 * The readings stay with the caller, who must pass the same series each time, grown only at its
 * end, or call Clear first.
 */
#include "recording/min_max_pyramid.h"

#include <algorithm>

namespace {

// Readings in a block of the lowest level, and blocks of one level in a block of
// the next: half a byte a reading for all the levels together.
constexpr std::size_t kBaseBlock = 32;
constexpr std::size_t kFanOut = 8;

// Readings per block: 32 at level 0, 256 at level 1, 2048 at level 2.
std::size_t BlockSize(std::size_t level) {
    std::size_t size = kBaseBlock;
    for (std::size_t i = 0; i < level; ++i) {
        size *= kFanOut;
    }
    return size;
}

} // namespace

void MinMax::Add(const MinMax& other) {
    minMilliCelsius = std::min(minMilliCelsius, other.minMilliCelsius);
    maxMilliCelsius = std::max(maxMilliCelsius, other.maxMilliCelsius);
    minMilliOhms = std::min(minMilliOhms, other.minMilliOhms);
    maxMilliOhms = std::max(maxMilliOhms, other.maxMilliOhms);
}

void MinMaxPyramid::Clear() {
    m_covered = 0;
    m_levels.clear();
}

void MinMaxPyramid::Extend(std::span<const Reading> readings) {
    if (m_levels.empty()) {
        m_levels.emplace_back();
    }
    std::vector<MinMax>& base = m_levels.front();
    // Readings short of a full block stay uncovered until a later call completes it.
    while (m_covered + kBaseBlock <= readings.size()) {
        MinMax block = MinMax::Of(readings[m_covered]);
        for (std::size_t i = m_covered + 1; i < m_covered + kBaseBlock; ++i) {
            block.Add(MinMax::Of(readings[i]));
        }
        base.push_back(block);
        m_covered += kBaseBlock;
    }
    for (std::size_t level = 1; m_levels[level - 1].size() >= kFanOut; ++level) {
        if (level == m_levels.size()) {
            m_levels.emplace_back();
        }
        // Both references are taken after emplace_back, which may move the levels.
        const std::vector<MinMax>& below = m_levels[level - 1];
        std::vector<MinMax>& blocks = m_levels[level];
        while ((blocks.size() + 1) * kFanOut <= below.size()) {
            const std::size_t first = blocks.size() * kFanOut;
            MinMax block = below[first];
            for (std::size_t i = first + 1; i < first + kFanOut; ++i) {
                block.Add(below[i]);
            }
            blocks.push_back(block);
        }
    }
}

// Covers first up to but not including last; the run must not be empty, as readings[first] is read
// without a check.
MinMax MinMaxPyramid::Query(std::span<const Reading> readings, std::size_t first,
                            std::size_t last) const {
    return QueryFrom(readings, first, last, m_levels.size());
}

// The largest blocks that fit inside the run, and smaller ones for its two ends.
MinMax MinMaxPyramid::QueryFrom(std::span<const Reading> readings, std::size_t first,
                                std::size_t last, std::size_t level) const {
    while (level > 0) {
        const std::size_t size = BlockSize(level - 1);
        // Rounded up at the start and down at the end: 10 to 300 holds no whole block of 256, but
        // blocks 1 to 8 of 32, covering 32 to 288. Readings 10 to 31 and 288 to 299 are then read
        // singly.
        const std::size_t firstBlock = (first + size - 1) / size;
        const std::size_t lastBlock = std::min(last / size, m_levels[level - 1].size());
        if (firstBlock < lastBlock) {
            const std::vector<MinMax>& blocks = m_levels[level - 1];
            MinMax result = blocks[firstBlock];
            for (std::size_t i = firstBlock + 1; i < lastBlock; ++i) {
                result.Add(blocks[i]);
            }
            if (first < firstBlock * size) {
                result.Add(QueryFrom(readings, first, firstBlock * size, level - 1));
            }
            if (lastBlock * size < last) {
                result.Add(QueryFrom(readings, lastBlock * size, last, level - 1));
            }
            return result;
        }
        --level;
    }
    MinMax result = MinMax::Of(readings[first]);
    for (std::size_t i = first + 1; i < last; ++i) {
        result.Add(MinMax::Of(readings[i]));
    }
    return result;
}

std::size_t MinMaxPyramid::BytesHeld() const {
    std::size_t bytes = 0;
    for (const std::vector<MinMax>& level : m_levels) {
        // Capacity counts room reserved but not yet filled.
        bytes += level.capacity() * sizeof(MinMax);
    }
    return bytes;
}
