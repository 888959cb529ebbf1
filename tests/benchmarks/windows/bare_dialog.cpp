// The floor for the reader's start-up on Windows: a program that shows the main
// dialog's template, written in memory the same way, with a dialog procedure that
// does nothing. Built with the reader's resources, whose manifest asks for the
// common controls 6, it also sets them up as the reader does; with the argument
// load-driver it first loads the Ftd2xx.dll beside it, as the reader does.

#include "framework/win32/dialog_template_writer.h"
#include "res/dialog_templates.h"

#include <commctrl.h>
#include <string_view>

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

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int) {
#ifdef WITH_READER_RESOURCES
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
#endif
    if (std::string_view(arguments) == "load-driver") {
        LoadLibraryA("Ftd2xx.dll");
    }
    const std::vector<WORD> memoryTemplate = WriteDialogTemplate(MainDialogTemplate(), true);
    return static_cast<int>(
        DialogBoxIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(memoryTemplate.data()),
                                nullptr, &DoNothing, 0));
}
