#include "toolkit/captionframe.h"

#include "toolkit/form.h"
#include "toolkit/units.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace tk {

namespace {

// The caption of the screens' era: white bold Tahoma on a navy bar, grey
// while another window has the keyboard.
constexpr FontSpec kCaptionFace{"Tahoma", 8.25, true};
constexpr int kBar = 22;    // pixels
constexpr int kButton = 16; // the close button's side
constexpr int kMargin = 4;  // around the caption and the button
constexpr int kSmallest = 8; // pixels: the smallest caption still read
const QColor kActiveBar = bgr(0x00800000);
const QColor kInactiveBar = bgr(0x00808080);
const QColor kActiveText = bgr(0x00FFFFFF);
const QColor kInactiveText = bgr(0x00C0C0C0);
const QColor kFace = bgr(0x00C0C0C0);

} // namespace

bool drawsOwnCaptions() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

Form *screenOfWindow(QWidget *window) {
    if (auto *frame = dynamic_cast<CaptionFrame *>(window)) return frame->screen();
    return dynamic_cast<Form *>(window);
}

CaptionFrame::CaptionFrame(Form &screen, QWidget *owner)
    // Frameless alone: with a title or a button named Qt would frame it again.
    : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint), m_screen(&screen) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(screen.windowTitle());
    screen.setParent(this, Qt::Widget);
    fitScreen();
}

int CaptionFrame::barHeight() const { return kBar; }

// A screen too narrow for its caption even at the smallest size gets a frame
// wider than itself, the screen in the middle.
void CaptionFrame::fitScreen() {
    if (!m_screen) return;
    QFont smallest = tk::font(kCaptionFace);
    smallest.setPixelSize(kSmallest);
    const int caption = QFontMetrics(smallest).horizontalAdvance(windowTitle());
    const int width = std::max(m_screen->width(), caption + 3 * kMargin + kButton);
    m_screen->move((width - m_screen->width()) / 2, kBar);
    setFixedSize(width, m_screen->height() + kBar);
}

QRect CaptionFrame::closeButton() const {
    return QRect(width() - kMargin - kButton, (kBar - kButton) / 2, kButton, kButton);
}

QRect CaptionFrame::captionRoom() const {
    return QRect(kMargin, 0, closeButton().left() - 2 * kMargin, kBar);
}

// The whole caption, never cut: a smaller size where the window is narrow.
QFont CaptionFrame::captionFont() const {
    QFont font = tk::font(kCaptionFace);
    while (font.pixelSize() > kSmallest &&
           QFontMetrics(font).horizontalAdvance(windowTitle()) > captionRoom().width())
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void CaptionFrame::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const bool active = isActiveWindow();
    p.fillRect(QRect(0, 0, width(), kBar), active ? kActiveBar : kInactiveBar);
    if (m_screen && m_screen->width() < width())
        p.fillRect(QRect(0, kBar, width(), height() - kBar), m_screen->backColor());

    p.setFont(captionFont());
    p.setPen(active ? kActiveText : kInactiveText);
    p.drawText(captionRoom(), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());

    // The close button: the classic bevel, pushed in while pressed, and a cross.
    const QRect button = closeButton();
    p.fillRect(button, kFace);
    const QColor light = m_pressingClose ? bgr(0) : bgr(0x00FFFFFF);
    const QColor dark = m_pressingClose ? bgr(0x00FFFFFF) : bgr(0);
    p.setPen(light);
    p.drawLine(button.topLeft(), button.topRight());
    p.drawLine(button.topLeft(), button.bottomLeft());
    p.setPen(dark);
    p.drawLine(button.bottomLeft(), button.bottomRight());
    p.drawLine(button.topRight(), button.bottomRight());
    p.setPen(QPen(bgr(0), 2));
    const QRect cross =
        button.adjusted(4, 4, -4, -4).translated(m_pressingClose ? QPoint(1, 1) : QPoint());
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.bottomLeft(), cross.topRight());
}

void CaptionFrame::mousePressEvent(QMouseEvent *e) {
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    if (closeButton().contains(e->position().toPoint())) {
        m_pressingClose = true;
        update(closeButton());
    } else if (e->position().y() < kBar && windowHandle()) {
        windowHandle()->startSystemMove();
    }
}

void CaptionFrame::mouseReleaseEvent(QMouseEvent *e) {
    e->accept();
    if (!m_pressingClose) return;
    m_pressingClose = false;
    update(closeButton());
    if (closeButton().contains(e->position().toPoint()) && m_screen) m_screen->closeRequested();
}

// A close asked by the window system (a panel, a key of the desktop's) is the
// screen's, which decides.
void CaptionFrame::closeEvent(QCloseEvent *e) {
    e->ignore();
    if (m_screen) m_screen->closeRequested();
}

void CaptionFrame::changeEvent(QEvent *e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange) update(QRect(0, 0, width(), kBar));
}

} // namespace tk
