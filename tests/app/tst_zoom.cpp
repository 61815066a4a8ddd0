// The screens zoomed on a 3840 x 2160 whiteboard (CTest gives the offscreen
// platform that screen): places, frames, hit areas, texts, touch and every
// move between screens at factors other than 1.
#include "screens_driver.h"

#include "app/preferences.h"
#include "app/startup.h"
#include "game/deal.h"
#include "toolkit/answerbox.h"
#include "toolkit/box.h"
#include "toolkit/label.h"
#include "toolkit/shape.h"
#include "toolkit/stage.h"
#include "ui/assets/pictures.h"
#include "ui/layout.h"

#include <QFileInfo>
#include <QHelpEvent>
#include <QPointingDevice>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolTip>

#include <cmath>
#include <memory>

using app::Screen;
using testsupport::settle;

namespace {

// The zoom factors the data-driven tests run through: below one, exactly one, and non-round values
// such as 2.73, where rounding every edge to whole pixels matters.
constexpr double kFactors[] = {0.75, 1.0, 1.5, 2.0, 2.73};

// A layout edge at a factor, worked out here from the twips, not through the
// toolkit: 15 twips to the pixel, rounded to the nearest pixel.
int edge(int twips, double factor) { return int(std::lround(twips * factor / 15.0)); }

// Each edge is rounded on its own and the size is taken as the difference, so two controls sharing
// an edge in twips share it in pixels too. For example, left 7 and width 7 twips at factor 1 give
// left edge(7)=0 and right edge(14)=1, so the width is 1, whereas rounding 7/15 alone would give
// 0.
QRect expectedRect(const ui::ControlRow &row, double factor) {
    const int left = edge(row.left, factor), top = edge(row.top, factor);
    return QRect(left, top, edge(row.left + row.width, factor) - left,
                 edge(row.top + row.height, factor) - top);
}

// Maps a screen to the layout table it was built from. The return after the switch is reached only
// for a value outside the four enumerators.
const ui::ScreenLayout &layoutOf(Screen which) {
    switch (which) {
    case Screen::Form1:
        return ui::form1Layout();
    case Screen::Form2:
        return ui::form2Layout();
    case Screen::Form3:
        return ui::form3Layout();
    case Screen::Form4:
        return ui::form4Layout();
    }
    return ui::form1Layout();
}

// Below 16 on each channel counts as frame ink, so near-black pixels from drawing still count as
// part of a stroke.
bool isFrameBlack(QRgb pixel) {
    return qRed(pixel) < 16 && qGreen(pixel) < 16 && qBlue(pixel) < 16;
}

// WCAG's relative luminance and contrast ratio, 1 to 21.
double luminance(QRgb pixel) {
    // Undoes the sRGB transfer curve for one 0–255 channel, giving linear light from 0 to 1.
    auto linear = [](int value) {
        const double v = value / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // Weights the linear channels by their share of perceived brightness.
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) +
           0.0722 * linear(qBlue(pixel));
}
// Lighter over darker, each plus 0.05: black against white gives (1 + 0.05) / (0 + 0.05) = 21, and
// equal colours give 1.
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The focus mark across one side of a control, from its edge inwards: the
// pixels the focus changes, and how many of them change at least 3:1.
struct MarkSide {
    // How many consecutive pixels in from the edge differ between the two shots.
    int width = 0;
    // How many of those differing pixels reach a contrast of at least 3:1.
    int standsOut = 0;
    double weakest = 21; // the lowest contrast among those that stand out
};
// Walks from `from` by `step`, first skipping pixels equal in both shots, then counting only the
// first unbroken run of differing ones. It stops at the next equal pixel or after `steps` pixels,
// whichever comes first. For example, with pixels 0–1 equal, 2–4 differing and 5 equal, the width
// is 3. Both images must be the same size, and the walk must stay inside them.
MarkSide markSide(const QImage &without, const QImage &with, QPoint from, QPoint step, int steps) {
    MarkSide side;
    QPoint at = from;
    int i = 0;
    for (; i < steps && without.pixel(at) == with.pixel(at); ++i)
        at += step;
    for (; i < steps && without.pixel(at) != with.pixel(at); ++i) {
        ++side.width;
        const double ratio = contrast(without.pixel(at), with.pixel(at));
        if (ratio >= 3) {
            ++side.standsOut;
            side.weakest = std::min(side.weakest, ratio);
        }
        at += step;
    }
    return side;
}

} // namespace

// A Qt Test class. QTEST_MAIN runs each private slot as a test function, with init before and
// cleanup after each one. Each *_data slot fills the rows its test is run once for.
class ZoomTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any test, with the pictures every Screens object is later built on.
    void initTestCase() { app::initialise(pictures); }
    void init();
    void cleanup();

    void everyControlIsItsLayoutRectTimesTheFactor_data();
    void everyControlIsItsLayoutRectTimesTheFactor();
    void touchingCellFramesDrawOneLine_data();
    void touchingCellFramesDrawOneLine();
    void clicksAtScaledPointsReachTheSameControls_data();
    void clicksAtScaledPointsReachTheSameControls();
    void sceneFillsTheWindowWithMarginsOfItsColour_data();
    void sceneFillsTheWindowWithMarginsOfItsColour();
    void everyMoveKeepsOneWindowAndItsState_data();
    void everyMoveKeepsOneWindowAndItsState();
    void wholeMatchOnAZoomedBoard_data();
    void wholeMatchOnAZoomedBoard();
    void f11TogglesFullScreenAndTheZoomFollows();
    void lastWindowStateIsRememberedForTheNextRun_data();
    void lastWindowStateIsRememberedForTheNextRun();
    void startThatChangesNothingWritesNoSettings();
    void theFirstFrameIsToldOnceAfterItIsDrawn();
    void f11sFrameIsToldOnceAfterItIsDrawn();
    void windowLargerThanTheScreenOpensZoomedDown();
    void aLargeZoomLeavesRoomForPanelAndTitleBar_data();
    void aLargeZoomLeavesRoomForPanelAndTitleBar();
    void tapDoesWhatALeftClickDoes_data();
    void tapDoesWhatALeftClickDoes();
    void pressAndDragOffAControlDoesNothing();
    void boldLabelsStayBoldAtEveryZoom_data();
    void boldLabelsStayBoldAtEveryZoom();
    void theFocusMarkGrowsWithTheZoomAndStandsOut_data();
    void theFocusMarkGrowsWithTheZoomAndStandsOut();
    void toolTipsGrowWithTheZoom_data();
    void toolTipsGrowWithTheZoom();
    void theAnswerBoxMarkAndCaretGrowWithTheZoom();

private:
    // Starts the program as a run would: windowed or full screen, with a --scale value or none,
    // and optionally with preferences read from and written to settings.
    void start(bool fullScreen, std::optional<double> scale, app::Preferences *preferences = nullptr);
    // Sends a one-finger touch press and release at a point given in the form's own coordinates.
    void tap(tk::Form *form, QPoint point);

    assets::Pictures pictures;
    music::Players players; // silent: no engine

    // Recreated in init and destroyed in cleanup, so each test function starts with no screen
    // loaded.
    std::unique_ptr<app::Screens> screens;
    // Created on the first init only and kept for every later test, so all taps come from the same
    // device.
    QPointingDevice *touchScreen = nullptr;
};

void ZoomTest::init() {
    screens = std::make_unique<app::Screens>(players, pictures);
    if (!touchScreen) touchScreen = QTest::createTouchDevice();
}

// The screens are destroyed before settle is called, so their windows are gone before the next
// test's init builds new ones.
void ZoomTest::cleanup() {
    screens.reset();
    settle();
}

// With no scale, startUp is left to pick the zoom itself, for example to fit a full screen. The
// test goes on only once the stage window is active.
void ZoomTest::start(bool fullScreen, std::optional<double> scale, app::Preferences *preferences) {
    app::startUp(*screens, {.fullScreen = fullScreen, .scale = scale}, preferences);
    QVERIFY(testsupport::waitActive(&screens->stage()));
    settle();
}

// One row for each screen in driver::kAll and each factor in kFactors.
void ZoomTest::everyControlIsItsLayoutRectTimesTheFactor_data() {
    QTest::addColumn<Screen>("which");
    QTest::addColumn<double>("factor");
    for (Screen which : driver::kAll)
        for (double factor : kFactors)
            QTest::addRow("%s at %g", driver::screenName(which), factor) << which << factor;
}

void ZoomTest::everyControlIsItsLayoutRectTimesTheFactor() {
    QFETCH(Screen, which);
    QFETCH(double, factor);
    tk::Form *form = nullptr;
    switch (which) {
    case Screen::Form1:
        form = screens->form1();
        break;
    case Screen::Form2:
        form = screens->form2();
        break;
    case Screen::Form3:
        form = screens->form3();
        break;
    case Screen::Form4:
        form = screens->form4();
        break;
    }
    // The zoom is set on the form directly, without starting the program, so only the form's own
    // scaling is measured.
    form->setZoom(factor);
    const ui::ScreenLayout &layout = layoutOf(which);
    // The form's size comes from the layout's width and height in twips, each rounded through
    // edge.
    QCOMPARE(form->size(), QSize(edge(layout.width, factor), edge(layout.height, factor)));
    for (const ui::ControlRow &row : layout.controls) {
        QWidget *w = form->controlNamed(row.name);
        QVERIFY2(w, qPrintable(row.name));
        QCOMPARE(w->geometry(), expectedRect(row, factor));
        // Points become pixels at 4/3 (96 pixels to 72 points), then grow with the factor: 12 pt
        // at 1.5 gives 12 * 4 / 3 * 1.5 = 24 px.
        if (row.font) // text grows with the place it stands in
            QCOMPARE(w->font().pixelSize(), int(std::lround(row.font->points * 4 / 3 * factor)));
    }
    if (which != Screen::Form1) return;
    // Cells touch their neighbours on every side: no gap, no overlap.
    auto *board = static_cast<game::Form1 *>(form);
    // Cells are numbered from 1 in rows of six. k % 6 == 0 is the rightmost cell of a row, which
    // has no right neighbour, and k + 6 beyond kCells is the last row, which has none below.
    // QRect::right() is left + width - 1, hence the + 1.
    for (int k = 1; k <= game::kCells; ++k) {
        const QRect cell = board->caselle[k]->geometry();
        if (k % 6 != 0) QCOMPARE(cell.right() + 1, board->caselle[k + 1]->geometry().left());
        if (k + 6 <= game::kCells)
            QCOMPARE(cell.bottom() + 1, board->caselle[k + 6]->geometry().top());
    }
}

void ZoomTest::touchingCellFramesDrawOneLine_data() {
    QTest::addColumn<double>("factor");
    for (double factor : kFactors)
        QTest::addRow("%g", factor) << factor;
}

void ZoomTest::touchingCellFramesDrawOneLine() {
    QFETCH(double, factor);
    game::Form1 *board = screens->form1();
    board->setZoom(factor);
    const QImage shot = board->grab().toImage();
    // The stroke width expected at a factor, never under one pixel: lround gives 1 at 0.75, 2 at
    // 1.5 (halves round away from zero) and 3 at 2.73.
    const int line = std::max(1, int(std::lround(factor)));
    // Across the first row of cells, low in the cells, clear of answer boxes
    // and markers: seven black strokes (two outer edges, five shared ones),
    // the shared ones two lines thick, and nothing else black.
    const QRect first = board->caselle[1]->geometry(), last = board->caselle[6]->geometry();
    // Two thirds of the way down the first row of cells.
    const int y = first.top() + first.height() * 2 / 3;
    QList<int> strokes;
    int run = 0;
    // A run is recorded only when a non-black pixel follows it. The two extra pixels past the last
    // cell give the outer right stroke such a pixel; the two before the first cell let the outer
    // left stroke start from a non-black one.
    for (int x = first.left() - 2; x <= last.right() + 2; ++x) {
        if (isFrameBlack(shot.pixel(x, y))) {
            ++run;
        } else if (run > 0) {
            strokes << run;
            run = 0;
        }
    }
    // At factor 2, for instance, this is {2, 4, 4, 4, 4, 4, 2}.
    QList<int> expected{line};
    for (int shared = 0; shared < 5; ++shared)
        expected << 2 * line;
    expected << line;
    QCOMPARE(strokes, expected);
}

void ZoomTest::clicksAtScaledPointsReachTheSameControls_data() {
    QTest::addColumn<double>("factor");
    // In designed pixels; the test maps it to the zoomed form through driver::zoomed.
    QTest::addColumn<QPoint>("point"); // on the title screen as designed
    QTest::addColumn<QString>("reaches");
    const std::pair<const char *, QPoint> places[] = {
        {"Label1", driver::kTitleArea}, {"Label1", QPoint(113, 260)},
        {"Image10", QPoint(400, 262)},  {"Image37", QPoint(150, 205)},
        {"Image39", QPoint(662, 205)},  {"Image2", QPoint(300, 290)},
        {"Label2", QPoint(300, 524)},   {"Command1", QPoint(400, 460)},
        {"Image9", QPoint(740, 520)},
    };
    // Two non-integer factors, so every point is zoomed onto a rounded position.
    for (double factor : {1.5, 2.73})
        for (const auto &[name, point] : places)
            QTest::addRow("%s at %g", name, factor) << factor << point << QString(name);
}

void ZoomTest::clicksAtScaledPointsReachTheSameControls() {
    QFETCH(double, factor);
    QFETCH(QPoint, point);
    QFETCH(QString, reaches);
    start(false, factor);
    app::Form2 *title = screens->form2();
    QCOMPARE(title->zoom(), factor);
    // First checks which control the zoomed point falls on, without clicking.
    QCOMPARE(driver::nameAt(title, driver::zoomed(title, point)), reaches);
    // Only these two places go on to a click, because clicking them changes which screens are
    // loaded.
    if (reaches != "Command1" && reaches != "Image9") return;
    // And the click itself lands there, through the stage window.
    driver::clickAt(title, driver::zoomed(title, point));
    // Command1 opens Form4 over the title, while Image9 replaces the title with Form3.
    QCOMPARE(driver::loadedScreens(*screens, true),
             QString(reaches == "Command1" ? "Form2 Form4" : "Form3"));
}

void ZoomTest::sceneFillsTheWindowWithMarginsOfItsColour_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("sideMargins");
    // The designed scene is 792 x 566 pixels. On 3840 x 2160 the height limits it, to 2160 / 566 ≈
    // 3.816, which makes the scene about 3022 px wide and leaves about 409 px on each side.
    QTest::newRow("16:9 whiteboard") << QSize(3840, 2160) << 2160 / 566.0 << true;
    // Here the width limits the zoom instead, to 1000 / 792, so the margins fall above and below
    // the scene.
    QTest::newRow("tall window") << QSize(1000, 1200) << 1000 / 792.0 << false;
    QTest::newRow("as designed") << QSize(792, 566) << 1.0 << false;
}

void ZoomTest::sceneFillsTheWindowWithMarginsOfItsColour() {
    QFETCH(QSize, client);
    QFETCH(double, factor);
    QFETCH(bool, sideMargins);
    // No --scale, so the zoom follows the stage's size alone.
    start(false, std::nullopt);
    tk::Stage &stage = screens->stage();
    stage.resize(client);
    settle();
    app::Form2 *title = screens->form2();
    // The zoom is compared within 0.002, since the fitted value comes from a division.
    QVERIFY(std::abs(title->zoom() - factor) < 0.002);
    // Centred, as large as fits, one axis filled.
    const QRect scene = title->geometry();
    QVERIFY(stage.rect().contains(scene));
    QVERIFY(scene.width() == client.width() || scene.height() == client.height());
    QVERIFY(std::abs(scene.center().x() - stage.rect().center().x()) <= 1);
    QVERIFY(std::abs(scene.center().y() - stage.rect().center().y()) <= 1);
    const QImage shot = stage.grab().toImage();
    // The middle of one margin band: halfway across the left margin at half height, or halfway
    // down the top margin at half width.
    const QPoint margin = sideMargins ? QPoint(scene.left() / 2, client.height() / 2)
                                      : QPoint(client.width() / 2, scene.top() / 2);
    // At the designed size the scene fills the window and there is no margin to sample.
    if (scene.size() != client) QCOMPARE(QColor(shot.pixel(margin)), tk::bgr(ui::kPeach));
}

void ZoomTest::everyMoveKeepsOneWindowAndItsState_data() {
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<double>("factor");
    QTest::newRow("window at 1.5") << false << 1.5;
    // Full screen on the whiteboard, where the expected zoom is the screen's 2160 px height over
    // the designed 566.
    QTest::newRow("full screen") << true << 2160 / 566.0;
}

void ZoomTest::everyMoveKeepsOneWindowAndItsState() {
    QFETCH(bool, fullScreen);
    QFETCH(double, factor);
    // Windowed runs are given the zoom as a scale; full-screen runs get none and fit the screen.
    start(fullScreen, fullScreen ? std::nullopt : std::optional<double>(factor));
    tk::Stage *stage = &screens->stage();
    // Captured once, so every later step is compared with the window as it opened.
    const QRect window = stage->geometry();
    // Parallel to shown: after tour[step] is acted, the loaded screens must read shown[step].
    const QStringList tour{"title",    "indietro", "instructions", "tanabrilla",
                           "indietro", "info",     "ok",           "notice"};
    const QStringList shown{"Form1", "Form2",       "Form3", "Form1",
                            "Form2", "Form2 Form4", "Form2", "Form1"};
    for (qsizetype step = 0; step < tour.size(); ++step) {
        driver::act(*screens, tour[step]);
        // A failure inside driver::act is reported with the step's name instead of being hidden by
        // the comparisons that follow.
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(tour[step]));
        QCOMPARE(driver::loadedScreens(*screens, true), shown[step]);
        // The same window, never hidden, in the same state and place.
        QCOMPARE(&screens->stage(), stage);
        QVERIFY(stage->isVisible());
        QCOMPARE(stage->isFullScreen(), fullScreen);
        QCOMPARE(stage->geometry(), window);
        QWidget *front = stage->shown();
        QVERIFY(front && front->isVisible());
        QCOMPARE(front->parentWidget(), stage);
        QVERIFY(std::abs(static_cast<tk::Form *>(front)->zoom() - factor) < 0.002);
        QCOMPARE(stage->windowTitle(), front->windowTitle());
        // Form4 is checked only while it is loaded, as its own window parented to the stage.
        if (tk::Form *info = screens->ifLoaded(Screen::Form4)) {
            QVERIFY(info->isWindow());
            QCOMPARE(info->parentWidget(), stage); // owned by the stage, kept above it
            QVERIFY(std::abs(info->zoom() - factor) < 0.002);
        }
    }
    // Leaving must end the screens and leave no window showing at all.
    driver::act(*screens, "esci");
    QVERIFY(screens->ended());
    QVERIFY(!driver::anyWindowVisible());
}

void ZoomTest::wholeMatchOnAZoomedBoard_data() {
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("window at 1.5") << false;
    QTest::newRow("full screen") << true;
}

void ZoomTest::wholeMatchOnAZoomedBoard() {
    QFETCH(bool, fullScreen);
    // Either a 1.5 window or a full screen, so the zoom is above 1.4 in both rows, as checked
    // below.
    start(fullScreen, fullScreen ? std::nullopt : std::optional<double>(1.5));
    driver::act(*screens, "title");
    game::Form1 *board = screens->form1();
    QVERIFY(board->zoom() > 1.4);
    auto clickMiddle = [&](QWidget *control) { driver::click(board, control); };
    clickMiddle(board->Command1);
    // Odd carrots are the red player's, through Picture37, and even ones the blue player's,
    // through Picture38.
    for (int j = 1; j <= game::kCarrots; ++j) {
        tk::Box *box = j % 2 == 1 ? board->Picture37 : board->Picture38;
        clickMiddle(box);
        // The match stores the carrot's cell as a number; it is turned into the index of caselle,
        // risposte and segni.
        const int k = int(board->match().posizioni[j]);
        // The bare cell, left of its answer box and above its marker.
        const QRect cell = board->caselle[k]->geometry();
        driver::clickAt(board, cell.topLeft() + QPoint(cell.width() / 4, cell.height() / 2));
        QCOMPARE(board->match().n, float(k));
        QVERIFY(board->risposte[k]->isVisible());
        // Types the cell's own sum, so the answer is right and the cell's marker shows in that
        // player's colour.
        QTest::keyClicks(board->risposte[k], game::numberText(board->match().somme[k]));
        settle();
        QVERIFY(board->segni[k]->isVisible());
        QCOMPARE(board->segni[k]->fillColor(), tk::bgr(j % 2 == 1 ? ui::kRed : ui::kBlue));
    }
    clickMiddle(board->Picture37); // the click after the sixth reveal ends the match
    QVERIFY(board->Command1->isEnabled());
    QVERIFY(!board->Picture37->isEnabled() && !board->Picture38->isEnabled());
    QCOMPARE(screens->stage().isFullScreen(), fullScreen);
}

void ZoomTest::f11TogglesFullScreenAndTheZoomFollows() {
    start(false, 1.0);
    tk::Stage &stage = screens->stage();
    QVERIFY(testsupport::waitActive(&stage));
    QCOMPARE(screens->form2()->zoom(), 1.0);
    // F11 is sent to the stage's native window, as a real key press would arrive.
    QTest::keyClick(stage.windowHandle(), Qt::Key_F11);
    settle();
    QVERIFY(stage.isFullScreen());
    // The offscreen platform's screen, as set up by CTest.
    QCOMPARE(stage.size(), QSize(3840, 2160));
    QVERIFY(std::abs(screens->form2()->zoom() - 2160 / 566.0) < 0.002);
    QTest::keyClick(stage.windowHandle(), Qt::Key_F11);
    settle();
    QVERIFY(!stage.isFullScreen());
    // Leaving full screen brings back exactly the zoom the window had before.
    QCOMPARE(screens->form2()->zoom(), 1.0);
}

void ZoomTest::lastWindowStateIsRememberedForTheNextRun_data() {
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("full screen") << true;
    QTest::newRow("a larger window") << false;
}

void ZoomTest::lastWindowStateIsRememberedForTheNextRun() {
    QFETCH(bool, fullScreen);
    QTemporaryDir dir;
    const QString file = dir.filePath("tanabrilla.ini");
    const QSettings school(dir.filePath("school.ini"), QSettings::IniFormat);
    {
        QSettings settings(file, QSettings::IniFormat);
        app::Preferences preferences(settings, school);
        start(false, std::nullopt, &preferences);
        if (fullScreen)
            screens->stage().toggleFullScreen();
        else
            screens->stage().resize(1188, 849);
        settle();
        screens.reset();
        settle();
    }
    // A second run, from a fresh Screens object and a fresh read of the same file.
    screens = std::make_unique<app::Screens>(players, pictures);
    QSettings settings(file, QSettings::IniFormat);
    app::Preferences preferences(settings, school);
    start(false, std::nullopt, &preferences);
    QCOMPARE(screens->stage().isFullScreen(), fullScreen);
    if (!fullScreen) {
        // 1188 x 849 is 1.5 times the designed 792 x 566, so the remembered size reads back as
        // zoom 1.5.
        QCOMPARE(screens->stage().size(), QSize(1188, 849));
        QCOMPARE(screens->form2()->zoom(), 1.5);
    }
}

void ZoomTest::startThatChangesNothingWritesNoSettings() {
    // Writing the settings flushes them to disk; a usual start must not wait
    // for that before its first frame.
    QTemporaryDir dir;
    const QString file = dir.filePath("tanabrilla.ini");
    QSettings settings(file, QSettings::IniFormat);
    const QSettings school(dir.filePath("school.ini"), QSettings::IniFormat);
    app::Preferences preferences(settings, school);
    start(false, std::nullopt, &preferences);
    settle();
    settings.sync();
    // After a sync, a start that changes nothing has not created the settings file.
    QVERIFY(!QFileInfo::exists(file));
    // A change is still kept, as a zoom.
    screens->stage().resize(1188, 849);
    settle();
    settings.sync();
    // The new window size is stored as the zoom it gives, under stage/zoom.
    QCOMPARE(settings.value("stage/zoom").toDouble(), 1.5);
}

void ZoomTest::theFirstFrameIsToldOnceAfterItIsDrawn() {
    app::startUp(*screens);
    tk::Stage &stage = screens->stage();
    int told = 0;
    bool drawnWhenTold = false;
    // Set after startUp returns but before the event loop has run, so the first frame cannot have
    // been told yet.
    stage.onFirstFrame = [&] {
        ++told;
        // Records whether the stage can already be grabbed when the callback runs.
        drawnWhenTold = !stage.grab().isNull();
    };
    QCOMPARE(told, 0); // shown, but not yet drawn
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    settle();
    QCOMPARE(told, 1);
    QVERIFY(drawnWhenTold);
    // Neither a change to full screen nor a repaint counts as a first frame again.
    stage.toggleFullScreen();
    settle();
    stage.repaint();
    settle();
    QCOMPARE(told, 1);
}

void ZoomTest::f11sFrameIsToldOnceAfterItIsDrawn() {
    app::startUp(*screens);
    tk::Stage &stage = screens->stage();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    settle();
    std::vector<double> told;
    QSize drawnWhenTold;
    // Records each zoom told and the size of the title form as grabbed at that moment.
    stage.onZoomFramed = [&](double zoom) {
        told.push_back(zoom);
        drawnWhenTold = screens->form2()->grab().size();
    };
    stage.toggleFullScreen();
    settle();
    QCOMPARE(told.size(), std::size_t(1));
    QCOMPARE(told.front(), screens->form2()->zoom());
    QVERIFY(told.front() > 1.0);
    // The frame told is already drawn at the form's new, zoomed size.
    QCOMPARE(drawnWhenTold, screens->form2()->size());
    // Another frame at the same zoom is no new zoom's.
    stage.repaint();
    settle();
    QCOMPARE(told.size(), std::size_t(1));
}

void ZoomTest::windowLargerThanTheScreenOpensZoomedDown() {
    // Asked for four times the designed size on a screen 3.8 times as high.
    start(false, 4.0);
    tk::Stage &stage = screens->stage();
    // The part of the screen the window system leaves to windows, which the window's frame must
    // fit.
    const QRect room = stage.screen()->availableGeometry();
    QVERIFY(room.contains(stage.frameGeometry()));
    // Just above 2160 / 566 ≈ 3.816, the largest zoom whose scene fits the screen's height; the
    // lower bound leaves room for the frame.
    QVERIFY(screens->form2()->zoom() < 3.82);
    QVERIFY(screens->form2()->zoom() > 3.6);
}

void ZoomTest::aLargeZoomLeavesRoomForPanelAndTitleBar_data() {
    QTest::addColumn<QSize>("screen");    // logical pixels, as Qt sees a scaled display
    QTest::addColumn<double>("scale");    // --scale
    QTest::addColumn<QRect>("available"); // what the window system leaves to windows
    QTest::addColumn<bool>("asked");      // whether the window opens at the zoom asked
    auto whole = [](QSize screen) { return QRect(QPoint(), screen); };
    // Wayland tells of no panel, nor does an X11 window manager that
    // publishes no work area: the area left to windows is the whole screen.
    const QSize fullHd(1920, 1080), laptop(1366, 768), netbook(1024, 600);
    // Logical sizes of scaled displays: 1920 x 1080 at 2x is seen as 960 x 540.
    const QSize fullHdAt2(960, 540), qhdAt2(1280, 720), whiteboard(3840, 2160);
    // At 2 the asked height edge(8490, 2) = 1132 exceeds 1080, so the window opens zoomed down.
    QTest::newRow("1920x1080, --scale=2") << fullHd << 2.0 << whole(fullHd) << false;
    // At 1.75 the height is lround(990.5) = 991, and 991 + 37 + 3 + 44 = 1075 fits within 1080, so
    // the zoom asked is kept.
    QTest::newRow("1920x1080, --scale=1.75") << fullHd << 1.75 << whole(fullHd) << true;
    QTest::newRow("1366x768, --scale=1.5") << laptop << 1.5 << whole(laptop) << false;
    QTest::newRow("1366x768, as designed") << laptop << 1.0 << whole(laptop) << true;
    // Even as designed, 566 + 37 + 3 + 44 = 650 is more than the netbook's 600.
    QTest::newRow("1024x600, as designed") << netbook << 1.0 << whole(netbook) << false;
    QTest::newRow("1920x1080 at 2x, as designed") << fullHdAt2 << 1.0 << whole(fullHdAt2) << false;
    QTest::newRow("2560x1440 at 2x, as designed") << qhdAt2 << 1.0 << whole(qhdAt2) << true;
    QTest::newRow("3840x2160, --scale=4") << whiteboard << 4.0 << whole(whiteboard) << false;
    // A window manager that tells of its panel: the room is what it leaves,
    // and nothing is kept for another.
    QTest::newRow("1920x1080, a 32 px panel told, --scale=1.75")
        << fullHd << 1.75 << QRect(0, 32, 1920, 1048) << true;
}

// A window and its frame fit the screen beside a panel, whether the window
// system tells of the panel or not. The tallest decorations of the desktops
// a school runs: GNOME's title bar over an X11 window (37 px) and Plasma's
// panel (44 px); Qt's own frame on Wayland is 30 px over 3 below.
void ZoomTest::aLargeZoomLeavesRoomForPanelAndTitleBar() {
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    QFETCH(QRect, available);
    QFETCH(bool, asked);
    constexpr int kTitleBar = 37, kPanel = 44, kBorder = 3;
    // The room is worked out from the whole screen and what the window system says is left to
    // windows.
    const QRect room = tk::roomFor(QRect(QPoint(), screen), available);
    const QSize client = tk::openingClientSize(scale, room.size());
    // 11880 x 8490 twips is the designed client size, 792 x 566 pixels at 1.
    const QSize askedSize(edge(11880, scale), edge(8490, scale));
    QCOMPARE(client == askedSize, asked);
    QVERIFY(client.width() <= askedSize.width() && client.height() <= askedSize.height());
    // A panel is allowed for only when nothing was told, that is, when the available area is the
    // whole screen.
    const int panel = available == QRect(QPoint(), screen) ? kPanel : 0;
    QVERIFY2(client.height() + kTitleBar + kBorder + panel <= available.height(),
             qPrintable(QStringLiteral("%1 px high").arg(client.height())));
    QVERIFY(client.width() + 2 * kBorder <= available.width());
    // Centred in the room, on the screen.
    QRect placed(QPoint(), client);
    placed.moveCenter(room.center());
    // The client grown by the border on three sides and the title bar on top must lie within the
    // available area.
    QVERIFY(available.contains(placed.adjusted(-kBorder, -kTitleBar, kBorder, kBorder)));
    // Zoomed down no further than the room asks: the screens stay as large
    // as they can be.
    if (!asked) {
        // The zoom is held to be the largest that fits: 0.01 more would overflow the room on at
        // least one axis.
        const double zoom = tk::fittingZoom(QSize(11880, 8490), room.size());
        QCOMPARE(client, QSize(edge(11880, zoom), edge(8490, zoom)));
        QVERIFY(edge(8490, zoom + 0.01) > room.height() || edge(11880, zoom + 0.01) > room.width());
    }
}

void ZoomTest::tap(tk::Form *form, QPoint point) {
    QWidget *window = form->window();
    // Touch events go to the top-level window, so the form-local point is mapped into window
    // coordinates first.
    const QPoint at = form->mapTo(window, point);
    QTest::touchEvent(window, touchScreen).press(0, at);
    QTest::touchEvent(window, touchScreen).release(0, at);
    settle();
}

void ZoomTest::tapDoesWhatALeftClickDoes_data() {
    QTest::addColumn<QString>("control");
    // The rows' control names are the test's own keys, chosen in the if-chain below.
    QTest::addColumn<QString>("after"); // screens shown after the tap
    QTest::newRow("the title") << "title"
                               << "Form1";
    QTest::newRow("a push button") << "info"
                                   << "Form2 Form4";
    QTest::newRow("a picture button") << "instructions"
                                      << "Form3";
    QTest::newRow("OK on the info screen") << "ok"
                                           << "Form2";
    QTest::newRow("a player box") << "red box"
                                  << "Form1";
    QTest::newRow("a cell") << "cell"
                            << "Form1";
}

void ZoomTest::tapDoesWhatALeftClickDoes() {
    QFETCH(QString, control);
    QFETCH(QString, after);
    start(false, 1.5);
    app::Form2 *title = screens->form2();
    if (control == "title") {
        // kTitleArea is in designed pixels and goes through zoomed. Widget geometries below are
        // already zoomed and are used as they are.
        tap(title, driver::zoomed(title, driver::kTitleArea));
    } else if (control == "info") {
        tap(title, title->Command1->geometry().center());
    } else if (control == "instructions") {
        tap(title, title->Image9->geometry().center());
    } else if (control == "ok") {
        // Opens the info screen first; its Label1 is the control tapped for this row.
        driver::act(*screens, "info");
        app::Form4 *info = screens->form4();
        tap(info, info->Label1->geometry().center());
    } else {
        driver::act(*screens, "title");
        game::Form1 *board = screens->form1();
        // Starts a match, then taps the red player's box.
        tap(board, board->Command1->geometry().center());
        tap(board, board->Picture37->geometry().center());
        QCOMPARE(board->match().giocatore, 1.0f); // the red player's turn has started
        if (control == "cell") {
            // The first carrot's cell, tapped away from its answer box and marker.
            const int k = int(board->match().posizioni[1]);
            const QRect cell = board->caselle[k]->geometry();
            tap(board, cell.topLeft() + QPoint(cell.width() / 4, cell.height() / 2));
            QCOMPARE(board->match().n, float(k));
            QVERIFY(board->risposte[k]->isVisible());
        }
    }
    QCOMPARE(driver::loadedScreens(*screens, true), after);
}

void ZoomTest::pressAndDragOffAControlDoesNothing() {
    start(false, 1.5);
    app::Form2 *title = screens->form2();
    QWidget *window = title->window();
    // Press on one control, drag across onto Image9, and release there.
    const QPoint from = title->mapTo(window, title->Image7->geometry().center()); // "TORNA A CASA"
    const QPoint to = title->mapTo(window, title->Image9->geometry().center());
    QTest::touchEvent(window, touchScreen).press(0, from);
    QTest::touchEvent(window, touchScreen).move(0, (from + to) / 2);
    QTest::touchEvent(window, touchScreen).move(0, to);
    QTest::touchEvent(window, touchScreen).release(0, to);
    settle();
    // Neither control acts: the screens do not end, and Image9, which opens Form3 when clicked,
    // opens nothing.
    QVERIFY(!screens->ended());
    QCOMPARE(driver::loadedScreens(*screens, true), QString("Form2"));
}

void ZoomTest::boldLabelsStayBoldAtEveryZoom_data() {
    QTest::addColumn<double>("points");
    QTest::addColumn<double>("factor");
    // The instructions' lines, their heading and the info screen's "OK", as
    // designed and full screen on the whiteboard.
    for (double points : {12.0, 14.25, 20.25})
        for (double factor : {1.0, 2.0, 2160 / 566.0})
            QTest::addRow("%g pt at %.2f", points, factor) << points << factor;
}

// ink renders the same caption at the row's size and factor, regular or bold, and counts pixels
// darker than mid-grey on white.
void ZoomTest::boldLabelsStayBoldAtEveryZoom() {
    QFETCH(double, points);
    QFETCH(double, factor);
    auto ink = [&](bool bold) {
        tk::Label label;
        label.setFont(tk::font({"Tahoma", points, bold}, factor));
        label.setCaption(QStringLiteral("Comincia il giocatore n. 1."));
        // The label grows with the factor, so the caption is not cut off at larger zooms.
        label.resize(int(900 * factor), int(60 * factor));
        QImage shot(label.size(), QImage::Format_RGB32);
        shot.fill(Qt::white);
        label.render(&shot);
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    const int regular = ink(false), bold = ink(true);
    QVERIFY(regular > 0);
    // Bold must cover over 30% more dark pixels, in integer arithmetic: if regular is 1000, bold
    // must exceed 1300.
    QVERIFY2(bold > regular * 13 / 10,
             qPrintable(QStringLiteral("%1 vs %2").arg(bold).arg(regular)));
}

void ZoomTest::theFocusMarkGrowsWithTheZoomAndStandsOut_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("fullScreen");
    for (const char *control : {"info", "TANABRILLA", "hare"})
        for (bool fullScreen : {false, true})
            QTest::addRow("%s, %s", control, fullScreen ? "full screen" : "as designed")
                << QString(control) << fullScreen;
}

// Measured in what the screen shows, with and without the focus: at least
// two pixels of the screens as designed, zoomed, change at least 3:1 on
// every side (WCAG 2.2's focus appearance), whatever lies under the mark.
void ZoomTest::theFocusMarkGrowsWithTheZoomAndStandsOut() {
    QFETCH(QString, control);
    QFETCH(bool, fullScreen);
    start(fullScreen, fullScreen ? std::nullopt : std::optional<double>(1.0));
    tk::Form *form = screens->form2();
    // The TANABRILLA button is on the instructions screen, reached through the title's picture
    // button.
    if (control == "TANABRILLA") {
        driver::act(*screens, "instructions");
        form = screens->form3();
        QVERIFY(testsupport::waitActive(form->window()));
    }
    QWidget *w = control == "info"         ? form->controlNamed("Command1")
                 : control == "TANABRILLA" ? form->controlNamed("Command2")
                                           : form->controlNamed("Image9");
    driver::atTheKeys();
    // Clears any focus so that the first shot shows no mark.
    if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
    settle();
    const QImage without = form->grab(w->geometry()).toImage();
    w->setFocus(Qt::TabFocusReason);
    settle();
    QVERIFY(w->hasFocus());
    const QImage with = form->grab(w->geometry()).toImage();
    QCOMPARE(with.size(), w->size());

    const double zoom = form->zoom();
    // Two designed pixels, zoomed, and never fewer than 2: at zoom 1 that is 2, and at 3.816 it is
    // lround(7.63) = 8.
    const int least = std::max(2, int(std::lround(2 * zoom)));
    const int wide = with.width(), high = with.height();
    // Across the middle of the left and right sides, and a quarter of the
    // way along the top and bottom, clear of the caption.
    const std::pair<const char *, MarkSide> sides[] = {
        {"left", markSide(without, with, {0, high / 2}, {1, 0}, wide / 2)},
        {"right", markSide(without, with, {wide - 1, high / 2}, {-1, 0}, wide / 2)},
        {"top", markSide(without, with, {wide / 4, 0}, {0, 1}, high / 2)},
        {"bottom", markSide(without, with, {wide / 4, high - 1}, {0, -1}, high / 2)},
    };
    for (const auto &[where, side] : sides) {
        qInfo("%s at %.3f, %s side: %d px wide, %d px change at least 3:1 (the least %.1f:1)",
              qPrintable(control), zoom, where, side.width, side.standsOut, side.weakest);
        QVERIFY2(side.standsOut >= least, where);
        // The changed run must stay under a third of the control's smaller side, so a focus fill
        // of the whole control would not pass.
        QVERIFY2(side.width < std::min(wide, high) / 3, where); // a mark, not a fill
    }
}

// The answer box being typed in, full screen on a whiteboard: the same mark
// as every other control, and a caret as wide as the screen's lines.
void ZoomTest::theAnswerBoxMarkAndCaretGrowWithTheZoom() {
    start(true, std::nullopt);
    driver::act(*screens, "title");
    auto *form = static_cast<game::Form1 *>(screens->ifLoaded(Screen::Form1));
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowActive(form->window()));
    // Calls the form's handlers directly instead of clicking: start the carrots, the red player's
    // box, then a press and release on the first carrot's cell.
    form->carote();
    form->redBoxClicked();
    const int k = int(form->match().posizioni[1]);
    form->cellClicked(k);
    form->cellReleased();
    tk::AnswerBox *box = form->risposte[k];
    // Waits until the answer box has taken the focus.
    QTRY_COMPARE(QApplication::focusWidget(), box);
    driver::atTheKeys();
    const double zoom = form->zoom();
    QVERIFY2(zoom > 2, "not a whiteboard's zoom: no test");
    // The box starts focused, so the focused shot is taken first and the unfocused one after
    // clearing the focus.
    const QImage with = form->grab(box->geometry()).toImage();
    box->clearFocus();
    settle();
    const QImage without = form->grab(box->geometry()).toImage();
    // No floor of 2 is needed here, since the zoom was checked to be above 2, which makes this at
    // least 4.
    const int least = int(std::lround(2 * zoom));
    const int wide = with.width(), high = with.height();
    const MarkSide left = markSide(without, with, {0, high / 2}, {1, 0}, wide / 2);
    const MarkSide top = markSide(without, with, {wide / 2, 0}, {0, 1}, high / 2);
    // The caret width the style reports for this box, which must match the line width at this
    // zoom.
    const int caret = box->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, box);
    qInfo("answer box at %.3f: mark %d px wide, %d px stand out; caret %d px", zoom, left.width,
          left.standsOut, caret);
    QVERIFY(left.standsOut >= least);
    QVERIFY(top.standsOut >= least);
    QCOMPARE(caret, tk::lineWidth(zoom));
    QVERIFY(caret > 1);
}

void ZoomTest::toolTipsGrowWithTheZoom_data() {
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("as designed") << false;
    QTest::newRow("full screen") << true;
}

void ZoomTest::toolTipsGrowWithTheZoom() {
    QFETCH(bool, fullScreen);
    start(fullScreen, fullScreen ? std::nullopt : std::optional<double>(1.0));
    app::Form2 *title = screens->form2();
    QWidget *hare = title->Image9;
    const QPoint at = hare->rect().center();
    // Asks for the tool tip directly, with the point in the control's own and in global
    // coordinates, as hovering would.
    QHelpEvent ask(QEvent::ToolTip, at, hare->mapToGlobal(at));
    QApplication::sendEvent(hare, &ask);
    settle();
    QWidget *tip = nullptr;
    // QTipLabel is the class of Qt's tool tip window; the visible one is the tip just shown.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
    QVERIFY(tip);
    QCOMPARE(QToolTip::text(), QString("VAI ALLE ISTRUZIONI"));
    // The dialog face at 11 pixels on the screens as designed, zoomed.
    QCOMPARE(tip->font().family(), QString("Tahoma"));
    const double zoom = title->zoom();
    qInfo("tool tip at %.3f: %d px", zoom, tip->font().pixelSize());
    // Within a pixel of 11 designed pixels times the zoom.
    QVERIFY(std::abs(tip->font().pixelSize() - 11 * zoom) <= 1);
    // Wider than the text's advance, so the text is not clipped.
    QVERIFY(tip->width() > QFontMetrics(tip->font()).horizontalAdvance(QToolTip::text()));
    QToolTip::hideText();
}

// QTEST_MAIN builds the application and runs the test slots. The moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(ZoomTest)
#include "tst_zoom.moc"
