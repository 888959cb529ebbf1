#include "measure/measurement_reply.h"
#include "platform/c_numbers.h"
#include "ui/reader_dlg.h"

namespace {

constexpr const char* kTemperatureFormat = "%+-10.3f";
constexpr double kFahrenheitFactor = 1.8;
constexpr double kFahrenheitOffset = 32.0;

} // namespace

void CReaderDlg::DecodeReply(ReplyBytes reply) {
    if (IsDataError(reply)) {
        m_strTempF = "USB data error";
    } else {
        switch (reply[kStatusOffset]) {
        case STATUS_READING:
            ShowReading(reply);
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

void CReaderDlg::ShowReading(ReplyBytes reply) {
    const CString resistanceText = ValueField(reply, kResistanceOffset);
    const double ohms = DecimalToDouble(resistanceText);
    const double celsius = DecimalToDouble(ValueField(reply, kTemperatureOffset));
    LogReading(celsius, ohms);

    const CString celsiusText = FormatDouble(kTemperatureFormat, celsius);
    const double fahrenheit = celsius * kFahrenheitFactor + kFahrenheitOffset;
    m_strTempF = FormatDouble(kTemperatureFormat, fahrenheit);
    m_strTempC = celsiusText;
    // Shown as received, trailing space and all.
    m_strResistance = resistanceText;
}
