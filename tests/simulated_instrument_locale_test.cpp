/*
 * Runs the reader against the simulated instrument while the process uses a comma as decimal
 * point, and checks that the resistance still arrives with a point. The locale belongs to the
 * whole process, so the fixture saves it on construction and puts it back after the test.
 */
#include "support/modal.h"
#include "support/running_reader.h"

#include <QRegularExpression>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace {

// The process in a locale whose decimal point is a comma, as a German desktop
// session puts it.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
            << "the locale de_DE.UTF-8 is not installed; scripts/test installs it";
    }
    void TearDown() override { std::setlocale(LC_ALL, m_previous.c_str()); }

    const SimulatedInstrument sim;
    CReaderDlg dlg;

private:
    // Copied into a string because a later setlocale call may overwrite the text it returned. It
    // is initialised before SetUp changes the locale.
    const std::string m_previous = std::setlocale(LC_ALL, nullptr);
};

TEST_F(CommaLocale, TheSimulatedInstrumentStillAnswersWithADecimalPoint) {
    RunModal(dlg, [&] {
        const ReaderUser reader(dlg, sim);
        reader.Start();
        reader.Tick();
        // Blanks, digits, a point, three decimals and one blank: "1091.347 " matches, "1091,347 "
        // does not.
        const QRegularExpression ohmsField("^ *\\d+\\.\\d{3} $");
        EXPECT_TRUE(ohmsField.match(QString::fromStdString(reader.Text(IDC_RESISTANCE))).hasMatch())
            << reader.Text(IDC_RESISTANCE);
    });
}

} // namespace
