/*
 * Opens the title (Form2), instructions (Form3) and info (Form4) screens through app::Screens,
 * with silent players and pictures filled once, and checks them against the designed layout tables
 * and fixed texts. Each test gets a new Screens in init and opens a form with open(), which waits
 * until the form is active; cleanup drops the Screens and restores the platform palette that the
 * theme test changes. The checks cover captions, tips, control sets and sizes, cursors, Tab order,
 * what a click or hover reaches, whether texts fit, the distributor lines and the object box. The
 * theme test grabs each screen in three states before and after a desktop palette is set and
 * requires identical pixels.
 */
#include "screens_driver.h"

#include "app/startup.h"
#include "game/deal.h"
#include "toolkit/answerbox.h"
#include "toolkit/form.h"
#include "toolkit/units.h"
#include "ui/assets/catalogue.h"
#include "ui/assets/pictures.h"
#include "ui/distributor.h"
#include "ui/layout.h"

#include <QFontMetrics>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

using namespace testsupport;
using app::Screen;

class SideScreensTest : public QObject {
    Q_OBJECT

private slots:
    // Fills the pictures once; every Screens made in this class draws from them.
    void initTestCase() { app::initialise(pictures); }
    void init();
    void cleanup();

    void everyTextIsExactlyAsWritten_data();
    void everyTextIsExactlyAsWritten();
    void eachScreenHoldsItsControlsAndNoOthers_data();
    void eachScreenHoldsItsControlsAndNoOthers();
    void unstretchedPicturesKeepTheirNaturalSize_data();
    void unstretchedPicturesKeepTheirNaturalSize();
    void clickableControlsShowTheHand_data();
    void clickableControlsShowTheHand();
    void focusStartsWhereAChildWouldPressFirst_data();
    void focusStartsWhereAChildWouldPressFirst();
    void clicksOnTheTitleReachWhatLiesOnTop_data();
    void clicksOnTheTitleReachWhatLiesOnTop();
    void hoverFrameFollowsOnlyItsOwnLabels_data();
    void hoverFrameFollowsOnlyItsOwnLabels();
    void chosenTextsFitTheirLabels();
    void infoScreenSaysWhoDistributesIt_data();
    void infoScreenSaysWhoDistributesIt();
    void instructionsNameTheNumbersTheDealDraws();
    void objectBoxIsDrawnAndInert();
    void desktopThemesReachNothingTheScreensDraw_data();
    void desktopThemesReachNothingTheScreensDraw();

private:
    tk::Form *open(Screen which);
    QList<QImage> statesOf(Screen which, tk::Form *form, QStringList &wrong);
    assets::Pictures pictures;
    music::Players players; // silent: no engine
    // Replaced in init and again inside the theme test; cleanup drops it before the palette is
    // restored.
    std::unique_ptr<app::Screens> screens;
};

namespace {

// Maps each of the four forms to its layout table; any other value gives null.
const ui::ScreenLayout *layoutOf(Screen which) {
    switch (which) {
    case Screen::Form1:
        return &ui::form1Layout();
    case Screen::Form2:
        return &ui::form2Layout();
    case Screen::Form3:
        return &ui::form3Layout();
    case Screen::Form4:
        return &ui::form4Layout();
    }
    return nullptr;
}

// Returns the first row with that name in the layout, or null when there is none; the rows are
// searched in order on every call.
const ui::ControlRow *rowOf(Screen which, const QString &name) {
    for (const ui::ControlRow &row : layoutOf(which)->controls)
        if (row.name == name) return &row;
    return nullptr;
}

// Caption, text or tool tip of a control, or the window's caption for "".
QString textOf(tk::Form *form, const QString &control, const QString &property) {
    // An empty control name means the window's caption, whatever the property.
    if (control.isEmpty()) return form->windowTitle();
    QWidget *w = form->controlNamed(control);
    // Returns a placeholder instead of null, so a missing control fails the comparison with its
    // name shown.
    if (!w) return QStringLiteral("<missing>");
    // tip is checked before the kind of control, so any control can be asked for its tool tip.
    if (property == "tip") return w->toolTip();
    // Labels give their caption and push buttons their text; any other kind gives a placeholder
    // that matches no expected text.
    if (auto *label = dynamic_cast<tk::Label *>(w)) return label->caption();
    if (auto *button = dynamic_cast<tk::PushButton *>(w)) return button->text();
    return QStringLiteral("<no text>");
}

} // namespace

// A new Screens per test, so no form opened or changed by one test is seen by the next.
void SideScreensTest::init() { screens = std::make_unique<app::Screens>(players, pictures); }

void SideScreensTest::cleanup() {
    screens.reset();
    // The theme test sets an application palette, and its next row grabs its designed images under
    // the platform's default.
    QApplication::setPalette(QPalette()); // the platform's again
    settle();
}

// Shows the form through the driver and waits for it to become active; returns null when it never
// does, which each caller turns into a failed QVERIFY.
tk::Form *SideScreensTest::open(Screen which) {
    tk::Form *form = driver::show(*screens, which);
    if (!testsupport::waitActive(form)) return nullptr;
    return form;
}

// One row per text: control is empty for the caption, property is "text" or "tip", and expected is
// the exact string, spacing and accents included.
void SideScreensTest::everyTextIsExactlyAsWritten_data() {
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("control");  // "" for the window's caption
    QTest::addColumn<QString>("property"); // "text" or "tip"
    QTest::addColumn<QString>("expected");

    // The strings go through fromUtf8, so accented letters in the literals compare as written.
    auto row = [](const char *tag, Screen s, const char *control, const char *property,
                  const char *expected) {
        QTest::newRow(tag) << s << QString(control) << QString(property)
                           << QString::fromUtf8(expected);
    };
    // The instructions screen's caption is this one with "Istruzioni" after it.
    const char *caption = "T. Zorbanti - L. Quillemo    TANABRILLA   Addizioni con somma entro 20";
    row("Form2 caption", Screen::Form2, "", "text", caption);
    // The click area has no caption, only the tip checked next.
    row("Form2 Label1", Screen::Form2, "Label1", "text", "");
    row("Form2 Label1 tip", Screen::Form2, "Label1", "tip", "AVANTI A TUTTA... CAROTA!!!");
    row("Form2 Label3", Screen::Form2, "Label3", "text", "Ai nostri nipotini ZELMORO E TIRVASO");
    row("Form2 Command1", Screen::Form2, "Command1", "text", "info");
    row("Form2 Command1 tip", Screen::Form2, "Command1", "tip", "");
    row("Form2 Image7 tip", Screen::Form2, "Image7", "tip", "TORNA A CASA");
    row("Form2 Image9 tip", Screen::Form2, "Image9", "tip", "VAI ALLE ISTRUZIONI");
    row("Form2 Label2 tip", Screen::Form2, "Label2", "tip", "");

    row("Form3 caption", Screen::Form3, "", "text",
        "T. Zorbanti - L. Quillemo    TANABRILLA   Addizioni con somma entro 20    Istruzioni");
    row("Form3 Command2", Screen::Form3, "Command2", "text", "TANABRILLA");
    row("Form3 Command2 tip", Screen::Form3, "Command2", "tip", "VAI AL GIOCO");
    row("Form3 Image7 tip", Screen::Form3, "Image7", "tip", "TORNA A CASA");
    row("Form3 Label1", Screen::Form3, "Label1", "text", "I S T R U Z I O N I");
    // The double space is part of the expected text.
    row("Form3 Label2", Screen::Form3, "Label2", "text", "Numero dei giocatori:  2.");
    row("Form3 Label3", Screen::Form3, "Label3", "text",
        "Per avviare il gioco fare click sul pulsante TANABRILLA.");
    row("Form3 Label4", Screen::Form3, "Label4", "text",
        "Per attivare il gioco fare clic su CAROTE: appariranno le coordinate in numeri da 0 a "
        "10 (casuali).");
    row("Form3 Label5", Screen::Form3, "Label5", "text",
        "Il giocatore n. 1 fa click sulla casella rossa.");
    row("Form3 Label6", Screen::Form3, "Label6", "text",
        "Il giocatore n. 2 fa click sulla casella blu.");
    row("Form3 Label7", Screen::Form3, "Label7", "text", "Comincia il giocatore n. 1.");
    row("Form3 Label8", Screen::Form3, "Label8", "text",
        "Facendo click su una casella in cui è presente una carota, apparirà una casella in "
        "cui immettere la somma delle coordinate.");
    row("Form3 Label9", Screen::Form3, "Label9", "text",
        "Le carote  sono 6. Quando tutte saranno scoperte, la partita sarà finita.");
    row("Form3 Label10", Screen::Form3, "Label10", "text",
        "Si può riprendere facendo click su CAROTE.");
    row("Form3 Label11", Screen::Form3, "Label11", "text",
        "Le carote scoperte saranno contrassegnate col colore del giocatore.");
    row("Form3 Label12", Screen::Form3, "Label12", "text",
        "Vincerà ovviamente la partita chi riuscirà a scoprire il maggior numero di carote.");

    row("Form4 caption", Screen::Form4, "", "text", "Zorbanti -Quillemo     TANABRILLA");
    row("Form4 Label1", Screen::Form4, "Label1", "text", "OK");
    row("Form4 Label6", Screen::Form4, "Label6", "text",
        "In caso di riscontro di errori, preghiamo cortesemente di contattarci:");
    // The web line and the contact lines say what this build was told, in the
    // words infoScreenSaysWhoDistributesIt checks.
    const ui::InfoTexts built = ui::infoTexts({
        .name = QStringLiteral(TANABRILLA_DISTRIBUTOR_NAME),
        .web = QStringLiteral(TANABRILLA_DISTRIBUTOR_URL),
        .email = QStringLiteral(TANABRILLA_DISTRIBUTOR_EMAIL),
        .email2 = QStringLiteral(TANABRILLA_DISTRIBUTOR_EMAIL2),
    });
    // Each qPrintable temporary lives until the row lambda has returned, which is as long as the
    // lambda needs it.
    row("Form4 Label2", Screen::Form4, "Label2", "text", qPrintable(built.web));
    row("Form4 Label4", Screen::Form4, "Label4", "text", qPrintable(built.contact1));
    row("Form4 Label5", Screen::Form4, "Label5", "text", qPrintable(built.contact2));
}

// The form is opened anew for each row.
void SideScreensTest::everyTextIsExactlyAsWritten() {
    QFETCH(Screen, screen);
    QFETCH(QString, control);
    QFETCH(QString, property);
    QFETCH(QString, expected);
    tk::Form *form = open(screen);
    QVERIFY(form);
    QCOMPARE(textOf(form, control, property), expected);
}

// names lists every control the form must have; client is the form's size in pixels.
void SideScreensTest::eachScreenHoldsItsControlsAndNoOthers_data() {
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QSize>("client");
    QTest::newRow("title") << Screen::Form2
                           << "Command1 Label1 Label2 Label3 Image1 Image2 Image3 Image4 Image5 "
                              "Image6 Image7 Image8 Image9 Image10 Image11 Image12 Image13 "
                              "Image14 Image15 Image36 Image37 Image39 Image41"
                           << QSize(792, 566);
    QTest::newRow("instructions")
        << Screen::Form3
        << "Command2 OLE1 Label1 Label2 Label3 Label4 Label5 Label6 Label7 Label8 Label9 Label10 "
           "Label11 Label12 Image1 Image2 Image3 Image4 Image5 Image6 Image7 Image10 Image36 "
           "Image37 Image39"
        << QSize(792, 566);
    // The info screen is the small one, 322 by 240.
    QTest::newRow("info") << Screen::Form4 << "Label1 Label2 Label3 Label4 Label5 Label6"
                          << QSize(322, 240);
}

// Checks both ways: every listed name is on the form, the count rules out extras, and every row of
// the layout table is listed.
void SideScreensTest::eachScreenHoldsItsControlsAndNoOthers() {
    QFETCH(Screen, screen);
    QFETCH(QString, names);
    QFETCH(QSize, client);
    tk::Form *form = open(screen);
    QVERIFY(form);
    QCOMPARE(form->size(), client);
    const QStringList expected = names.split(' ');
    // An equal count, with every listed name found, leaves no room for a control beyond the list.
    QCOMPARE(form->controls().size(), expected.size());
    for (const QString &name : expected)
        QVERIFY2(form->controlNamed(name), qPrintable(name));
    // The layout table must name no control the list lacks.
    for (const ui::ControlRow &row : layoutOf(screen)->controls)
        QVERIFY2(expected.contains(row.name), qPrintable(row.name));
}

// Only the two large screens, which hold the pictures.
void SideScreensTest::unstretchedPicturesKeepTheirNaturalSize_data() {
    QTest::addColumn<Screen>("screen");
    QTest::newRow("title") << Screen::Form2;
    QTest::newRow("instructions") << Screen::Form3;
}

void SideScreensTest::unstretchedPicturesKeepTheirNaturalSize() {
    QFETCH(Screen, screen);
    tk::Form *form = open(screen);
    QVERIFY(form);
    int checked = 0;
    for (const ui::ControlRow &row : layoutOf(screen)->controls) {
        // Only pictures that are not stretched are checked, and each must have the picture's own
        // size.
        if (row.kind != ui::Kind::Picture || row.stretch) continue;
        // Such a row must name a picture, or there is nothing to compare it with.
        QVERIFY2(row.picture, qPrintable(row.name));
        QCOMPARE(form->controlNamed(row.name)->size(), assets::pictureSize(*row.picture));
        ++checked;
    }
    // At least one picture must be checked, so a layout with none fails instead of passing empty.
    QVERIFY(checked > 0);
}

// hand says whether the control shows the catalogue's hand cursor or the plain arrow.
void SideScreensTest::clickableControlsShowTheHand_data() {
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("hand");
    QTest::newRow("title click area") << Screen::Form2 << "Label1" << true;
    // Label2 shows the arrow even though a click on it starts the game, as
    // clicksOnTheTitleReachWhatLiesOnTop expects.
    QTest::newRow("title notice") << Screen::Form2 << "Label2" << false;
    QTest::newRow("title dedication") << Screen::Form2 << "Label3" << false;
    QTest::newRow("info button") << Screen::Form2 << "Command1" << true;
    QTest::newRow("title home") << Screen::Form2 << "Image7" << true;
    QTest::newRow("to instructions") << Screen::Form2 << "Image9" << true;
    QTest::newRow("title rabbit") << Screen::Form2 << "Image10" << false;
    QTest::newRow("to the game") << Screen::Form3 << "Command2" << true;
    QTest::newRow("instructions home") << Screen::Form3 << "Image7" << true;
    QTest::newRow("instruction line") << Screen::Form3 << "Label4" << false;
    QTest::newRow("OK") << Screen::Form4 << "Label1" << true;
    QTest::newRow("web line") << Screen::Form4 << "Label2" << false;
    QTest::newRow("address") << Screen::Form4 << "Label5" << false;
}

void SideScreensTest::clickableControlsShowTheHand() {
    QFETCH(Screen, screen);
    QFETCH(QString, control);
    QFETCH(bool, hand);
    tk::Form *form = open(screen);
    QVERIFY(form);
    QWidget *w = form->controlNamed(control);
    QVERIFY2(w, qPrintable(control));
    // The cursor set on the control itself is compared, not the one under the pointer.
    const QCursor cursor = w->cursor();
    const QCursor mano = pictures.cursor(assets::CursorId::cursoreMano);
    if (hand) {
        // A custom cursor has the bitmap shape, so its hot spot and pixels are compared with the
        // hand's to tell it from any other bitmap cursor.
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.hotSpot(), mano.hotSpot());
        QCOMPARE(cursor.pixmap().toImage(), mano.pixmap().toImage());
    } else {
        QCOMPARE(cursor.shape(), Qt::ArrowCursor);
    }
}

// focus is the control holding the focus once the form is active; tabs lists the names reached by
// successive Tab presses.
void SideScreensTest::focusStartsWhereAChildWouldPressFirst_data() {
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("focus"); // "" when no control takes it
    QTest::addColumn<QString>("tabs");  // where each Tab press goes next
    // Four presses from Command1 go through Label1, Image9 and Image7 and come back to Command1.
    QTest::newRow("title: info") << Screen::Form2 << "Command1"
                                 << "Label1 Image9 Image7 Command1";
    // Two presses from Command2 reach Image7 and return to Command2.
    QTest::newRow("instructions: TANABRILLA") << Screen::Form3 << "Command2"
                                              << "Image7 Command2";
    QTest::newRow("info: OK") << Screen::Form4 << "Label1"
                              << "Label1";
}

void SideScreensTest::focusStartsWhereAChildWouldPressFirst() {
    QFETCH(Screen, screen);
    QFETCH(QString, focus);
    QFETCH(QString, tabs);
    tk::Form *form = open(screen);
    QVERIFY(form);
    QWidget *focused = QApplication::focusWidget();
    // The form itself holding the focus counts as no control and gives "".
    QCOMPARE(focused && focused != form ? focused->objectName() : QString(), focus);
    // After the designed stops Tab reaches the pictures a mouse clicks, then
    // comes round to the first stop again.
    QStringList reached;
    // One press per name in tabs, counted as the spaces plus one; with no focused control nothing
    // is pressed and reached stays empty.
    for (qsizetype i = 0; focused && focused != form && i < tabs.count(' ') + 1; ++i) {
        // Each press goes to whichever widget holds the focus at that moment.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(reached.join(' '), tabs);
}

// point is in the title form's pixels; reaches names the topmost control there, and startsGame
// says whether a click there opens the game.
void SideScreensTest::clicksOnTheTitleReachWhatLiesOnTop_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("reaches");
    QTest::addColumn<bool>("startsGame");
    // Pixels worked out from the twips of the title screen.
    QTest::newRow("title picture, click area") << driver::kTitleArea << "Label1" << true;
    // The left end of the click area still reaches Label1.
    QTest::newRow("click area's left end") << QPoint(113, 260) << "Label1" << true;
    QTest::newRow("rabbit in the middle") << QPoint(400, 262) << "Image10" << false;
    QTest::newRow("left bird") << QPoint(150, 205) << "Image37" << false;
    QTest::newRow("right bird") << QPoint(662, 205) << "Image39" << false;
    // Just below the click area, the title picture itself is hit, and a click there does nothing.
    QTest::newRow("title picture under the click area") << QPoint(300, 290) << "Image2" << false;
    // The notice line starts the game as well.
    QTest::newRow("notice line") << QPoint(300, 524) << "Label2" << true;
}

void SideScreensTest::clicksOnTheTitleReachWhatLiesOnTop() {
    QFETCH(QPoint, point);
    QFETCH(QString, reaches);
    QFETCH(bool, startsGame);
    // Started as the program starts, so the title is the form startUp shows.
    app::startUp(*screens);
    // The QPointer turns null once the title form is deleted, which the check below relies on.
    QPointer<app::Form2> title = screens->form2();
    QVERIFY(testsupport::waitActive(title));
    // The hit test alone comes first, before any click.
    QCOMPARE(driver::nameAt(title, point), reaches);

    driver::clickAt(title, point);
    // A click that starts the game loads Form1 and deletes the title; one that does not leaves
    // only the title loaded.
    QCOMPARE(screens->isLoaded(Screen::Form1), startsGame);
    QCOMPARE(bool(title), !startsGame);
    QCOMPARE(driver::loadedScreens(*screens, true), QString(startsGame ? "Form1" : "Form2"));
}

// moves lists the places the pointer visits, in order; frame is Label1's border style after the
// last move, 1 for framed and 0 for not.
void SideScreensTest::hoverFrameFollowsOnlyItsOwnLabels_data() {
    QTest::addColumn<QString>("moves"); // what the pointer passes over, in order
    QTest::addColumn<int>("frame");
    QTest::newRow("opens without a frame") << "" << 0;
    QTest::newRow("over OK") << "OK" << 1;
    QTest::newRow("OK, background") << "OK background" << 0;
    // The web line and the heading take the frame off.
    QTest::newRow("OK, web line") << "OK web" << 0;
    QTest::newRow("OK, heading") << "OK heading" << 0;
    // The contact lines keep a frame that OK turned on.
    QTest::newRow("OK, first address") << "OK address1" << 1;
    QTest::newRow("OK, second address") << "OK address2" << 1;
    QTest::newRow("OK, request line") << "OK request" << 1;
    QTest::newRow("OK, all contact lines") << "OK request address1 address2" << 1;
    // They cannot turn the frame on by themselves.
    QTest::newRow("contact lines alone") << "request address1 address2" << 0;
    QTest::newRow("OK, addresses, background") << "OK address1 address2 background" << 0;
    QTest::newRow("background, OK again") << "OK background OK" << 1;
}

void SideScreensTest::hoverFrameFollowsOnlyItsOwnLabels() {
    QFETCH(QString, moves);
    QFETCH(int, frame);
    // open() returns a tk::Form; Form4 is the info screen, so the cast gives access to Label1.
    auto *info = static_cast<app::Form4 *>(open(Screen::Form4));
    QVERIFY(info);
    const QRect client = info->rect();
    auto over = [&](const char *label) {
        // The centre of the part of the label inside the window, since a label can reach past the
        // window's edge.
        return info->controlNamed(label)->geometry().intersected(client).center();
    };
    const QHash<QString, QPoint> places{
        {"OK", over("Label1")},           {"web", over("Label2")},      {"heading", over("Label3")},
        {"address1", over("Label4")},     {"address2", over("Label5")}, {"request", over("Label6")},
        {"background", QPoint(300, 210)}, // clear of every label
    };
    // The background point must hit no child at all.
    QVERIFY(!info->childAt(places["background"]));
    // No frame before any move.
    QCOMPARE(info->Label1->borderStyle(), 0);
    // Qt drops a move to where the pointer already is: start each row from a
    // corner of the background, which leaves the frame off.
    QTest::mouseMove(info->windowHandle(), QPoint(2, 2));
    // SkipEmptyParts makes the empty row visit nothing.
    for (const QString &move : moves.split(' ', Qt::SkipEmptyParts)) {
        // An unknown name fails here, instead of moving to a default point.
        QVERIFY2(places.contains(move), qPrintable(move));
        QTest::mouseMove(info->windowHandle(), places[move]);
    }
    // Only the frame after the last move is checked.
    QCOMPARE(info->Label1->borderStyle(), frame);
}

// Each text is measured with its own label's font: the title's notice, the info heading and the
// distributor lines.
void SideScreensTest::chosenTextsFitTheirLabels() {
    auto *title = static_cast<app::Form2 *>(open(Screen::Form2));
    QVERIFY(title);
    // The notice is one line.
    const QString notice = title->Label2->caption();
    QVERIFY(!notice.isEmpty());
    // One line: its advance is no wider than the label.
    QVERIFY(QFontMetrics(title->Label2->font()).horizontalAdvance(notice) <=
            title->Label2->width());

    auto *info = static_cast<app::Form4 *>(open(Screen::Form4));
    QVERIFY(info);
    // The heading takes two lines of its label, no more.
    const QFontMetrics heading(info->Label3->font());
    // Word-wrapped and centred within the label's size.
    const QRect wrapped =
        heading.boundingRect(QRect(QPoint(), info->Label3->size()),
                             Qt::AlignHCenter | Qt::TextWordWrap, info->Label3->caption());
    // Exactly two lines, no fewer and no more.
    QCOMPARE(wrapped.height(), 2 * heading.lineSpacing());
    QVERIFY(wrapped.height() <= info->Label3->height());
    // The web line is centred on a label wider than the window: it must fit
    // in what the window shows of it. The contact lines fit their labels, for
    // what this build set and for every plain wording of what it did not.
    const auto *web = info->control<tk::Label>("Label2");
    // Twice the distance from the label's centre to the nearer window edge, so text centred there
    // and no wider stays in view. With the 322-pixel window and a centre at x 100, min(101, 221)
    // gives 101 and a room of 202.
    const int webRoom = 2 * std::min(web->geometry().center().x() + 1,
                                     info->width() - web->geometry().center().x() - 1);
    const QString example = QStringLiteral("maestra.rodari@scuola-primaria.example");
    // The build's own distributor, an empty one, one with a name only, and one with a web address
    // and email only, so each fallback wording is measured too.
    const QList<ui::Distributor> distributors{
        ui::builtDistributor(),
        {},
        {.name = QStringLiteral("Istituto comprensivo Gianni Rodari")},
        {.web = QStringLiteral("https://www.scuola-primaria-rodari.example/"), .email = example},
    };
    for (const ui::Distributor &distributor : distributors) {
        const ui::InfoTexts texts = ui::infoTexts(distributor);
        // The web line must fit the room worked out above.
        QVERIFY2(QFontMetrics(web->font()).horizontalAdvance(texts.web) <= webRoom,
                 qPrintable(texts.web));
        // Each contact line must fit its own label.
        for (const auto &[name, text] :
             {std::pair{"Label4", texts.contact1}, std::pair{"Label5", texts.contact2}}) {
            const QWidget *line = info->controlNamed(name);
            QVERIFY2(QFontMetrics(line->font()).horizontalAdvance(text) <= line->width(),
                     qPrintable(text));
        }
    }
}

// given is the name, web address, first and second email; shown is the web line and the two
// contact lines.
void SideScreensTest::infoScreenSaysWhoDistributesIt_data() {
    QTest::addColumn<QStringList>("given"); // name, web, email, second email
    QTest::addColumn<QStringList>("shown"); // web line, first and second contact line
    const QString noWeb = QStringLiteral("Sito web non indicato");
    QTest::newRow("nothing set") << QStringList{"", "", "", ""}
                                 << QStringList{noWeb,
                                                "Questa copia non indica chi la distribuisce:",
                                                "chiedete a chi l'ha installata."};
    // The scheme and the trailing slash are dropped from the web line.
    QTest::newRow("everything") << QStringList{"Scuola Rodari", "https://giochi.scuola.example/",
                                               "info@scuola.example", "maestra@scuola.example"}
                                << QStringList{"giochi.scuola.example", "info@scuola.example",
                                               "maestra@scuola.example"};
    // With one address, the second line names whom it belongs to.
    QTest::newRow("one address, and whose")
        << QStringList{"Scuola Rodari", "http://scuola.example", "info@scuola.example", ""}
        << QStringList{"scuola.example", "info@scuola.example", "Scuola Rodari"};
    // A second address given alone moves up to the first line, and the second line stays empty.
    QTest::newRow("second address only") << QStringList{"", "", "", "maestra@scuola.example"}
                                         << QStringList{noWeb, "maestra@scuola.example", ""};
    // A name without an address is followed by a line saying that no address was given.
    QTest::newRow("a name, no address")
        << QStringList{"Scuola Rodari", "scuola.example", "", ""}
        << QStringList{"scuola.example", "Scuola Rodari", "Nessun indirizzo indicato."};
    // A web address of a single space counts as none.
    QTest::newRow("blanks are nothing")
        << QStringList{"", " ", "", ""}
        << QStringList{noWeb, "Questa copia non indica chi la distribuisce:",
                       "chiedete a chi l'ha installata."};
}

// No line ever shows an address that was not given, and where nothing was
// given the screen says so instead of leaving a blank a teacher would take
// for a fault.
void SideScreensTest::infoScreenSaysWhoDistributesIt() {
    QFETCH(QStringList, given);
    QFETCH(QStringList, shown);
    const ui::InfoTexts texts =
        ui::infoTexts({.name = given[0], .web = given[1], .email = given[2], .email2 = given[3]});
    QCOMPARE((QStringList{texts.web, texts.contact1, texts.contact2}), shown);
}

void SideScreensTest::objectBoxIsDrawnAndInert() {
    tk::Form *instructions = open(Screen::Form3);
    QVERIFY(instructions);
    QWidget *ole = instructions->controlNamed("OLE1");
    QVERIFY(ole->isVisible());
    // Placed in twips and converted by rectFromTwips to the pixels the form uses.
    QCOMPARE(ole->geometry(), tk::rectFromTwips(2280, 7920, 615, 375));
    // It never takes the focus.
    QCOMPARE(ole->focusPolicy(), Qt::NoFocus);
    // It shows its document, a pale sheet, inside the box and off its edges.
    const QImage drawn = instructions->grab(ole->geometry().adjusted(3, 3, -3, -3)).toImage();
    int sheet = 0;
    // Counts the pixels lighter than 200 in grey.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            sheet += qGray(drawn.pixel(x, y)) > 200 ? 1 : 0;
    // More than 40 of them means a sheet is drawn; the count is shown on failure.
    QVERIFY2(sheet > 40, qPrintable(QString::number(sheet)));
    // A window of its own: it covers the pictures and lines beneath it.
    QCOMPARE(instructions->childAt(ole->geometry().center()), ole);
    // Two clicks on it change no screen and do not end the program.
    driver::clickAt(instructions, ole->geometry().center());
    driver::clickAt(instructions, ole->geometry().center());
    QCOMPARE(driver::loadedScreens(*screens, true), QString("Form3"));
    QVERIFY(!screens->ended());
}

namespace {

// A desktop's palette as its theme gives it, with the three states apart so
// that a colour taken from the wrong one shows.
QPalette themed(const QColor &window, const QColor &text, const QColor &inactiveText,
                const QColor &disabledText, const QColor &highlight) {
    // QPalette's nine-brush constructor takes window text, button, light, dark, mid, text, bright
    // text, base and window, in that order, so buttons, base and window all get the window colour.
    QPalette palette(text, window, window.lighter(130), window.darker(130), window.darker(110),
                     text, window.lighter(150), window, window);
    // Inactive text colours differ from the active ones, so a picture drawn with the wrong group
    // shows the difference.
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, inactiveText);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, inactiveText);
    palette.setColor(QPalette::Inactive, QPalette::Text, inactiveText);
    // Disabled gets a colour of its own for all three text roles.
    for (const auto role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, disabledText);
    // Highlight is set for every colour group at once.
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, window);
    return palette;
}

// Whether the caption of a push button is drawn in `caption` on `face`:
// every pixel inside the bevel is the face, the caption, or a blend of the
// two along the letters' smoothed edges; and the caption is there.
QString captionNotIn(const QImage &button, const QColor &face, const QColor &caption) {
    // 3 pixels in from each side, past the bevel.
    const QRect inside = button.rect().adjusted(3, 3, -3, -3);
    int solid = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // Each pixel is judged by its distance in RGB from the straight segment between the
            // face and caption colours.
            const QColor pixel = button.pixelColor(x, y);
            // The nearest point on the line from the face to the caption.
            const double dr = caption.redF() - face.redF(), dg = caption.greenF() - face.greenF(),
                         db = caption.blueF() - face.blueF();
            // t is how far along the segment the pixel projects, clamped to 0..1. With a black
            // face and a white caption, a grey of 0.5 gives t 0.5 and lies on the segment.
            const double t = std::clamp(((pixel.redF() - face.redF()) * dr +
                                         (pixel.greenF() - face.greenF()) * dg +
                                         (pixel.blueF() - face.blueF()) * db) /
                                            (dr * dr + dg * dg + db * db),
                                        0.0, 1.0);
            // off is the distance from that nearest point; with the same black and white, a pure
            // red pixel gives t 1/3 and off about 0.82.
            const double off = std::hypot(pixel.redF() - (face.redF() + t * dr),
                                          pixel.greenF() - (face.greenF() + t * dg),
                                          pixel.blueF() - (face.blueF() + t * db));
            // A pixel more than 0.08 off the segment has a colour that no blend of face and
            // caption gives; the first such pixel is named.
            if (off > 0.08)
                return QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(pixel.name());
            // Pixels within a tenth of the caption colour count as the caption itself.
            solid += t > 0.9 ? 1 : 0;
        }
    // Fewer than ten such pixels means no caption was drawn; an empty string means the button
    // passed.
    return solid < 10 ? QStringLiteral("no caption in %1").arg(caption.name()) : QString();
}

} // namespace

void SideScreensTest::desktopThemesReachNothingTheScreensDraw_data() {
    QTest::addColumn<Screen>("which");
    // One row per screen and theme, for every screen in driver::kAll.
    QTest::addColumn<QPalette>("palette");
    // qt6ct's "darker" and GTK's Adwaita:dark alike: light text on dark grey.
    const QPalette dark = themed(QColor(0x35, 0x35, 0x35), Qt::white, QColor(0xbe, 0xbe, 0xbe),
                                 QColor(0x7f, 0x7f, 0x7f), QColor(0x2a, 0x82, 0xda));
    // An inverted high-contrast theme: white and yellow on black.
    const QPalette inverted = themed(Qt::black, Qt::white, Qt::yellow, Qt::green, Qt::cyan);
    // addRow names each row after the screen and the theme.
    for (Screen which : driver::kAll) {
        const QString name = driver::screenName(which);
        QTest::addRow("%s dark", qPrintable(name)) << which << dark;
        QTest::addRow("%s inverted high contrast", qPrintable(name)) << which << inverted;
    }
}

// A screen as this desktop draws it: active, with its push buttons disabled,
// and inactive; with an answer box and a marker shown on the play screen.
// Each push button's caption is checked on the way.
QList<QImage> SideScreensTest::statesOf(Screen which, tk::Form *form, QStringList &wrong) {
    // images holds the active, buttons-disabled and inactive pictures, in that order; wrong
    // collects every problem met, without stopping.
    QList<QImage> images;
    // A form that did not open gives no images, and the caller's check on wrong then fails.
    if (!form) {
        wrong << QStringLiteral("the screen did not open");
        return images;
    }
    // Activated again, since the form may come from ifLoaded rather than from open.
    form->window()->activateWindow();
    if (!testsupport::waitActive(form)) wrong << QStringLiteral("the screen is not active");
    // Only a form with Text8 has the answer box; it and Shape8 are shown, with an answer typed in,
    // so their colours are drawn too.
    if (form->controlNamed("Text8")) {
        form->control<tk::AnswerBox>("Text8")->setVisible(true);
        form->control<tk::AnswerBox>("Text8")->setText("7");
        form->control<QWidget>("Shape8")->setVisible(true);
    }
    const QList<tk::PushButton *> buttons = form->findChildren<tk::PushButton *>();
    // Without the focus mark, which has colours of its own.
    auto checkCaptions = [&](const QString &state) {
        // Each button's grab is checked against the face and caption colours named in its layout
        // row.
        for (tk::PushButton *button : buttons) {
            const ui::ControlRow *row = rowOf(which, button->objectName());
            // A button with no face colour in its layout is reported, since its caption has
            // nothing to be checked against.
            if (!row || !row->back) {
                wrong << button->objectName() + ": no face colour in the layout";
                continue;
            }
            // The caption colour is the row's own fore colour, or kButtonText when it has none;
            // tk::bgr converts each layout colour for the comparison.
            const QString fault = captionNotIn(button->grab().toImage(), tk::bgr(*row->back),
                                               tk::bgr(row->fore.value_or(tk::kButtonText)));
            if (!fault.isEmpty()) wrong << button->objectName() + ", " + state + ": " + fault;
        }
    };
    // A disabled button hands the focus on; it is given back after.
    QWidget *focus = form->focusWidget();
    // The active picture comes first.
    images << form->grab().toImage();
    // All buttons are disabled for the second picture.
    for (tk::PushButton *button : buttons)
        button->setEnabled(false);
    images << form->grab().toImage();
    for (tk::PushButton *button : buttons)
        button->setEnabled(true);
    // The focus goes back to where it was before any button was disabled.
    if (focus) focus->setFocus();
    // A plain top-level widget, shown and activated so that the form becomes inactive.
    QWidget other; // takes the activation away
    other.show();
    other.activateWindow();
    if (!testsupport::waitActive(&other)) wrong << QStringLiteral("no other window active");
    // The inactive picture is taken, and the captions are checked in that state.
    images << form->grab().toImage();
    checkCaptions(QStringLiteral("inactive"));
    other.hide();
    // Back to the form for the active check.
    form->window()->activateWindow();
    if (!testsupport::waitActive(form)) wrong << QStringLiteral("the screen is not active");
    // The focus is taken off for the check and given back afterwards, so the focused button shows
    // no focus mark.
    if (focus) focus->clearFocus();
    checkCaptions(QStringLiteral("active"));
    if (focus) focus->setFocus();
    return images;
}

// Whatever the desktop's theme, the screens look as designed: a theme set
// while they show, or before they open, changes no pixel of them, active,
// inactive or with their push buttons disabled, and every push button's
// caption is in its designed colour.
void SideScreensTest::desktopThemesReachNothingTheScreensDraw() {
    QFETCH(Screen, which);
    QFETCH(QPalette, palette);
    QStringList wrong;
    // The designed pictures, under the platform's default palette restored in cleanup.
    const QList<QImage> designed = statesOf(which, open(which), wrong);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    // One image per state.
    QCOMPARE(designed.size(), 3);

    // Set while the form is still shown.
    QApplication::setPalette(palette);
    settle();
    // ifLoaded gives the same form, still open, now drawn under the new palette.
    const QList<QImage> changedWhileShown = statesOf(which, screens->ifLoaded(which), wrong);
    QVERIFY2(wrong.isEmpty(), qPrintable("theme changed while shown: " + wrong.join("; ")));

    // A new Screens, so the form is built with the theme already set.
    screens = std::make_unique<app::Screens>(players, pictures);
    settle();
    const QList<QImage> setBefore = statesOf(which, open(which), wrong);
    QVERIFY2(wrong.isEmpty(), qPrintable("theme set before: " + wrong.join("; ")));

    // Every state must match the designed image pixel for pixel, for both ways of setting the
    // theme.
    const char *states[] = {"active", "buttons disabled", "inactive"};
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(changedWhileShown[i] == designed[i],
                 qPrintable(QStringLiteral("theme changed while shown, %1").arg(states[i])));
        QVERIFY2(setBefore[i] == designed[i],
                 qPrintable(QStringLiteral("theme set before, %1").arg(states[i])));
    }
}

// Reads a caption only; the form is shown but not waited on to become active.
void SideScreensTest::instructionsNameTheNumbersTheDealDraws() {
    auto *form = static_cast<app::Form3 *>(driver::show(*screens, Screen::Form3));
    const QString rule = form->control<tk::Label>("Label4")->caption();
    // The first "da N a M" in the caption, such as "da 0 a 10".
    const QRegularExpressionMatch range =
        QRegularExpression(QStringLiteral("da (\\d+) a (\\d+)")).match(rule);
    QVERIFY2(range.hasMatch(), qPrintable(rule));
    // The first number must equal the deal's offset and the second its largest addend, so the text
    // follows those constants.
    QCOMPARE(range.captured(1).toInt(), int(game::kAddends.offset));
    QCOMPARE(range.captured(2).toInt(), int(game::kAddends.largest));
}

QTEST_MAIN(SideScreensTest)
#include "tst_side_screens.moc"
