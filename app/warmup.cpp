// From the first line of main() to the first frame, and just after it.
//
// 1. main() reads the command line before there is a display, then makes the
//    application object and the Program.
// 2. The Program makes the sound engine, which loads nothing yet: loading
//    FluidSynth and a SoundFont while the window is built would hold the
//    window up.
// 3. initialise() calls beforeTheWindow() with the Program's pictures
//    service (ui/assets/pictures.h), which the screens then draw from: its
//    workers begin on the title screen's pictures at the usual zoom, from
//    the pictures kept by the last start of this build where there are any,
//    else from those the package brings, while this thread registers the
//    resources and loads the bundled fonts.
// 4. startUp() calls aroundTheFirstFrame() and then opens the window. The
//    stage tells the zoom it opens at (drawAhead(): nothing new if it is the
//    usual one), the title screen is built and painted; its paint takes each
//    picture from the workers, or draws it itself if no worker has yet.
// 5. The stage reports the first frame once the X server has drawn it (or
//    the window never shows within kLongestWaitForTheFirstFrame): the
//    other screens' pictures are drawn and every picture drawn is kept for
//    the next start, the synthesizer loads and the title tune begins, and
//    the window gets its icon.
//
// Until step 5 no more threads run than the machine has cores: on one slow
// core every thread started early only takes time from the frame.
#include "app/warmup.h"

#include "app/version.h"
#include "music/engine.h"
#include "toolkit/stage.h"
#include "ui/assets/catalogue.h"
#include "ui/assets/digest.h"
#include "ui/assets/icon.h"
#include "ui/assets/pictures.h"
#include "ui/layout.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace app::warmup {

namespace {

constexpr std::chrono::milliseconds kLongestWaitForTheFirstFrame{500};

// Every picture as the screens show it at `zoom`, the title screen's, which
// the first frame needs, first.
void drawAhead(assets::Pictures &pictures, double zoom) {
    const std::size_t title = ui::picturesShown(ui::form2Layout(), zoom).size();
    pictures.drawAheadAt(zoom, picturesShownAt(zoom), title);
}

// Where the package puts its pictures, from the program's own folder.
QString shippedPictures() {
#if defined(TANABRILLA_SHIPPED_PICTURES)
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') +
           QStringLiteral(TANABRILLA_SHIPPED_PICTURES);
#else
    return {};
#endif
}

void afterTheFirstFrame(music::Engine *engine, assets::Pictures &pictures) {
    pictures.frameIsOut();
    if (engine) engine->beginLoading();
    // Drawn in four sizes, which the first frame can do without.
    QApplication::setWindowIcon(assets::programIcon());
}

} // namespace

QByteArray picturesBuild() {
    // Pictures kept by another version, by a Qt that draws otherwise, or
    // drawn from other art are not this build's.
    return QByteArray(kVersion) + '/' + qVersion() + '/' + assets::kDrawingsDigest;
}

std::vector<assets::ShownPicture> picturesShownAt(double zoom) {
    std::vector<assets::ShownPicture> shown = ui::picturesShown(ui::form2Layout(), zoom);
    for (const ui::ScreenLayout *later :
         {&ui::form1Layout(), &ui::form3Layout(), &ui::form4Layout()}) {
        const auto more = ui::picturesShown(*later, zoom);
        shown.insert(shown.end(), more.begin(), more.end());
    }
    return shown;
}

void beforeTheWindow(assets::Pictures &pictures) {
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    // Lets the desktop match the running windows to the installed menu entry
    // and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty()) pictures.keepPicturesIn(cache + QStringLiteral("/pictures"), picturesBuild());
    pictures.readShippedPicturesFrom(shippedPictures(), picturesBuild());
    // First, so that the workers draw while this thread loads the fonts; at
    // the usual zoom, before the window knows its own: most windows open at
    // it.
    drawAhead(pictures, 1.0);
    pictures.setUp();
}

void aroundTheFirstFrame(tk::Stage &stage, music::Engine *engine, assets::Pictures &pictures) {
    stage.onZoom = [&pictures](double zoom) { drawAhead(pictures, zoom); };
    // F11's frame first; the rest of the new zoom's pictures after it.
    stage.onZoomFramed = [&pictures](double) { pictures.frameIsOut(); };
    // A window that never gets drawn (opened on a desktop out of sight) gets
    // it all the same.
    const auto once = [done = std::make_shared<bool>(false), engine, &pictures] {
        if (!std::exchange(*done, true)) afterTheFirstFrame(engine, pictures);
    };
    stage.onFirstFrame = once;
    QTimer::singleShot(kLongestWaitForTheFirstFrame, &stage, once);
}

} // namespace app::warmup
