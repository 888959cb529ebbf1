#include "viewer/plot_queries.h"

#include "instrument/fahrenheit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

constexpr double kValueMargin = 0.04;
constexpr double kBandShare = 0.44;
constexpr double kLeastSpan = 0.01;
constexpr double kHalfMillisecond = 0.0005;
// Shown whole, a recording shorter than this takes this much of the axis.
constexpr double kLeastWholeSpan = 10;
// A reading counts as under the pointer within this many pixels of it, and a
// second more.
constexpr double kNearestPixels = 5;

double Ohms(std::int32_t milliOhms) {
    return milliOhms / 1000.0;
}

// Indices [first, last) into the file's readings of a recording's readings
// from `from` up to before `to`.
std::pair<std::size_t, std::size_t>
IndicesBefore(const RecordingFile& file, const Recording& recording, double from, double to) {
    const std::span<const Reading> readings = file.ReadingsOf(recording);
    const auto before = [](const Reading& reading, double second) {
        return reading.Seconds() < second;
    };
    const auto first = std::lower_bound(readings.begin(), readings.end(), from, before);
    const auto last = std::lower_bound(first, readings.end(), to, before);
    return {recording.firstReading + static_cast<std::size_t>(first - readings.begin()),
            recording.firstReading + static_cast<std::size_t>(last - readings.begin())};
}

// Least and greatest temperature and resistance of what lies in the time span.
std::optional<MinMax> ExtremesIn(const PlotData& data, double from, double to) {
    std::optional<MinMax> extremes;
    for (const std::size_t index : data.recordings) {
        const double shift = OverlayShift(data, index);
        const auto [first, last] =
            ReadingsIn(*data.file, data.file->recordings[index], from + shift, to + shift);
        if (first < last) {
            const MinMax found = data.pyramid->Query(data.file->readings, first, last);
            if (extremes) {
                extremes->Add(found);
            } else {
                extremes = found;
            }
        }
    }
    return extremes;
}

// A probe's resistance follows its temperature, so on axes fitted alike the two
// curves would lie on top of each other: the temperature gets the upper band of
// the plot and the resistance the lower one.
std::pair<double, double> InUpperBand(double low, double high) {
    const double whole = std::max(high - low, kLeastSpan) / kBandShare;
    const double top = high + whole * kValueMargin;
    return {top - whole, top};
}

std::pair<double, double> InLowerBand(double low, double high) {
    const double whole = std::max(high - low, kLeastSpan) / kBandShare;
    const double bottom = low - whole * kValueMargin;
    return {bottom, bottom + whole};
}

} // namespace

double ShownTemperature(const PlotData& data, std::int32_t milliCelsius) {
    const double celsius = milliCelsius / 1000.0;
    return data.fahrenheit ? CelsiusToFahrenheit(celsius) : celsius;
}

const char* TemperatureUnit(const PlotData& data) {
    return data.fahrenheit ? "°F" : "°C";
}

double OverlayShift(const PlotData& data, std::size_t recording) {
    if (!data.overlay || data.file == nullptr) {
        return 0;
    }
    const std::span<const Reading> readings =
        data.file->ReadingsOf(data.file->recordings[recording]);
    return readings.empty() ? 0 : readings.front().Seconds();
}

std::pair<std::size_t, std::size_t> ReadingsIn(const RecordingFile& file,
                                               const Recording& recording, double from, double to) {
    // A reading's time is whole milliseconds: one at either end of the view
    // is in it, whatever the rounding of the view's ends.
    return IndicesBefore(file, recording, from - kHalfMillisecond, to + kHalfMillisecond);
}

std::int64_t ClockShiftAt(const RecordingFile& file, double second) {
    if (file.clockShifts.empty()) {
        return 0;
    }
    const auto after =
        std::upper_bound(file.readings.begin(), file.readings.end(), second,
                         [](double s, const Reading& reading) { return s < reading.Seconds(); });
    const auto reading = static_cast<std::size_t>(after - file.readings.begin());
    return file.ClockShiftOf(reading == 0 ? 0 : reading - 1);
}

Rgb RecordingColor(const PlotData& data, std::size_t recording) {
    // Of the colours that eyes with every common kind of colour blindness tell
    // apart (Okabe and Ito), those far from the axes' red and blue.
    static constexpr std::array<Rgb, 5> kColors{Rgb{230, 159, 0}, Rgb{86, 180, 233},
                                                Rgb{0, 158, 115}, Rgb{204, 121, 167}, Rgb{0, 0, 0}};
    const auto place = std::find(data.recordings.begin(), data.recordings.end(), recording);
    return kColors[static_cast<std::size_t>(place - data.recordings.begin()) % kColors.size()];
}

PlotRange FitAll(const PlotData& data) {
    PlotRange range;
    bool any = false;
    for (const std::size_t index : data.recordings) {
        const std::span<const Reading> readings =
            data.file->ReadingsOf(data.file->recordings[index]);
        if (readings.empty()) {
            continue;
        }
        const double first = readings.front().Seconds() - OverlayShift(data, index);
        const double last = readings.back().Seconds() - OverlayShift(data, index);
        range.firstSecond = any ? std::min(range.firstSecond, first) : first;
        range.lastSecond = any ? std::max(range.lastSecond, last) : last;
        any = true;
    }
    if (!any) {
        return range;
    }
    if (range.lastSecond - range.firstSecond < kLeastWholeSpan) {
        range.lastSecond = range.firstSecond + kLeastWholeSpan;
    }
    return FitValues(data, range);
}

PlotRange FitValues(const PlotData& data, PlotRange range) {
    const std::optional<MinMax> extremes = ExtremesIn(data, range.firstSecond, range.lastSecond);
    if (!extremes) {
        return range;
    }
    std::tie(range.lowTemperature, range.highTemperature) =
        InUpperBand(ShownTemperature(data, extremes->minMilliCelsius),
                    ShownTemperature(data, extremes->maxMilliCelsius));
    std::tie(range.lowOhms, range.highOhms) =
        InLowerBand(Ohms(extremes->minMilliOhms), Ohms(extremes->maxMilliOhms));
    return range;
}

std::optional<ReadingPlace> NearestReading(const PlotData& data, double second,
                                           double secondsPerPixel) {
    std::optional<ReadingPlace> nearest;
    double nearestDistance = 0;
    if (data.file == nullptr) {
        return nearest;
    }
    for (const std::size_t index : data.recordings) {
        const Recording& recording = data.file->recordings[index];
        const std::span<const Reading> readings = data.file->ReadingsOf(recording);
        const double at = second + OverlayShift(data, index);
        const auto after =
            static_cast<std::size_t>(std::lower_bound(readings.begin(), readings.end(), at,
                                                      [](const Reading& reading, double s) {
                                                          return reading.Seconds() < s;
                                                      }) -
                                     readings.begin());
        // The readings on either side of the moment.
        for (std::size_t candidate = after == 0 ? 0 : after - 1;
             candidate <= after && candidate < readings.size(); ++candidate) {
            const double distance = std::abs(readings[candidate].Seconds() - at);
            if (!nearest || distance < nearestDistance) {
                nearest = ReadingPlace{index, recording.firstReading + candidate};
                nearestDistance = distance;
            }
        }
    }
    if (nearest && nearestDistance > kNearestPixels * secondsPerPixel + 1) {
        nearest.reset();
    }
    return nearest;
}

std::vector<ReadingRun> RunsIn(const PlotData& data, double from, double to) {
    std::vector<ReadingRun> runs;
    if (data.file == nullptr) {
        return runs;
    }
    for (const std::size_t index : data.recordings) {
        const Recording& recording = data.file->recordings[index];
        const double shift = OverlayShift(data, index);
        const auto [first, last] = ReadingsIn(*data.file, recording, from + shift, to + shift);
        if (first != last) {
            runs.push_back({index, first - recording.firstReading, last - first});
        }
    }
    return runs;
}
