#pragma once

#include <QLineF>
#include <QRectF>
#include <span>
#include <vector>

// The parts of the lines inside rect, ends on its edges count as inside; lines
// wholly outside are left out. For painters that do not clip, as the SVG
// generator does not, and to spare those that do the lines they would drop.
std::vector<QLineF> ClippedLines(std::span<const QLineF> lines, const QRectF& rect);
