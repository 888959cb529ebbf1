#pragma once

#include "support/dialog_screen.h"
#include "support/recorded_boxes.h"
#include "support/running_reader.h"

#include <functional>
#include <gtest/gtest.h>

// A test of the main dialog with the simulated instrument, its message boxes
// recorded.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DRIVER(sim); }

    // Runs the main dialog, hands the steps a user of it, and returns how the
    // dialog ended.
    INT_PTR Run(const std::function<void(const ReaderUser&)>& steps) {
        return RunModal(dlg, [&] { steps(ReaderUser(dlg, sim)); });
    }

    const SimulatedInstrument sim;
    RecordedBoxes boxes;
    CReaderDlg dlg;
};
