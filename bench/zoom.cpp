// The stage window on a whiteboard: how long F11 takes to the complete
// full-screen frame, how long the title takes to give way to the play screen
// in full screen, and the resident memory of a full-screen run against a
// window of the designed size. Run by scripts/bench-zoom on a 3840 x 2160
// X server with a window manager; prints one table row per figure.
#include "app/form2.h"
#include "app/screens.h"
#include "app/startup.h"
#include "game/form1.h"
#include "music/player.h"
#include "toolkit/image.h"
#include "toolkit/stage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Notes the first paint, after it is armed, of a screen of the kind asked
// for at the size asked for, wherever that screen comes from.
class PaintWatch : public QObject {
public:
    std::function<bool(QObject *)> isTarget;
    QSize size;
    bool painted = false;

    PaintWatch() { qApp->installEventFilter(this); }

    template <class Screen> void arm(QSize at) {
        isTarget = [](QObject *watched) { return dynamic_cast<Screen *>(watched) != nullptr; };
        size = at;
        painted = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !painted && isTarget && isTarget(watched) &&
            static_cast<QWidget *>(watched)->size() == size)
            painted = true;
        return false;
    }
};

// Runs the event loop until the watched paint has happened and reached the
// window system, in milliseconds since `clock` started.
double untilPainted(PaintWatch &watch, const QElapsedTimer &clock) {
    while (!watch.painted && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents(); // the flush of the backing store
    return double(clock.nsecsElapsed()) / 1e6;
}

void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The floor: a bare window that fills itself with one colour, going full
// screen the same way.
double floorFullScreen() {
    struct Bare : QWidget {
        bool painted = false;
        void paintEvent(QPaintEvent *) override {
            QPainter(this).fillRect(rect(), Qt::darkGreen);
            painted = painted || size() == screen()->geometry().size();
        }
    } bare;
    bare.resize(792, 566);
    bare.show();
    if (!QTest::qWaitForWindowExposed(&bare)) return -1;
    settle(300);
    QElapsedTimer clock;
    clock.start();
    bare.showFullScreen();
    while (!bare.painted && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void clickTitle(app::Screens &screens) {
    app::Form2 *title = screens.form2();
    const QPoint designed(300, 230); // the title picture, where only its click area lies
    const QPoint at(int((designed.x() + 0.5) * title->zoom()),
                    int((designed.y() + 0.5) * title->zoom()));
    QTest::mouseClick(title->window()->windowHandle(), Qt::LeftButton, {},
                      title->mapTo(title->window(), at));
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    app::initialise();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    PaintWatch watch;
    music::Players players; // silent: no engine

    // Memory of a window of the designed size, after a tour of the screens.
    long normalKb = 0, fullKb = 0;
    {
        app::Screens screens(players);
        app::startUp(screens, {.scale = 1.0});
        if (!QTest::qWaitForWindowExposed(&screens.stage())) return 1;
        settle(300);
        clickTitle(screens);
        settle(300);
        screens.form1()->Image41->onClick();
        settle(300);
        normalKb = residentKb();
    }
    settle(200);

    std::vector<double> f11, floorF11, firstSwitch, laterSwitch;
    for (int run = 0; run < runs; ++run) {
        app::Screens screens(players);
        app::startUp(screens, {.scale = 1.0});
        tk::Stage &stage = screens.stage();
        if (!QTest::qWaitForWindowExposed(&stage)) return 1;
        settle(300);

        // F11 to the complete frame: the title screen painted at the size
        // that fills the display.
        const QSize display = stage.screen()->geometry().size();
        QElapsedTimer clock;
        watch.arm<app::Form2>(
            tk::rectFromTwips(0, 0, 11880, 8490, tk::fittingZoom({11880, 8490}, display)).size());
        clock.start();
        QTest::keyClick(stage.windowHandle(), Qt::Key_F11);
        f11.push_back(untilPainted(watch, clock));
        floorF11.push_back(floorFullScreen());
        settle(300);

        // Title clicked to play screen painted, full screen; then back and
        // again, when the play screen's pictures are drawn at that size.
        for (int time = 0; time < 2; ++time) {
            const QSize size = screens.form2()->size();
            watch.arm<game::Form1>(size);
            clock.restart();
            clickTitle(screens);
            (run == 0 && time == 0 ? firstSwitch : laterSwitch)
                .push_back(untilPainted(watch, clock));
            settle(200);
            if (time == 0) {
                screens.form1()->Image41->onClick(); // "INDIETRO"
                settle(300);
            }
        }
        if (run == runs - 1) {
            screens.form1()->Image41->onClick();
            settle(300);
            fullKb = residentKb();
        }
    }

    std::printf("| F11 to the complete full-screen frame, 3840 x 2160 (ms) | %.1f | %.1f | %.2fx | "
                "<= 100 ms | %s |\n",
                median(floorF11), median(f11), median(f11) / median(floorF11),
                median(f11) <= 100 ? "yes" : "NO");
    std::printf("| title clicked to play screen painted, full screen 3840 x 2160, first in the "
                "process (ms) | - | %.1f | - | <= 50 ms | %s |\n",
                median(firstSwitch), median(firstSwitch) <= 50 ? "yes" : "NO");
    std::printf("| title clicked to play screen painted, full screen 3840 x 2160, later ones (ms) "
                "| - | %.1f | - | <= 50 ms | %s |\n",
                median(laterSwitch), median(laterSwitch) <= 50 ? "yes" : "NO");
    std::printf("| resident memory after a tour of the screens: window 792 x 566 / full screen "
                "3840 x 2160 (MB) | - | %.1f / %.1f | - |  |  |\n",
                normalKb / 1024.0, fullKb / 1024.0);
    return 0;
}
