// Draws an icon from its SVG sources into the files each platform wants,
// at build time, so that no picture of the icon is kept by hand.
//
//   tanabrilla_make_icons SOURCE.svg... hicolor DIR NAME  -> DIR/NxN/apps/NAME.png
//   tanabrilla_make_icons SOURCE.svg... ico FILE          -> Windows icon
//   tanabrilla_make_icons SOURCE.svg... icns FILE         -> macOS icon
//
// Several sources are drawings of one icon for different sizes (see
// icons::render).
#include "icon_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

constexpr int kHicolorSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kIcoSizes[] = {16, 24, 32, 48, 64, 256};

bool write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int fail(const QString &what) {
    std::fprintf(stderr, "tanabrilla_make_icons: %s\n", qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char *argv[]) {
    // Pictures without text draw into images with no screen and no GUI
    // application behind them.
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QStringList sources;
    while (!args.isEmpty() && args.first().endsWith(QLatin1String(".svg")))
        sources << args.takeFirst();
    if (sources.isEmpty() || args.size() < 2)
        return fail(QStringLiteral("usage: SOURCE.svg... hicolor DIR NAME | ico FILE | icns FILE"));
    const QString &kind = args[0], &target = args[1];
    for (const QString &source : sources)
        if (icons::render(source, 16).isNull())
            return fail(QStringLiteral("cannot read %1").arg(source));

    if (kind == QLatin1String("hicolor") && args.size() == 3) {
        for (int size : kHicolorSizes) {
            const QString dir = QStringLiteral("%1/%2x%2/apps").arg(target).arg(size);
            if (!QDir().mkpath(dir) ||
                !icons::render(sources, size).save(QStringLiteral("%1/%2.png").arg(dir, args[2])))
                return fail(QStringLiteral("cannot write into %1").arg(dir));
        }
        return 0;
    }
    if (kind == QLatin1String("ico")) {
        QList<QImage> images;
        for (int size : kIcoSizes)
            images << icons::render(sources, size);
        return write(target, icons::icoFile(images))
                   ? 0
                   : fail(QStringLiteral("cannot write ") + target);
    }
    if (kind == QLatin1String("icns"))
        return write(target, icons::icnsFile(sources))
                   ? 0
                   : fail(QStringLiteral("cannot write ") + target);
    return fail(QStringLiteral("unknown kind %1").arg(kind));
}
