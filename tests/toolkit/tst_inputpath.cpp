// The one path every key and mouse press takes before Qt hands it on: the
// order its hands are asked in, whatever order they joined in; a hand that
// takes an event ends its journey; hands that went are asked no more.
#include "toolkit/inputpath.h"
#include "toolkit/tooltip.h"
#include "toolkit/units.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

using tk::InputPath;

namespace {

using Place = InputPath::Place;

// Writes its name down when asked; takes the event if told to.
class Hand : public QObject, public tk::InputHand {
public:
    Hand(QString name, QStringList &asked) : name(std::move(name)), asked(asked) {}
    bool take(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonPress)
            return false;
        asked << name;
        keysInUseWhenAsked = tk::keyboardInUse();
        if (onTake) onTake();
        return takes;
    }
    QString name;
    QStringList &asked;
    bool takes = false;
    bool keysInUseWhenAsked = false;
    std::function<void()> onTake;
};

void pressKey(QWidget &target) { QTest::keyPress(&target, Qt::Key_A); }

void pressMouse(QWidget &target) { QTest::mousePress(&target, Qt::LeftButton); }

} // namespace

class InputPathTest : public QObject {
    Q_OBJECT

private slots:
    void handsAreAskedInTheWrittenOrder_data();
    void handsAreAskedInTheWrittenOrder();
    void aHandThatTakesEndsTheJourney();
    void heldKeysSeeAKeyAfterTheStageKeysAndBeforeTheArrivalGuard();
    void aHandThatGoesIsAskedNoMore();
    void aLaterToolTipFaceReplacesTheFirst();
};

// Joined in the order of the row; asked always as the path says.
void InputPathTest::handsAreAskedInTheWrittenOrder_data() {
    QTest::addColumn<QStringList>("joining");
    QTest::newRow("as a stage is made") << QStringList{"tips", "guard", "keys", "passing1", "passing2"};
    QTest::newRow("backwards") << QStringList{"passing1", "passing2", "keys", "guard", "tips"};
    QTest::newRow("scrambled") << QStringList{"guard", "passing1", "tips", "passing2", "keys"};
}

void InputPathTest::handsAreAskedInTheWrittenOrder() {
    QFETCH(QStringList, joining);
    QStringList asked;
    std::vector<std::unique_ptr<Hand>> hands;
    InputPath &path = InputPath::ofApplication();
    for (const QString &name : joining) {
        hands.push_back(std::make_unique<Hand>(name, asked));
        Hand *hand = hands.back().get();
        if (name == "tips") path.join(Place::ToolTips, hand, hand);
        if (name == "guard") path.join(Place::ArrivalGuard, hand, hand);
        if (name == "keys") path.join(Place::StageKeys, hand, hand);
        if (name.startsWith("passing")) path.passIn(hand, hand);
    }
    QWidget target;
    target.show();
    pressKey(target);
    // The passing hands the newest first, whichever joined first of them.
    const int first = joining.indexOf("passing1") < joining.indexOf("passing2") ? 2 : 1;
    const int second = 3 - first;
    QCOMPARE(asked, (QStringList{QString("passing%1").arg(first), QString("passing%1").arg(second),
                                 "keys", "guard", "tips"}));
}

void InputPathTest::aHandThatTakesEndsTheJourney() {
    QStringList asked;
    Hand passing("passing", asked), keys("keys", asked), guard("guard", asked);
    InputPath &path = InputPath::ofApplication();
    path.passIn(&passing, &passing);
    path.join(Place::StageKeys, &keys, &keys);
    path.join(Place::ArrivalGuard, &guard, &guard);

    struct Seen : QWidget {
        int keys = 0;
        void keyPressEvent(QKeyEvent *) override { ++keys; }
    } target;
    target.show();
    keys.takes = true;
    pressKey(target);
    QCOMPARE(asked, (QStringList{"passing", "keys"}));
    QCOMPARE(target.keys, 0);

    asked.clear();
    keys.takes = false;
    pressKey(target);
    QCOMPARE(asked, (QStringList{"passing", "keys", "guard"}));
    QCOMPARE(target.keys, 1);

    asked.clear();
    passing.takes = true;
    pressKey(target);
    QCOMPARE(asked, QStringList{"passing"});
    QCOMPARE(target.keys, 1);
}

// The arrival guard asks the held keys about the press it sees: they must
// have seen it first. The stage's keys come before both.
void InputPathTest::heldKeysSeeAKeyAfterTheStageKeysAndBeforeTheArrivalGuard() {
    QStringList asked;
    Hand keys("keys", asked), guard("guard", asked);
    InputPath &path = InputPath::ofApplication();
    path.join(Place::StageKeys, &keys, &keys);
    path.join(Place::ArrivalGuard, &guard, &guard);
    QWidget target;
    target.show();

    pressMouse(target);
    QVERIFY(!tk::keyboardInUse());
    QVERIFY(!guard.keysInUseWhenAsked);
    pressKey(target);
    QVERIFY(!keys.keysInUseWhenAsked);
    QVERIFY(guard.keysInUseWhenAsked);
    QVERIFY(tk::keyboardInUse());

    // A press the stage's keys take never reaches the held keys.
    pressMouse(target);
    keys.takes = true;
    pressKey(target);
    QVERIFY(!tk::keyboardInUse());
}

void InputPathTest::aHandThatGoesIsAskedNoMore() {
    QStringList asked;
    auto first = std::make_unique<Hand>("first", asked);
    Hand second("second", asked), third("third", asked);
    InputPath &path = InputPath::ofApplication();
    path.join(Place::ArrivalGuard, &third, &third);
    path.passIn(&second, &second);
    path.passIn(first.get(), first.get());
    QWidget target;
    target.show();

    // Leaving while another hand acts: not asked for the event on its way.
    first->onTake = [&] { path.leave(&second); };
    pressKey(target);
    QCOMPARE(asked, (QStringList{"first", "third"}));

    // Its owner destroyed: gone from the path.
    asked.clear();
    first.reset();
    pressKey(target);
    QCOMPARE(asked, QStringList{"third"});
}

void InputPathTest::aLaterToolTipFaceReplacesTheFirst() {
    const tk::FontSpec first{"Liberation Sans", 8.25, false};
    const tk::FontSpec later{"Liberation Serif", 12, true};
    tk::setToolTipFace(first);
    QCOMPARE(tk::toolTipFont(2), tk::font(first, 2));
    tk::setToolTipFace(later);
    QCOMPARE(tk::toolTipFont(2), tk::font(later, 2));
    QCOMPARE(tk::toolTipFont(1), tk::font(later, 1));
}

QTEST_MAIN(InputPathTest)
#include "tst_inputpath.moc"
