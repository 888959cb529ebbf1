#pragma once

#include "framework/dialog_template.h"

#include <vector>

// The extended dialog template (DLGTEMPLATEEX and its DLGITEMTEMPLATEEX items) that
// the system's dialog manager builds a dialog from, written in memory from our
// template data. An unowned dialog gets a taskbar button of its own.
std::vector<WORD> WriteDialogTemplate(const DialogTemplate& dialogTemplate, bool unowned);
