#pragma once

#include <QImage>

// An icon resource as loaded: its image at the large and at the small system size.
// Images, not pixmaps, so that a loaded icon outlives the GUI application safely.
struct Icon {
    QImage large;
    QImage small;
};

using HICON = const Icon*;
using HCURSOR = const Icon*;

constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;

int GetSystemMetrics(int index);
