// Draws the desktop's icon files of a program whose icon is an SVG drawing:
//   render_svg_icon SOURCE FOLDER NAME SIZE...
// writes FOLDER/SIZExSIZE/apps/NAME.png for every SIZE and copies SOURCE to
// FOLDER/scalable/apps/NAME.svg.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Returns 2 for bad arguments and 1 when the drawing or a file fails. Sizes are checked one by one
// as they are drawn, so PNGs written before a bad size stay on disk.
int main(int argc, char** argv) {
    // Five counts the program's own name, so at least one SIZE is required.
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SOURCE FOLDER NAME SIZE...\n", argv[0]);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    QSvgRenderer drawing(source);
    if (!drawing.isValid()) {
        std::fprintf(stderr, "render_svg_icon: %s is no SVG drawing\n", argv[1]);
        return 1;
    }
    for (int i = 4; i < argc; ++i) {
        bool isNumber = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&isNumber);
        if (!isNumber || size <= 0) {
            std::fprintf(stderr, "render_svg_icon: %s is not a size in pixels\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels; without this, areas the drawing leaves bare
        // would show garbage.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing.render(&painter);
        // Painting must end before the image is saved below.
        painter.end();
        // One arg call fills both %2 places: 48 gives FOLDER/48x48/apps.
        const QString sizeFolder = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        if (!QDir().mkpath(sizeFolder) || !image.save(sizeFolder + '/' + name + ".png", "PNG")) {
            std::fprintf(stderr, "render_svg_icon: cannot write the %d px icon under %s\n", size,
                         qPrintable(folder));
            return 1;
        }
    }
    const QString scalable = folder + "/scalable/apps/" + name + ".svg";
    // QFile::copy never overwrites, so an icon from an earlier run has to go first. The result is
    // ignored because a missing file is the normal case on a first run.
    QFile::remove(scalable);
    if (!QDir().mkpath(folder + "/scalable/apps") || !QFile::copy(source, scalable)) {
        std::fprintf(stderr, "render_svg_icon: cannot write %s\n", qPrintable(scalable));
        return 1;
    }
    return 0;
}
