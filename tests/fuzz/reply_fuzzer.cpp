// The 24-byte reply through the instrument core, against a plain reading of
// what its bytes mean: a reading only when its R, T and CR markers are in place
// and both value fields hold one whole number padded with blanks, its values as the
// C library's own strtod reads them; in step only when whole with a known
// status; its data-file line as printf writes it in the "C" locale; and the
// recording parser reading back from that line the values printed in it.

#include "instrument/data_file_lines.h"
#include "instrument/reply.h"
#include "recording/line_format.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <regex>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

std::string Printed(const char* format, double value) {
    const locale_t previous = uselocale(CLocale());
    std::array<char, 512> text{};
    std::snprintf(text.data(), text.size(), format, value);
    uselocale(previous);
    return text.data();
}

std::string Field(const MeasurementReply& reply, std::size_t offset) {
    const auto begin = reply.begin() + static_cast<std::ptrdiff_t>(offset);
    return std::string(begin, begin + 9);
}

// What the instrument sends in a field: one decimal number padded with blanks.
bool HoldsOneNumber(const std::string& field) {
    static const std::regex number(" *[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+) *");
    return std::regex_match(field, number);
}

int MarkersInPlace(const MeasurementReply& reply) {
    return (reply[1] == 'R') + (reply[10] == ' ') + (reply[11] == '\r') + (reply[12] == 'T') +
           (reply[21] == ' ') + (reply[22] == '\r');
}

// Thousandths as a printed value's digits say, sign and all.
long long PrintedMilli(std::string printed) {
    printed.erase(std::remove(printed.begin(), printed.end(), '.'), printed.end());
    return std::strtoll(printed.c_str(), nullptr, 10);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MeasurementReply reply{};
    std::copy_n(data, std::min(size, reply.size()), reply.begin());
    const ParsedReply parsed = ParseReply(reply);

    Require(parsed.status == reply[0]);
    const std::string ohmsField = Field(reply, 2);
    const std::string celsiusField = Field(reply, 13);
    const int markers = MarkersInPlace(reply);
    const bool whole = markers == 6;
    if (markers == 0) {
        Require(parsed.meaning == ReplyMeaning::DataError && !parsed.inStep);
        return 0;
    }
    if (reply[0] == STATUS_NO_SENSOR || reply[0] == STATUS_OVERFLOW) {
        Require(parsed.meaning ==
                (reply[0] == STATUS_NO_SENSOR ? ReplyMeaning::NoSensor : ReplyMeaning::Overflow));
        Require(parsed.inStep == whole);
        return 0;
    }
    if (reply[0] != STATUS_READING) {
        const bool blank = std::all_of(reply.begin(), reply.end(), [](auto b) { return b == ' '; });
        Require(parsed.meaning ==
                (whole || blank ? ReplyMeaning::Nothing : ReplyMeaning::DataError));
        Require(!parsed.inStep);
        return 0;
    }
    // A number of nine digits fills its field, the space marker after it too.
    const bool framed =
        reply[1] == 'R' && reply[11] == '\r' && reply[12] == 'T' && reply[22] == '\r';
    if (!framed || !HoldsOneNumber(ohmsField) || !HoldsOneNumber(celsiusField)) {
        Require(parsed.meaning == ReplyMeaning::DataError && !parsed.inStep);
        return 0;
    }
    Require(parsed.inStep);
    Require(parsed.IsReading());
    Require(parsed.celsius == strtod_l(celsiusField.c_str(), nullptr, CLocale()));
    Require(parsed.ohms == strtod_l(ohmsField.c_str(), nullptr, CLocale()));
    Require(ResistanceText(reply) == ohmsField);

    const std::string line = ReadingLineText("12:34:56 ", parsed.celsius, parsed.ohms);
    const std::string celsiusText = Printed("%+-9.3f", parsed.celsius);
    const std::string ohmsText = Printed("%+-9.3f", parsed.ohms);
    Require(line == "12:34:56 " + celsiusText + "  " + ohmsText);

    ReadingLine read;
    const ReadingParse result = ParseReadingLine(line, read);
    if (result == ReadingParse::Read) {
        Require(read.secondOfDay == 12 * 3600 + 34 * 60 + 56);
        Require(read.milliCelsius == PrintedMilli(celsiusText));
        Require(read.milliOhms == PrintedMilli(ohmsText));
    } else {
        // Only a value beyond 32-bit thousandths is not read back.
        Require(result == ReadingParse::OutOfRange);
        Require(std::abs(PrintedMilli(celsiusText)) > INT32_MAX ||
                std::abs(PrintedMilli(ohmsText)) > INT32_MAX);
    }
    return 0;
}
