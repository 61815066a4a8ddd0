#include "music/engine.h"
#include "music/player.h"
#include "music/testing.h"
#include "support/hangguard.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using music::Engine;
using music::Player;

// A machine without the FluidSynth library, or with a library of that name
// that lacks its functions: the engine says so in one line and goes silent,
// and the players take every command as if they played. The library is
// loaded once per process, so each case is a run of its own, named by
// TANABRILLA_TEST_FLUIDSYNTH (a library name, as the engine would load it).
class NoLibraryTest : public QObject {
    Q_OBJECT

    // Every engine of the process says the one line, and has nothing to load
    // a tune into.
    void startEngine(Engine::Output output) {
        QTest::ignoreMessage(QtWarningMsg,
                             "Tanabrilla plays no music: the FluidSynth library is missing.");
        m_engine.reset(); // one engine at a time
        m_engine = std::make_unique<Engine>(
            Engine::Options().withOutput(output).withFluidSynthNames({libraryName()}));
        m_players = std::make_unique<music::Players>(m_engine.get());
        QSignalSpy started(m_engine.get(), &Engine::started);
        // Only a hang guard: loading nothing takes no time.
        QVERIFY(started.wait(60000));
        QCOMPARE(started.count(), 1);
        QCOMPARE(m_engine->state(), Engine::State::NoSynth);
        QVERIFY(m_engine->soundFont().isEmpty());
        QVERIFY(!music::testing::waitUntilReady(*m_engine));
        QCOMPARE(m_engine->setting("synth.gain"), std::nullopt);
        QCOMPARE(m_engine->outputName(), QString());
    }

private slots:
    void initTestCase() {
        init();
        startEngine(Engine::Output::Device); // as the game makes it
    }

    // That line and no other: a silent game is no error worth more.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); }

    // The title screen's looping tune and a play screen's turn: every command
    // lands, nothing ends, and no output is opened, where a play on a
    // synthesizer would hold one open until the tune had sounded.
    void playersTakeEveryCommandInSilence() {
        Player title(QStringLiteral("corvello20.mid"), players());
        music::keepLooping(title);
        QSignalSpy notified(&title, &Player::notify);
        title.open();
        title.play();
        QVERIFY(title.isOpen());
        QVERIFY(title.isPlaying());
        QVERIFY(title.length() > 0);
        QVERIFY(!m_engine->holdsOutput());
        title.stop();
        title.close();

        Player turn(QStringLiteral("corvello18.mid"), players());
        turn.open();
        turn.setFrom(0);
        turn.play();
        QCOMPARE(turn.position(), 0);
        QVERIFY(!m_engine->holdsOutput());
        QCOMPARE(players().openCount(), 1);
        turn.close();
        QCOMPARE(players().openCount(), 0);
        QCOMPARE(notified.count(), 0);
        QCOMPARE(m_engine->state(), Engine::State::NoSynth);
    }

    // With nothing to play them, players report where they were sent: the
    // start point while playing and where they stopped once halted; a play
    // from the very end ends at once, and the looping rule starts it again.
    void playersReportWhereTheyWereSent_data() {
        QTest::addColumn<double>("from");      // start point, as a part of the length
        QTest::addColumn<int>("ends");         // notifications of the end
        QTest::addColumn<double>("playingAt"); // position once the events are in
        QTest::newRow("from the beginning") << 0.0 << 0 << 0.0;
        QTest::newRow("from the middle") << 0.5 << 0 << 0.5;
        QTest::newRow("from the end, looping") << 1.0 << 1 << 0.0;
    }
    void playersReportWhereTheyWereSent() {
        QFETCH(double, from);
        QFETCH(int, ends);
        QFETCH(double, playingAt);
        Player title(QStringLiteral("corvello20.mid"), players());
        music::keepLooping(title);
        QSignalSpy notified(&title, &Player::notify);
        title.open();
        const int length = title.length();
        QVERIFY(length > 0);
        title.setFrom(int(from * length));
        title.play();
        QTest::qWait(100); // an end is posted, not sent
        QCOMPARE(notified.count(), ends);
        QVERIFY(title.isPlaying());
        QCOMPARE(title.position(), int(playingAt * length));
        title.stop();
        QCOMPARE(title.position(), int(playingAt * length));
        title.play(); // on from where it stopped
        QCOMPARE(title.position(), int(playingAt * length));
        QCOMPARE(notified.count(), ends);
    }

    void theEngineEndsCleanlyUnderOpenPlayers() {
        Player survivor(QStringLiteral("entreating.mid"), players());
        survivor.open();
        survivor.play();
        {
            const testsupport::HangGuard guard("the end of an engine without a synthesizer");
            m_engine.reset(); // joins the worker
        }
        QCOMPARE(Engine::endedAtExit(), nullptr);
        survivor.stop();
        survivor.play();
        QCOMPARE(survivor.position(), 0);
        survivor.close();
        QCOMPARE(players().openCount(), 0);
    }

    // Offline, time moves only as a test renders it: with a synthesizer a
    // second of the title tune would sound, move the tune on and hold the
    // output open. Here it is a second of silence and the tune stays put.
    void anOfflineSecondIsSilentAndLeavesTheTuneWhereItWas() {
        startEngine(Engine::Output::Offline);
        if (QTest::currentTestFailed()) return;
        Player title(QStringLiteral("corvello20.mid"), players());
        music::keepLooping(title);
        QSignalSpy notified(&title, &Player::notify);
        title.open();
        title.play();
        QVERIFY(!m_engine->holdsOutput());
        const std::vector<float> heard = music::testing::renderSeconds(*m_engine, 1.0);
        QCOMPARE(int(heard.size()), m_engine->sampleRate());
        QVERIFY(std::all_of(heard.begin(), heard.end(), [](float s) { return s == 0.0f; }));
        QCOMPARE(title.position(), 0);
        QVERIFY(!m_engine->holdsOutput());
        QCOMPARE(notified.count(), 0);
        title.close();
        const testsupport::HangGuard guard("the end of an offline engine without a synthesizer");
        m_engine.reset();
    }

private:
    music::Players &players() { return *m_players; }

    // The name the engines load FluidSynth under.
    static QString libraryName() {
        return qEnvironmentVariable("TANABRILLA_TEST_FLUIDSYNTH",
                                    QStringLiteral("tanabrilla-no-such-library"));
    }

    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<music::Players> m_players; // the players of the engine of the moment
};

QTEST_GUILESS_MAIN(NoLibraryTest)
#include "test_nolibrary.moc"
