// Build step: renders one of the result page's SVG icons to a PNG of SIZE pixels.
//   pageicon IN.svg OUT.png SIZE
// The page shows them as bitmaps: the engine makes a whole document for every SVG image
// and draws it again on every fill, where a decoded PNG is drawn from its cache.

#include <cstdio>

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int size = args.size() == 4 ? args.at(3).toInt() : 0;
    if (size <= 0) {
        std::fprintf(stderr, "usage: pageicon IN.svg OUT.png SIZE\n");
        return 2;
    }
    QImageReader reader(args.at(1), "svg");
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "pageicon: %s: %s\n", qPrintable(args.at(1)), qPrintable(reader.errorString()));
        return 1;
    }
    if (!image.save(args.at(2), "PNG")) {
        std::fprintf(stderr, "pageicon: cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    return 0;
}
