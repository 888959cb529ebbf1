#include "tests/fuzz/dialog_fuzzing.h"

#include "app/reader_app.h"
#include "platform/text_stream.h"
#include "platform/wall_clock.h"
#include "tests/support/recorded_boxes.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv,
                                   int (*callback)(const std::uint8_t* data, std::size_t size));

// Qt's fonts come from fontconfig, which frees its cache only at its own
// finalisation, which Qt never calls.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

RecordedBoxes* g_boxes = nullptr;
CReaderDlg* g_dialog = nullptr;
std::string g_dataFilePath;

int RunOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzOpenDialog(*g_dialog, std::span(data, size));
    return 0;
}

} // namespace

const std::string& DataFilePath() {
    return g_dataFilePath;
}

std::vector<CString> TakeShownBoxes() {
    std::vector<CString> texts = g_boxes->Texts();
    g_boxes->shown.clear();
    return texts;
}

void Require(bool condition, const char* expectation) {
    if (!condition) {
        std::fprintf(stderr, "expectation broken: %s\n", expectation);
        std::abort();
    }
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    CReaderApp readerApp;
    RecordedBoxes boxes;
    g_boxes = &boxes;
    // The dialog opens its data file in a folder of its own; libFuzzer then finds
    // the folders and files named on the command line from where it was started.
    const QTemporaryDir folder;
    g_dataFilePath = QDir(folder.path()).filePath("U_data.txt").toStdString();
    const QString startFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
    FixCurrentTimeForTesting(kFuzzTime);
    TextStream::SkipDataSyncForTesting(true);

    CReaderDlg dlg;
    g_dialog = &dlg;
    int result = 0;
    QTimer::singleShot(0, [&] {
        QDir::setCurrent(startFolder);
        TakeShownBoxes();
        result = LLVMFuzzerRunDriver(&argc, &argv, RunOneInput);
        dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    return result;
}
