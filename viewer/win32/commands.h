#pragma once

// The viewer's menu commands and child windows, by their numbers: the menu's,
// and what drives the window from outside.
enum ViewerCommand : int {
    kOpen = 100,
    kExportCsv,
    kExportVisibleCsv,
    kExportPng,
    kQuit,
    kFahrenheit,
    kOverlay,
    kDate,
    kResetZoom,
    kRecordingsList,
    kProblemsList,
    kCancelLoad,
    kCommandLine,
    kAbout,
};

// The field of the date of a recording in its dialog.
inline constexpr int kDateField = 101;
