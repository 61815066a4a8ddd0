// What a screen reader finds on the four screens: every control's role, name,
// description and state, and how they change as a match goes on. (Qt tells a
// screen reader of changes only while one listens; tst_atspi hears them.)
#include "screens_driver.h"

#include "app/startup.h"
#include "game/deal.h"
#include "toolkit/accessible.h"
#include "toolkit/answerbox.h"
#include "toolkit/box.h"
#include "toolkit/control.h"
#include "toolkit/gridcursor.h"
#include "toolkit/stage.h"
#include "ui/assets/pictures.h"

#include <QAccessible>
#include <QAccessibleEvent>

#include <functional>

using namespace testsupport;
using app::Screen;

// Registering QAccessible::Role as a metatype lets it serve as a QTest data column and be read
// back with QFETCH; addColumn<QAccessible::Role> needs it.
Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

// Returns the interface Qt hands a screen reader for the widget. Qt caches one interface per
// object, so pointer comparisons between interfaces found by different routes are meaningful. Most
// callers dereference the result without a null check.
QAccessibleInterface *spoken(QWidget *w) { return QAccessible::queryAccessibleInterface(w); }

} // namespace

// Each private slot is a test case. init builds a fresh Screens for every test and cleanup
// destroys it, so no screen or match state carries from one test to the next.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyControlSpeaks_data();
    void everyControlSpeaks();
    void everyControlAChildActsOnHasAName();
    void aScreenReaderFindsNothingWithoutAName_data();
    void aScreenReaderFindsNothingWithoutAName();
    void theTitleSaysItIsDisabledWhileTheInfoScreenIsOpen();
    void theBoardSpeaksAsAMatchGoesOn_data();
    void theBoardSpeaksAsAMatchGoesOn();
    void theHighlightSpeaksForItsCell();
    void aScreenReaderPressesLikeAClick();
    void theBoardIsAGridOfCells();

private:
    // Shows a screen through the driver, records it in form1 when it is the play screen, and
    // settles before returning so that queries see its final state.
    tk::Form *open(Screen which);
    // Applies one named move to the open play screen; test data strings are split on spaces into a
    // sequence of these names.
    void step(const QString &action); // one move of the match, by a short name
    // Cell number of the first carrot, read from slot 1 of the match's positions and converted to
    // int; it is read again after each deal, so it follows the carrot to its new cell.
    int carrot() const { return int(form1->match().posizioni[1]); }

    // Loaded once for the whole run in initTestCase and handed to every Screens built in init.
    assets::Pictures pictures;
    music::Players players; // silent: no engine
    // Owned by the test: created in init, deleted in cleanup.
    app::Screens *screens = nullptr;
    // Non-owning and set only when open() shows the play screen, so every test that uses form1
    // must open that screen first; it points into screens and is cleared with it.
    game::Form1 *form1 = nullptr;
};

// Runs once, before init first builds a Screens that uses the same pictures.
void AccessibilityTest::initTestCase() { app::initialise(pictures); }

void AccessibilityTest::init() { screens = new app::Screens(players, pictures); }

// form1 points into the Screens just deleted, so it must be cleared too. settle() then lets
// deferred deletions and queued events run before the next init.
void AccessibilityTest::cleanup() {
    delete screens;
    screens = nullptr;
    form1 = nullptr;
    settle();
}

tk::Form *AccessibilityTest::open(Screen which) {
    tk::Form *form = driver::show(*screens, which);
    if (which == Screen::Form1) form1 = static_cast<game::Form1 *>(form);
    // Settling lets queued show and layout work finish, so role, state and visibility are read as
    // a screen reader would find them.
    settle();
    return form;
}

void AccessibilityTest::everyControlSpeaks_data() {
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("enabled");
    // False for a control that exists but is not listed among its accessible parent's children.
    QTest::addColumn<bool>("found"); // among its parent's children
    using R = QAccessible::Role;
    // Control "" is the screen itself, "stage" the window that shows it.
    auto row = [](const char *tag, Screen s, const char *control, R role, const char *name,
                  const char *description, bool enabled = true, bool found = true) {
        QTest::newRow(tag) << s << QString(control) << role << QString::fromUtf8(name)
                           << QString::fromUtf8(description) << enabled << found;
    };
    // A hidden control is expected as a Graphic with empty name and description, reported
    // invisible and absent from its parent's children.
    auto hidden = [&](const char *tag, Screen s, const char *control) {
        row(tag, s, control, R::Graphic, "", "", true, false);
    };
    row("title: the window", Screen::Form2, "stage", R::Window,
        "T. Zorbanti - L. Quillemo    TANABRILLA   Addizioni con somma entro 20", "");
    row("title: the screen", Screen::Form2, "", R::Client, "", "");
    row("title: info", Screen::Form2, "Command1", R::Button, "info", "");
    row("title: title", Screen::Form2, "Label1", R::Button, "Titolo TANABRILLA",
        "AVANTI A TUTTA... CAROTA!!!");
    row("title: notice", Screen::Form2, "Label2", R::Button,
        "Fai clic sul titolo per cominciare a giocare!", "");
    row("title: dedication", Screen::Form2, "Label3", R::StaticText,
        "Ai nostri nipotini ZELMORO E TIRVASO", "");
    // The tool tip says what the name says: not heard twice.
    row("title: forward hare", Screen::Form2, "Image9", R::Button, "Vai alle istruzioni", "");
    row("title: back hare", Screen::Form2, "Image7", R::Button, "Esci dal gioco", "TORNA A CASA");
    row("title: authors", Screen::Form2, "Image1", R::Graphic, "T. ZORBANTI - L. QUILLEMO", "");
    row("title: title", Screen::Form2, "Image2", R::Graphic, "TANABRILLA", "");
    row("title: subtitle", Screen::Form2, "Image3", R::Graphic, "ADDIZIONI CON SOMMA ENTRO 20", "");
    hidden("title: a rabbit", Screen::Form2, "Image10");
    hidden("title: a truck", Screen::Form2, "Image12");
    row("instructions: button", Screen::Form3, "Command2", R::Button, "TANABRILLA", "VAI AL GIOCO");
    row("instructions: back hare", Screen::Form3, "Image7", R::Button, "Esci dal gioco",
        "TORNA A CASA");
    hidden("instructions: the embedded tune", Screen::Form3, "OLE1");
    hidden("instructions: a bird", Screen::Form3, "Image37");
    row("instructions: heading", Screen::Form3, "Label1", R::StaticText, "I S T R U Z I O N I", "");
    row("instructions: a rule", Screen::Form3, "Label9", R::StaticText,
        "Le carote  sono 6. Quando tutte saranno scoperte, la partita sarà finita.", "");
    row("info: the window", Screen::Form4, "", R::Dialog, "Zorbanti -Quillemo     TANABRILLA", "");
    row("info: OK", Screen::Form4, "Label1", R::Button, "OK", "");
    row("info: plea", Screen::Form4, "Label6", R::StaticText,
        "In caso di riscontro di errori, preghiamo cortesemente di contattarci:", "");
    row("play: carote", Screen::Form1, "Command1", R::Button, "carote", "DISPONI LE CAROTE");
    row("play: esci", Screen::Form1, "Command2", R::Button, "esci", "TORNA A CASA");
    // The boxes are checked on a screen that was opened without a deal, so they report disabled;
    // the cells below do too.
    row("play: red box", Screen::Form1, "Picture37", R::Button, "Giocatore 1, casella rossa", "",
        false);
    row("play: blue box", Screen::Form1, "Picture38", R::Button, "Giocatore 2, casella blu", "",
        false);
    row("play: status box", Screen::Form1, "Picture40", R::StatusBar, "Messaggi", "");
    row("play: back hare", Screen::Form1, "Image41", R::Button, "Torna al titolo", "INDIETRO");
    hidden("play: the bird on its post", Screen::Form1, "Image38");
    hidden("play: the truck", Screen::Form1, "Image42");
    // Names give the cell's place on a grid six wide. For cell 24: row (24-1)/6+1 = 4, column
    // (24-1)%6+1 = 6. For cell 7: row 2, column 1.
    row("play: cell 1", Screen::Form1, "Image1", R::Cell, "Casella 1, riga 1, colonna 1",
        "coperta", false);
    row("play: cell 7", Screen::Form1, "Image7", R::Cell, "Casella 7, riga 2, colonna 1",
        "coperta", false);
    row("play: cell 24", Screen::Form1, "Image24", R::Cell, "Casella 24, riga 4, colonna 6",
        "coperta", false);
    row("play: answer box 7", Screen::Form1, "Text7", R::EditableText, "Somma della casella 7", "");
    row("play: column 3", Screen::Form1, "Label3", R::StaticText, "Colonna 3", "");
    row("play: row 2", Screen::Form1, "Label8", R::StaticText, "Riga 2", "");
}

void AccessibilityTest::everyControlSpeaks() {
    QFETCH(Screen, screen);
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(bool, enabled);
    QFETCH(bool, found);
    tk::Form *form = open(screen);
    // "stage" resolves to the window that shows every screen, an empty control to the form itself,
    // and anything else to the form's control of that object name.
    QWidget *w = control == "stage"  ? &screens->stage()
                 : control.isEmpty() ? form
                                     : form->controlNamed(control);
    QAccessibleInterface *iface = spoken(w);
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
    // Compares enabled with the inverse of the accessible disabled flag, so a row with enabled
    // false expects disabled to be set.
    QCOMPARE(!iface->state().disabled, enabled);
    // Invisible is expected both for controls kept out of the tree and for any widget that is not
    // shown at the moment.
    QCOMPARE(bool(iface->state().invisible), !found || !w->isVisible());
    // A top-level window has no accessible parent here to check against.
    if (w->isWindow()) return;
    QAccessibleInterface *parent = iface->parent();
    QVERIFY(parent);
    // A listed control must be found by index in its parent, and that index must lead back to the
    // same cached interface.
    QCOMPARE(parent->indexOfChild(iface) >= 0, found);
    if (found) QCOMPARE(parent->child(parent->indexOfChild(iface)), iface);
}

// Across every screen, a visible control that either takes focus or acts on a click must have a
// name. The dynamic_cast yields null for widgets that are not tk::Control, and for those only the
// focus policy counts. A failure names the screen and the control.
void AccessibilityTest::everyControlAChildActsOnHasAName() {
    for (Screen which : driver::kAll) {
        tk::Form *form = open(which);
        for (QWidget *w : form->controls()) {
            const auto *control = dynamic_cast<tk::Control<QWidget> *>(w);
            const bool acts =
                w->focusPolicy() != Qt::NoFocus || (control && control->actsOnClick());
            if (!w->isVisibleTo(form) || !acts) continue;
            QVERIFY2(!spoken(w)->text(QAccessible::Name).isEmpty(),
                     qPrintable(QString("%1.%2").arg(driver::screenName(which), w->objectName())));
        }
    }
}

void AccessibilityTest::aScreenReaderFindsNothingWithoutAName_data() {
    QTest::addColumn<Screen>("screen");
    // One row per screen, each tagged with the screen's name.
    for (Screen which : driver::kAll)
        QTest::newRow(driver::screenName(which)) << which;
}

// Walked from the window down, as a screen reader reads a screen: every
// picture it finds says what it shows, and every child knows its place.
void AccessibilityTest::aScreenReaderFindsNothingWithoutAName() {
    QFETCH(Screen, screen);
    tk::Form *form = open(screen);
    QAccessibleInterface *window = spoken(form->window());
    // The info screen opens as a dialog; every other screen sits in a normal window.
    QCOMPARE(window->role(), screen == Screen::Form4 ? QAccessible::Dialog : QAccessible::Window);
    QStringList pictures, nameless;
    // std::function gives the lambda a name it can call recursively. Each level checks that index
    // and parent agree both ways before descending, so the whole tree below the window is covered.
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *iface) {
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *child = iface->child(i);
            QVERIFY(child);
            QCOMPARE(iface->indexOfChild(child), i);
            QCOMPARE(child->parent(), iface);
            const QString name = child->object()->objectName();
            // A picture is a tk::Image or the object named OLE1; only those still reported as
            // Graphic are collected, so a picture shown under another role is not counted.
            const bool picture = dynamic_cast<tk::Image *>(child->object()) || name == "OLE1";
            if (picture && child->role() == QAccessible::Graphic) pictures << name;
            // Containers with the Client role, and children reported invisible, may go without a
            // name; everything else must have one.
            const bool container = child->role() == QAccessible::Client;
            if (!container && child->text(QAccessible::Name).isEmpty() && !child->state().invisible)
                nameless << name;
            walk(child);
        }
    };
    walk(window);
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(' ')));
    // Only the lettering of the title is a picture worth reading out.
    pictures.sort();
    QCOMPARE(pictures.join(' '), QString(screen == Screen::Form2 ? "Image1 Image2 Image3" : ""));
}

void AccessibilityTest::theTitleSaysItIsDisabledWhileTheInfoScreenIsOpen() {
    auto *title = static_cast<app::Form2 *>(open(Screen::Form2));
    QVERIFY(testsupport::waitActive(title->window()));
    // The title form plus every control not hidden from a screen reader: the set whose disabled
    // state is tracked. waitActive first makes sure the window is active before states are read.
    QList<QWidget *> found{title};
    for (QWidget *w : title->controls())
        if (!tk::hiddenFromScreenReader(w)) found << w;
    // Builds a sorted, space-joined list of the tracked widgets reported disabled, so it can be
    // compared with a single string.
    auto disabledOnes = [&] {
        QStringList names;
        for (QWidget *w : found)
            if (spoken(w)->state().disabled) names << w->objectName();
        names.sort();
        return names.join(' ');
    };
    QCOMPARE(disabledOnes(), QString());

    driver::act(*screens, "info");
    auto *info = static_cast<app::Form4 *>(screens->ifLoaded(Screen::Form4));
    QVERIFY(info);
    QVERIFY(testsupport::waitActive(info));
    QStringList all;
    for (QWidget *w : found)
        all << w->objectName();
    all.sort();
    // While the info screen is open, every tracked widget, the title form included, must report
    // disabled.
    QCOMPARE(disabledOnes(), all.join(' '));
    // The way out holds the focus, and a key press on it takes it.
    QCOMPARE(QApplication::focusWidget(), info->Label1);
    QVERIFY(spoken(info->Label1)->state().focused);
    QTest::keyClick(info->Label1, Qt::Key_Space);
    settle();
    // Only the title screen is left shown after the key press, and the disabled states clear.
    QCOMPARE(driver::loadedScreens(*screens, true), QString("Form2"));
    QCOMPARE(disabledOnes(), QString());
}

void AccessibilityTest::step(const QString &action) {
    // Read once, before the action runs. The deal branch does not use it, and every other branch
    // acts on the first carrot's cell as it stands.
    const int k = carrot();
    if (action == "deal")
        form1->carote();
    else if (action == "red")
        form1->redBoxClicked();
    else if (action == "blue")
        form1->blueBoxClicked();
    else if (action == "reveal") {
        // The press and the release are both sent, as a mouse click would send them.
        form1->cellClicked(k);
        form1->cellReleased();
    } else if (action == "right" || action == "wrong") {
        const int sum = int(form1->match().somme[k]);
        // A right answer is the sum as numberText writes it. A wrong one has as many digits as the
        // sum: one digit gives (sum+1)%10, for example 9 becomes 0; two digits give 19, or 18 when
        // the sum is 19.
        form1->risposte[k]->setText(action == "right"      ? game::numberText(float(sum))
                                    : form1->match().cifre[k] == 1 ? QString::number((sum + 1) % 10)
                                                           : QString::number(sum == 19 ? 18 : 19));
        form1->answerKeyReleased(k);
    } else if (action == "end") {
        // The count is set to the end value first, so the blue box's handler finds the match
        // already at its end.
        form1->match().conteggio = game::kEndOfMatch;
        form1->blueBoxClicked();
    } else
        QFAIL(qPrintable("unknown step " + action));
}

void AccessibilityTest::theBoardSpeaksAsAMatchGoesOn_data() {
    QTest::addColumn<QString>("steps");
    // For "carrot", carrot() is read after every step has run, so after a second deal it names the
    // carrot's new cell.
    QTest::addColumn<QString>("control"); // "carrot": the cell of the first carrot
    QTest::addColumn<QString>("description");
    QTest::newRow("dealt: covered") << "deal"
                                    << "carrot"
                                    << "coperta";
    QTest::newRow("revealed: sprout") << "deal red reveal"
                                      << "carrot"
                                      << "germoglio";
    QTest::newRow("right in red's turn") << "deal red reveal right"
                                         << "carrot"
                                         << "carota del giocatore 1";
    QTest::newRow("right in blue's turn") << "deal red reveal blue right"
                                          << "carrot"
                                          << "carota del giocatore 2";
    QTest::newRow("wrong") << "deal red reveal wrong"
                           << "carrot"
                           << "sbagliata";
    QTest::newRow("dealt again: covered") << "deal red reveal right deal"
                                          << "carrot"
                                          << "coperta";
    QTest::newRow("red box prints its player") << "deal red"
                                               << "Picture37"
                                               << "GIOCATORE 1";
    QTest::newRow("blue box prints its player") << "deal red blue"
                                                << "Picture38"
                                                << "GIOCATORE 2";
    QTest::newRow("the end message") << "deal red end"
                                     << "Picture40"
                                     << "PREMI CAROTE PER CONTINUARE";
}

void AccessibilityTest::theBoardSpeaksAsAMatchGoesOn() {
    QFETCH(QString, steps);
    QFETCH(QString, control);
    QFETCH(QString, description);
    open(Screen::Form1);
    // Steps run in the order written, so "deal red reveal blue right" answers during blue's turn.
    const QStringList list = steps.split(' ');
    for (const QString &action : list)
        step(action);
    QWidget *w = control == "carrot" ? form1->image(carrot()) : form1->controlNamed(control);
    QCOMPARE(spoken(w)->text(QAccessible::Description), description);
}

void AccessibilityTest::theHighlightSpeaksForItsCell() {
    open(Screen::Form1);
    QVERIFY(testsupport::waitActive(form1));
    form1->carote();
    // A deal tells every header its number.
    for (int number = 1; number <= 10; ++number) {
        const QString caption = form1->headers[number]->caption();
        QVERIFY(!caption.isEmpty());
        const QString place =
            number <= 6 ? QString("Colonna %1").arg(number) : QString("Riga %1").arg(number - 6);
        QCOMPARE(spoken(form1->headers[number])->text(QAccessible::Name), place + ": " + caption);
    }
    form1->redBoxClicked();
    // At the keys the turn brings the highlight; else the first arrow does.
    if (form1->board()->place() == 0) QTest::keyClick(form1->windowHandle(), Qt::Key_Down);
    QTest::keyClick(form1->windowHandle(), Qt::Key_Down);
    settle();
    QCOMPARE(form1->board()->place(), 7);
    // The highlighted cell is the board's focused child, as a table's cell.
    QAccessibleInterface *board = spoken(form1->board());
    QVERIFY(board->state().focused);
    QAccessibleInterface *cell = board->focusChild();
    QVERIFY(cell);
    QCOMPARE(cell->object(), form1->image(7));
    QVERIFY(cell->state().focused);
    QCOMPARE(cell->text(QAccessible::Name), QString("Casella 7, riga 2, colonna 1"));
    QCOMPARE(cell->text(QAccessible::Description), QString("coperta"));
    QVERIFY(!spoken(form1->image(1))->state().focused);
}

void AccessibilityTest::aScreenReaderPressesLikeAClick() {
    open(Screen::Form1);
    form1->carote();
    // A closed cell cannot be pressed; an open one can, with the lock.
    QAccessibleActionInterface *cell = spoken(form1->image(carrot()))->actionInterface();
    QVERIFY(cell);
    QVERIFY(cell->actionNames().contains(QAccessibleActionInterface::pressAction()));
    cell->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(form1->match().conteggio, 0.0f);
    spoken(form1->Picture37)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(form1->match().giocatore, 1.0f);
    cell->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(form1->match().conteggio, 1.0f);
    // After the cell is opened, cell 1 is expected to be disabled.
    QVERIFY(!form1->image(1)->isEnabled());
    // The back hare leaves the screen.
    spoken(form1->Image41)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    // Pressing the back control through its action ends on the title screen alone, as a click
    // would.
    QCOMPARE(driver::loadedScreens(*screens, true), QString("Form2"));
}

void AccessibilityTest::theBoardIsAGridOfCells() {
    open(Screen::Form1);
    QAccessibleInterface *board = spoken(form1->board());
    QCOMPARE(board->role(), QAccessible::Table);
    // No table interface: with one, Orca reads a whole row at every move
    // up or down. Each cell still knows its place.
    QVERIFY(!board->tableInterface());
    // 24 cells, child index k-1 for cell k.
    QCOMPARE(board->childCount(), 24);
    for (int k : {1, 6, 7, 24}) {
        // Zero-based place on a grid six wide: cell 7 gives row 1, column 0; cell 24 gives row 3,
        // column 5.
        const int row = (k - 1) / 6, column = (k - 1) % 6;
        QAccessibleInterface *cell = board->child(k - 1);
        QVERIFY(cell);
        QCOMPARE(cell->object(), form1->image(k));
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(board->indexOfChild(cell), k - 1);
        QCOMPARE(cell->parent()->object(), form1->board());
        QAccessibleTableCellInterface *place = cell->tableCellInterface();
        QVERIFY(place);
        QCOMPARE(place->rowIndex(), row);
        QCOMPARE(place->columnIndex(), column);
        QCOMPARE(place->table()->object(), form1->board());
    }
    // One past the last cell gives no child.
    QVERIFY(!board->child(24));
    // Each cell is found once in the tree: under the board, not under the screen.
    QAccessibleInterface *screen = spoken(form1);
    // Cells are reached only through the board: the screen does not list cell 7, it does list the
    // board, and none of its direct children has the Cell role.
    QCOMPARE(screen->indexOfChild(spoken(form1->image(7))), -1);
    QVERIFY(screen->indexOfChild(board) >= 0);
    for (int i = 0; i < screen->childCount(); ++i)
        QCOMPARE_NE(screen->child(i)->role(), QAccessible::Cell);
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
