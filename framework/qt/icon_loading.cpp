/*
 * Decodes icon resources from rows of palette characters into images, once per id, and hands out
 * pointers to the cached results.
 */
#include "framework/qt/icon_images.h"
#include "framework/resource_module.h"

#include <QColor>
#include <map>

namespace {

QRgb PixelColour(char pixel) {
    const std::optional<std::size_t> index = PaletteIndex(pixel);
    // A character outside the palette becomes a transparent pixel.
    return index ? kSystemPalette[*index] : qRgba(0, 0, 0, 0);
}

QImage DecodeImage(const IconImage& image) {
    QImage decoded(image.size, image.size, QImage::Format_ARGB32);
    decoded.fill(Qt::transparent);
    // Missing rows and short rows keep the transparent fill.
    for (int y = 0; y < image.size && y < static_cast<int>(image.rows.size()); ++y) {
        const char* row = image.rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < image.size && row[x] != '\0'; ++x) {
            decoded.setPixel(x, y, PixelColour(row[x]));
        }
    }
    return decoded;
}

} // namespace

HICON AfxLoadIcon(UINT id) {
    // Map entries do not move when others are added, so returned handles stay valid as more icons
    // load. Ids that are not found are not cached.
    static std::map<UINT, Icon> loaded;
    if (const auto it = loaded.find(id); it != loaded.end()) {
        return &it->second;
    }
    const IconResource* found = AfxFindIconResource(id);
    if (found == nullptr) {
        return nullptr;
    }
    const auto [it, inserted] =
        loaded.emplace(id, Icon{DecodeImage(found->large), DecodeImage(found->small)});
    return &it->second;
}
