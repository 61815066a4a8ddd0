#include "toolkit/form.h"

#include "toolkit/accessible.h"
#include "toolkit/focus.h"
#include "toolkit/units.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace tk {

QPalette screensPalette() {
    const QColor face = bgr(0x00C0C0C0);
    const QColor text = bgr(kWindowText);
    const QColor grey = bgr(0x00808080);
    const QColor white = bgr(0x00FFFFFF);
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, face);
        palette.setColor(group, QPalette::WindowText, off ? grey : text);
        palette.setColor(group, QPalette::Base, white);
        palette.setColor(group, QPalette::AlternateBase, face);
        palette.setColor(group, QPalette::Text, off ? grey : text);
        palette.setColor(group, QPalette::PlaceholderText, grey);
        palette.setColor(group, QPalette::Button, face);
        palette.setColor(group, QPalette::ButtonText, off ? grey : bgr(kButtonText));
        palette.setColor(group, QPalette::BrightText, white);
        palette.setColor(group, QPalette::Light, white);
        palette.setColor(group, QPalette::Midlight, face);
        palette.setColor(group, QPalette::Mid, bgr(0x00A0A0A0));
        palette.setColor(group, QPalette::Dark, grey);
        palette.setColor(group, QPalette::Shadow, bgr(0x00000000));
        palette.setColor(group, QPalette::Highlight, bgr(0x00800000));
        palette.setColor(group, QPalette::HighlightedText, white);
        palette.setColor(group, QPalette::Link, bgr(0x00FF0000));
        palette.setColor(group, QPalette::LinkVisited, bgr(0x00800080));
        palette.setColor(group, QPalette::ToolTipBase, bgr(0x00E1FFFF));
        palette.setColor(group, QPalette::ToolTipText, text);
    }
    return palette;
}

Form::Form(QWidget *parent)
    : QWidget(parent, Qt::Window), m_focusKeeper(new FocusKeeper(*this)) {
    InputPath::ofApplication(); // before the first key reaches the screen
    speakAsScreen(this);
    installAccessibility();
    setPalette(screensPalette());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

Form::~Form() {
    // QWidget's own destructor still sends events, through the path too: a
    // screen that waits for another must be off it before it is no longer a
    // Form.
    if (!m_inputEnabled && QCoreApplication::instance()) InputPath::ofApplication().leave(this);
}

void Form::setCaption(const QString &caption) { setWindowTitle(caption); }

void Form::setClientSizeTwips(int width, int height) {
    m_clientTwips = QSize(width, height);
    setFixedSize(rectFromTwips(0, 0, width, height, m_zoom).size());
}

void Form::setBackColor(const QColor &color) {
    m_back = color;
    update();
}

void Form::setBackPicture(PicturePtr picture) {
    m_picture = std::move(picture);
    update();
}

void Form::addControl(const QString &name, QWidget *control) {
    Q_ASSERT(!m_controls.contains(name));
    m_controls.insert(name, control);
    control->setObjectName(name);
}

void Form::addControl(const QString &name, QWidget *control, ControlSetup setup) {
    addControl(name, control);
    // Before anything else: the first change of state makes Qt build the
    // control's accessible interface, with the role it has then.
    if (setup.unspoken) {
        hideFromScreenReader(control);
    } else {
        if (setup.role != QAccessible::NoRole) setAccessibleRole(control, setup.role);
        if (!setup.spokenName.isEmpty()) control->setAccessibleName(setup.spokenName);
    }
    place(control, std::move(setup.placement));
    if (!setup.tip.isEmpty()) control->setToolTip(setup.tip);
    if (!setup.enabled) control->setEnabled(false);
    if (!setup.visible) control->setVisible(false);
}

QWidget *Form::controlNamed(const QString &name) const { return m_controls.value(name); }

std::logic_error Form::unbound(const QString &name, bool exists) {
    const QString what = exists ? QStringLiteral("the control %1 is not of the kind expected")
                                : QStringLiteral("the screen has no control named %1");
    return std::logic_error(what.arg(name).toStdString());
}

void Form::place(QWidget *control, Placement placement) {
    applyPlacement(control, placement);
    m_placements.insert(control, std::move(placement));
}

void Form::applyPlacement(QWidget *control, const Placement &placement) {
    const QRect &r = placement.twips;
    control->setGeometry(rectFromTwips(r.x(), r.y(), r.width(), r.height(), m_zoom));
    if (placement.font) control->setFont(tk::font(*placement.font, m_zoom));
    if (placement.cursor) control->setCursor(placement.cursor(m_zoom));
}

void Form::setZoom(double zoom) {
    if (zoom == m_zoom) return;
    m_zoom = zoom;
    setClientSizeTwips(m_clientTwips.width(), m_clientTwips.height());
    for (auto it = m_placements.cbegin(); it != m_placements.cend(); ++it)
        applyPlacement(it.key(), it.value());
    // Controls draw their frames and pictures at the zoom they find at paint
    // time; those whose geometry did not change must still repaint.
    for (QWidget *control : std::as_const(m_controls))
        control->update();
    update();
}

void Form::setStage(ScreenHost *stage, bool overStage) {
    m_stage = stage;
    m_overStage = overStage;
}

void Form::showScreen() {
    if (m_stage) {
        if (m_overStage)
            m_stage->presentOver(*this);
        else
            m_stage->present(*this);
        return;
    }
    if (!m_centred) {
        m_centred = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}

void Form::showScreenOver(Form &owner) {
    // On a stage, the stage owns it. Otherwise a dialog-type window: X11
    // window managers honour the owner (the transient-for hint) only for
    // those.
    if (!m_stage && parentWidget() != &owner) setParent(&owner, ownedScreenFlags());
    showScreen();
}

Qt::WindowFlags ownedScreenFlags() {
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

namespace {

// Wayland gives an application no way to raise or activate a window of its
// own, nor to bring back one the player has minimised; only a window mapped
// anew is shown and given the keyboard.
bool windowsComeBackOnlyMappedAnew() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

// As a window system does for a disabled owner: the screen it owns takes the
// activation, so the keyboard is never left with a window that refuses it.
// Queued, to answer after the activation, or the click, settles.
void Form::handOverToOwned(bool clicked) {
    m_handOverClicked = m_handOverClicked || clicked;
    if (m_handingOver) return;
    m_handingOver = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            const bool clicked = m_handOverClicked;
            m_handingOver = m_handOverClicked = false;
            if (m_inputEnabled || (!clicked && !isActiveWindow())) return;
            // The owned window hangs from the top-level window, which is the
            // stage when the screen is shown on one.
            for (QObject *child : window()->children()) {
                auto *owned = qobject_cast<QWidget *>(child);
                if (!owned || !owned->isWindow() || !owned->isVisible()) continue;
                if (owned->isMinimized()) {
                    owned->hide();
                    owned->showNormal();
                } else if (clicked && windowsComeBackOnlyMappedAnew() && !owned->isActiveWindow()) {
                    // Minimised, perhaps: the compositor does not say. Only
                    // at a click: mapped anew, the window takes the keyboard
                    // from its owner, which the owner's activation, once
                    // more, would answer.
                    owned->hide();
                    owned->show();
                }
                owned->raise();
                owned->activateWindow();
                return;
            }
        },
        Qt::QueuedConnection);
}

bool Form::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate && !m_inputEnabled) handOverToOwned(false);
    return QWidget::event(e);
}

void Form::unload() {
    if (m_unloading)
        return;
    m_unloading = true;
    if (onUnload)
        onUnload();
    hide();
    if (m_stage) m_stage->screenUnloaded(*this);
    deleteLater();
}

void Form::setInputEnabled(bool on) {
    if (on == m_inputEnabled)
        return;
    m_inputEnabled = on;
    // Filtering at the application catches input on its way to the window
    // itself, before Qt hands it to a control, starts a tool tip or moves the
    // focus.
    if (on)
        InputPath::ofApplication().leave(this);
    else
        InputPath::ofApplication().passIn(this, this);
    tellScreenReaderOfInput();
}

// Nothing greys, so nothing else would tell a screen reader that the
// controls now do nothing, or act again.
void Form::tellScreenReaderOfInput() {
    if (!QAccessible::isActive()) return;
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent screen(this, changed);
    QAccessible::updateAccessibility(&screen);
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control->isWindow() || hiddenFromScreenReader(control)) continue;
        QAccessibleStateChangeEvent event(control, changed);
        QAccessible::updateAccessibility(&event);
    }
}

bool Form::take(QObject *watched, QEvent *event) {
    if (m_inputEnabled || !isInputEvent(event->type()))
        return false;
    bool ours = isWindow() && watched == windowHandle();
    if (!ours && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        ours = widget == this || isAncestorOf(widget);
    }
    // A click on a screen that waits for the one it owns is a child looking
    // for that screen: it comes back, where it may have been minimised away.
    if (ours && event->type() == QEvent::MouseButtonPress) handOverToOwned(true);
    return ours;
}

// A photo never above its natural size: on a whiteboard's zoom a copy
// blown up once would take 28 MB where the painter stretches the 2 MB one as
// it paints, and only the part it repaints. A drawing is rendered at the size
// shown, so that its lines stay sharp.
QSize Form::backPictureDrawnSize(const Picture &picture, double zoom) {
    const QSize shown = scaled(picture.size(), zoom);
    return picture.hasPixelsOfItsOwn() ? shown.boundedTo(picture.size()) : shown;
}

void Form::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (!m_picture) {
        p.fillRect(rect(), m_back);
        return;
    }
    const QSize shown = scaled(m_picture->size(), m_zoom);
    const QSize drawn = backPictureDrawnSize(*m_picture, m_zoom);
    const QImage image = m_picture->imageAt(drawn, devicePixelRatioF());
    // A whole pass over a 4K window saved where an opaque picture hides the
    // colour anyway.
    if (image.hasAlphaChannel() || shown.width() < width() || shown.height() < height())
        p.fillRect(rect(), m_back);
    if (drawn == shown) {
        p.drawImage(QPoint(0, 0), image);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), shown), image);
}

bool Form::closeRequested() {
    // A disabled screen refuses a close as it refuses every other input.
    if (!m_inputEnabled || (onCloseRequest && !onCloseRequest())) return false;
    unload();
    return true;
}

void Form::closeEvent(QCloseEvent *e) {
    // Refused here and carried out by hand: accepting would hide the window
    // behind the handler's back.
    e->ignore();
    closeRequested();
}

void Form::mouseMoveEvent(QMouseEvent *e) {
    e->accept();
    if (onMouseMove)
        onMouseMove();
}

void endProgram() {
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    QCoreApplication::exit(0);
}

} // namespace tk
