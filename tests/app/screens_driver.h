#pragma once

// Drives the four screens as a child would: every click goes through the
// window, so that stacking decides which control it reaches.

#include "support/testsupport.h"

#include "app/form2.h"
#include "app/form3.h"
#include "app/form4.h"
#include "app/screens.h"
#include "game/form1.h"
#include "music/player.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/pushbutton.h"

#include <QCloseEvent>
#include <QStringList>
#include <QWindow>
#include <QtTest>

Q_DECLARE_METATYPE(app::Screen)

namespace driver {

inline const char *screenName(app::Screen which) {
    switch (which) {
    case app::Screen::Form1:
        return "Form1";
    case app::Screen::Form2:
        return "Form2";
    case app::Screen::Form3:
        return "Form3";
    case app::Screen::Form4:
        return "Form4";
    }
    return "?";
}

inline constexpr app::Screen kAll[] = {app::Screen::Form1, app::Screen::Form2, app::Screen::Form3,
                                       app::Screen::Form4};

// Loads a screen through its accessor, running its load step, and shows it.
inline tk::Form *show(app::Screens &screens, app::Screen which) {
    tk::Form *form = screens.form(which);
    form->showScreen();
    return form;
}

// "Form2 Form4": the screens loaded (and, if asked, visible), in number order.
inline QString loadedScreens(const app::Screens &screens, bool visibleOnly) {
    QStringList names;
    for (app::Screen which : kAll)
        if (tk::Form *form = screens.ifLoaded(which); form && (!visibleOnly || form->isVisible()))
            names << screenName(which);
    return names.join(' ');
}

// "Form2.MMControl1 playing": every tune player that is open, and whether it
// plays.
inline QString openPlayers(const app::Screens &screens) {
    QStringList open;
    auto note = [&](const char *screen, const char *name, const music::Player *player) {
        if (player && player->isOpen())
            open << QStringLiteral("%1.%2 %3")
                        .arg(screen, name, player->isPlaying() ? "playing" : "stopped");
    };
    if (auto *form1 = static_cast<game::Form1 *>(screens.ifLoaded(app::Screen::Form1))) {
        note("Form1", "MMControl1", form1->MMControl1);
        note("Form1", "MMControl2", form1->MMControl2);
        note("Form1", "MMControl3", form1->MMControl3);
        note("Form1", "MMControl4", form1->MMControl4);
    }
    if (auto *form2 = static_cast<app::Form2 *>(screens.ifLoaded(app::Screen::Form2)))
        note("Form2", "MMControl1", form2->MMControl1);
    return open.join(", ");
}

// The control a click at this point reaches, "" for the bare window.
inline QString nameAt(tk::Form *form, QPoint point) {
    const QWidget *w = form->childAt(point);
    return w ? w->objectName() : QString();
}

// The window a screen is shown in (the stage, or its own) and where a point
// of the screen lies in it.
// A key that brought another screen is ignored there if pressed again
// within a child's slow double press: a test at the keys waits that long
// before it goes on, as a child who means the next press does.
inline void pastTheArrivalGuard() { QTest::qWait(750); }

// The focus mark shows while the keys are in use: a key that does nothing
// else tells the program so, after a test's clicks.
inline void atTheKeys() {
    QWindow *window = QGuiApplication::focusWindow();
    QVERIFY(window);
    QTest::keyClick(window, Qt::Key_Shift);
    testsupport::settle();
}

inline QWindow *windowOf(tk::Form *form) { return form->window()->windowHandle(); }
inline QPoint inWindow(tk::Form *form, QPoint point) { return form->mapTo(form->window(), point); }

// Clicks at a point of a screen, wherever the pointer lands.
inline void clickAt(tk::Form *form, QPoint point) {
    QTest::mouseClick(windowOf(form), Qt::LeftButton, {}, inWindow(form, point));
    testsupport::settle();
}

// Clicks a control where a child would aim: its middle, which must be
// reachable there.
inline void click(tk::Form *form, QWidget *control) {
    const QPoint point = control->geometry().center();
    QCOMPARE(nameAt(form, point), control->objectName());
    clickAt(form, point);
}

// A close request from the window frame, as the window system sends it.
inline void closeThroughFrame(tk::Form *form) {
    QCloseEvent close;
    QCoreApplication::sendEvent(windowOf(form), &close);
    testsupport::settle();
}

// A point of the title picture that only the click area lies over.
inline constexpr QPoint kTitleArea{300, 230};

// The pixel of a screen zoomed by its factor that covers the middle of this
// pixel of the screen as designed.
inline QPoint zoomed(const tk::Form *form, QPoint designed) {
    const double zoom = form->zoom();
    return QPoint(int((designed.x() + 0.5) * zoom), int((designed.y() + 0.5) * zoom));
}

// One move of a child, by a short name.
inline void act(app::Screens &screens, const QString &action) {
    auto *title = static_cast<app::Form2 *>(screens.ifLoaded(app::Screen::Form2));
    auto *instructions = static_cast<app::Form3 *>(screens.ifLoaded(app::Screen::Form3));
    auto *info = static_cast<app::Form4 *>(screens.ifLoaded(app::Screen::Form4));
    auto *play = static_cast<game::Form1 *>(screens.ifLoaded(app::Screen::Form1));
    const bool onTitle = action == "title" || action == "notice" || action == "instructions" ||
                         action == "info" || action == "home";
    const bool onInstructions = action == "tanabrilla" || action == "home3";
    const bool onPlay = action == "indietro" || action == "esci";
    QVERIFY2(!onTitle || title, qPrintable(action));
    QVERIFY2(!onInstructions || instructions, qPrintable(action));
    QVERIFY2(!onPlay || play, qPrintable(action));
    QVERIFY2(action != "ok" || info, qPrintable(action));

    if (action == "title") { // the title picture, away from the rabbit and the birds
        QCOMPARE(nameAt(title, zoomed(title, kTitleArea)), QString("Label1"));
        clickAt(title, zoomed(title, kTitleArea));
    } else if (action == "notice")
        click(title, title->Label2);
    else if (action == "instructions")
        click(title, title->Image9);
    else if (action == "info")
        click(title, title->Command1);
    else if (action == "home")
        click(title, title->Image7);
    else if (action == "tanabrilla")
        click(instructions, instructions->Command2);
    else if (action == "home3")
        click(instructions, instructions->Image7);
    else if (action == "ok")
        click(info, info->Label1);
    else if (action == "indietro")
        click(play, play->Image41);
    else if (action == "esci")
        click(play, play->Command2);
    else
        QFAIL(qPrintable("unknown action " + action));
}

inline void actAll(app::Screens &screens, const QString &actions) {
    for (const QString &action : actions.split(' ', Qt::SkipEmptyParts)) {
        act(screens, action);
        if (QTest::currentTestFailed()) return;
    }
}

inline bool anyWindowVisible() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible()) return true;
    return false;
}

} // namespace driver
