// The stage window on a whiteboard: how long F11 takes to the complete
// full-screen frame, how long the title takes to give way to the play screen
// in full screen, and the resident memory of a full-screen run after a tour
// of the four screens against the full-screen floor and a window of the
// designed size. Run by scripts/bench-zoom on a 3840 x 2160 X server with a
// window manager; prints one table row per figure.
//
//   tanabrilla_bench_zoom [RUNS]
//   tanabrilla_bench_zoom tour [fullscreen]   one fresh process's tour;
//                                             prints rss_kb=
#include "measure.h"

#include "app/form2.h"
#include "app/form3.h"
#include "app/form4.h"
#include "app/screens.h"
#include "app/startup.h"
#include "game/form1.h"
#include "music/player.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/pushbutton.h"
#include "toolkit/stage.h"
#include "ui/assets/pictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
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

// The floor: a bare window that paints the field photo stretched over
// itself, going full screen the same way.
double floorFullScreen() {
    struct Bare : QWidget {
        bool painted = false;
        QPixmap photo{QStringLiteral(":/assets/sfondoCampo.jpg")};
        void paintEvent(QPaintEvent *) override {
            QPainter(this).drawPixmap(rect(), photo);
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

// Title, instructions, play screen, back to the title, the info screen and
// back: every screen shown once, in a window of the designed size or full
// screen; then the process's resident memory.
int tour(bool fullScreen, assets::Pictures &pictures) {
    music::Players players; // silent: no engine
    app::Screens screens(players, pictures);
    app::startUp(screens, {.fullScreen = fullScreen, .scale = 1.0});
    if (!QTest::qWaitForWindowExposed(&screens.stage())) return 1;
    settle(500);
    screens.form2()->Image9->onClick();
    settle(300);
    screens.form3()->Command2->onClick();
    settle(300);
    screens.form1()->Image41->onClick();
    settle(300);
    screens.form2()->Command1->onClick();
    settle(300);
    screens.form4()->Label1->onClick();
    settle(500);
    std::printf("rss_kb=%ld\n", bench::residentKb());
    return 0;
}

// The resident memory a program reports, run as a process of its own.
long reportedKb(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    long kb = -1;
    while (process.waitForReadyRead(20000) || process.canReadLine()) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("rss_kb=")) kb = line.mid(7).toLong();
        }
        if (kb >= 0) break;
    }
    process.kill();
    process.waitForFinished();
    return kb;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    assets::Pictures pictures;
    app::initialise(pictures);
    if (argc > 1 && qstrcmp(argv[1], "tour") == 0)
        return tour(argc > 2 && qstrcmp(argv[2], "fullscreen") == 0, pictures);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    PaintWatch watch;

    // Memory after a tour of the four screens, each a fresh process: the
    // game full screen and in a window of the designed size, and the floor
    // full screen. Medians of three.
    const QString self = QCoreApplication::applicationFilePath();
    const QString floorProgram = QCoreApplication::applicationDirPath() +
                                 QStringLiteral("/tanabrilla_bench_floor");
    std::vector<double> normalMiB, fullMiB, floorMiB;
    for (int i = 0; i < 3; ++i) {
        floorMiB.push_back(reportedKb(floorProgram, {QStringLiteral("fullscreen")}) / 1024.0);
        fullMiB.push_back(
            reportedKb(self, {QStringLiteral("tour"), QStringLiteral("fullscreen")}) / 1024.0);
        normalMiB.push_back(reportedKb(self, {QStringLiteral("tour")}) / 1024.0);
    }

    std::vector<double> f11, floorF11, firstSwitch, laterSwitch;
    music::Players players; // silent: no engine
    for (int run = 0; run < runs; ++run) {
        app::Screens screens(players, pictures);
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
                // QtTest's clicks carry a clock of its own, a few
                // milliseconds a click: a second click on the same spot
                // would look to the title like a child's slow double click.
                QTest::lastMouseTimestamp += 1000;
            }
        }
    }

    const double f11Ratio = median(f11) / median(floorF11);
    std::printf("| F11 to the complete full-screen frame, 3840 x 2160 (ms) | %.1f | %.1f | %.2fx | "
                "ratio <= 1.25 | %s |\n",
                median(floorF11), median(f11), f11Ratio, f11Ratio <= 1.25 ? "yes" : "NO");
    std::printf("| title clicked to play screen painted, full screen 3840 x 2160, first in the "
                "process (ms) | - | %.1f | - | <= 50 ms | %s |\n",
                median(firstSwitch), median(firstSwitch) <= 50 ? "yes" : "NO");
    std::printf("| title clicked to play screen painted, full screen 3840 x 2160, later ones (ms) "
                "| - | %.1f | - | <= 50 ms | %s |\n",
                median(laterSwitch), median(laterSwitch) <= 50 ? "yes" : "NO");
    const double floorFull = median(floorMiB), full = median(fullMiB);
    std::printf("| resident memory after a tour of the four screens, full screen 3840 x 2160 (MiB; "
                "floor: full-screen window painting the photo) | %.1f | %.1f (+%.1f) | %.2fx | "
                "<= floor + 30 | %s |\n",
                floorFull, full, full - floorFull, full / floorFull,
                full - floorFull <= 30 ? "yes" : "NO");
    std::printf("| resident memory after a tour of the four screens, window 792 x 566 (MiB) | - | "
                "%.1f | - |  |  |\n",
                median(normalMiB));
    return 0;
}
