#pragma once

#include "framework/win_types.h"

class QFont;

// Dialog units of a font: a quarter of its average character width across, an
// eighth of its height down, so a template keeps its proportions in any font.
struct DialogUnits {
    int baseX = 8;
    int baseY = 16;

    static DialogUnits ForFont(const QFont& font);
    CRect Map(const CRect& units) const;
};
