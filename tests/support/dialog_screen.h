#pragma once

// What a user sees of a running dialog and does to it, the same on both
// platforms: each platform's fixture (support/qt, support/win32) answers through
// its own controls, so that one test checks the reader on both.

#include "framework/dialog.h"

#include <functional>
#include <string>
#include <vector>

// Runs the dialog modally and calls whileOpen once its loop runs, the dialog
// shown. A dialog that whileOpen left open is cancelled, so a failed expectation
// cannot hang a test.
INT_PTR RunModal(CDialog& dialog, const std::function<void()>& whileOpen);

// Lets the dialog's loop take what is waiting, as it would between two events.
void ProcessPendingEvents();

inline HWND ControlWindow(const CDialog& dialog, int id) {
    return dialog.GetDlgItem(id)->GetSafeHwnd();
}

// A control's text, one byte a character.
std::string ControlText(const CDialog& dialog, int id);
// Replaces a field's text, as typed.
void TypeText(const CDialog& dialog, int id, const std::string& text);
// The part of a field's text that is selected.
std::string SelectedText(const CDialog& dialog, int id);
bool ReadOnly(const CDialog& dialog, int id);
bool Enabled(const CDialog& dialog, int id);
bool Checked(const CDialog& dialog, int id);
void Check(const CDialog& dialog, int id, bool checked);
// A disabled button takes no click, as on screen.
void ClickButton(const CDialog& dialog, int id);

std::string WindowTitle(const CDialog& dialog);
bool Shown(const CDialog& dialog);
HWND FocusedWindow(const CDialog& dialog);
void Focus(const CDialog& dialog, int id);

enum class Key { Return, KeypadEnter, Escape, AltF4 };
// Presses a key on the focused control, through the dialog's own keyboard handling.
void PressKey(const CDialog& dialog, Key key);
// Closes the dialog from its title bar.
void CloseFromTitleBar(const CDialog& dialog);

// Where the dialog's controls stand in its client area, in the order the
// template lists them.
std::vector<CRect> ControlPlaces(const CDialog& dialog);
// The control the focus moves to from `from` on Tab.
HWND NextInTabOrder(const CDialog& dialog, HWND from);

// The dialog's window menu, top to bottom.
struct MenuEntry {
    bool separator = false;
    UINT_PTR id = 0;
    std::string text;
};
std::vector<MenuEntry> WindowMenu(CDialog& dialog);

// A label or field and the width of its text in the control's own font, beside
// the width it has to show text in.
struct ShownText {
    std::string text;
    int textWidth = 0;
    int roomWidth = 0;
};
// Every label of the dialog that shows a text.
std::vector<ShownText> Labels(const CDialog& dialog);
ShownText FieldRoom(const CDialog& dialog, int id);
