#pragma once

// The program as main() assembles it: the engine, the settings, the stage
// with its screens, the command line's defaults.

#include "screens_driver.h"

#include "app/program.h"
#include "game/deal.h"
#include "toolkit/accessible.h"
#include "toolkit/captionframe.h"
#include "toolkit/gridcursor.h"
#include "toolkit/stage.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QTemporaryDir>

#include <memory>

namespace driver {

// Settings folders of this test process's own, never the user's nor the
// machine's. Before the first settings are read: Qt looks them up once.
inline void useOwnSettingsFolder() {
    static QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.filePath("user").toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", folder.filePath("machine").toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("Tanabrilla"));
    QCoreApplication::setApplicationName(QStringLiteral("Tanabrilla"));
}

// The program started with no options. Its engine renders only when a test
// asks, so that what the players report is exact.
inline std::unique_ptr<app::Program> startProgram() {
    return std::make_unique<app::Program>(app::CommandLine{}, music::Engine::Output::Offline);
}

// The screen the stage shows, or the info screen's window above it: where a
// child's keys go.
inline tk::Form *screenWithTheKeys() {
    QWidget *active = QApplication::activeWindow();
    if (auto *stage = dynamic_cast<tk::Stage *>(active)) return stage->shown();
    return tk::screenOfWindow(active);
}



// A key pressed and released where the window system sends it: to the window
// with the keyboard, whose focus widget Qt hands it to.
inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWindow *window = QGuiApplication::focusWindow();
    QVERIFY(window);
    QTest::keyClick(window, key, modifiers);
    testsupport::settle();
}

inline void typeDigits(const QString &digits) {
    for (QChar c : digits)
        press(Qt::Key(Qt::Key_0 + c.digitValue()));
}

// Tab (forwards) until the focus is on the control; fails if it never is.
inline void tabTo(QWidget *control) {
    for (int i = 0; i < 40 && QApplication::focusWidget() != control; ++i)
        press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control);
}

// Arrow keys from wherever the board's highlight is, or brings it, to cell k.
inline void highlight(game::Form1 *form, int k) {
    tk::GridCursor *board = form->board();
    if (board->place() == 0) press(Qt::Key_Down); // the first arrow only brings the highlight
    QVERIFY(board->place() > 0);
    while (game::rowOf(board->place()) < game::rowOf(k))
        press(Qt::Key_Down);
    while (game::rowOf(board->place()) > game::rowOf(k))
        press(Qt::Key_Up);
    while (game::columnOf(board->place()) < game::columnOf(k))
        press(Qt::Key_Right);
    while (game::columnOf(board->place()) > game::columnOf(k))
        press(Qt::Key_Left);
    QCOMPARE(board->place(), k);
}

// Everything announced to a screen reader while one of these lives, in order.
// Before Qt 6.8 the announcing alert shows anew with each text; that is
// watched here, since Qt tells of accessibility events only while a screen
// reader listens, which no reader does on the offscreen platform.
class Announcements : public QObject {
public:
    Announcements() {
        qApp->installEventFilter(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        s_listening = this;
        QAccessible::installUpdateHandler(&hear);
        QAccessible::setActive(true);
#endif
    }
    ~Announcements() override {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QAccessible::installUpdateHandler(nullptr);
        s_listening = nullptr;
#endif
    }

    QStringList said;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String(tk::kAnnouncerName))
            said << static_cast<QWidget *>(watched)->accessibleName();
        return false;
    }

private:
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    static void hear(QAccessibleEvent *event) {
        if (event->type() == QAccessible::Announcement)
            s_listening->said << static_cast<QAccessibleAnnouncementEvent *>(event)->message();
    }
    static inline Announcements *s_listening = nullptr;
#endif
};

} // namespace driver
