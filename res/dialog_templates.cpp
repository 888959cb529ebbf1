/*
 * Lays out the main and the About dialog as constant tables of controls and hands each out as a
 * DialogTemplate with its caption, size and font. Small constexpr helpers fill in the fields one
 * kind of control needs; what they leave out keeps the default of ControlTemplate. The tables last
 * for the whole run, so a template that merely refers to them stays valid.
 */
#include "res/dialog_templates.h"

#include "res/resource.h"

#include <array>

namespace {

using namespace ControlStyle;

// For fields that show a value: they can be reached with Tab but not typed in.
constexpr unsigned kValueField = Border | TabStop | ReadOnly;

constexpr ControlTemplate PushButton(int id, const char* text, int x, int y, int cx, int cy) {
    return {.kind = ControlKind::PushButton,
            .id = id,
            .text = text,
            .x = x,
            .y = y,
            .cx = cx,
            .cy = cy,
            .style = TabStop};
}

// Labels sharing IDC_STATIC cannot be told apart by number, so one that must be addressed by
// itself needs its own id, as the three around the recording interval have.
constexpr ControlTemplate Label(const char* text, int x, int y, int cx, int cy,
                                int id = IDC_STATIC) {
    return {.kind = ControlKind::Label, .id = id, .text = text, .x = x, .y = y, .cx = cx, .cy = cy};
}

// An edit field has no caption, and the label drawn beside it is a separate control, so the name
// for assistive tools has to be given here.
constexpr ControlTemplate Edit(int id, int x, int y, int cx, int cy, unsigned style,
                               const char* accessibleName) {
    return {.kind = ControlKind::Edit,
            .id = id,
            .x = x,
            .y = y,
            .cx = cx,
            .cy = cy,
            .style = style,
            .accessibleName = accessibleName};
}

constexpr ControlTemplate GroupBox(int id, const char* text, int x, int y, int cx, int cy) {
    return {.kind = ControlKind::GroupBox,
            .id = id,
            .text = text,
            .x = x,
            .y = y,
            .cx = cx,
            .cy = cy,
            .style = CenterText};
}

// In Windows dialogs the order of the controls is also the Tab order: here Start, the three value
// fields, Exit, Device Status, Stop and so on, whatever their places on screen. Moving an entry
// can therefore change how the keyboard walks the dialog. The array takes its length from the
// list, so adding an entry needs no count changed.
constexpr std::array kMainControls = {
    PushButton(IDC_START, "Start", 15, 47, 28, 14),
    Edit(IDC_TEMP_C, 100, 50, 44, 12, kValueField, "Temperature C"),
    Edit(IDC_TEMP_F, 100, 74, 43, 12, kValueField, "Temperature F"),
    Edit(IDC_RESISTANCE, 100, 97, 43, 12, kValueField, "Resistance Ohm"),
    PushButton(IDC_EXIT, "Exit", 15, 96, 28, 13),
    Edit(IDC_DEVICE_STATUS, 54, 15, 79, 13, kValueField, "Device Status"),
    Label("Temperature", 57, 51, 41, 11),
    Label("Temperature", 58, 74, 42, 10),
    Label("Resistance", 58, 99, 35, 10),
    Label("C", 149, 51, 8, 9),
    Label("F", 149, 75, 8, 10),
    Label("Ohm", 145, 98, 15, 10),
    PushButton(IDC_STOP, "Stop", 15, 73, 28, 14),
    Label("Device Status", 7, 15, 45, 11),
    ControlTemplate{.kind = ControlKind::CheckBox,
                    .id = IDC_HEARTBEAT,
                    .x = 140,
                    .y = 18,
                    .cx = 8,
                    .cy = 8,
                    .style = TabStop,
                    .accessibleName = "Heartbeat"},
    GroupBox(IDC_RESULT_GROUP, "Measurement Result", 52, 35, 110, 81),
    Edit(IDC_REC_STATE, 171, 47, 40, 12, TabStop | ReadOnly, "Recording state"),
    PushButton(IDC_REC, "REC", 184, 83, 26, 14),
    PushButton(IDC_END, "END", 184, 100, 26, 14),
    GroupBox(IDC_STATIC, "Data Saving", 165, 35, 61, 81),
    Edit(IDC_INTERVAL, 186, 59, 22, 12, Border | TabStop | CenterText, "Every Sec"),
    Label("Every", 168, 61, 18, 8, IDC_EVERY_LABEL),
    Label("Sec", 207, 61, 13, 8, IDC_SEC_LABEL),
    Label("To: U_data.txt", 171, 73, 49, 8, IDC_TARGET_LABEL),
};

// The icon label refers to its picture by number, so IDI_MAIN must be the number of an icon the
// program carries.
constexpr std::array kAboutControls = {
    ControlTemplate{
        .kind = ControlKind::IconLabel, .x = 11, .y = 17, .cx = 20, .cy = 20, .iconId = IDI_MAIN},
    Label("TeskVarnol_USB_reader V2019", 40, 10, 119, 8),
    Label("Copyright (C) Tesk Varnol. GPL 3 or later.", 40, 25, 188, 8),
    ControlTemplate{.kind = ControlKind::DefPushButton,
                    .id = IDOK,
                    .text = "OK",
                    .x = 178,
                    .y = 7,
                    .cx = 50,
                    .cy = 14,
                    .style = TabStop},
};

} // namespace

// The size has to hold the outermost control: the Data Saving box ends at 165 + 61 = 226 across
// and 35 + 81 = 116 down, inside 233 by 124.
DialogTemplate MainDialogTemplate() {
    return {.id = IDD_MAIN,
            .caption = "TeskVarnol_USB_reader",
            .cx = 233,
            .cy = 124,
            .fontFace = "MS Sans Serif",
            .pointSize = 14,
            .controls = kMainControls};
}

DialogTemplate AboutDialogTemplate() {
    return {.id = IDD_ABOUT,
            .caption = "About TeskVarnol_USB_reader",
            .cx = 235,
            .cy = 55,
            .fontFace = "MS Sans Serif",
            .pointSize = 8,
            .controls = kAboutControls};
}
