#include "app/reader_app.h"
#include "framework/dialog.h"
#include "framework/message_box.h"
#include "measure/run_flags.h"
#include "platform/wall_clock.h"
#include "support/simulated_instrument.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}

namespace {

// A box that a test did not ask to record is a failure, never a hang on screen.
class UnexpectedBoxes final : public MessageBoxPresenter {
public:
    int Show(QWidget*, const CString& text, const CString&, UINT) override {
        ADD_FAILURE() << "unexpected message box: " << text;
        return IDOK;
    }
};

// Every test starts from a program just loaded, in an empty folder of its own
// and, where the simulated instrument is found, with an instrument just plugged
// in whose clock the test advances.
class FreshStart final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        ResetRunFlags();
        FixCurrentTimeForTesting(std::nullopt);
        CDialog::FailSetTimerForTesting(false);
        m_folder = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(m_folder->path());
        if (m_instrument.Loaded()) {
            m_instrument->Reset();
            m_instrument->Clock().UseManual(true);
        }
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        g_pDataFile.reset();
        QDir::setCurrent(QDir::tempPath());
        m_folder.reset();
    }

private:
    SimulatedInstrument m_instrument;
    std::unique_ptr<QTemporaryDir> m_folder;
};

} // namespace

int main(int argc, char** argv) {
    // Every test runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    CReaderApp readerApp;
    UnexpectedBoxes unexpectedBoxes;
    SetMessageBoxPresenter(&unexpectedBoxes);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
    return RUN_ALL_TESTS();
}
