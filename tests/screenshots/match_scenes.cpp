/*
 * Plays one whole match on a fresh play screen by sending it mouse clicks and typed keys, and
 * saves a PNG of the window at six points along the way. The helper struct holds a reference to
 * the form and the output folder. After every action it sends, it waits a few milliseconds, so the
 * form's handlers and repaints have run before the next step or grab. Each typed answer is read
 * from the form's own match state, so every sum is right except the one built to be wrong.
 */
#include "match_scenes.h"

#include "game/deal.h"
#include "game/form1.h"
#include "music/player.h"
#include "toolkit/answerbox.h"
#include "toolkit/box.h"
#include "toolkit/image.h"
#include "toolkit/pushbutton.h"
#include "toolkit/random.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

struct Table {
    game::Form1 &form;
    QString dir;

    // A short wait runs the event loop, so queued focus moves and repaints land before the next
    // step.
    void settle() { QTest::qWait(5); }
    void save(const QString &name) {
        settle();
        const QString path = QDir(dir).filePath(name + ".png");
        form.grab().save(path);
        qInfo("%s", qPrintable(path));
    }
    // geometry() is in the parent's coordinates, so adding the offset gives a window point only
    // while the widget sits directly on the form. Sending the click to the window handle routes it
    // the way a real pointer press is routed.
    void click(QWidget *w, QPoint at) {
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, w->geometry().topLeft() + at);
        settle();
    }
    void clickBox(tk::Box *box) { click(box, box->rect().center()); }
    void clickCell(int k) { click(form.image(k), QPoint(30, 60)); }
    void type(const QString &keys) {
        QTest::keyClicks(QApplication::focusWidget(), keys);
        settle();
    }
    // posizioni is read at indices 1 through kCarrots by the code below.
    int carrot(int j) const { return static_cast<int>(form.match().posizioni[j]); }
    QString sum(int k) const { return game::numberText(form.match().somme[k]); }
    // Builds an answer that cannot match. For a one-digit cell, 7 gives 8 and 9 wraps to 0.
    // Otherwise 19 is typed, or 18 when the sum is itself 19.
    QString wrongSum(int k) const {
        const int s = static_cast<int>(form.match().somme[k]);
        return form.match().cifre[k] == 1 ? QString::number((s + 1) % 10)
                                  : QString::number(s == 19 ? 18 : 19);
    }
};

} // namespace

void renderMatchScenes(const QString &dir, assets::Pictures &pictures) {
    tk::Random random;
    music::Players players; // silent: no engine
    game::Form1 form({.random = random,
                      .players = players,
                      .backToTitle = {},
                      .endProgram = {},
                      .pictures = pictures});
    form.showScreen();
    // If the window never becomes active, typed keys would reach no widget, so no scene is saved
    // at all.
    if (!QTest::qWaitForWindowActive(&form))
        return;
    Table t{form, dir};
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    t.clickBox(form.Picture37);
    t.save("match-1-turn-started");
    t.clickCell(t.carrot(1));
    t.save("match-2-sprout-box-focused");
    t.type(t.sum(t.carrot(1)));
    t.save("match-3-found-red-marker");
    t.clickBox(form.Picture38);
    t.clickCell(t.carrot(2));
    t.type(t.wrongSum(t.carrot(2)));
    t.save("match-4-lost-cell");
    t.clickBox(form.Picture37);
    t.clickCell(t.carrot(3));
    t.type(t.sum(t.carrot(3)));
    t.clickBox(form.Picture38);
    t.clickCell(t.carrot(4));
    t.type(t.sum(t.carrot(4)));
    t.save("match-5-blue-marker");
    // Carrots 1 to 4 are played above. This loop plays the rest: odd ones after clicking
    // Picture37, even ones after Picture38, every answer right.
    for (int j = 5; j <= game::kCarrots; ++j) {
        t.clickBox(j % 2 ? form.Picture37 : form.Picture38);
        t.clickCell(t.carrot(j));
        t.type(t.sum(t.carrot(j)));
    }
    t.clickBox(form.Picture37);
    t.save("match-6-end-message");
}
