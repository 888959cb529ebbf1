#pragma once

#include "framework/dialog.h"

// The small modal box behind the system menu's About entry.
class CAboutBox : public CDialog {
public:
    CAboutBox();
};
