#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

// The sum of the advance widths a font face's own tables give the glyphs, in the
// face's units: its horizontal header ("hhea") says how many entries its metrics
// table ("hmtx") has, and glyphs past the last share that entry's advance. None
// when a table is missing or short, or a glyph is the face's missing-glyph box
// (index 0), whose width says nothing of the text.
std::optional<long> FaceAdvanceUnits(const QByteArray& horizontalHeader,
                                     const QByteArray& horizontalMetrics,
                                     const QList<quint32>& glyphs);
