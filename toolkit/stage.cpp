#include "toolkit/stage.h"

#include "toolkit/accessible.h"
#include "toolkit/answerbox.h"
#include "toolkit/captionframe.h"
#include "toolkit/focus.h"
#include "toolkit/inputpath.h"
#include "toolkit/units.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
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

// A young child's double click: slower than the desktop's double-click
// time (400 ms by default), the second click within a few pixels of the
// first. Measured: 450 to 600 ms between the clicks.
constexpr quint64 kSlowDoubleClickMs = 700;
constexpr int kSameSpotTwips = 240; // 16 pixels at zoom 1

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

// Children double-click everything, and press a key twice as they would
// click twice. When the first click or press changes the screen, the second
// lands on whatever the next screen has there: INDIETRO lies over the title's
// TORNA A CASA, and the program would end; Enter on "Vai alle istruzioni"
// would press the instructions' TANABRILLA. So a screen that has just come
// to the front takes
//  - no mouse press within the double-click time of the press that brought
//    it there, and none near the same spot within a young child's slow
//    double click (kSlowDoubleClickMs), nor the release that goes with one;
//  - when a key brought it, none of that key's repeats while it is held, and
//    no second press of it within the double-click time or a child's slow
//    double click, nor the releases that go with them.
// The first press after that is a click or a key as any other; another key,
// or the mouse elsewhere, acts at once.
class ArrivalGuard : public QObject, public InputHand {
public:
    ArrivalGuard(Stage &stage) : QObject(&stage), m_stage(stage) {
        InputPath::ofApplication().join(InputPath::Place::ArrivalGuard, this, this);
    }

    // The screen in front has changed, most likely by the last press.
    void screenChanged() {
        m_mouseGuard = m_last == Last::Mouse;
        m_keyGuard = m_last == Last::Key;
        m_keyHeld = m_keyGuard;
    }

    bool take(QObject *, QEvent *event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return mousePress(*static_cast<QMouseEvent *>(event));
        case QEvent::MouseButtonRelease:
            if (!m_swallowingRelease) return false;
            if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
                m_swallowingRelease = false;
            return true;
        case QEvent::KeyPress:
            return keyPress(*static_cast<QKeyEvent *>(event));
        case QEvent::KeyRelease:
            return keyRelease(*static_cast<QKeyEvent *>(event));
        default:
            return false;
        }
    }

private:
    static quint64 guardMs() {
        return std::max(quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval()),
                        kSlowDoubleClickMs);
    }

    // Seen once at the window and again at the control: both times alike.
    bool mousePress(const QMouseEvent &press) {
        const quint64 at = press.timestamp();
        const QPointF where = press.globalPosition();
        // A time before the guard's is another clock's (a test's own events
        // beside the window system's): not a double click.
        if (m_mouseGuard && at >= m_mouseFrom) {
            const quint64 after = at - m_mouseFrom;
            const auto interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
            const double spot = px(kSameSpotTwips, std::max(m_stage.zoom(), 1.0));
            const bool near = QLineF(where, m_mouseAt).length() <= spot;
            if (after < interval || (after < kSlowDoubleClickMs && near)) {
                m_swallowingRelease = true;
                return true;
            }
        }
        m_mouseGuard = false;
        m_last = Last::Mouse;
        m_mouseFrom = at;
        m_mouseAt = where;
        return false;
    }

    bool keyPress(const QKeyEvent &press) {
        if (isModifier(press.key())) return false;
        const bool repeated = isRepeat(press);
        const quint64 at = press.timestamp();
        if (m_keyGuard && press.key() == m_key) {
            // A time of 0 is a test's event made up without one: only its
            // repeat mark can tell.
            const bool again = at != 0 && m_keyFrom != 0 && at >= m_keyFrom &&
                               at - m_keyFrom < guardMs();
            if ((repeated && m_keyHeld) || again) {
                m_swallowingKey = m_key;
                return true;
            }
        }
        if (repeated) return false;
        m_keyGuard = false;
        m_last = Last::Key;
        m_key = press.key();
        m_keyFrom = at;
        return false;
    }

    bool keyRelease(const QKeyEvent &release) {
        if (release.key() == m_key && !isRepeat(release)) m_keyHeld = false;
        if (m_swallowingKey != release.key()) return false;
        if (!isRepeat(release)) m_swallowingKey = 0;
        return true;
    }

    static bool isModifier(int key) {
        return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
               key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
    }

    enum class Last { Nothing, Mouse, Key };
    Stage &m_stage;
    Last m_last = Last::Nothing;
    bool m_mouseGuard = false;
    quint64 m_mouseFrom = 0;
    QPointF m_mouseAt;
    bool m_swallowingRelease = false;
    bool m_keyGuard = false;
    bool m_keyHeld = false; // the key that brought the screen is still down
    int m_key = 0;
    quint64 m_keyFrom = 0;
    int m_swallowingKey = 0;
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
class StageKeys : public QObject, public InputHand {
public:
    explicit StageKeys(Stage &stage) : QObject(&stage), m_stage(stage) {
        InputPath::ofApplication().join(InputPath::Place::StageKeys, this, this);
    }

    void add(Qt::Key key, std::function<void(Form &)> act) { m_keys.push_back({key, std::move(act)}); }

    bool take(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto *press = static_cast<QKeyEvent *>(event);
        if (press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const auto found = std::find_if(m_keys.begin(), m_keys.end(),
                                        [press](const Key &k) { return k.key == press->key(); });
        if (found == m_keys.end()) return false;
        Form *front = frontFor(static_cast<QWidget *>(watched));
        if (!front) return false;
        if (!isRepeat(*press)) found->act(*front);
        // An answer box still takes the key as a press, which empties a
        // full box; its filter keeps the letter out.
        return !dynamic_cast<AnswerBox *>(watched);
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
    : QWidget(parent, Qt::Window), m_arrivals(new ArrivalGuard(*this)) {
    speakAsScreen(this);
    installAccessibility(); // before anything asks what the window is
    setAttribute(Qt::WA_OpaquePaintEvent);
    setPalette(screensPalette());
    setMinimumSize(zoomedSize(kSceneTwips, 0.25));
    // Not a shortcut: Qt's shortcuts fire again at every repeat of a held
    // key, and a window that flips to full screen and back many times a
    // second flashes the whole display.
    addKey(Qt::Key_F11, [this](Form &) { toggleFullScreen(); });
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
    if (m_screen && m_screen != &screen) m_screen->removeEventFilter(this);
    m_screen = &screen;
    m_arrivals->screenChanged();
    if (!m_framed || m_zoomFramePending) screen.installEventFilter(this);
    setWindowTitle(screen.windowTitle());
    const bool arriving = m_opened; // the first screen comes with the window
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
    if (arriving && !screen.spokenOnArrival().isEmpty())
        tk::announce(&screen, screen.spokenOnArrival());
}

void Stage::presentOver(Form &screen) {
    m_over = &screen;
    m_arrivals->screenChanged();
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
        m_arrivals->screenChanged();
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

void Stage::bringToFront() {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    if (m_over) {
        m_over->raise();
        m_over->activateWindow();
    }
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
        afterThisFrame([this] {
            if (onFirstFrame) onFirstFrame();
        });
    } else if (e->type() == QEvent::Paint && watched == m_screen && m_zoomFramePending) {
        m_zoomFramePending = false;
        watched->removeEventFilter(this);
        afterThisFrame([this, zoom = m_announced] {
            if (onZoomFramed) onZoomFramed(zoom);
        });
    }
    return QWidget::eventFilter(watched, e);
}

void Stage::afterThisFrame(std::function<void()> then) {
    // Queued: the rest of the frame is still to be painted and sent.
    QMetaObject::invokeMethod(
        this,
        [this, then = std::move(then)] {
            waitUntilDrawn();
            then();
        },
        Qt::QueuedConnection);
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
    if (m_framed && m_screen && !m_zoomFramePending) {
        m_zoomFramePending = true;
        m_screen->installEventFilter(this);
    }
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
