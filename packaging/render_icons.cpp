// Draws the desktop's icon files from the program's own icon resource, so the
// menu shows exactly the picture the dialog carries:
//   render_icons FOLDER NAME SIZE...
// writes FOLDER/SIZExSIZE/apps/NAME.png for every SIZE and
// FOLDER/scalable/apps/NAME.svg.

#include "framework/qt/icon_images.h"
#include "framework/resource_module.h"
#include "res/reader_resources.h"
#include "res/resource.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <cstdio>

namespace {

// The larger of the two images when its size divides the wanted one, so that
// every source pixel becomes a whole square; otherwise the one that does.
const QImage& SourceFor(const Icon& icon, int size) {
    if (size % icon.large.width() == 0 || size % icon.small.width() != 0) {
        return icon.large;
    }
    return icon.small;
}

bool WritePng(const Icon& icon, int size, const QString& path) {
    const QImage scaled =
        SourceFor(icon, size).scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return scaled.save(path, "PNG");
}

// One rectangle per run of equal pixels in a row; transparent pixels draw nothing.
bool WriteSvg(const QImage& image, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    QTextStream out(&file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << image.width() << "\" height=\""
        << image.height() << "\" viewBox=\"0 0 " << image.width() << ' ' << image.height()
        << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < image.height(); ++y) {
        int x = 0;
        while (x < image.width()) {
            const QRgb colour = image.pixel(x, y);
            int end = x + 1;
            while (end < image.width() && image.pixel(end, y) == colour) {
                ++end;
            }
            if (qAlpha(colour) != 0) {
                out << "  <rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
                    << "\" height=\"1\" fill=\"" << QColor(colour).name() << "\"/>\n";
            }
            x = end;
        }
    }
    out << "</svg>\n";
    out.flush();
    return out.status() == QTextStream::Ok && file.error() == QFile::NoError;
}

bool MakeFolder(const QString& path) {
    return QDir().mkpath(path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FOLDER NAME SIZE...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);

    AfxSetResourceModule(&ReaderResources());
    const Icon* icon = AfxLoadIcon(IDI_MAIN);
    if (icon == nullptr) {
        std::fprintf(stderr, "render_icons: the program carries no main icon\n");
        return 1;
    }

    for (int i = 3; i < argc; ++i) {
        bool isNumber = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&isNumber);
        if (!isNumber || size <= 0) {
            std::fprintf(stderr, "render_icons: %s is not a size in pixels\n", argv[i]);
            return 2;
        }
        const QString sizeFolder = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        if (!MakeFolder(sizeFolder) || !WritePng(*icon, size, sizeFolder + '/' + name + ".png")) {
            std::fprintf(stderr, "render_icons: cannot write the %d px icon under %s\n", size,
                         qPrintable(folder));
            return 1;
        }
    }
    const QString scalableFolder = folder + "/scalable/apps";
    if (!MakeFolder(scalableFolder) ||
        !WriteSvg(icon->large, scalableFolder + '/' + name + ".svg")) {
        std::fprintf(stderr, "render_icons: cannot write the scalable icon under %s\n",
                     qPrintable(folder));
        return 1;
    }
    return 0;
}
