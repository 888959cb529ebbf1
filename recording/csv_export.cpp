#include "recording/csv_export.h"

#include "recording/value_text.h"

#include <string>

void WriteCsv(std::ostream& out, const RecordingFile& file,
              std::span<const std::size_t> recordings) {
    out << "recording,time_of_day,elapsed_s,celsius,fahrenheit,ohms\r\n";
    std::string row;
    for (const std::size_t index : recordings) {
        const std::span<const Reading> readings = file.ReadingsOf(file.recordings.at(index));
        const std::string number = std::to_string(index + 1) + ",";
        for (const Reading& reading : readings) {
            row = number;
            row += TimeOfDayText(reading.seconds);
            row += ',';
            row += std::to_string(reading.seconds - readings.front().seconds);
            row += ',';
            row += MilliText(reading.milliCelsius);
            row += ',';
            row += MilliText(MilliFahrenheit(reading.milliCelsius));
            row += ',';
            row += MilliText(reading.milliOhms);
            row += "\r\n";
            out << row;
        }
    }
}
