// The floor: the least a Qt 6 Widgets program can do for a screen like ours,
// one 792 x 566 window showing an 800 x 600 picture. Every figure of the game
// is set against this program's, measured in the same run.
#include "measure.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace {

class Window : public QWidget {
public:
    Window() {
        setFixedSize(792, 566);
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_picture = QPixmap(QStringLiteral(":/floor/picture.jpg"));
    }

protected:
    // A click ends it, as "esci" ends the game: the reference for exit.
    void mouseReleaseEvent(QMouseEvent *) override { QCoreApplication::quit(); }

    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

} // namespace

// With the argument "repaint", after the first paint the whole window is
// repainted a number of times: the reference for a click that repaints.
int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    const bool repaints = argc > 1 && qstrcmp(argv[1], "repaint") == 0;
    Window window;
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
