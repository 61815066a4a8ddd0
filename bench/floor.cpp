// The floor: the least a Qt 6 Widgets program can do for a screen like ours,
// one 792 x 566 window showing an 800 x 600 picture. Every figure of the game
// is set against this program's, measured in the same run.
#include "measure.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

class Window : public QWidget {
public:
    explicit Window(bool fullScreen) : m_fullScreen(fullScreen) {
        if (!fullScreen) setFixedSize(792, 566);
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_picture = QPixmap(QStringLiteral(":/floor/picture.jpg"));
    }

    bool paintedWhole() const { return m_paintedWhole; }

protected:
    // A click ends it, as "esci" ends the game: the reference for exit.
    void mouseReleaseEvent(QMouseEvent *) override { QCoreApplication::quit(); }

    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        if (m_fullScreen) {
            // Scaled as it is painted: the least memory a full-screen
            // picture can take.
            painter.drawPixmap(rect(), m_picture);
            m_paintedWhole = m_paintedWhole || size() == screen()->geometry().size();
        } else {
            painter.drawPixmap(0, 0, m_picture);
        }
    }

private:
    bool m_fullScreen;
    bool m_paintedWhole = false;
    QPixmap m_picture;
};

} // namespace

// With the argument "repaint", after the first paint the whole window is
// repainted a number of times: the reference for a click that repaints.
// With "fullscreen" the window fills the display, the picture stretched over
// it, and reports its resident memory once painted so.
int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    const bool repaints = argc > 1 && qstrcmp(argv[1], "repaint") == 0;
    if (argc > 1 && qstrcmp(argv[1], "fullscreen") == 0) {
        Window window(true);
        window.showFullScreen();
        QTimer poll;
        int settled = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!window.paintedWhole() || ++settled < 5) return;
            poll.stop();
            bench::report("rss_kb", bench::residentKb());
            bench::report("ready");
        });
        poll.start(100);
        return QApplication::exec();
    }
    Window window(false);
    int left = 15;
    long long asked = 0;
    bench::PaintWatch *watch = nullptr;
    auto again = [&] {
        asked = bench::nowNs();
        watch->arm();
        window.update();
    };
    watch = new bench::PaintWatch([&](QWidget *w) { return w == &window; }, [&](long long t) {
        if (asked == 0) {
            bench::report("paint", t);
            bench::report("frame_cpu", bench::processCpuNs());
            if (!repaints) {
                bench::report("ready");
                return;
            }
        } else {
            bench::report("repaint", t - asked);
            if (--left == 0) {
                bench::report("ready");
                return;
            }
        }
        QTimer::singleShot(30, &window, again);
    });
    window.show();
    return QApplication::exec();
}
