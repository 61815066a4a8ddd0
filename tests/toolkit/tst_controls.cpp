/*
 * Tests the toolkit's controls with Qt Test on real widgets. Covered are unit and colour
 * conversion, shared pictures, how the mouse and the keyboard reach a control, the focus keeper's
 * queued Tab and resting box, the look of buttons and printed boxes, control lookup by name,
 * unloading and closing, the caption frame, and a screen with input switched off. Each test builds
 * its own form with the controls as its children. It shows the form active before sending any
 * input, because keys sent earlier reach no window. Handlers are lambdas that count or record into
 * locals, which the comparisons then read.
 */
#include "support/testsupport.h"

#include "toolkit/answerbox.h"
#include "toolkit/box.h"
#include "toolkit/captionframe.h"
#include "toolkit/focus.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/keyboard.h"
#include "toolkit/label.h"
#include "toolkit/pushbutton.h"
#include "toolkit/shape.h"
#include "toolkit/units.h"

#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QtTest>

using namespace testsupport;

namespace {

// Orders the Tab key through the widgets as listed.
void tabOrder(std::initializer_list<QWidget *> chain) {
    // Links each widget to the one after it, so a list of fewer than two sets no order.
    QWidget *const *w = chain.begin();
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(w[i - 1], w[i]);
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name.
class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    void twipsBecomePixelsInOnePlace_data();
    void twipsBecomePixelsInOnePlace();
    void coloursAreBlueGreenRed();
    void assignedPictureIsTheVeryInstance();
    void aBackPhotoIsStretchedAsPaintedADrawingRenderedAtItsSize_data();
    void aBackPhotoIsStretchedAsPaintedADrawingRenderedAtItsSize();
    void leftClickDeliversClickThenRelease();
    void anyButtonReleaseIsReportedButOnlyLeftClicks_data();
    void anyButtonReleaseIsReportedButOnlyLeftClicks();
    void controlsConsumeTheirMouseEvenWithoutHandlers();
    void hiddenOrDisabledControlsGetNothing();
    void shapesLetClicksThroughToWhatIsBeneath();
    void keyPressCodeZeroDiscardsTheCharacter();
    void keyReleaseIsReportedOnceForEveryKey();
    void heldKeyIsReportedOnceAtTheRealRelease();
    void heldKeyCountsOnceAtItsPhysicalReleaseWhateverTheLoad_data();
    void heldKeyCountsOnceAtItsPhysicalReleaseWhateverTheLoad();
    void deleteEditsAndTypesNothing();
    void pasteRoutesAreClosed();
    void queuedTabMovesFocusOneStepAfterTheHandler();
    void queuedTabIntoABoxGoneMeanwhileMovesNothing();
    void aKeySentStraightToAControlBeforeTheQueuedTabGoesToTheBox();
    void disablingTheFocusedControlSendsFocusToRest();
    void disablingThroughAPlainWidgetStillSendsFocusToRest();
    void queuedTabIntoReachesItsTargetFromAnywhere_data();
    void queuedTabIntoReachesItsTargetFromAnywhere();
    void boxPrintsLinesAndClears();
    void buttonFaceIsFlatWithAClassicBevel_data();
    void buttonFaceIsFlatWithAClassicBevel();
    void bindingAControlFailsNamingIt_data();
    void bindingAControlFailsNamingIt();
    void unloadSilencesAtOnceAndDestroysAfterTheHandler();
    void frameCloseUnloadsUnlessRefused();
    void theGamesOwnCaptionBarShowsTheWholeCaptionAndCloses_data();
    void theGamesOwnCaptionBarShowsTheWholeCaptionAndCloses();
    void disabledScreenTakesNoInputAndLooksTheSame();
};

void ControlsTest::twipsBecomePixelsInOnePlace_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    // Every row divides exactly by 15: 1560 / 15 = 104, 11880 / 15 = 792, -720 / 15 = -48, 15 / 15
    // = 1.
    QTest::newRow("cell pitch") << 1560 << 104;
    QTest::newRow("window width") << 11880 << 792;
    QTest::newRow("answer box") << 615 << 41;
    QTest::newRow("overlap") << 15 << 1;
    QTest::newRow("negative left") << -720 << -48;
    QTest::newRow("zero") << 0 << 0;
}

void ControlsTest::twipsBecomePixelsInOnePlace() {
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(tk::px(twips), pixels);
}

void ControlsTest::coloursAreBlueGreenRed() {
    // The low byte is red and the third byte is blue. So 0x0080FFFF gives red 255, green 255, blue
    // 128.
    QCOMPARE(tk::bgr(0x000000FF), QColor(255, 0, 0));
    QCOMPARE(tk::bgr(0x00FF0000), QColor(0, 0, 255));
    QCOMPARE(tk::bgr(0x0080FFFF), QColor(255, 255, 128));
}

void ControlsTest::assignedPictureIsTheVeryInstance() {
    QPixmap pm(10, 10);
    pm.fill(Qt::green);
    // Two pictures with equal pixels; only pointer identity tells them apart.
    auto first = std::make_shared<const tk::Picture>(pm);
    auto lookalike = std::make_shared<const tk::Picture>(pm);
    tk::Image source, cell;
    source.setPicture(first);
    cell.setPicture(source.picture());
    QVERIFY(cell.picture() == source.picture());
    QVERIFY(cell.picture() != lookalike); // same pixels, another picture
    cell.setPicture(nullptr);
    QVERIFY(!cell.picture());
}

void ControlsTest::aBackPhotoIsStretchedAsPaintedADrawingRenderedAtItsSize_data() {
    QTest::addColumn<bool>("photo");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QSize>("largestRendered");
    // A 40 x 30 picture on a screen of 600 x 450 twips, 40 x 30 pixels.
    QTest::newRow("photo, zoomed in") << true << 3.0 << QSize(40, 30);
    // At zoom 3 the scene is 120 x 90. A photo is rendered no larger than its own 40 x 30 and
    // stretched when painted, while a drawing is rendered at the full 120 x 90. At zoom 0.5 both
    // are rendered at the 20 x 15 they fill.
    QTest::newRow("photo, zoomed out") << true << 0.5 << QSize(20, 15);
    QTest::newRow("drawing, zoomed in") << false << 3.0 << QSize(120, 90);
    QTest::newRow("drawing, zoomed out") << false << 0.5 << QSize(20, 15);
}

void ControlsTest::aBackPhotoIsStretchedAsPaintedADrawingRenderedAtItsSize() {
    QFETCH(bool, photo);
    QFETCH(double, zoom);
    QFETCH(QSize, largestRendered);
    QSize largest;
    auto picture = std::make_shared<const tk::Picture>(
        QSize(40, 30),
        [&largest](QSize device) {
            // The render callback records the largest device size it was asked for, which the test
            // compares with the expected row.
            largest = largest.expandedTo(device);
            QImage image(device, QImage::Format_RGB32);
            image.fill(Qt::green);
            return image;
        },
        photo);
    tk::Form form;
    form.setClientSizeTwips(600, 450);
    form.setBackColor(Qt::red);
    form.setBackPicture(picture);
    form.setZoom(zoom);
    const QImage shown = form.grab().toImage();
    QCOMPARE(largest, largestRendered);
    // Covered to its last pixel either way: the back colour shows nowhere.
    const QSize scene = tk::scaled(QSize(40, 30), zoom);
    QCOMPARE(shown.pixelColor(scene.width() - 1, scene.height() - 1), QColor(Qt::green));
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::green));
}

void ControlsTest::leftClickDeliversClickThenRelease() {
    tk::Form form;
    form.resize(200, 200);
    auto *image = new tk::Image(&form);
    image->setGeometry(10, 10, 50, 50);
    QStringList order;
    image->onClick = [&] {
        order << "click";
        image->setEnabled(false); // a handler may lock the control it serves
    };
    image->onMouseUp = [&](Qt::MouseButton) { order << "up"; };
    QVERIFY(showActive(&form));
    QTest::mouseClick(image, Qt::LeftButton, {}, centre(image));
    // The release is still reported even though the click handler has disabled the control.
    QCOMPARE(order, QStringList({"click", "up"}));
}

void ControlsTest::anyButtonReleaseIsReportedButOnlyLeftClicks_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("clicks");
    QTest::newRow("left") << Qt::LeftButton << true;
    QTest::newRow("right") << Qt::RightButton << false;
    QTest::newRow("middle") << Qt::MiddleButton << false;
}

void ControlsTest::anyButtonReleaseIsReportedButOnlyLeftClicks() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, clicks);
    tk::Form form;
    form.resize(200, 200);
    auto *image = new tk::Image(&form);
    image->setGeometry(10, 10, 50, 50);
    int clicked = 0;
    Qt::MouseButton released = Qt::NoButton;
    image->onClick = [&] { ++clicked; };
    image->onMouseUp = [&](Qt::MouseButton b) { released = b; };
    QVERIFY(showActive(&form));
    QTest::mouseClick(image, button, {}, centre(image));
    QCOMPARE(clicked, clicks ? 1 : 0);
    // Every button's release reaches onMouseUp with the button, but only the left one counts as a
    // click.
    QCOMPARE(released, button);
}

void ControlsTest::controlsConsumeTheirMouseEvenWithoutHandlers() {
    tk::Form form;
    form.resize(200, 200);
    int formMoves = 0;
    form.onMouseMove = [&] { ++formMoves; };
    auto *label = new tk::Label(&form);
    label->setGeometry(10, 10, 80, 30);
    auto *image = new tk::Image(&form);
    image->setGeometry(100, 10, 80, 30);
    QVERIFY(showActive(&form));
    QTest::mouseMove(form.windowHandle(), QPoint(150, 150));
    // The first move over bare form is awaited, so the count starts at 1 before the moves over the
    // controls.
    QTRY_COMPARE(formMoves, 1);
    QTest::mouseMove(form.windowHandle(), QPoint(50, 25));  // over the label
    QTest::mouseMove(form.windowHandle(), QPoint(140, 25)); // over the picture
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, QPoint(50, 25));
    QTest::qWait(20);
    // Neither the label nor the picture has a mouse handler, yet the moves and the click over them
    // do not reach the form.
    QCOMPARE(formMoves, 1);
}

void ControlsTest::hiddenOrDisabledControlsGetNothing() {
    tk::Form form;
    form.resize(200, 200);
    auto *image = new tk::Image(&form);
    image->setGeometry(10, 10, 50, 50);
    int events = 0;
    image->onClick = [&] { ++events; };
    image->onMouseUp = [&](Qt::MouseButton) { ++events; };
    auto *box = new tk::AnswerBox(&form);
    box->setGeometry(100, 10, 50, 30);
    box->onKeyPress = [&](int &) { ++events; };
    box->onKeyUp = [&](int, Qt::KeyboardModifiers) { ++events; };
    QVERIFY(showActive(&form));

    // Through the window, as the pointer would find them, and straight at them.
    image->setEnabled(false);
    // (35, 35) lies inside the picture's 10..60 square.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, QPoint(35, 35));
    QTest::mouseClick(image, Qt::LeftButton, {}, centre(image));
    box->setEnabled(false);
    QTest::keyClick(box, Qt::Key_5);
    image->setEnabled(true);
    image->hide();
    // Once the picture is hidden, this click lands on the form itself, which has no handler.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, QPoint(35, 35));
    QCOMPARE(events, 0);
    QCOMPARE(box->text(), QString());
}

void ControlsTest::shapesLetClicksThroughToWhatIsBeneath() {
    tk::Form form;
    form.resize(200, 200);
    auto *image = new tk::Image(&form);
    image->setGeometry(10, 10, 100, 100);
    auto *shape = new tk::Shape(&form);
    shape->setGeometry(10, 80, 25, 25);
    shape->raise();
    int clicks = 0;
    image->onClick = [&] { ++clicks; };
    QVERIFY(showActive(&form));
    // (20, 90) is inside both the raised shape and the picture under it; the click still reaches
    // the picture.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, QPoint(20, 90));
    QCOMPARE(clicks, 1);
}

void ControlsTest::keyPressCodeZeroDiscardsTheCharacter() {
    tk::Form form;
    auto *box = new tk::AnswerBox(&form);
    QList<int> seen;
    box->onKeyPress = [&](int &code) {
        seen << code;
        if (code < '0' || code > '9')
            code = 0;
    };
    QVERIFY(showActive(&form));
    box->setFocus();
    // The handler sees every character, but setting the code to 0 keeps the letter and the space
    // out of the text.
    QTest::keyClicks(box, "1a 2");
    QCOMPARE(box->text(), QString("12"));
    QTest::keyClick(box, Qt::Key_Backspace);
    // Backspace arrives as code 8 and is discarded the same way.
    QCOMPARE(seen, QList<int>({'1', 'a', ' ', '2', 8}));
    QCOMPARE(box->text(), QString("12")); // Backspace refused too
}

void ControlsTest::keyReleaseIsReportedOnceForEveryKey() {
    tk::Form form;
    auto *box = new tk::AnswerBox(&form);
    QList<int> released;
    // Presses are refused here, but releases are still reported, including those of keys with no
    // character such as Left and Shift.
    box->onKeyPress = [](int &code) { code = 0; };
    box->onKeyUp = [&](int key, Qt::KeyboardModifiers) { released << key; };
    QVERIFY(showActive(&form));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A);
    QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClick(box, Qt::Key_Shift);
    QCOMPARE(released, QList<int>({Qt::Key_A, Qt::Key_Left, Qt::Key_Shift}));
}

void ControlsTest::heldKeyIsReportedOnceAtTheRealRelease() {
    tk::Form form;
    auto *box = new tk::AnswerBox(&form);
    int presses = 0, releases = 0;
    box->onKeyPress = [&](int &) { ++presses; };
    box->onKeyUp = [&](int, Qt::KeyboardModifiers) { ++releases; };
    QVERIFY(showActive(&form));
    box->setFocus();
    QKeyEvent first(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7");
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7", true);
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, "7", true);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, "7");
    // Order of a held key: the first press, a release marked as auto-repeat, a repeated press, and
    // the real release. The repeated press types a second 7, and only the unmarked release is
    // reported.
    for (QKeyEvent *e : {&first, &repeatUp, &repeat, &up})
        QApplication::sendEvent(box, e);
    QCOMPARE(presses, 2);
    QCOMPARE(releases, 1);
    QCOMPARE(box->text(), QString("77"));
}

void ControlsTest::heldKeyCountsOnceAtItsPhysicalReleaseWhateverTheLoad_data() {
    // How window systems deliver "3" held through three repeats: 'P' a press,
    // 'p' a press marked as a repeat, 'R' a release, 'r' a release marked as
    // a repeat, '.' the event loop turning over in between. The last release
    // is the physical one.
    QTest::addColumn<QString>("events");
    // In every row the three repeats plus the first press make four presses, and only the final
    // uppercase R is a physical release.
    QTest::newRow("X11, each repeat press already queued") << "P rp rp rp R";
    QTest::newRow("X11 under load, unmarked releases") << "P RP RP RP R";
    QTest::newRow("X11 under load, the press comes later") << "P R.P R.P R.P .R";
    QTest::newRow("X11 under load, marked and unmarked") << "P rp R.P rp R";
    QTest::newRow("Windows and macOS: repeated presses only") << "P p p p R";
}

void ControlsTest::heldKeyCountsOnceAtItsPhysicalReleaseWhateverTheLoad() {
    QFETCH(QString, events);
    tk::Form form;
    auto *box = new tk::AnswerBox(&form);
    int presses = 0;
    QStringList releasesSeen; // the key's physical state at each reported release
    bool held = false;
    constexpr quint32 kScanCode = 12; // "3" on a PC keyboard under X11
    // Stands in for asking the window system whether the key is still down. It answers true from
    // the first press until the last release.
    box->isKeyStillDown = [&](const QKeyEvent &e) {
        return held && e.nativeScanCode() == kScanCode;
    };
    box->onKeyPress = [&](int &) { ++presses; };
    box->onKeyUp = [&](int, Qt::KeyboardModifiers) { releasesSeen << (held ? "held" : "up"); };
    QVERIFY(showActive(&form));
    box->setFocus();
    // lastIndexOf looks for the uppercase R only, so marked releases never clear the held state.
    const int lastRelease = events.lastIndexOf('R');
    for (int i = 0; i < events.size(); ++i) {
        const QChar c = events.at(i);
        if (c == '.' || c == ' ') {
            if (c == '.') settle();
            continue;
        }
        const bool press = c.toUpper() == 'P';
        const bool repeat = c.isLower();
        if (press) held = true;
        // The held state is cleared before the last release is sent, so only that release finds
        // the key up.
        if (i == lastRelease) held = false; // the finger comes up
        // Scan code 12, native key 0x33, no native modifiers, text "3", with the repeat flag taken
        // from the letter's case.
        QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_3, Qt::NoModifier,
                    kScanCode, 0x33, 0, "3", repeat);
        QApplication::sendEvent(box, &e);
    }
    QCOMPARE(presses, 4);
    // Unmarked releases sent while the key is held, even with the event loop turning between them,
    // are not reported.
    QCOMPARE(releasesSeen, QStringList({"up"}));
}

void ControlsTest::deleteEditsAndTypesNothing() {
    tk::Form form;
    auto *box = new tk::AnswerBox(&form);
    QList<int> codes, released;
    box->onKeyPress = [&](int &code) {
        codes << code;
        code = 0;
    };
    box->onKeyUp = [&](int key, Qt::KeyboardModifiers) { released << key; };
    QVERIFY(showActive(&form));
    box->setFocus();
    box->setText("12");
    box->setCursorPosition(0);
    // As X11 delivers it: Delete carries the text 0x7f.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
    // Delete never reaches onKeyPress, so the handler cannot refuse it. It still removes the 1
    // after the cursor at position 0, leaving "2".
    QApplication::sendEvent(box, &press);
    QApplication::sendEvent(box, &release);
    QCOMPARE(box->text(), QString("2"));
    QCOMPARE(codes, QList<int>());
    QCOMPARE(released, QList<int>({Qt::Key_Delete}));
}

void ControlsTest::pasteRoutesAreClosed() {
    tk::Form form;
    form.resize(200, 100);
    auto *box = new tk::AnswerBox(&form);
    box->setGeometry(10, 10, 100, 30);
    box->onKeyPress = [](int &code) {
        // Only Backspace (8) and digits pass; pasted letters would be refused by this handler too,
        // so empty text shows the paste went nowhere.
        if (code != 8 && (code < '0' || code > '9'))
            code = 0;
    };
    QVERIFY(showActive(&form));
    box->setFocus();
    QGuiApplication::clipboard()->setText("ABC");

    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(box->text(), QString());

    // The selection clipboard, pasted by the middle button on X11.
    if (QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText("XYZ", QClipboard::Selection);
    QTest::mouseClick(box, Qt::MiddleButton, {}, centre(box));
    QCOMPARE(box->text(), QString());

    // The context menu, drops and input methods are further ways text could enter, and all three
    // are shut.
    QCOMPARE(box->contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(!box->acceptDrops());
    QVERIFY(!box->testAttribute(Qt::WA_InputMethodEnabled));

    // A drop sent straight at the box is refused all the same.
    QMimeData mime;
    mime.setText("LETTERS");
    QDragEnterEvent enter(centre(box), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(box, &enter);
    QDropEvent drop(QPointF(centre(box)), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(box, &drop);
    QCOMPARE(box->text(), QString());
}

void ControlsTest::queuedTabMovesFocusOneStepAfterTheHandler() {
    tk::Form form;
    auto *button = new tk::PushButton(&form);
    auto *first = new tk::AnswerBox(&form);
    auto *second = new tk::AnswerBox(&form);
    QWidget::setTabOrder(button, first);
    QWidget::setTabOrder(first, second);
    QWidget *focusInHandler = nullptr;
    button->onClick = [&] {
        // The Tab is queued, not sent, so it runs only after this handler returns.
        form.focusKeeper().queueTabInto(first);
        focusInHandler = QApplication::focusWidget();
    };
    QVERIFY(showActive(&form));
    button->setFocus();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(focusInHandler, button); // not yet: it waits for the handler to end
    QTRY_COMPARE(QApplication::focusWidget(), first);
    // The wait gives any second Tab time to arrive; focus must not move on to the second box.
    QTest::qWait(20);
    QCOMPARE(QApplication::focusWidget(), first); // one step only
}

void ControlsTest::queuedTabIntoABoxGoneMeanwhileMovesNothing() {
    tk::Form form;
    auto *start = new tk::AnswerBox(&form);
    auto *target = new tk::AnswerBox(&form);
    auto *after = new tk::AnswerBox(&form);
    tabOrder({start, target, after});
    QVERIFY(showActive(&form));
    start->setFocus();
    form.focusKeeper().queueTabInto(target);
    // Once the target is hidden, the queued Tab has nowhere to go. It must not step to the next
    // box in the order either.
    target->hide(); // a deal, say, before the Tab comes out of the queue
    settle();
    // The Tab was the keeper's own: it steps nowhere else.
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::keyClicks(start, "4");
    QCOMPARE(start->text(), QString("4"));
}

void ControlsTest::aKeySentStraightToAControlBeforeTheQueuedTabGoesToTheBox() {
    tk::Form form;
    auto *earlier = new tk::AnswerBox(&form);
    auto *target = new tk::AnswerBox(&form);
    tabOrder({earlier, target});
    QVERIFY(showActive(&form));
    earlier->setFocus();
    form.focusKeeper().queueTabInto(target);
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    // A key sent before the queued Tab runs moves the focus into the target first, so the digit is
    // typed there and not into the earlier box.
    QApplication::sendEvent(earlier, &digit); // before the queue runs
    QCOMPARE(QApplication::focusWidget(), target);
    QCOMPARE(target->text(), QString("7"));
    QCOMPARE(earlier->text(), QString());
    // The Tab that arrives afterwards finds the focus already on the target and does nothing.
    settle(); // the Tab arrives and steps no further
    QCOMPARE(QApplication::focusWidget(), target);
}

void ControlsTest::disablingTheFocusedControlSendsFocusToRest() {
    tk::Form form;
    auto *button = new tk::PushButton(&form);
    auto *next = new tk::AnswerBox(&form);
    auto *rest = new tk::Box(&form);
    QWidget::setTabOrder(button, next);
    QWidget::setTabOrder(next, rest);
    QVERIFY(showActive(&form));
    button->setFocus();
    form.focusKeeper().setRest(rest);
    // With a resting box set, the focus goes there instead of to the next box in the tab order.
    button->setEnabled(false);
    QCOMPARE(QApplication::focusWidget(), rest);
    next->setFocus();
    // Hiding the focused control does the same.
    next->hide();
    QCOMPARE(QApplication::focusWidget(), rest);
}

void ControlsTest::disablingThroughAPlainWidgetStillSendsFocusToRest() {
    tk::Form form;
    auto *box = new tk::AnswerBox(&form);
    auto *next = new tk::AnswerBox(&form);
    auto *rest = new tk::Box(&form);
    QWidget::setTabOrder(box, next);
    QWidget::setTabOrder(next, rest);
    QVERIFY(showActive(&form));
    form.focusKeeper().setRest(rest);
    box->setFocus();
    QWidget *plain = box;
    // QWidget::setEnabled is not virtual, so this call skips any function of the same name in the
    // toolkit's class. The focus must still go to the resting box.
    plain->setEnabled(false);
    QCOMPARE(QApplication::focusWidget(), rest);
    // A control that was not focused leaves the focus where it is.
    next->setFocus();
    plain->setEnabled(true);
    // Re-enabled and disabled again while another box holds the focus, the control moves nothing.
    plain->setEnabled(false);
    QCOMPARE(QApplication::focusWidget(), next);
}

void ControlsTest::queuedTabIntoReachesItsTargetFromAnywhere_data() {
    QTest::addColumn<int>("start"); // index in the tab chain below
    // Index 2 is missing because that box is disabled below and cannot hold the focus.
    QTest::newRow("the button before everything") << 0;
    QTest::newRow("an open box earlier in the order") << 1;
    QTest::newRow("the target itself") << 3;
    QTest::newRow("an open box later in the order") << 4;
    QTest::newRow("the resting box at the end") << 5;
}

void ControlsTest::queuedTabIntoReachesItsTargetFromAnywhere() {
    QFETCH(int, start);
    tk::Form form;
    auto *button = new tk::PushButton(&form);
    auto *earlier = new tk::AnswerBox(&form);
    auto *closed = new tk::AnswerBox(&form);
    auto *target = new tk::AnswerBox(&form);
    auto *later = new tk::AnswerBox(&form);
    auto *rest = new tk::Box(&form);
    QWidget *chain[] = {button, earlier, closed, target, later, rest};
    tabOrder({button, earlier, closed, target, later, rest});
    QVERIFY(showActive(&form));
    closed->setEnabled(false);
    chain[start]->setFocus();
    QCOMPARE(QApplication::focusWidget(), chain[start]);
    form.focusKeeper().queueTabInto(target);
    settle();
    // The target is reached from before it, from the target itself, from after it and from the
    // resting box at the end.
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClicks(QApplication::focusWidget(), "7");
    QCOMPARE(target->text(), QString("7"));
}

void ControlsTest::buttonFaceIsFlatWithAClassicBevel_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QColor>("topLeft");     // outer corner
    QTest::addColumn<QColor>("innerCorner"); // one pixel in
    QTest::addColumn<QColor>("bottomRight");
    QTest::addColumn<bool>("focusMark");
    // bgr(0x000080FF) below is red 255, green 128, blue 0: the orange checked across the face.
    const QColor white(255, 255, 255), black(0, 0, 0), grey(128, 128, 128), orange(255, 128, 0);
    QTest::newRow("raised") << "raised" << white << orange << black << false;
    QTest::newRow("pressed") << "pressed" << black << grey << black << false;
    QTest::newRow("focused") << "focused" << white << orange << black << true;
    // A disabled button looks the same as a raised one, with no greyed face.
    QTest::newRow("disabled") << "disabled" << white << orange << black << false;
}

void ControlsTest::buttonFaceIsFlatWithAClassicBevel() {
    QFETCH(QString, state);
    QFETCH(QColor, topLeft);
    QFETCH(QColor, innerCorner);
    QFETCH(QColor, bottomRight);
    QFETCH(bool, focusMark);
    tk::Form form;
    form.resize(200, 100);
    auto *button = new tk::PushButton(&form);
    auto *other = new tk::AnswerBox(&form);
    other->setGeometry(10, 60, 50, 25);
    button->setGeometry(10, 10, 120, 30);
    button->setFaceColor(tk::bgr(0x000080FF));
    QVERIFY(showActive(&form));
    // Another control takes the focus first, so only the focused row shows a focus mark.
    other->setFocus();
    if (state == "pressed") button->setDown(true);
    if (state == "focused") button->setFocus();
    if (state == "disabled") button->setEnabled(false);
    const QImage face = button->grab().toImage();
    const int right = face.width() - 1, bottom = face.height() - 1;
    QCOMPARE(face.pixelColor(0, 0), topLeft);
    QCOMPARE(face.pixelColor(1, 1), innerCorner);
    QCOMPARE(face.pixelColor(right, bottom), bottomRight);
    // Flat: one colour across the face, away from the caption and the edges.
    const QColor orange(255, 128, 0);
    // Sample points 6 pixels in from the edges, clear of the bevel and the caption.
    for (int x : {6, 10, right - 10, right - 6})
        for (int y : {6, bottom - 6})
            QCOMPARE(face.pixelColor(x, y), orange);
    // The focus mark: the toolkit's band edged in black, just inside the
    // bevel, all along the left of the caption.
    int marked = 0;
    for (int y = 6; y < bottom - 6; ++y)
        marked += face.pixelColor(2, y) == tk::kFocusMark.edge &&
                          face.pixelColor(3, y) == tk::kFocusMark.band
                      ? 1
                      : 0;
    // Each row from 6 to bottom - 7 must carry the mark, which is bottom - 12 rows.
    QCOMPARE(marked, focusMark ? bottom - 12 : 0);
}

void ControlsTest::boxPrintsLinesAndClears() {
    tk::Box box;
    box.resize(100, 40);
    // An empty print still adds a line, as the first entry of the list shows.
    box.print(QString());
    box.print("GIOCATORE 2");
    QCOMPARE(box.printedLines(), QStringList({"", "GIOCATORE 2"}));
    box.clear();
    QVERIFY(box.printedLines().isEmpty());

    // What is printed shows: the second line's ink lies below the first line.
    box.setBackColor(Qt::blue);
    // White ink on blue: only ink has a red channel above 128.
    box.setTextColor(Qt::white);
    box.print(QString());
    box.print("XX");
    const QImage shot = box.grab().toImage();
    const int lineHeight = QFontMetrics(box.font()).height();
    bool inkInFirstLine = false, inkInSecondLine = false;
    for (int y = 3; y < shot.height() - 2; ++y)
        for (int x = 3; x < shot.width() - 3; ++x)
            if (qRed(shot.pixel(x, y)) > 128)
                (y < 2 + lineHeight ? inkInFirstLine : inkInSecondLine) = true;
    // The first printed line is empty, so all ink must fall in the second.
    QVERIFY(!inkInFirstLine);
    QVERIFY(inkInSecondLine);
}

void ControlsTest::bindingAControlFailsNamingIt_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("misspelt") << "Lable1" << "the screen has no control named Lable1";
    // A missing name and a name bound to another kind of control fail with different messages,
    // each naming the control.
    QTest::newRow("another kind") << "Label1" << "the control Label1 is not of the kind expected";
}

void ControlsTest::bindingAControlFailsNamingIt() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    tk::Form form;
    auto *label = new tk::Label(&form);
    form.addControl(QStringLiteral("Label1"), label);
    QCOMPARE(form.control<tk::Label>(QStringLiteral("Label1")), label);
    try {
        // The lookup throws std::logic_error rather than returning null.
        form.control<tk::Image>(name);
        QFAIL("bound a control the screen does not have");
    } catch (const std::logic_error &e) {
        QCOMPARE(QString::fromStdString(e.what()), message);
    }
}

void ControlsTest::unloadSilencesAtOnceAndDestroysAfterTheHandler() {
    QPointer<tk::Form> form = new tk::Form;
    auto *button = new tk::PushButton(form);
    QPointer<QWidget> control = button;
    bool silenced = false;
    form->onUnload = [&] { silenced = true; };
    button->onClick = [&] {
        // onUnload runs inside unload() and the form is hidden at once, but deletion waits until
        // the handler has returned.
        form->unload();
        QVERIFY(silenced);
        QVERIFY(!form->isVisible());
        QVERIFY(control); // still there while its own handler runs
    };
    QVERIFY(showActive(form));
    QTest::mouseClick(button, Qt::LeftButton);
    // settle() runs the deferred deletions, after which both guarded pointers are null.
    settle();
    QVERIFY(!form);
    QVERIFY(!control);
}

void ControlsTest::theGamesOwnCaptionBarShowsTheWholeCaptionAndCloses_data() {
    QTest::addColumn<double>("zoom");
    QTest::newRow("as designed") << 1.0;
    QTest::newRow("a whiteboard") << 3.8;
    QTest::newRow("a small display") << 0.6;
    // Zoom 0.25 is below the 0.6 at which the frame is exactly as wide as the screen, so there the
    // frame may be wider.
    QTest::newRow("the smallest window") << 0.25;
}

// The info screen's frame where the game draws it (Wayland): the caption is
// never cut, however narrow the screen, and its one button closes as the
// window system's close would.
void ControlsTest::theGamesOwnCaptionBarShowsTheWholeCaptionAndCloses() {
    QFETCH(double, zoom);
    auto *screen = new tk::Form;
    screen->setCaption(QStringLiteral("Zorbanti -Quillemo     TANABRILLA"));
    screen->setClientSizeTwips(4830, 3600);
    screen->setZoom(zoom);
    int closes = 0;
    // Refusing every close keeps the frame up, so both ways of closing can be counted on the same
    // window.
    screen->onCloseRequest = [&closes] {
        ++closes;
        return false;
    };
    tk::CaptionFrame frame(*screen, nullptr);
    QCOMPARE(frame.windowTitle(), screen->windowTitle());
    // The frame is the screen plus the bar on top, and the screen is centred across the frame's
    // width.
    QCOMPARE(frame.height(), screen->height() + frame.barHeight());
    QVERIFY(frame.width() >= screen->width());
    // Under the bar, in the middle: as wide as the frame but on the narrowest.
    QCOMPARE(screen->y(), frame.barHeight());
    QCOMPARE(screen->x(), (frame.width() - screen->width()) / 2);
    if (zoom >= 0.6) QCOMPARE(frame.width(), screen->width());
    QVERIFY(frame.captionFont().pixelSize() >= 8);
    const QFontMetrics metrics(frame.captionFont());
    // The message gives the caption's width in pixels and the room it must fit.
    QVERIFY2(metrics.horizontalAdvance(frame.windowTitle()) <= frame.captionRoom().width(),
             qPrintable(QStringLiteral("%1 px in %2")
                            .arg(metrics.horizontalAdvance(frame.windowTitle()))
                            .arg(frame.captionRoom().width())));
    QVERIFY(frame.captionRoom().right() < frame.closeButton().left());
    QVERIFY(frame.rect().contains(frame.closeButton()));
    QVERIFY(showActive(&frame));

    // The caption: the bar does not close; a press that leaves the button
    // does not either.
    QTest::mouseClick(frame.windowHandle(), Qt::LeftButton, {}, frame.captionRoom().center());
    QTest::mousePress(frame.windowHandle(), Qt::LeftButton, {}, frame.closeButton().center());
    // A press on the button released over the caption does not count as a close.
    QTest::mouseRelease(frame.windowHandle(), Qt::LeftButton, {}, frame.captionRoom().center());
    QCOMPARE(closes, 0);
    QTest::mouseClick(frame.windowHandle(), Qt::LeftButton, {}, frame.closeButton().center());
    QCOMPARE(closes, 1);
    frame.close(); // the window system's close
    // The window system's close goes through the same onCloseRequest.
    QCOMPARE(closes, 2);
}

void ControlsTest::frameCloseUnloadsUnlessRefused() {
    QPointer<tk::Form> kept = new tk::Form;
    kept->onCloseRequest = [] { return false; };
    QVERIFY(showActive(kept));
    // The handler returns false, so the form stays alive and shown.
    kept->close();
    settle();
    QVERIFY(kept);
    QVERIFY(kept->isVisible());

    QPointer<tk::Form> closed = new tk::Form;
    QVERIFY(showActive(closed));
    // With no handler the close unloads the form, which is deleted once settle() runs the deferred
    // deletion.
    closed->close();
    settle();
    QVERIFY(!closed);
    // Never given a parent, the kept form is deleted here by hand.
    delete kept;
}

void ControlsTest::disabledScreenTakesNoInputAndLooksTheSame() {
    tk::Form form;
    form.resize(200, 120);
    form.setBackColor(Qt::white);
    auto *button = new tk::PushButton(&form);
    button->setText("info");
    button->setGeometry(10, 10, 80, 30);
    auto *label = new tk::Label(&form);
    label->setCaption("OK");
    label->setGeometry(100, 10, 80, 30);
    auto *box = new tk::AnswerBox(&form);
    box->setGeometry(10, 60, 80, 30);
    int clicks = 0, moves = 0, keys = 0;
    button->onClick = [&] { ++clicks; };
    label->onClick = [&] { ++clicks; };
    label->onMouseMove = [&] { ++moves; };
    form.onMouseMove = [&] { ++moves; };
    box->onKeyUp = [&](int, Qt::KeyboardModifiers) { ++keys; };
    QVERIFY(showActive(&form));
    box->setFocus();
    const QImage before = form.grab().toImage();

    form.setInputEnabled(false);
    QVERIFY(!form.inputEnabled());
    // Switching input off leaves every pixel as it was.
    QCOMPARE(form.grab().toImage(), before); // nothing greyed
    // The points hit the button, the label and bare form in turn.
    for (const QPoint &p : {QPoint(50, 25), QPoint(140, 25), QPoint(150, 100)}) {
        QTest::mouseMove(form.windowHandle(), p);
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, p);
    }
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(&form, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_5);
    // The close is refused while input is off, so the form stays visible.
    form.close();
    settle();
    QCOMPARE(clicks, 0);
    QCOMPARE(moves, 0);
    QCOMPARE(keys, 0);
    QCOMPARE(box->text(), QString());
    QVERIFY(form.isVisible());

    // Switched back on, the same window answers again.
    form.setInputEnabled(true);
    // (140, 25) is on the label, whose click is now counted.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, QPoint(140, 25));
    QTest::keyClick(box, Qt::Key_5);
    QCOMPARE(clicks, 1);
    QCOMPARE(keys, 1);
    QCOMPARE(box->text(), QString("5"));
}

// Builds the application object and runs every private slot as a test, feeding each _data slot's
// rows to its namesake.
QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
