#include "framework/qt/icon_images.h"
#include "framework/resource_module.h"

#include <QColor>
#include <array>
#include <map>

namespace {

// The 16-colour system palette, in its usual index order.
constexpr std::array<QRgb, 16> kSystemPalette = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

QRgb PixelColour(char index) {
    if (index >= '0' && index <= '9') {
        return kSystemPalette[static_cast<std::size_t>(index - '0')];
    }
    if (index >= 'A' && index <= 'F') {
        return kSystemPalette[static_cast<std::size_t>(index - 'A' + 10)];
    }
    return qRgba(0, 0, 0, 0);
}

QImage DecodeImage(const IconImage& image) {
    QImage decoded(image.size, image.size, QImage::Format_ARGB32);
    decoded.fill(Qt::transparent);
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
