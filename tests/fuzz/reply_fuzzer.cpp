// The 24-byte reply through decoding, the display texts and the data file's
// line, against a plain reading of what the instrument's bytes mean: the C
// library's own strtod on each value field that holds a whole number, printf in the
// "C" locale for every text shown or written.

#include "measure/run_flags.h"
#include "tests/fuzz/dialog_fuzzing.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale.h>
#include <regex>
#include <string>

namespace {

constexpr std::size_t kReplyLength = 24;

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

// A value field: its nine bytes.
std::string Field(const std::array<std::uint8_t, kReplyLength>& reply, std::size_t offset) {
    const auto begin = reply.begin() + static_cast<std::ptrdiff_t>(offset);
    return std::string(begin, begin + 9);
}

// What the instrument sends in a field: one decimal number padded with blanks.
bool HoldsOneNumber(const std::string& field) {
    static const std::regex number(" *[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+) *");
    return std::regex_match(field, number);
}

double Number(const std::string& field) {
    return strtod_l(field.c_str(), nullptr, CLocale());
}

bool HasAnyMarker(const std::array<std::uint8_t, kReplyLength>& reply) {
    return reply[1] == 'R' || reply[10] == ' ' || reply[11] == '\r' || reply[12] == 'T' ||
           reply[21] == ' ' || reply[22] == '\r';
}

std::uintmax_t DataFileSize() {
    return std::filesystem::file_size(DataFilePath());
}

// Emptied only now and then: ext4 writes a file emptied by truncation out to the
// disk at its next close, which would make every input wait for the disk.
void KeepDataFileSmall() {
    constexpr std::uintmax_t kLargest = 1 << 20;
    if (DataFileSize() > kLargest) {
        std::filesystem::resize_file(DataFilePath(), 0);
    }
}

std::string DataFileBytesFrom(std::uintmax_t offset) {
    std::ifstream file(DataFilePath(), std::ios::binary);
    file.seekg(static_cast<std::streamoff>(offset));
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string TimeOfDay() {
    std::array<char, 16> text{};
    std::strftime(text.data(), text.size(), "%H:%M:%S ", std::localtime(&kFuzzTime));
    return text.data();
}

} // namespace

void FuzzOpenDialog(CReaderDlg& dlg, std::span<const std::uint8_t> input) {
    std::array<std::uint8_t, kReplyLength> reply{};
    std::copy_n(input.begin(), std::min(input.size(), kReplyLength), reply.begin());

    // Recording with every reading written.
    dlg.m_bRecording = 88;
    dlg.m_nSaveInterval = 1;
    g_nSaveCountdown = 1;
    KeepDataFileSmall();
    const std::uintmax_t fileSizeBefore = DataFileSize();
    const CString celsiusBefore = dlg.m_strTempC;
    const CString fahrenheitBefore = dlg.m_strTempF;
    const CString ohmsBefore = dlg.m_strResistance;
    const int heartbeatBefore = dlg.m_bHeartbeat;

    dlg.DecodeReply(reply);

    Require(dlg.m_bHeartbeat == (heartbeatBefore == 1 ? 0 : 1), "the heartbeat flips");
    Require(TakeShownBoxes().empty(), "no message box");
    const std::string line = DataFileBytesFrom(fileSizeBefore);
    const std::string ohmsField = Field(reply, 2);
    const std::string celsiusField = Field(reply, 13);
    const bool damagedReading =
        reply[0] == 0x88 && !(HoldsOneNumber(ohmsField) && HoldsOneNumber(celsiusField));
    const bool dataError = !HasAnyMarker(reply) || damagedReading;
    if (dataError || reply[0] != 0x88) {
        Require(line.empty(), "only a whole reading writes a line");
    }
    if (dataError) {
        Require(dlg.m_strTempF == "USB data error",
                "a reply without markers or with a damaged reading is a data error");
        Require(dlg.m_strTempC == celsiusBefore && dlg.m_strResistance == ohmsBefore,
                "a data error keeps the values shown");
        return;
    }
    switch (reply[0]) {
    case 0x88:
        break;
    case 0x85:
        Require(dlg.m_strTempF == "No Sensor" && dlg.m_strTempC == " " &&
                    dlg.m_strResistance == " ",
                "no sensor is shown as such");
        return;
    case 0x84:
        Require(dlg.m_strTempF == "Overflow" && dlg.m_strTempC == " " && dlg.m_strResistance == " ",
                "an overflow is shown as such");
        return;
    default:
        Require(dlg.m_strTempF == fahrenheitBefore && dlg.m_strTempC == celsiusBefore &&
                    dlg.m_strResistance == ohmsBefore,
                "an unknown status changes no text");
        return;
    }

    const double celsius = Number(celsiusField);
    const double ohms = Number(ohmsField);
    Require(dlg.m_strTempC == Printed("%+-10.3f", celsius), "the Celsius text");
    Require(dlg.m_strTempF == Printed("%+-10.3f", celsius * 1.8 + 32.0), "the Fahrenheit text");
    Require(dlg.m_strResistance == ohmsField, "the resistance as received");

    Require(line.size() >= 2 && line.ends_with("\r\n") &&
                line.find_first_of("\r\n") == line.size() - 2,
            "the log line is one line ending in CR LF");
    Require(line == TimeOfDay() + Printed("%+-9.3f", celsius) + "  " + Printed("%+-9.3f", ohms) +
                        "\r\n",
            "the log line holds the time, the Celsius value and the resistance");
}
