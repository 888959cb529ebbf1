#include "support/data_file.h"
#include "support/file_size_limit.h"
#include "support/reader_test.h"
#include "support/recorded_boxes.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

// Only here can a test fill the disk under the data file: the Windows program
// takes no device for its file, and Wine does not hold its writes to a file's
// locks.

namespace {

class DataLogOnAFullDisk : public ReaderTest {
protected:
    const FileSizeLimit full{0};
};

TEST_F(DataLogOnAFullDisk, AFailedWriteIsReportedOncePerRecordingAndTheRecordingGoesOn) {
    Run([&](const ReaderUser& reader) {
        boxes.whileOpen = [&](const ShownBox& box) {
            EXPECT_EQ(box.owner, dlg.GetSafeHwnd());
            EXPECT_FALSE(reader.Enabled(IDC_REC));
            EXPECT_TRUE(reader.Enabled(IDC_END));
            EXPECT_EQ(reader.Text(IDC_REC_STATE), "Recording...");
        };
        reader.Start();
        reader.Click(IDC_REC);
        EXPECT_EQ(boxes.shown.size(), 1U);
        reader.Ticks(2);
        reader.Click(IDC_END);
        EXPECT_EQ(boxes.shown.size(), 1U);
        boxes.whileOpen = nullptr;
        reader.Click(IDC_REC);
        EXPECT_EQ(dlg.m_bRecording, 88);
    });
    const CString message = DataFileBox(kCannotWrite, std::strerror(EFBIG));
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{message, message}));
}

} // namespace
