// Draws the pictures of the usual zoom into a folder, as the game keeps
// them, for the package to bring: a profile wiped at every logout then
// starts as fast as one that keeps its pictures.
//   tanabrilla_ship_pictures FOLDER
#include "app/warmup.h"
#include "ui/assets/pictures.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tanabrilla_ship_pictures FOLDER\n");
        return 2;
    }
    // Drawn off screen, at one device pixel to the pixel, as the game draws
    // them on an ordinary display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_SCALE_FACTOR");
    QGuiApplication application(argc, argv);
    assets::Pictures pictures;
    pictures.setUp();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir(folder).removeRecursively();
    pictures.keepPicturesIn(folder, app::warmup::picturesBuild());
    const int kept = pictures.keepEveryPicture(1.0, app::warmup::picturesShownAt(1.0));
    std::printf("%d pictures in %s\n", kept, argv[1]);
    return kept > 0 ? 0 : 1;
}
