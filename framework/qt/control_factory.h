#pragma once

#include "framework/dialog_template.h"

class QWidget;

// The Qt widget that shows one control of a template, styled as the template says
// and parented to the dialog window. Geometry is the caller's.
QWidget* CreateControl(const ControlTemplate& control, QWidget* parent);
