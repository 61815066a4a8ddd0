// A key held down on a real keyboard, through a real X server: the server
// repeats it, and on a busy machine the releases it sends between the repeats
// arrive unmarked. Needs the xcb platform and xdotool; skips elsewhere (the
// event sequences themselves are checked everywhere by tst_controls), but
// fails for want of xdotool under CI.
#include "support/dependencies.h"
#include "support/xdotool.h"
#include "support/playscreen.h"
#include "support/testsupport.h"

#include "app/startup.h"
#include "game/form1.h"
#include "toolkit/answerbox.h"
#include "toolkit/box.h"
#include "toolkit/image.h"
#include "toolkit/pushbutton.h"
#include "ui/assets/pictures.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace game;
using namespace testsupport;

namespace {

// Counts the presses that reach a widget, repeats included.
class PressCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::KeyPress) ++presses;
        return false;
    }
};

} // namespace

using testsupport::xdotool;

class HeldKeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void heldKeyIsNotJudgedUntilItComesUp_data();
    void heldKeyIsNotJudgedUntilItComesUp();

private:
    assets::Pictures pictures;
};

void HeldKeyTest::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs a real X server (QT_QPA_PLATFORM=xcb)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        SKIP_OR_FAIL_UNDER_CI("needs xdotool");
    app::initialise(pictures);
}

void HeldKeyTest::heldKeyIsNotJudgedUntilItComesUp_data() {
    QTest::addColumn<int>("attempt");
    for (int attempt = 1; attempt <= 4; ++attempt)
        QTest::addRow("try %d", attempt) << attempt;
}

void HeldKeyTest::heldKeyIsNotJudgedUntilItComesUp() {
    PlayScreenSurroundings surroundings(pictures);
    QPointer<Form1> form = new Form1(surroundings());
    QVERIFY(showActive(form));
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    settle();
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                      form->Picture37->geometry().center());
    settle();
    const int k = int(form->match().posizioni[1]);
    form->match().somme[k] = 14; // two digits: "3" held types "33", a wrong answer if judged
    form->match().cifre[k] = 2;
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                      form->image(k)->geometry().topLeft() + QPoint(30, 60));
    settle();
    tk::AnswerBox *box = form->risposte[k];
    QTRY_COMPARE(QApplication::focusWidget(), box);
    PressCounter counter;
    box->installEventFilter(&counter);

    QVERIFY(xdotool({"keydown", "3"}));
    QTest::qWait(1500); // past the repeat delay: the server repeats the key
    const bool judgedWhileHeld = !box->isEnabled();
    const QString heldText = box->text();
    QVERIFY(xdotool({"keyup", "3"}));
    QTRY_VERIFY(counter.presses > 0);
    settle();
    QVERIFY2(counter.presses > 2, "the key did not repeat: no test");
    QVERIFY2(!judgedWhileHeld, qPrintable("judged while held, at '" + heldText + "'"));
    // At the release the text is judged once: "33" is complete and wrong,
    // "3" is not complete yet.
    QCOMPARE(box->isEnabled(), box->text() == QLatin1String("3"));
    delete form;
    settle();
}

QTEST_MAIN(HeldKeyTest)
#include "tst_held_key.moc"
