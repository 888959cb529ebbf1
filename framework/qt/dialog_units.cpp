/*
 * Derives dialog units from a font's measurements and converts template rectangles to pixels.
 */
#include "framework/qt/dialog_units.h"

#include <QFont>
#include <QFontMetrics>
#include <cmath>

namespace {
// Rounds to the nearest pixel, halves away from zero: 50 units at base 7 give 87.5, so 88.
int Scale(int value, int base, int divisor) {
    return static_cast<int>(std::lround(static_cast<double>(value) * base / divisor));
}
} // namespace

DialogUnits DialogUnits::ForFont(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabetWidth =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Rounds the halved average up: width 338 gives 13, then 14 / 2 = 7.
    return DialogUnits{(alphabetWidth / 26 + 1) / 2, metrics.height()};
}

CRect DialogUnits::Map(const CRect& units) const {
    return CRect{Scale(units.left, baseX, 4), Scale(units.top, baseY, 8),
                 Scale(units.right, baseX, 4), Scale(units.bottom, baseY, 8)};
}
