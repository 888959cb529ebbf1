#pragma once

#include "viewer/plot_data.h"
#include "viewer/plot_frame.h"

#include <windows.h>

// Paints a plot's frame with GDI into bounds, in the font selected into the
// device context: each pixel column of a recording shows the least and the
// greatest value of its readings, from the min/max levels, and a line joins it
// to the next.
void PaintPlot(HDC dc, const PixelRect& bounds, const PlotData& data, const PlotRange& range);

// How wide the device context's font writes a text.
TextWidth WidthIn(HDC dc);
