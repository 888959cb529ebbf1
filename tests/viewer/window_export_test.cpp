/*
 * Runs a real viewer window's exports and checks what they return, what the user is told and what
 * is left on disk. The fixture writes a recording into a temporary folder, loads it and shows the
 * window before a test body starts. Exports and dialogs hold up their caller while the event loop
 * goes on, so the tests start timers beforehand and act on open dialogs from those. Counting the
 * folder's entries afterwards reveals stray files.
 */
#include "viewer/viewer_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two hours of readings a second: a CSV of several times what a pipe holds.
std::string Recording() {
    std::string bytes = "Time       t(C)        R(ohm)\r\r\n";
    for (int second = 10 * 3600; second < 12 * 3600; ++second) {
        char line[64];
        std::snprintf(line, sizeof line, "%02d:%02d:%02d +25.000    +1100.000\r\n", second / 3600,
                      second / 60 % 60, second % 60);
        bytes += line;
    }
    return bytes;
}

class WindowExport : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(file, std::ios::binary) << Recording();
        // The spy has to exist before Open, and wait counts only a signal that comes while it
        // waits, so loading must finish from the event loop.
        QSignalSpy loaded(window.Source(), &RecordingSource::loaded);
        window.Open(file);
        ASSERT_TRUE(loaded.wait(5000));
        window.show();
    }
    // Counts direct entries only. The recording is one of them, so 1 means that nothing was added
    // and 2 that one entry was.
    std::size_t Entries() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(root), {}));
    }

    // The order matters: root is built from folder and file from root, and the window is destroyed
    // before the folder is deleted.
    QTemporaryDir folder;
    const std::filesystem::path root = folder.path().toStdString();
    const std::filesystem::path file = root / "U_data.txt";
    ViewerWindow window;
};

// Calls handle with each modal widget as it comes, from the event loop.
class ModalWatch {
public:
    // Polling every 20 ms goes on inside a dialog's own event loop too. A modal that stays open is
    // handed over again at each tick, so handle must close it or bear repeated calls.
    explicit ModalWatch(std::function<void(QWidget*)> handle) : m_handle(std::move(handle)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                m_handle(modal);
            }
        });
        m_timer.start(20);
    }

private:
    std::function<void(QWidget*)> m_handle;
    QTimer m_timer;
};

// The menu's export fails as the system says: the box gives its reason.
TEST_F(WindowExport, ErrorBoxGivesTheSystemsReason) {
    const QString target = folder.filePath("no/such/folder/out.csv");
    QString told;
    const ModalWatch watch([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->selectFile(target);
            // accept is protected in QFileDialog but public in QDialog; being virtual, it still
            // runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            told = box->text();
            box->accept();
        }
    });
    QAction* csv = nullptr;
    for (QAction* action : window.menuBar()->actions().front()->menu()->actions()) {
        if (action->text() == "Export recordings as &CSV...") {
            csv = action;
        }
    }
    ASSERT_NE(csv, nullptr);
    csv->trigger();
    EXPECT_EQ(told, "Could not write " + target + ": No such file or directory");
    EXPECT_EQ(Entries(), 1U);
}

// The window's workbook export writes every chosen reading, and leaves nothing
// else beside it.
TEST_F(WindowExport, WritesAWorkbookOfTheChosenRecordings) {
    const std::filesystem::path workbook = root / "readings.xlsx";
    const QString target = QString::fromStdString(workbook.native());
    ASSERT_EQ(window.ExportWorkbook(target), ExportResult::Written);
    QProcess cells;
    cells.start("/usr/bin/python3", {WORKBOOK_CELLS, target});
    ASSERT_TRUE(cells.waitForFinished(60000));
    // Its frozen row, the titles and two hours of readings.
    EXPECT_EQ(cells.readAllStandardOutput().count('\n'), 2 + 2 * 3600);
    EXPECT_EQ(Entries(), 2U);
}

enum class Reader { None, ReadsNothing };
enum class Picture { Csv, Png, Workbook };

struct FifoCase {
    const char* name;
    Reader reader;
    // The underscore is needed because export is a C++ keyword.
    Picture export_;
};

void PrintTo(const FifoCase& c, std::ostream* os) {
    *os << c.name;
}

class FifoExport : public WindowExport, public ::testing::WithParamInterface<FifoCase> {};

// A FIFO that takes nothing holds up the export, not the window: the event loop
// runs, the dialog says what the export waits for and cancels it, and the FIFO
// stays a FIFO.
TEST_P(FifoExport, WaitsWithTheWindowGoingOnUntilCancelled) {
    const std::filesystem::path fifo = root / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Without O_NONBLOCK this open would wait for a writer and hang the test. The descriptor is
    // held but never read, so a writer can open the FIFO and then stalls once the pipe is full.
    const int reader = GetParam().reader == Reader::ReadsNothing
                           ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                           : -1;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    QString label;
    bool shown = false;
    // Has to be set before the export, which holds up this function until it is cancelled. In 1500
    // ms the 50 ms ticker can fire about 30 times, so the 20 ticks asked for below leave some
    // slack.
    QTimer::singleShot(1500, [&] {
        auto* dialog = window.findChild<QProgressDialog*>();
        if (dialog == nullptr) {
            return;
        }
        label = dialog->labelText();
        shown = dialog->isVisible();
        dialog->findChild<QPushButton*>()->click();
    });
    const QString target = QString::fromStdString(fifo.native());
    const ExportResult result = GetParam().export_ == Picture::Csv ? window.ExportCsv(target)
                                : GetParam().export_ == Picture::Png
                                    ? window.ExportImage(target)
                                    : window.ExportWorkbook(target);
    if (reader >= 0) {
        ::close(reader);
    }
    EXPECT_EQ(result, ExportResult::Cancelled);
    EXPECT_GE(ticks, 20);
    EXPECT_EQ(label, "Waiting for " + target + " to be read...");
    EXPECT_TRUE(shown);
    // An export that renamed a finished file over the target would leave a regular file here.
    EXPECT_EQ(std::filesystem::symlink_status(fifo).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(Entries(), 2U);
}

INSTANTIATE_TEST_SUITE_P(
    WindowExport, FifoExport,
    ::testing::Values(FifoCase{"CsvNoOneReads", Reader::None, Picture::Csv},
                      FifoCase{"CsvReaderReadsNothing", Reader::ReadsNothing, Picture::Csv},
                      FifoCase{"PngNoOneReads", Reader::None, Picture::Png},
                      FifoCase{"WorkbookNoOneReads", Reader::None, Picture::Workbook}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
