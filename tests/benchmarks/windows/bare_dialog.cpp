// The floor for the reader's start-up on Windows: a program that shows the main
// dialog's template, written in memory the same way, with a dialog procedure that
// does nothing.

#include "framework/win32/dialog_template_writer.h"
#include "res/dialog_templates.h"

namespace {

INT_PTR CALLBACK DoNothing(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(window, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const std::vector<WORD> memoryTemplate = WriteDialogTemplate(MainDialogTemplate(), true);
    return static_cast<int>(
        DialogBoxIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(memoryTemplate.data()),
                                nullptr, &DoNothing, 0));
}
