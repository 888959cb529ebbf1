// The time axis on any view, however extreme: no undefined behaviour (the
// sanitizers watch every conversion), a view kept inside the data and its margin,
// and ticks in order, inside the view, few enough and with labels apart.

#include "viewer/time_axis.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Reads the next field from the fuzzer's bytes and moves data on, so the order of the calls
// decides which bytes a value gets. When the input runs short, the bytes it does not supply stay
// zero; an empty input makes every value zero.
template <class T> T Take(const std::uint8_t*& data, std::size_t& size) {
    T value{};
    const std::size_t length = std::min(size, sizeof value);
    std::memcpy(&value, data, length);
    data += length;
    size -= length;
    return value;
}

int Width(std::string_view text) {
    return static_cast<int>(text.size()) * 7;
}

void CheckTicks(TimeSpan view, int pixels, std::optional<std::int64_t> firstDate) {
    const std::vector<TimeTick> ticks = TimeTicks(view, pixels, Width, firstDate);
    // At most one tick per 12 pixels, plus one: 600 pixels allow 51. A negative width counts as 0
    // and still allows one tick.
    Check(ticks.size() <= static_cast<std::size_t>(std::max(pixels, 0)) / 12 + 1);
    double previousEnd = -INFINITY;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const TimeTick& tick = ticks[i];
        Check(i == 0 || tick.second > ticks[i - 1].second);
        Check(static_cast<double>(tick.second) >= std::floor(view.first) - 1);
        Check(static_cast<double>(tick.second) <= std::ceil(view.last) + 1);
        // Ticks without text are passed over, so previousEnd stays at the right edge of the last
        // labelled tick.
        if (!tick.time.empty()) {
            const double x = (tick.second - view.first) / view.Length() * pixels;
            Check(x - Width(tick.time) / 2.0 > previousEnd - 1e-6 * std::abs(x));
            previousEnd = x + Width(tick.time) / 2.0;
        }
        Check(!MomentText(tick.second, firstDate).empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TimeSpan wanted{Take<double>(data, size), Take<double>(data, size)};
    const TimeSpan recorded{Take<double>(data, size), Take<double>(data, size)};
    const int pixels = Take<std::uint16_t>(data, size) % 5000;
    const auto date = Take<std::int64_t>(data, size);
    // The remainder keeps its sign: 5000002 becomes 2 and -5000002 becomes -2. A multiple of
    // three, the 0 of an exhausted input included, gives no date.
    const std::optional<std::int64_t> firstDate =
        date % 3 == 0 ? std::nullopt : std::optional<std::int64_t>(date % 5'000'000);

    const TimeSpan limited = LimitedTimeSpan(wanted, recorded, 1);
    Check(limited.last > limited.first);
    // The margin is checked only for finite, ordered data below 1e12, where neighbouring doubles
    // lie closer together than the 1e-3 allowed for rounding.
    if (std::isfinite(recorded.first) && std::isfinite(recorded.last) &&
        std::abs(recorded.first) < 1e12 && std::abs(recorded.last) < 1e12 &&
        recorded.last > recorded.first) {
        const double margin = DataMargin(recorded);
        Check(limited.first >= recorded.first - margin - 1e-3);
        Check(limited.last <= recorded.last + margin + 1e-3 || limited.Length() <= 1 + 1e-9);
    }
    // NaN fails these comparisons. The view must also be longer than a thousandth of its start:
    // from 1e6, more than 1000 long.
    if (std::abs(wanted.first) < 1e15 && std::abs(wanted.last) < 1e15 &&
        wanted.last > wanted.first &&
        wanted.Length() > 1e-3 * std::max(1.0, std::abs(wanted.first))) {
        CheckTicks(wanted, pixels, firstDate);
    }
    CheckTicks(limited, pixels, firstDate);
    return 0;
}
