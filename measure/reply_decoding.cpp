#include "instrument/fahrenheit.h"
#include "platform/c_numbers.h"
#include "ui/reader_dlg.h"

namespace {

constexpr const char* kTemperatureFormat = "%+-10.3f";

} // namespace

void CReaderDlg::DecodeReply(ReplyBytes reply) {
    const ParsedReply parsed = ParseReply(reply);
    if (parsed.check != ReplyCheck::Passed) {
        m_strTempF = "USB data error";
    } else {
        switch (parsed.status) {
        case STATUS_READING:
            ShowReading(parsed, ResistanceText(reply));
            break;
        case STATUS_NO_SENSOR:
            m_strTempF = "No Sensor";
            m_strTempC = " ";
            m_strResistance = " ";
            break;
        case STATUS_OVERFLOW:
            m_strTempF = "Overflow";
            m_strTempC = " ";
            m_strResistance = " ";
            break;
        default:
            break;
        }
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
