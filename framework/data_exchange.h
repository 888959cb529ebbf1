#pragma once

#include "framework/win_types.h"

#include <optional>
#include <string_view>

class CDialog;

// One copy between a dialog's bound members and its controls. Once an exchange
// refuses a control's text, the exchanges after it do nothing: the copy stops there.
class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    void Fail() { m_failed = true; }
    bool Succeeded() const { return !m_failed; }

    const BOOL m_bSaveAndValidate;
    CDialog* const m_pDlgWnd;

private:
    bool m_failed = false;
};

// Text of an edit field and a string.
void DDX_Text(CDataExchange* pDX, int id, CString& value);
// Text of an edit field and a signed 32-bit integer; refuses what is not one.
void DDX_Text(CDataExchange* pDX, int id, int& value);
// Check state of a box and an integer: 1 checked, 0 unchecked.
void DDX_Check(CDataExchange* pDX, int id, int& value);

// An edit field's text read as an integer: at most its first 31 characters,
// strtol's decimal syntax clamped to 32 bits, only spaces or tabs around it, and a
// zero only when it is written with the digit 0.
std::optional<int> ParseFieldInteger(std::string_view fieldText);
