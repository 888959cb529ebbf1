#include "framework/qt/dialog_units.h"

#include "framework/qt/face_advances.h"

#include <QFont>
#include <QFontMetrics>
#include <QRawFont>
#include <cmath>

namespace {

const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

int Scale(int value, int base, int divisor) {
    return static_cast<int>(std::lround(static_cast<double>(value) * base / divisor));
}

// The alphabet's width from the advances the face's own tables state: laying the
// text out would shape it and load each of its glyphs before the window can show.
// A face without those tables, or without the letters, is measured after all.
int AlphabetWidth(const QFont& font) {
    const QRawFont face = QRawFont::fromFont(font);
    const std::optional<long> units = FaceAdvanceUnits(
        face.fontTable("hhea"), face.fontTable("hmtx"), face.glyphIndexesForString(kAlphabet));
    if (units && face.unitsPerEm() > 0) {
        return static_cast<int>(std::lround(*units * face.pixelSize() / face.unitsPerEm()));
    }
    return QFontMetrics(font).horizontalAdvance(kAlphabet);
}

} // namespace

DialogUnits DialogUnits::ForFont(const QFont& font) {
    return DialogUnits{(AlphabetWidth(font) / 26 + 1) / 2, QFontMetrics(font).height()};
}

CRect DialogUnits::Map(const CRect& units) const {
    return CRect{Scale(units.left, baseX, 4), Scale(units.top, baseY, 8),
                 Scale(units.right, baseX, 4), Scale(units.bottom, baseY, 8)};
}
