// A stand-in program on the framework's process entry: it shows one application
// box and prints the caption the box got, so a test can run a renamed copy.

#include "framework/message_box.h"
#include "framework/win_app.h"

#include <cstdio>

namespace {

class PrintingPresenter final : public MessageBoxPresenter {
public:
    int Show(QWidget*, const CString&, const CString& caption, UINT) override {
        std::printf("%s\n", caption.c_str());
        return IDOK;
    }
};

class TitleProbeApp final : public CWinApp {
public:
    BOOL InitInstance() override {
        PrintingPresenter presenter;
        SetMessageBoxPresenter(&presenter);
        AfxMessageBox("probe");
        SetMessageBoxPresenter(nullptr);
        return FALSE;
    }
};

TitleProbeApp theApp;

} // namespace

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
