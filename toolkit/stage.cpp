#include "toolkit/stage.h"

#include "toolkit/accessible.h"
#include "toolkit/captionframe.h"
#include "toolkit/focus.h"
#include "toolkit/form.h"
#include "toolkit/units.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStyleHints>

#if defined(TANABRILLA_XCB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

#include <algorithm>
#include <vector>

namespace tk {

namespace {

// The screens' client area as designed, twips: the large screens share it.
constexpr QSize kSceneTwips(11880, 8490);

// Room kept for the window frame before the window system has drawn one, so
// that a window opened on a small screen shows its title bar and lower edge.
constexpr QMargins kFrameAllowance(4, 30, 4, 8);

// Room kept for a panel the window system does not tell of. A Wayland
// compositor never tells an application where its panels are, nor does an
// X11 window manager that publishes no work area: the area left to windows
// is then the whole screen, and a window that filled it would run under the
// panel and off the edge. GNOME's top bar is 32 pixels high, Plasma's panel
// 44; it may be at the top or at the bottom, and the window system, not the
// game, places a new window on Wayland.
constexpr int kUntoldPanel = 48;

QSize zoomedSize(QSize twips, double zoom) {
    return rectFromTwips(0, 0, twips.width(), twips.height(), zoom).size();
}

} // namespace

// Children double-click everything. When the first click of a double click
// changes the screen, the second lands on whatever the next screen has under
// the pointer: INDIETRO lies over the title's TORNA A CASA, and the program
// would end. So a screen that has just come to the front takes no press
// within the double-click time of the press that brought it there, nor the
// release that goes with one; the first press after that time is a click as
// any other.
class DoubleClickGuard : public QObject {
public:
    explicit DoubleClickGuard(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

    // The screen in front has changed, most likely by the last press's click.
    void screenChanged() {
        m_guarding = m_pressed;
        m_guardFrom = m_lastPress;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Seen once at the window and again at the control: both times alike.
            const quint64 at = static_cast<QInputEvent *>(event)->timestamp();
            const auto interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
            // A time before the guard's is another clock's (a test's own
            // events beside the window system's): not a double click.
            if (m_guarding && at >= m_guardFrom && at - m_guardFrom < interval) {
                m_swallowingRelease = true;
                return true;
            }
            m_guarding = false;
            m_pressed = true;
            m_lastPress = at;
            return false;
        }
        case QEvent::MouseButtonRelease:
            if (!m_swallowingRelease) return false;
            if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
                m_swallowingRelease = false;
            return true;
        default:
            return false;
        }
    }

private:
    bool m_pressed = false;
    quint64 m_lastPress = 0;
    bool m_guarding = false;
    quint64 m_guardFrom = 0;
    bool m_swallowingRelease = false;
};

QRect roomFor(QRect screen, QRect available) {
    QRect room = available.marginsRemoved(kFrameAllowance);
    if (available == screen)
        room.adjust(0, kUntoldPanel / 2, 0, -(kUntoldPanel - kUntoldPanel / 2));
    return room;
}

QSize openingClientSize(std::optional<double> scale, QSize room) {
    const QSize asked = zoomedSize(kSceneTwips, scale.value_or(1.0));
    if (asked.width() <= room.width() && asked.height() <= room.height()) return asked;
    return zoomedSize(kSceneTwips, fittingZoom(kSceneTwips, room));
}

double fittingZoom(QSize twips, QSize room) {
    if (twips.isEmpty() || room.isEmpty()) return 1.0;
    double zoom = std::min(double(room.width()) * kTwipsPerPixel / twips.width(),
                           double(room.height()) * kTwipsPerPixel / twips.height());
    // Rounding the edges may add a pixel; never let the scene overflow.
    while (zoom > 0.05 && (zoomedSize(twips, zoom).width() > room.width() ||
                           zoomedSize(twips, zoom).height() > room.height()))
        zoom -= 0.001;
    return zoom;
}

// Seen before any control: an answer box would take a letter as typing.
class StageKeys : public QObject {
public:
    explicit StageKeys(Stage &stage) : QObject(&stage), m_stage(stage) { qApp->installEventFilter(this); }

    void add(Qt::Key key, std::function<void(Form &)> act) { m_keys.push_back({key, std::move(act)}); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto *press = static_cast<QKeyEvent *>(event);
        if (press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const auto found = std::find_if(m_keys.begin(), m_keys.end(),
                                        [press](const Key &k) { return k.key == press->key(); });
        if (found == m_keys.end()) return false;
        Form *front = frontFor(static_cast<QWidget *>(watched));
        if (!front) return false;
        if (!press->isAutoRepeat()) found->act(*front);
        return true;
    }

private:
    // The screen whose window has the key: the stage's, or the one over it,
    // which is a window of its own.
    Form *frontFor(QWidget *target) const {
        QWidget *window = target->window();
        if (window == &m_stage) return m_stage.shown();
        return window->parentWidget() == &m_stage ? screenOfWindow(window) : nullptr;
    }

    struct Key {
        Qt::Key key;
        std::function<void(Form &)> act;
    };
    Stage &m_stage;
    std::vector<Key> m_keys;
};

Stage::Stage(QWidget *parent)
    : QWidget(parent, Qt::Window), m_doubleClicks(new DoubleClickGuard(this)) {
    installAccessibility(); // before anything asks what the window is
    setAttribute(Qt::WA_OpaquePaintEvent);
    setPalette(screensPalette());
    setMinimumSize(zoomedSize(kSceneTwips, 0.25));
    auto *fullScreen = new QShortcut(QKeySequence(Qt::Key_F11), this);
    connect(fullScreen, &QShortcut::activated, this, &Stage::toggleFullScreen);
}

Stage::~Stage() = default;

void Stage::addKey(Qt::Key key, std::function<void(Form &front)> act) {
    if (!m_keys) m_keys = new StageKeys(*this);
    m_keys->add(key, std::move(act));
}

void Stage::setStart(const StageStart &start) { m_start = start; }

Form *Stage::shown() const { return m_screen; }

double Stage::zoom() const {
    if (!m_opened) // the info screen opened on its own, in a test
        return m_start.scale.value_or(1.0);
    // A window opened at a zoom asked for keeps exactly that zoom while its
    // size is the one it opened with.
    if (m_start.scale && zoomedSize(kSceneTwips, *m_start.scale) == size()) return *m_start.scale;
    return fittingZoom(kSceneTwips, size());
}

void Stage::present(Form &screen) {
    if (screen.parentWidget() != this) {
        screen.setParent(this, Qt::Widget);
    }
    m_screen = &screen;
    m_doubleClicks->screenChanged();
    if (!m_framed) screen.installEventFilter(this);
    setWindowTitle(screen.windowTitle());
    if (!m_opened)
        open();
    else if (!(windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)))
        centre(size()); // each screen opens centred, as designed
    fit(screen);
    screen.show();
    screen.raise();
    // Now that the screen is in a window that can give the focus.
    screen.focusKeeper().focusAtOpening();
    update();
    raise();
    activateWindow();
}

void Stage::presentOver(Form &screen) {
    m_over = &screen;
    m_doubleClicks->screenChanged();
    auto *frame = dynamic_cast<CaptionFrame *>(screen.parentWidget());
    if (!frame && drawsOwnCaptions())
        frame = new CaptionFrame(screen, this);
    else if (!frame && screen.parentWidget() != this)
        screen.setParent(this, ownedScreenFlags());
    // As large as the stage's screens are zoomed, within the display.
    QSize room = this->room().size();
    if (frame) room.rheight() -= frame->barHeight();
    screen.setZoom(std::min(zoom(), fittingZoom(screen.clientSizeTwips(), room)));
    QWidget *window = &screen;
    if (frame) {
        frame->fitScreen();
        screen.show();
        window = frame;
    }
    if (const QScreen *where = QWidget::screen()) {
        QRect place(QPoint(), window->size());
        place.moveCenter(where->availableGeometry().center());
        window->move(place.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void Stage::screenUnloaded(Form &screen) {
    if (&screen == m_screen) {
        m_screen = nullptr;
        // Another screen has taken its place already, or the program ends:
        // a stage with nothing to show has no reason to stay.
        hide();
    }
    if (&screen == m_over) {
        m_over = nullptr;
        if (auto *frame = dynamic_cast<CaptionFrame *>(screen.parentWidget())) {
            frame->hide();
            frame->deleteLater(); // and the screen with it
        }
        m_doubleClicks->screenChanged();
        activateWindow();
    }
}

void Stage::open() {
    m_opened = true;
    // A window larger than the display, frame included, opens zoomed down
    // until all of it shows: for this display, this time.
    const QSize client = openingClientSize(m_start.scale, room().size());
    if (client != zoomedSize(kSceneTwips, m_start.scale.value_or(1.0))) m_start.scale.reset();
    const bool fullScreen = m_start.fullScreen;
    centre(client);
    m_wasMaximised = m_askedMaximised = m_start.maximised;
    if (!fullScreen && !m_start.maximised) announce();
    if (fullScreen)
        showFullScreen();
    else if (m_start.maximised)
        showMaximized();
    else
        show();
}

QRect Stage::room() const {
    const QScreen *where = isVisible() ? QWidget::screen() : QGuiApplication::primaryScreen();
    return where ? roomFor(where->geometry(), where->availableGeometry()) : QRect(QPoint(), size());
}

void Stage::centre(QSize client) {
    m_placed = client;
    QRect place(QPoint(), client);
    place.moveCenter(room().center());
    setGeometry(place);
}

void Stage::fit(Form &screen) {
    screen.setZoom(zoom());
    QRect place(QPoint(), screen.size());
    place.moveCenter(rect().center());
    // Centred on whole pixels, the odd pixel to the right and below.
    place.moveTopLeft(QPoint((width() - place.width()) / 2, (height() - place.height()) / 2));
    screen.move(place.topLeft());
}

void Stage::toggleFullScreen() {
    if (m_start.fullScreenLocked) return;
    const bool leaving = isFullScreen();
    if (leaving) {
        m_askedMaximised = m_wasMaximised;
        if (m_wasMaximised)
            showMaximized();
        else
            showNormal();
    } else {
        m_wasMaximised = isMaximized();
        showFullScreen();
    }
    chose({.what = StageChoice::What::FullScreen, .on = !leaving});
}

void Stage::chose(StageChoice choice) {
    if (m_opened && onChosen) onChosen(choice);
}

// The frame is sent, but an X server draws it only when it gets round to it:
// work started now would compete with it for the processor, and the window
// would stay empty the longer. One round trip waits until the server has
// carried out every request sent before it, the frame's included.
void Stage::waitUntilDrawn() {
#if defined(TANABRILLA_XCB) && QT_CONFIG(xcb)
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t *connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
#endif
}

void Stage::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), m_screen ? m_screen->backColor() : palette().window().color());
}

bool Stage::eventFilter(QObject *watched, QEvent *e) {
    // The screen covers the stage, which Qt then does not paint at all: the
    // screen's first paint is the first frame's.
    if (e->type() == QEvent::Paint && watched == m_screen && !m_framed) {
        m_framed = true;
        watched->removeEventFilter(this);
        // Queued: the rest of the frame is still to be painted and sent.
        QMetaObject::invokeMethod(
            this,
            [this] {
                waitUntilDrawn();
                if (onFirstFrame) onFirstFrame();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, e);
}

void Stage::resizeEvent(QResizeEvent *) {
    // Not while a window is dragged through a hundred sizes: only the sizes
    // a window jumps to, filling the display.
    if (windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)) announce();
    if (m_screen) fit(*m_screen);
    // A normal window the player has given another size than the stage did.
    if (!(windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized)) &&
        isVisible() && size() != m_placed) {
        m_placed = size();
        chose({.what = StageChoice::What::Zoom, .zoom = zoom()});
    }
}

void Stage::announce() {
    const double zoom = this->zoom();
    if (zoom == m_announced) return;
    m_announced = zoom;
    if (onZoom) onZoom(zoom);
}

void Stage::changeEvent(QEvent *e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    if (m_start.fullScreenLocked && !isMinimized() && isFullScreen() != m_start.fullScreen) {
        // Fixed by the school: whatever changed it changes it back.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_start.fullScreen)
                    showFullScreen();
                else
                    showNormal();
            },
            Qt::QueuedConnection);
        return;
    }
    // Maximised or restored through the window frame, not by the stage.
    if (!isFullScreen() && !isMinimized() && isMaximized() != m_askedMaximised) {
        m_askedMaximised = isMaximized();
        chose({.what = StageChoice::What::Maximised, .on = isMaximized()});
    }
}

void Stage::closeEvent(QCloseEvent *e) {
    // A close through the frame is the shown screen's close; the screen
    // decides, and when it goes the stage goes with it.
    e->ignore();
    if (m_screen)
        m_screen->closeRequested();
    else
        hide();
}

} // namespace tk
