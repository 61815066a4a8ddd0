/*
 * Keeps at most one sign label per screen. It is found by object name among the screen's direct
 * children, and made on first use with an opacity effect and an animation group that pauses, fades
 * the label out, then hides it. showSign restyles, resizes and places the label in the asked
 * corner, then resets its opacity and restarts that group. A second call therefore replaces the
 * text and starts the timing over.
 */
#include "toolkit/sign.h"

#include "toolkit/screenreader.h"
#include "toolkit/form.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace tk {

namespace {

constexpr char kSignName[] = "tkSign";
// Long enough to be read by a child who looked up at the key, short enough
// not to stay in the way.
constexpr int kShownMs = 1400;
constexpr int kFadeMs = 600;
// From the corner, and around the words, in twips.
constexpr int kMarginTwips = 120;
constexpr int kPaddingTwips = 60;

// Direct children only, so a label of the same name deeper inside the screen is never taken for
// the sign.
QLabel *signOf(const Form &screen) {
    return screen.findChild<QLabel *>(QLatin1String(kSignName), Qt::FindDirectChildrenOnly);
}

QLabel *makeSign(Form &screen) {
    auto *sign = new QLabel(&screen);
    sign->setObjectName(QLatin1String(kSignName));
    sign->setAttribute(Qt::WA_TransparentForMouseEvents);
    sign->setFocusPolicy(Qt::NoFocus);
    hideFromScreenReader(sign);
    auto *opacity = new QGraphicsOpacityEffect(sign);
    sign->setGraphicsEffect(opacity);

    // Owned by the sign, so it goes when the sign does; its object name lets showSign find it
    // again.
    auto *life = new QSequentialAnimationGroup(sign);
    life->setObjectName(QStringLiteral("life"));
    life->addPause(kShownMs);
    auto *fade = new QPropertyAnimation(opacity, "opacity", life);
    fade->setDuration(kFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    life->addAnimation(fade);
    QObject::connect(life, &QAbstractAnimation::finished, sign, &QWidget::hide);
    return sign;
}

} // namespace

void showSign(Form &screen, const QString &text, const SignLook &look, Qt::Corner corner) {
    QLabel *sign = signOf(screen);
    if (!sign) sign = makeSign(screen);
    const double zoom = screen.zoom();
    const int frame = lineWidth(zoom);
    const int padding = px(kPaddingTwips, zoom);
    sign->setFont(font(look.font, zoom));
    // The vertical padding is a third of the horizontal. SignLook's colours are 0x00BBGGRR and
    // pass through bgr before naming.
    sign->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: %3px solid %4; "
                                       "padding: %5px %6px; }")
                            .arg(bgr(look.fore).name(), bgr(look.back).name())
                            .arg(frame)
                            .arg(bgr(kWindowText).name())
                            .arg(padding / 3)
                            .arg(padding));
    sign->setText(text);
    // Sized to the new text before it is placed, since the corner arithmetic below uses the final
    // width and height.
    sign->adjustSize();
    const int margin = px(kMarginTwips, zoom);
    const bool right = corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner;
    const bool bottom = corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner;
    sign->move(right ? screen.width() - margin - sign->width() : margin,
               bottom ? screen.height() - margin - sign->height() : margin);
    // A sign that had faded or was mid-fade comes back fully opaque.
    static_cast<QGraphicsOpacityEffect *>(sign->graphicsEffect())->setOpacity(1.0);
    sign->show();
    sign->raise();
    auto *life = sign->findChild<QSequentialAnimationGroup *>(QStringLiteral("life"));
    // Stopping first makes the pause start again from zero even while an earlier sign is still
    // showing.
    life->stop();
    life->start();
}

QString signShown(const Form &screen) {
    const QLabel *sign = signOf(screen);
    return sign && sign->isVisible() ? sign->text() : QString();
}

} // namespace tk
