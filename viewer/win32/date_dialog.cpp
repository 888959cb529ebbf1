/*
 * Runs a modal dialog built from a template in memory and hands back the day typed into it.
 * AskDate keeps an Asked on its stack and passes its address as the dialog's parameter; Procedure
 * stores that address at WM_INITDIALOG and takes it up again for each command, so the question
 * goes in and the answer comes out through one struct. The dialog ends itself on OK, once the text
 * parses as a date, or on Cancel.
 */
#include "viewer/win32/date_dialog.h"

#include "commands/command_arguments.h"
#include "framework/win32/dialog_template_writer.h"
#include "platform/win32/wide_text.h"
#include "viewer/time_axis.h"
#include "viewer/win32/commands.h"

#include <array>

namespace {

constexpr int kQuestion = 100;
constexpr int kNote = 102;
// Characters of YYYY-MM-DD: 4 + 1 + 2 + 1 + 2.
constexpr int kDateLength = 10;

// Places and sizes are in dialog units, which follow the font. The order here is the tab order:
// date, OK, Cancel. Both labels start without text and are filled at WM_INITDIALOG.
constexpr std::array kControls = {
    ControlTemplate{
        .kind = ControlKind::Label, .id = kQuestion, .x = 7, .y = 7, .cx = 200, .cy = 10},
    ControlTemplate{.kind = ControlKind::Edit,
                    .id = kDateField,
                    .x = 7,
                    .y = 20,
                    .cx = 60,
                    .cy = 13,
                    .style = ControlStyle::Border | ControlStyle::TabStop,
                    .accessibleName = "Date"},
    ControlTemplate{.kind = ControlKind::Label, .id = kNote, .x = 7, .y = 39, .cx = 200, .cy = 20},
    ControlTemplate{.kind = ControlKind::DefPushButton,
                    .id = IDOK,
                    .text = "OK",
                    .x = 103,
                    .y = 64,
                    .cx = 50,
                    .cy = 14,
                    .style = ControlStyle::TabStop},
    ControlTemplate{.kind = ControlKind::PushButton,
                    .id = IDCANCEL,
                    .text = "Cancel",
                    .x = 157,
                    .y = 64,
                    .cx = 50,
                    .cy = 14,
                    .style = ControlStyle::TabStop},
};

constexpr DialogTemplate kTemplate{.caption = "Date of recording",
                                   .cx = 214,
                                   .cy = 85,
                                   .fontFace = "MS Shell Dlg",
                                   .pointSize = 8,
                                   .controls = kControls};

// The question is only referred to, so an Asked must not outlive the call of AskDate. The date
// stays empty until OK finds one that parses.
struct Asked {
    const DateQuestion& question;
    std::optional<std::int64_t> date;
};

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Stored before the controls are filled: setting the text of the edit field sends
        // WM_COMMAND back to this procedure, which reads the pointer.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        const auto& asked = *reinterpret_cast<Asked*>(lParam);
        SetDlgItemTextW(dialog, kQuestion, Wide(asked.question.recording + " started on:").c_str());
        SetDlgItemTextW(dialog, kDateField, Wide(DayText(0, asked.question.offered)).c_str());
        SetDlgItemTextW(dialog, kNote,
                        asked.question.assumed
                            ? L"Assumed from the time the file was last written; the file holds "
                              L"no dates. Confirm or correct it."
                            : L"");
        // Limits what the user types or pastes, not text set by the program.
        SendDlgItemMessageW(dialog, kDateField, EM_LIMITTEXT, kDateLength, 0);
        // TRUE lets the system put the focus on the first control with a tab stop, the date.
        return TRUE;
    }
    if (message != WM_COMMAND) {
        return FALSE;
    }
    auto& asked = *reinterpret_cast<Asked*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (LOWORD(wParam) == IDOK) {
        // Room for 11 characters and the terminator, one more than a date has, so a longer text is
        // not cut down to ten characters that might parse.
        wchar_t text[kDateLength + 2] = {};
        GetDlgItemTextW(dialog, kDateField, text, kDateLength + 2);
        asked.date = DateOfText(Utf8(text));
        // The dialog stays open with the text as it was typed, and the focus returns to the field.
        if (!asked.date) {
            MessageBoxW(dialog, L"Give the date as YYYY-MM-DD.", L"Date of recording",
                        MB_OK | MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(dialog, kDateField));
            return TRUE;
        }
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    // Escape and the close box arrive here too, as the dialog manager turns both into IDCANCEL.
    if (LOWORD(wParam) == IDCANCEL) {
        asked.date.reset();
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

} // namespace

// The call returns only after the dialog has ended, so the template and asked live long enough on
// this stack. A dialog that could not be created gives a result other than IDOK, and so no date,
// just like Cancel.
std::optional<std::int64_t> AskDate(HWND owner, const DateQuestion& question) {
    const std::vector<WORD> memory = WriteDialogTemplate(kTemplate, false);
    Asked asked{question, std::nullopt};
    const INT_PTR result = DialogBoxIndirectParamW(
        GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(memory.data()), owner,
        &Procedure, reinterpret_cast<LPARAM>(&asked));
    return result == IDOK ? asked.date : std::nullopt;
}
