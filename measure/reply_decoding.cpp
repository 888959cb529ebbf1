#include "instrument/fahrenheit.h"
#include "platform/c_numbers.h"
#include "ui/reader_dlg.h"

namespace {

constexpr const char* kTemperatureFormat = "%+-10.3f";

} // namespace

void CReaderDlg::DecodeReply(ReplyBytes reply) {
    const ParsedReply parsed = ParseReply(reply);
    switch (parsed.meaning) {
    case ReplyMeaning::Reading:
        ShowReading(parsed, ResistanceText(reply));
        break;
    case ReplyMeaning::NoSensor:
        m_strTempF = "No Sensor";
        m_strTempC = " ";
        m_strResistance = " ";
        break;
    case ReplyMeaning::Overflow:
        m_strTempF = "Overflow";
        m_strTempC = " ";
        m_strResistance = " ";
        break;
    case ReplyMeaning::Nothing:
        break;
    case ReplyMeaning::DataError:
        m_strTempF = "USB data error";
        break;
    }
    m_bHeartbeat = m_bHeartbeat == 1 ? 0 : 1;
    UpdateData(FALSE);
    UpdateWindow();
}

void CReaderDlg::ShowReading(const ParsedReply& reading, std::string_view resistanceText) {
    LogReading(reading.celsius, reading.ohms);
    const CString celsiusText = FormatDouble(kTemperatureFormat, reading.celsius);
    m_strTempF = FormatDouble(kTemperatureFormat, CelsiusToFahrenheit(reading.celsius));
    m_strTempC = celsiusText;
    // Shown as received, trailing space and all.
    m_strResistance = CString(resistanceText);
}
