#pragma once

#include <QImage>

// What an HICON points to here: an icon resource's images at the large and the
// small system size. Images, not pixmaps, so that a loaded icon outlives the GUI
// application safely.
struct Icon {
    QImage large;
    QImage small;
};
