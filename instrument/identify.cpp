/*
 * Decides whether an answer holds the instrument's name by comparing a stretch of it with the
 * start of the product name.
 */
#include "instrument/identify.h"

#include <algorithm>
#include <cstddef>

namespace {

bool HoldsName(const IdentifyAnswer& answer, std::size_t position, std::size_t length) {
    return std::equal(kProductName.begin(), kProductName.begin() + length,
                      answer.begin() + position);
}

} // namespace

bool NamesInstrument(const IdentifyAnswer& answer, bool secondRead) {
    if (secondRead) {
        // Position 1 allows for one byte ahead of the name.
        return HoldsName(answer, 0, 4) || HoldsName(answer, 1, 5);
    }
    return HoldsName(answer, 0, 7) || HoldsName(answer, 1, 7);
}
