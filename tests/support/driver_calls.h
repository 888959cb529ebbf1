/*
 * Helps tests check the dialog's driver wrappers against the list of entry points.
 * CallEveryWrapper makes the calls, and CalledEntryPoints reduces the resulting log to names that
 * can be compared with kEntryPointsInLookupOrder. A wrapper added or moved must take the same
 * place in both lists.
 */
#pragma once

#include "d2xx/entry_points.h"
#include "instrument/usb_description.h"
#include "ui/reader_dlg.h"

#include <algorithm>
#include <string>
#include <vector>

// Calls each of the dialog's 14 driver wrappers once, in the order the binding
// looks the entry points up, with harmless arguments.
inline std::vector<FT_STATUS> CallEveryWrapper(CReaderDlg& dlg) {
    char bytes[24] = "ab";
    FT_DWORD count = 0;
    FT_DWORD devices = 0;
    FT_DWORD rx = 0;
    FT_DWORD tx = 0;
    FT_DWORD events = 0;
    // A writable copy of the whole array, for a wrapper that takes the description by pointer.
    char description[sizeof kUsbDescription];
    std::copy_n(kUsbDescription, sizeof kUsbDescription, description);
    // A braced list is evaluated from left to right, so the calls happen in the order written and
    // each status stands at its wrapper's place.
    return {
        dlg.Write(bytes, 2, &count),
        dlg.Read(bytes, 4, &count),
        dlg.Open(0),
        dlg.OpenEx(description, FT_OPEN_BY_DESCRIPTION),
        dlg.ListDevices(&devices, nullptr, FT_LIST_NUMBER_ONLY),
        dlg.Close(),
        dlg.ResetDevice(),
        dlg.Purge(FT_PURGE_RX),
        dlg.SetTimeouts(500, 500),
        dlg.GetQueueStatus(&rx),
        dlg.SetFlowControl(FT_FLOW_XON_XOFF, 0x11, 0x13),
        dlg.SetBaudRate(9600),
        dlg.SetDataCharacteristics(FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE),
        dlg.GetStatus(&rx, &tx, &events),
    };
}

inline const std::vector<std::string> kEntryPointsInLookupOrder(kD2xxEntryPointNames.begin(),
                                                                kD2xxEntryPointNames.end());

// The entry points named in a call log, in call order.
inline std::vector<std::string> CalledEntryPoints(const std::string& callLog) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < callLog.size()) {
        const std::size_t end = callLog.find('\n', start);
        // On a last line without a newline, end is npos and the length is huge; substr cuts it to
        // what is left.
        const std::string line = callLog.substr(start, end - start);
        // "FT_Read(24)" becomes "FT_Read"; a line without a bracket is kept whole.
        names.push_back(line.substr(0, line.find('(')));
        start = end == std::string::npos ? callLog.size() : end + 1;
    }
    return names;
}
