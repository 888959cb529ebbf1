// Any text in the save interval field through the copy into the members, against
// a plain reading of the rules for that field: at most 31 characters; spaces and
// tabs, then strtol's decimal syntax (which skips any white space first), its
// value held to 32 bits; a 0 only when the text starts with the digit 0; nothing
// but spaces and tabs after the number. The same value then makes the round trip
// through the field.

#include "res/resource.h"
#include "tests/fuzz/dialog_fuzzing.h"

#include <QLineEdit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr int kValueBefore = 7;

bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

bool IsWhiteSpace(char c) {
    return IsSpaceOrTab(c) || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<int> PlainReading(std::string text) {
    // A window's text ends at its first zero byte.
    text = text.substr(0, std::min(text.find('\0'), std::size_t{31}));
    std::size_t at = 0;
    while (at < text.size() && IsSpaceOrTab(text[at])) {
        ++at;
    }
    const char first = at < text.size() ? text[at] : '\0';
    while (at < text.size() && IsWhiteSpace(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::size_t digitsStart = at;
    constexpr std::int64_t kLimit = std::int64_t{1} << 32;
    std::int64_t magnitude = 0;
    while (at < text.size() && IsDigit(text[at])) {
        magnitude = std::min(magnitude * 10 + (text[at] - '0'), kLimit);
        ++at;
    }
    if (at == digitsStart) {
        return std::nullopt;
    }
    const std::int64_t value = std::clamp<std::int64_t>(negative ? -magnitude : magnitude,
                                                        std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max());
    if (value == 0 && first != '0') {
        return std::nullopt;
    }
    while (at < text.size() && IsSpaceOrTab(text[at])) {
        ++at;
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

} // namespace

void FuzzOpenDialog(CReaderDlg& dlg, std::span<const std::uint8_t> input) {
    auto* field = qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_INTERVAL)->GetSafeHwnd());
    field->setText(QString::fromLatin1(reinterpret_cast<const char*>(input.data()),
                                       static_cast<qsizetype>(input.size())));
    const std::optional<int> expected = PlainReading(field->text().toLatin1().toStdString());
    dlg.m_nSaveInterval = kValueBefore;

    const BOOL taken = dlg.UpdateData(TRUE);

    const std::vector<CString> boxes = TakeShownBoxes();
    if (!expected) {
        Require(!taken, "the text is refused");
        Require(dlg.m_nSaveInterval == kValueBefore, "a refused text leaves the member");
        Require(boxes == std::vector<CString>{"Please enter an integer."}, "one message");
        return;
    }
    Require(taken, "the text is taken");
    Require(dlg.m_nSaveInterval == *expected, "the value read");
    Require(boxes.empty(), "no message");

    dlg.UpdateData(FALSE);
    dlg.m_nSaveInterval = kValueBefore;
    Require(dlg.UpdateData(TRUE) && dlg.m_nSaveInterval == *expected,
            "the value survives the round trip through the field");
}
