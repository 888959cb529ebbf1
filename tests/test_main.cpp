#include "app/reader_app.h"
#include "framework/dialog.h"
#include "framework/message_box.h"
#include "measure/run_flags.h"
#include "platform/wall_clock.h"
#include "support/simulated_instrument.h"
#include "support/test_platform.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>

extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}

namespace {

// A box that a test did not ask to record is a failure, never a hang on screen.
class UnexpectedBoxes final : public MessageBoxPresenter {
public:
    int Show(HWND, const CString& text, const CString&, UINT) override {
        ADD_FAILURE() << "unexpected message box: " << text;
        return IDOK;
    }
};

// Every test starts from a program just loaded, in an empty folder of its own
// (where U_data.txt then lands) and, where the simulated instrument is found,
// with an instrument just plugged in whose clock the test advances.
class FreshStart final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        ResetRunFlags();
        FixCurrentTimeForTesting(std::nullopt);
        CDialog::FailSetTimerForTesting(false);
        m_folder = std::filesystem::temp_directory_path() /
                   ("reader_test_" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(m_folder);
        std::filesystem::current_path(m_folder);
        if (m_instrument.Loaded()) {
            m_instrument->Reset();
            m_instrument->Clock().UseManual(true);
        }
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        g_pDataFile.reset();
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    SimulatedInstrument m_instrument;
    std::filesystem::path m_folder;
};

} // namespace

int main(int argc, char** argv) {
    const TestPlatform platform(argc, argv);
    CReaderApp readerApp;
    UnexpectedBoxes unexpectedBoxes;
    SetMessageBoxPresenter(&unexpectedBoxes);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
    return RUN_ALL_TESTS();
}
