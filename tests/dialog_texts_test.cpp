/*
 * Measures label and field texts in the open dialogs against the room they have, so that a longer
 * wording or narrower control fails here.
 */
#include "res/resource.h"
#include "support/dialog_screen.h"
#include "support/reader_test.h"
#include "ui/about_box.h"

#include <gtest/gtest.h>

namespace {

// A label is one line: what does not fit its width is cut off.
TEST(DialogTexts, EveryLabelOfTheAboutBoxShowsItsWholeText) {
    CAboutBox about;
    RunModal(about, [&] {
        for (const ShownText& label : Labels(about)) {
            EXPECT_LE(label.textWidth, label.roomWidth) << label.text;
        }
    });
}

class MainDialogTexts : public ReaderTest {};

TEST_F(MainDialogTexts, TheRecordingStateShowsItsWholeText) {
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_REC);
        // The text is asserted before its width, because a shorter text in the field would fit and
        // prove nothing about this one.
        const ShownText state = FieldRoom(dlg, IDC_REC_STATE);
        ASSERT_EQ(state.text, "Recording...");
        EXPECT_LE(state.textWidth, state.roomWidth);
        reader.Click(IDC_END);
    });
}

} // namespace
