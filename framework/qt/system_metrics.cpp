/*
 * Answers the four icon metrics with fixed sizes, 32 for large and 16 for small, and other indexes
 * with 0.
 */
#include "framework/win_types.h"

namespace {
constexpr int kLargeIconSize = 32;
constexpr int kSmallIconSize = 16;
} // namespace

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
        return kLargeIconSize;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return kSmallIconSize;
    default:
        return 0;
    }
}
