/*
 * Supplies the reader's two dialogs, built anew on each call.
 */
#pragma once

#include "framework/dialog_template.h"

DialogTemplate MainDialogTemplate();
DialogTemplate AboutDialogTemplate();
