#include "viewer/line_clipping.h"

#include <optional>

namespace {

// Liang and Barsky's clipping: the line's parameter range inside each pair of
// edges in turn.
std::optional<QLineF> Clipped(const QLineF& line, const QRectF& rect) {
    const double dx = line.dx();
    const double dy = line.dy();
    double enter = 0;
    double leave = 1;
    // Each edge as p * t <= q for the points inside.
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {line.x1() - rect.left(), rect.right() - line.x1(), line.y1() - rect.top(),
                        rect.bottom() - line.y1()};
    for (int edge = 0; edge < 4; ++edge) {
        if (p[edge] == 0) {
            if (q[edge] < 0) {
                return std::nullopt;
            }
            continue;
        }
        const double t = q[edge] / p[edge];
        if (p[edge] < 0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
        if (enter > leave) {
            return std::nullopt;
        }
    }
    return QLineF(line.pointAt(enter), line.pointAt(leave));
}

} // namespace

std::vector<QLineF> ClippedLines(std::span<const QLineF> lines, const QRectF& rect) {
    std::vector<QLineF> inside;
    inside.reserve(lines.size());
    for (const QLineF& line : lines) {
        if (const std::optional<QLineF> part = Clipped(line, rect)) {
            inside.push_back(*part);
        }
    }
    return inside;
}
