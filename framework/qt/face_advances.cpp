/*
 * Adds up glyph advances straight from raw big-endian font table bytes, checking both table sizes
 * first so that the later reads stay in bounds.
 */
#include "framework/qt/face_advances.h"

#include <QtEndian>
#include <algorithm>

namespace {

constexpr qsizetype kMetricsCountOffset = 34;
// A 16-bit advance, which is read, then a 16-bit side bearing, which is skipped.
constexpr qsizetype kMetricsEntrySize = 4;

quint16 BigEndian16(const QByteArray& table, qsizetype offset) {
    return qFromBigEndian<quint16>(table.constData() + offset);
}

} // namespace

std::optional<long> FaceAdvanceUnits(const QByteArray& horizontalHeader,
                                     const QByteArray& horizontalMetrics,
                                     const QList<quint32>& glyphs) {
    if (horizontalHeader.size() < kMetricsCountOffset + 2) {
        return std::nullopt;
    }
    const quint16 entries = BigEndian16(horizontalHeader, kMetricsCountOffset);
    // A count of zero would make entries - 1U below wrap, leaving glyph indexes unclamped.
    if (entries == 0 || horizontalMetrics.size() < entries * kMetricsEntrySize) {
        return std::nullopt;
    }
    long units = 0;
    for (const quint32 glyph : glyphs) {
        if (glyph == 0) {
            return std::nullopt;
        }
        // With 3 entries, glyph 7 uses entry 2, at byte 8.
        const quint32 entry = std::min<quint32>(glyph, entries - 1U);
        units += BigEndian16(horizontalMetrics, static_cast<qsizetype>(entry) * kMetricsEntrySize);
    }
    return units;
}
