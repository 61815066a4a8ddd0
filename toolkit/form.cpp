#include "toolkit/form.h"

#include "toolkit/control.h"
#include "toolkit/units.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>

namespace tk {

Form::Form(QWidget *parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

Form::~Form() = default;

void Form::setCaption(const QString &caption) { setWindowTitle(caption); }

void Form::setClientSizeTwips(int width, int height) { setFixedSize(px(width), px(height)); }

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

QWidget *Form::controlNamed(const QString &name) const { return m_controls.value(name); }

void Form::showScreen() {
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

void Form::unload() {
    if (m_unloading)
        return;
    m_unloading = true;
    if (onUnload)
        onUnload();
    hide();
    deleteLater();
}

void Form::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), m_back);
    if (m_picture)
        p.drawPixmap(QPoint(0, 0), m_picture->pixmap());
}

void Form::closeEvent(QCloseEvent *e) {
    if (onCloseRequest && !onCloseRequest()) {
        e->ignore();
        return;
    }
    e->accept();
    unload();
}

void Form::mouseMoveEvent(QMouseEvent *e) {
    e->accept();
    if (onMouseMove)
        onMouseMove();
}

void releaseFocusBeforeDisable(QWidget *control) {
    QWidget *window = control->window();
    if (window->focusWidget() != control)
        return;
    auto *form = dynamic_cast<Form *>(window);
    QWidget *rest = form ? form->focusRest() : nullptr;
    if (rest && rest != control && rest->isEnabled() && rest->isVisible())
        rest->setFocus(Qt::OtherFocusReason);
}

namespace {
bool g_ended = false;
}

void endProgram() {
    g_ended = true;
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    QCoreApplication::exit(0);
}

bool programEnded() { return g_ended; }
void resetProgramEnded() { g_ended = false; }

} // namespace tk
