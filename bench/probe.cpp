// The game as it starts, watched from inside: it reports when screens are
// painted and when the synthesizer first sounds, and it plays the parts of a
// child through real input events. The launcher (runner.cpp) starts it with
// one scenario as its argument and reads its "key=value" lines; the game
// itself takes no arguments.
//
//   title        start-up; the title tune keeps playing
//   title-quiet  start-up, then the title tune stopped
//   play         start-up, the title clicked: reports the switch, stays
//   form3, form4 start-up, then the instructions or the info screen
//   switches     title -> play -> back, many times in one process
//   clicks       matches played by clicks and keys: reports click to paint
//   deal         the "carote" handler and the pure draws, timed
//   latency      a tune's open and play to its first sound out of the synth
#include "measure.h"

#include "app/form2.h"
#include "app/screens.h"
#include "app/startup.h"
#include "game/deal.h"
#include "game/form1.h"
#include "music/engine.h"
#include "music/player.h"
#include "toolkit/answerbox.h"
#include "toolkit/box.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/pushbutton.h"
#include "toolkit/random.h"
#include "toolkit/stage.h"
#include "ui/assets/pictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <vector>

// -- What comes out of the synthesizer ----------------------------------------
//
// Every block the engine sends to the audio device is looked at on its way.

namespace {
std::atomic<long long> g_firstSound{0}; // first audible block since rearmed
std::atomic<long long> g_lastSound{0};  // latest audible block

void listen(const float *left, const float *right, int frames) {
    // Sixteen-bit output cannot tell anything quieter than this from silence.
    constexpr float kAudible = 1.0f / 32768.0f;
    for (const float *channel : {left, right}) {
        for (int i = 0; i < frames; ++i) {
            if (std::fabs(channel[i]) > kAudible) {
                const long long now = bench::nowNs();
                long long none = 0;
                g_firstSound.compare_exchange_strong(none, now);
                g_lastSound = now;
                return;
            }
        }
    }
}
} // namespace

namespace {

using bench::nowNs;
using bench::report;

QPoint centreIn(QWidget *control) {
    return control->mapTo(control->window(), control->rect().center());
}

void click(QWidget *control) {
    QTest::mouseClick(control->window()->windowHandle(), Qt::LeftButton, {}, centreIn(control));
}

long long median(std::vector<long long> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs `step` every `ms` milliseconds until it returns true.
void poll(int ms, std::function<bool()> step) {
    auto *timer = new QTimer;
    timer->setInterval(ms);
    QObject::connect(timer, &QTimer::timeout, [timer, step = std::move(step)] {
        if (step()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void after(int ms, std::function<void()> step) { QTimer::singleShot(ms, qApp, std::move(step)); }

class Probe {
public:
    Probe(QString scenario, music::Engine &engine, assets::Pictures &pictures)
        : m_scenario(std::move(scenario)), m_players(&engine), m_screens(m_players, pictures) {
        // The screens are shown inside one window: a paint counts when it is
        // of the screen watched or of one of its controls. While none is
        // watched, the play screen is, from the moment it comes into being:
        // the click that opens it may paint it before it returns.
        m_watch = new bench::PaintWatch(
            [this](QWidget *w) {
                QWidget *screen = m_target ? m_target : play();
                return screen && (w == screen || screen->isAncestorOf(w));
            },
            [this](long long t) { painted(t); });
    }

    void start() {
        // The title screen is built and shown inside startUp() and paints
        // once the event loop runs.
        m_onPaint = [this](long long t) {
            report("paint", t);
            m_paintDone = true;
        };
        app::startUp(m_screens);
        // The CPU of every thread when the stage learns that its first frame
        // is drawn, before it starts what waits for that frame.
        tk::Stage &stage = m_screens.stage();
        stage.onFirstFrame = [then = stage.onFirstFrame] {
            report("frame_cpu", bench::processCpuNs());
            if (then) then();
        };
        m_target = m_screens.ifLoaded(app::Screen::Form2);
        music::Engine *engine = m_players.engine();
        QObject::connect(engine, &music::Engine::started, [engine] {
            report("engine_ready", engine->state() != music::Engine::State::NoSynth);
        });
        const long long begun = nowNs();
        poll(1, [this, begun, engine] {
            const bool silent = engine->state() == music::Engine::State::NoSynth;
            const bool sounding = g_firstSound != 0;
            if (!m_paintDone || !(silent || sounding || nowNs() - begun > 10'000'000'000LL))
                return false;
            if (sounding) report("sound", g_firstSound);
            if (!sounding) report("silent");
            after(0, [this] { scenario(); });
            return true;
        });
    }

private:
    app::Form2 *title() {
        return dynamic_cast<app::Form2 *>(m_screens.ifLoaded(app::Screen::Form2));
    }
    game::Form1 *play() {
        return dynamic_cast<game::Form1 *>(m_screens.ifLoaded(app::Screen::Form1));
    }

    void painted(long long t) {
        if (m_onPaint) {
            auto next = std::move(m_onPaint);
            m_onPaint = nullptr;
            next(t);
        }
    }

    // Gives input to `action` and calls `then` with the time from just before
    // it to the next complete paint of `window`.
    void timed(QWidget *window, const std::function<void()> &action,
               std::function<void(long long)> then) {
        m_target = window;
        m_watch->arm();
        const long long t0 = nowNs();
        m_onPaint = [t0, then = std::move(then)](long long t) { then(t - t0); };
        action();
    }

    // Waits until no sound has come out for a while.
    void whenSilent(std::function<void()> then) {
        const long long begun = nowNs();
        poll(5, [begun, then = std::move(then)] {
            const long long now = nowNs();
            if (now - begun < 300'000'000LL || now - g_lastSound < 300'000'000LL) return false;
            after(0, then);
            return true;
        });
    }

    // Waits until the synthesizer has let its audio output go, as it does
    // about a second after the last sound, once the reverberation has died
    // away: the idle figures are those of the steady state, and a tune then
    // starts from a closed output, the usual case in the game.
    void whenReleased(std::function<void()> then) {
        const music::Engine *engine = m_players.engine();
        whenSilent([engine, then = std::move(then)] {
            poll(5, [engine, then] {
                if (engine->holdsOutput()) return false;
                after(0, then);
                return true;
            });
        });
    }

    void scenario() {
        const QString s = m_scenario;
        if (s == QLatin1String("title")) return report("ready");
        if (s == QLatin1String("title-quiet")) {
            title()->MMControl1->stop();
            return whenReleased([] { report("ready"); });
        }
        if (s == QLatin1String("play")) {
            // Opening the play screen is the switch being measured; it
            // creates the screen, so the watch is pointed at it as it comes.
            return switchToPlay([this](long long dt) {
                report("switch", dt);
                whenReleased([] { report("ready"); });
            });
        }
        if (s == QLatin1String("form3")) {
            click(title()->Image9);
            return after(500, [this] { whenReleased([] { report("ready"); }); });
        }
        if (s == QLatin1String("form4")) {
            click(title()->Command1);
            return after(500, [this] { whenReleased([] { report("ready"); }); });
        }
        if (s == QLatin1String("switches")) return switches(12);
        if (s == QLatin1String("clicks")) {
            return switchToPlay([this](long long) { after(50, [this] { match(3); }); });
        }
        if (s == QLatin1String("deal")) return deal();
        if (s == QLatin1String("latency")) {
            title()->MMControl1->close();
            m_tunes = {QStringLiteral("corvello20.mid"), QStringLiteral("corvello10.mid")};
            return whenReleased([this] { latency(0, 0); });
        }
        report("unknown-scenario");
        QCoreApplication::exit(2);
    }

    // The title label clicked; `then` gets the time to the play screen's
    // first complete paint. The play screen comes into being while the click
    // is handled; the paint watch finds it from then on.
    void switchToPlay(std::function<void(long long)> then) {
        m_target = nullptr;
        m_watch->arm();
        const long long t0 = nowNs();
        m_onPaint = [t0, then = std::move(then)](long long t) { then(t - t0); };
        click(title()->Label1);
        m_target = play();
    }

    void switches(int left) {
        if (left == 0) return report("ready");
        switchToPlay([this, left](long long dt) {
            report("switch", dt);
            after(100, [this, left] {
                click(play()->Image41); // back to the title screen
                after(300, [this, left] { switches(left - 1); });
            });
        });
    }

    // One match: deal, then turns of red and blue until six carrots have been
    // found, each found by a click and answered right.
    void match(int matchesLeft) {
        if (matchesLeft == 0) return report("ready");
        game::Form1 *form = play();
        timed(
            form, [form] { click(form->Command1); },
            [this, matchesLeft](long long dt) {
                report("deal_paint", dt);
                after(50, [this, matchesLeft] { turn(matchesLeft, 1); });
            });
    }

    void turn(int matchesLeft, int player) {
        game::Form1 *form = play();
        if (form->match().conteggio >= 6) {
            // The closing click on a player box ends the match.
            click(player == 1 ? static_cast<QWidget *>(form->Picture37) : form->Picture38);
            return after(50, [this, matchesLeft] { match(matchesLeft - 1); });
        }
        tk::Box *box = player == 1 ? form->Picture37 : form->Picture38;
        timed(form, [box] { click(box); },
              [this, matchesLeft, player](long long dt) {
                  report("box_paint", dt);
                  after(50, [this, matchesLeft, player] { reveal(matchesLeft, player); });
              });
    }

    void reveal(int matchesLeft, int player) {
        game::Form1 *form = play();
        int cell = 0;
        for (int j = 1; j <= 6 && !cell; ++j) {
            const int k = static_cast<int>(form->match().posizioni[j]);
            if (form->risposte[k]->isHidden()) cell = k;
        }
        tk::Image *image = form->caselle[cell];
        timed(form, [image] { click(image); },
              [this, matchesLeft, player, cell](long long dt) {
                  report("reveal_paint", dt);
                  after(50, [this, matchesLeft, player, cell] { answer(matchesLeft, player, cell); });
              });
    }

    void answer(int matchesLeft, int player, int cell) {
        game::Form1 *form = play();
        const QString sum = game::numberText(form->match().somme[cell]);
        QWindow *window = form->windowHandle();
        for (int i = 0; i + 1 < sum.size(); ++i)
            QTest::keyClick(window, sum.at(i).toLatin1());
        const char last = sum.back().toLatin1();
        after(50, [this, form, window, last, matchesLeft, player] {
            timed(form, [window, last] { QTest::keyClick(window, last); },
                  [this, matchesLeft, player](long long dt) {
                      report("answer_paint", dt);
                      after(50, [this, matchesLeft, player] {
                          turn(matchesLeft, player == 1 ? 2 : 1);
                      });
                  });
        });
    }

    void deal() {
        game::Form1 *form = m_screens.form1();
        form->showScreen();
        QCoreApplication::processEvents();
        std::vector<long long> handler;
        for (int i = 0; i < 301; ++i) {
            const long long t0 = nowNs();
            form->carote();
            handler.push_back(nowNs() - t0);
            QCoreApplication::processEvents(); // its paint, outside the handler
            form->Command1->setEnabled(true);
        }
        report("handler", median(handler));

        struct Table {
            const char *name;
            int count;
            game::DrawRule rule;
        };
        tk::Random random;
        game::Table<game::kCells> values{};
        for (const Table &t : {Table{"columns", 6, game::kAddends}, Table{"rows", 4, game::kAddends},
                               Table{"carrots", 6, game::kCarrotCells}}) {
            std::vector<long long> perDraw;
            long long attempts = 0;
            long long draws = 0;
            for (int batch = 0; batch < 11; ++batch) {
                constexpr int kDraws = 2000;
                const long long t0 = nowNs();
                for (int i = 0; i < kDraws; ++i)
                    attempts += game::drawDistinct(random, values.data(), t.count, t.rule);
                perDraw.push_back((nowNs() - t0) / kDraws);
                draws += kDraws;
            }
            report(qPrintable(QStringLiteral("draw_%1").arg(QLatin1String(t.name))), median(perDraw));
            report(qPrintable(QStringLiteral("attempts_milli_%1").arg(QLatin1String(t.name))),
                   attempts * 1000 / draws);
        }
        report("ready");
    }

    void latency(int tune, int done) {
        constexpr int kPlays = 11;
        if (tune == static_cast<int>(m_tunes.size())) return latencyOpen();
        if (done == kPlays) return latency(tune + 1, 0);
        auto *player = new music::Player(m_tunes[tune], m_players);
        g_firstSound = 0;
        const long long t0 = nowNs();
        player->open();
        player->play();
        poll(1, [this, player, t0, tune, done] {
            const long long heard = g_firstSound;
            if (heard == 0 || heard < t0) {
                if (nowNs() - t0 < 5'000'000'000LL) return false;
                report("latency_timeout");
            } else {
                report(tune == 0 ? "latency_title" : "latency_right", heard - t0);
            }
            delete player;
            whenReleased([this, tune, done] { latency(tune, done + 1); });
            return true;
        });
    }

    // The right-answer tune played while the title tune keeps the output
    // open, as in the game: the play waits for the output's next block. Its
    // first note is on its first tick, so the time is to the first block
    // that moves it; the plays fall at every point of the output's period.
    // The first play comes 2.5 s after the title tune starts: the null sink
    // plays 2 s at a time while no stream asks for less, and a new stream can
    // take back only a few milliseconds of what is queued, so its third block
    // is asked for only when that queued silence has run out.
    void latencyOpen() {
        auto *title = new music::Player(m_tunes[0], m_players);
        auto *right = new music::Player(m_tunes[1], m_players);
        title->open();
        music::keepLooping(*title);
        title->play();
        right->open();
        after(2500, [this, title, right] { playOverTitle(title, right, 0); });
    }

    void playOverTitle(music::Player *title, music::Player *right, int done) {
        constexpr int kPlays = 21;
        if (done == kPlays) {
            delete right;
            delete title;
            return report("ready");
        }
        right->setFrom(0);
        const long long t0 = nowNs();
        right->play();
        poll(1, [this, title, right, t0, done] {
            if (right->position() == 0) {
                if (nowNs() - t0 < 5'000'000'000LL) return false;
                report("latency_timeout");
            } else {
                report("latency_open", nowNs() - t0);
            }
            right->stop();
            after(100 + 7 * done,
                  [this, title, right, done] { playOverTitle(title, right, done + 1); });
            return true;
        });
    }

    QString m_scenario;
    music::Players m_players;
    app::Screens m_screens;
    bench::PaintWatch *m_watch = nullptr;
    QWidget *m_target = nullptr;
    std::function<void(long long)> m_onPaint;
    std::vector<QString> m_tunes;
    bool m_paintDone = false;
};

} // namespace

int main(int argc, char *argv[]) {
    // The same start as the game's own main(), with the watch around it.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tanabrilla"));
    music::Engine sound(
        music::Engine::Options().withStart(music::Engine::Start::Later).withOutputWatch(&listen));
    assets::Pictures pictures;
    app::initialise(pictures);
    Probe probe(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("title"), sound, pictures);
    probe.start();
    return QApplication::exec();
}
