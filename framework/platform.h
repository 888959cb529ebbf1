#pragma once

// What each platform supplies to the framework's shared code, beside the dialog's
// own window (see CDialog): its on-screen boxes, its controls' texts and checks,
// the program's file name and its user interface's start. The rules around them
// are written once, in this folder.

#include "framework/win_types.h"

class CWnd;

// Shows the platform's own modal box, which keeps the owner's timers ticking
// while it is open, and returns the number of the button that closed it.
int ShowOnScreenMessageBox(HWND owner, const CString& text, const CString& caption, UINT type);

// A dialog item as an edit field or a check box; null where the platform can
// tell that it is not one.
HWND EditFieldOf(const CWnd& item);
HWND CheckBoxOf(const CWnd& item);

// The whole text of an edit field.
CString EditFieldText(HWND field);
// Shows the text, without setting again a text the field already shows, so that
// it does not flicker; like a window text, it ends at its first NUL byte.
void ShowEditFieldText(HWND field, const CString& text);
// Gives the field the focus with all of its text selected, to be typed over.
void FocusEditFieldText(HWND field);

bool IsBoxChecked(HWND box);
void SetBoxChecked(HWND box, bool checked);

// The running executable's file name without its directory and extension.
CString ProgramFileBaseName();

// Sets up the platform's user interface, runs `run` inside it and returns what
// it returns.
int RunInUserInterface(int argc, char** argv, int (*run)());
