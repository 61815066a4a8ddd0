// Seeded random input across all four screens: clicks and releases of any
// button anywhere, moves, any key a child might bang on, window-frame closes.
// After every event the game's invariants must hold. A failure names its seed
// and event, and `tst_monkey monkey:<seed>` replays it.
#include "screens_driver.h"

#include "app/startup.h"
#include "game/deal.h"
#include "toolkit/answerbox.h"
#include "toolkit/box.h"
#include "toolkit/shape.h"
#include "ui/assets/pictures.h"

#include <QRandomGenerator>

#include <memory>
#include <set>

using app::Screen;
using testsupport::settle;

namespace {

constexpr int kEventsPerSeed = 20000;

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const Key kKeys[] = {
    {Qt::Key_0, {}},         {Qt::Key_1, {}},         {Qt::Key_2, {}},
    {Qt::Key_5, {}},         {Qt::Key_9, {}},         {Qt::Key_A, {}},
    {Qt::Key_Z, {}},         {Qt::Key_Space, {}},     {Qt::Key_Plus, {}},
    {Qt::Key_Minus, {}},     {Qt::Key_Tab, {}},       {Qt::Key_Backtab, Qt::ShiftModifier},
    {Qt::Key_Return, {}},    {Qt::Key_Escape, {}},    {Qt::Key_Backspace, {}},
    {Qt::Key_Delete, {}},    {Qt::Key_Left, {}},      {Qt::Key_V, Qt::ControlModifier},
    {Qt::Key_Insert, Qt::ShiftModifier},              {Qt::Key_Z, Qt::ControlModifier},
    {Qt::Key_A, Qt::ControlModifier},                 {Qt::Key_F4, Qt::AltModifier},
};

const Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::LeftButton, Qt::LeftButton,
                                    Qt::RightButton, Qt::MiddleButton};

std::set<int> enabledCells(const game::Form1 &form) {
    std::set<int> cells;
    for (int k = 1; k <= game::kCells; ++k)
        if (form.caselle[k]->isEnabled())
            cells.insert(k);
    return cells;
}

bool onlyDigits(const QString &text) {
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { app::initialise(pictures); }
    void monkey_data();
    void monkey();

private:
    void start();
    void step(QRandomGenerator &random);
    // Whether a click or key on this control starts a turn, to check what it opens.
    void expectTurnStartAt(const game::Form1 &board, const QWidget *target);
    QString checkInvariants();

    assets::Pictures pictures;
    music::Players players; // silent: no engine

    std::unique_ptr<app::Screens> screens;
    QPointer<game::Form1> watchedBoard;   // the play screen the cell rule follows
    std::set<int> openedByLastTurn;      // cells the last turn start left enabled
    bool turnStartPending = false;
    float revealsAtTurnStart = 0; // conteggio just before that box click
    std::set<int> enabledBefore, emptyBefore;
    QString overlap; // a player opened while another was open, if one was

    // How deep the run went, so that a pass means something.
    struct Reach {
        int starts = 0, boards = 0, turns = 0, maxReveals = 0, found = 0;
    } reach;
};

void MonkeyTest::monkey_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u})
        QTest::addRow("%u", seed) << seed;
}

void MonkeyTest::start() {
    screens.reset();
    settle();
    ++reach.starts;
    screens = std::make_unique<app::Screens>(players, pictures);
    // Run once more by CTest on a zoomed window, where every place and hit
    // area is rounded from a fractional factor.
    std::optional<double> zoom;
    if (qEnvironmentVariableIsSet("TANABRILLA_MONKEY_ZOOM"))
        zoom = qEnvironmentVariable("TANABRILLA_MONKEY_ZOOM").toDouble();
    app::startUp(*screens, {.scale = zoom});
    QVERIFY(QTest::qWaitForWindowExposed(screens->form2()));
    if (zoom) QCOMPARE(screens->form2()->zoom(), *zoom);
}

void MonkeyTest::expectTurnStartAt(const game::Form1 &board, const QWidget *target) {
    if ((target != board.Picture37 && target != board.Picture38) || !target->isEnabled()) return;
    turnStartPending = true;
    revealsAtTurnStart = board.match().conteggio;
    enabledBefore = enabledCells(board);
    emptyBefore.clear();
    for (int k = 1; k <= game::kCells; ++k)
        if (board.risposte[k]->text().isEmpty()) emptyBefore.insert(k);
}

void MonkeyTest::step(QRandomGenerator &random) {
    std::vector<tk::Form *> visible;
    for (Screen which : driver::kAll)
        if (tk::Form *form = screens->ifLoaded(which); form && form->isVisible())
            visible.push_back(form);
    if (visible.empty()) { // the program ended: a child starts it again
        start();
        return;
    }
    tk::Form *form = visible[random.bounded(int(visible.size()))];
    QWindow *window = driver::windowOf(form);
    auto *board = dynamic_cast<game::Form1 *>(form);

    const int action = random.bounded(100);
    if (action < 60) {
        // A click: mostly on a control a child can see, else anywhere. The
        // ways out are there to be hit, but a child mostly plays.
        static const QStringList exits{"Command2", "Image41", "Image7"};
        std::vector<QWidget *> targets;
        for (QWidget *w : form->controls())
            if (w->isVisible() && w->isEnabled())
                targets.push_back(w);
        QPoint point;
        for (int draw = 0; draw < 20; ++draw) {
            if (action < 50 && !targets.empty())
                point = targets[random.bounded(int(targets.size()))]->geometry().center();
            else
                point = QPoint(random.bounded(form->width()), random.bounded(form->height()));
            const QWidget *hit = form->childAt(point);
            if (!hit || !exits.contains(hit->objectName()))
                break;
        }
        const Qt::MouseButton button = kButtons[random.bounded(int(std::size(kButtons)))];
        turnStartPending = false;
        if (board && button == Qt::LeftButton) expectTurnStartAt(*board, board->childAt(point));
        QTest::mouseClick(window, button, {}, driver::inWindow(form, point));
    } else if (action < 72) {
        QTest::mouseMove(window, driver::inWindow(form, QPoint(random.bounded(form->width()),
                                                               random.bounded(form->height()))));
    } else if (action < 99 || random.bounded(20) != 0) {
        const int n = board ? int(board->match().n) : 0;
        if (n >= 1 && n <= game::kCells && QApplication::focusWidget() == board->risposte[n] &&
            random.bounded(2) == 0) {
            // Now and then a child who knows the sum.
            for (QChar digit : game::numberText(board->match().somme[n]))
                QTest::keyClick(window, Qt::Key(Qt::Key_0 + digit.digitValue()));
        } else if (random.bounded(2) == 0) {
            QTest::keyClick(window, Qt::Key(Qt::Key_0 + random.bounded(10)));
        } else {
            const Key &key = kKeys[random.bounded(int(std::size(kKeys)))];
            // Space and Enter on a focused player box are its click. Keys sent
            // to a window reach its own focus widget, active window or not (on
            // a real X server the window may not be active yet).
            turnStartPending = false;
            if (board && (key.key == Qt::Key_Space || key.key == Qt::Key_Return))
                expectTurnStartAt(*board, form->window()->focusWidget());
            QTest::keyClick(window, key.key, key.modifiers);
        }
    } else {
        form->window()->close(); // through the window frame
    }
    settle();
}

QString MonkeyTest::checkInvariants() {
    if (screens->ended()) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                return QStringLiteral("a window stayed visible after the end: %1").arg(w->objectName());
        return {};
    }
    if (players.openCount() > 1)
        return QStringLiteral("%1 tune players open").arg(players.openCount());
    if (!overlap.isEmpty()) return overlap;

    // Only the screens the moves allow, each loaded one visible.
    const QString visible = driver::loadedScreens(*screens, true);
    const QString loaded = driver::loadedScreens(*screens, false);
    static const QStringList allowed{"Form1", "Form2", "Form3", "Form2 Form4"};
    if (!allowed.contains(visible) || visible != loaded)
        return QStringLiteral("screens loaded '%1', visible '%2'").arg(loaded, visible);
    if (auto *title = static_cast<app::Form2 *>(screens->ifLoaded(Screen::Form2))) {
        const bool infoOpen = screens->isLoaded(Screen::Form4);
        if (title->inputEnabled() == infoOpen)
            return QStringLiteral("title input %1 with the info screen %2")
                .arg(title->inputEnabled() ? "on" : "off", infoOpen ? "open" : "closed");
        if (!infoOpen && !(title->MMControl1->isOpen() && title->MMControl1->isPlaying()))
            return QStringLiteral("title screen without its tune");
    }

    auto *board = static_cast<game::Form1 *>(screens->ifLoaded(Screen::Form1));
    if (!board)
        return {};
    if (board != watchedBoard) { // freshly loaded: every cell locked
        watchedBoard = board;
        ++reach.boards;
        openedByLastTurn.clear();
        turnStartPending = false;
    }
    // The click that finds six reveals ends the match and locks both boxes,
    // so no player box is ever clicked past six. Cells it left open still
    // allow one more pick, and with it a seventh reveal, until "carote".
    if (turnStartPending && revealsAtTurnStart > game::kEndOfMatch)
        return QStringLiteral("a player box clicked after %1 reveals").arg(revealsAtTurnStart);
    if (board->match().conteggio > game::kEndOfMatch + 1)
        return QStringLiteral("conteggio %1").arg(board->match().conteggio);
    for (int k = 1; k <= game::kCells; ++k) {
        const QString text = board->risposte[k]->text();
        if (!onlyDigits(text) || text.size() > std::max(1, board->match().cifre[k]))
            return QStringLiteral("box %1 holds '%2'").arg(k).arg(text);
    }
    const std::set<int> enabled = enabledCells(*board);
    if (turnStartPending) {
        std::set<int> expected = enabledBefore;
        expected.insert(emptyBefore.begin(), emptyBefore.end());
        if (enabled != expected)
            return QStringLiteral("a turn start opened the wrong cells");
        openedByLastTurn = enabled;
        turnStartPending = false;
        ++reach.turns;
    }
    reach.maxReveals = std::max(reach.maxReveals, int(board->match().conteggio));
    int markers = 0;
    for (int k = 1; k <= game::kCells; ++k)
        markers += board->segni[k]->isVisible() ? 1 : 0;
    reach.found = std::max(reach.found, markers);
    for (int k : enabled)
        if (!openedByLastTurn.count(k))
            return QStringLiteral("cell %1 enabled without a turn start").arg(k);
    return {};
}

void MonkeyTest::monkey() {
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    reach = {};
    overlap.clear();
    // Checked at the moment of every Open, not after the handler: a handler
    // that opens before it closes the others leaves the same end state.
    players.watchCommands([this](const music::Player &player, music::Player::Command c) {
        if (c == music::Player::Command::Open && overlap.isEmpty() &&
            players.openCount() - (player.isOpen() ? 1 : 0) > 0)
            overlap = QStringLiteral("%1 opened while another player was open").arg(player.tune());
    });
    start();
    for (int event = 0; event < kEventsPerSeed; ++event) {
        step(random);
        const QString broken = checkInvariants();
        QVERIFY2(broken.isEmpty(),
                 qPrintable(QStringLiteral("seed %1, event %2: %3 (replay: tst_monkey monkey:%1)")
                                .arg(seed)
                                .arg(event)
                                .arg(broken)));
    }
    players.watchCommands({});
    screens.reset();
    settle();
    qInfo("seed %u: %d starts, %d play screens, %d turns, up to %d reveals and %d markers",
          seed, reach.starts, reach.boards, reach.turns, reach.maxReveals, reach.found);
    // A run that never played is no test of play.
    QVERIFY(reach.turns > 0);
}

QTEST_MAIN(MonkeyTest)
#include "tst_monkey.moc"
