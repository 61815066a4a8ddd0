#include "sound.h"

#include "music/engine.h"
#include "music/player.h"
#include "music/testing.h"

#include <QTest>

#include <memory>

using music::Engine;
using music::Player;

// The engine's life: the SoundFont loads on its worker thread while the game
// goes on, the output is held only while something sounds, and the owner's
// letting go ends it at once, whatever it was doing.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void commandsGivenWhileTheSoundFontLoadsAreHeardOnceItHasLoaded() {
        Engine engine(Engine::Options().withOutput(Engine::Output::Offline));
        music::Players players(&engine);
        Player title(QStringLiteral("corvello20.mid"), players);
        Player other(QStringLiteral("corvello18.mid"), players);
        title.open();
        title.play();
        other.open();
        other.play();
        other.close();
        QVERIFY(title.isPlaying());
        QCOMPARE(title.position(), 0);
        QCOMPARE(players.openCount(), 1);

        // Until the engine's result reaches the GUI thread nothing renders.
        QVERIFY(music::testing::waitUntilReady(engine));
        const auto heard = music::testing::renderSeconds(engine, 2.0);
        QVERIFY(sound::rms(heard, 0, sound::samples(engine, 0.5)) > sound::audible);
        QVERIFY(title.position() > 0);
        title.close();
        QVERIFY(sound::tailLoudness(engine, 1.5, 0.5) < sound::silent);
    }

    void anEngineToldToWaitLoadsNothingUntilItsGo() {
        Engine engine(
            Engine::Options().withOutput(Engine::Output::Offline).withStart(Engine::Start::Later));
        music::Players players(&engine);
        Player title(QStringLiteral("corvello20.mid"), players);
        title.open();
        title.play();
        // Long enough for a load that was not waiting to have finished.
        QTest::qWait(300);
        QCOMPARE(engine.state(), Engine::State::Loading);
        QCOMPARE(engine.soundFont(), QString());

        engine.beginLoading();
        QVERIFY(music::testing::waitUntilReady(engine));
        QVERIFY(sound::rms(music::testing::renderSeconds(engine, 1.0)) > sound::audible);
    }

    void anEngineThatNeverGotItsGoEndsAtOnce() {
        auto engine = std::make_unique<Engine>(
            Engine::Options().withOutput(Engine::Output::Offline).withStart(Engine::Start::Later));
        engine->end();
        QCOMPARE(engine->state(), Engine::State::Ending);
        engine.reset(); // joins the worker, which never loaded
        QCOMPARE(Engine::endedAtExit(), nullptr);
    }

    void theEngineMovesThroughItsStates() {
        Engine engine(Engine::Options().withOutput(Engine::Output::Offline));
        music::Players players(&engine);
        QCOMPARE(Engine::endedAtExit(), &engine);
        QVERIFY(music::testing::waitUntilReady(engine));
        QCOMPARE(engine.state(), Engine::State::Ready);

        Player title(QStringLiteral("corvello20.mid"), players);
        title.open();
        QCOMPARE(engine.state(), Engine::State::Ready); // open alone sounds nothing
        title.play();
        QTRY_COMPARE(engine.state(), Engine::State::OutputOpen);
        title.stop();
        music::testing::renderSeconds(engine, 2.0); // the tail dies away
        QTRY_COMPARE(engine.state(), Engine::State::Ready);

        title.play();
        QTRY_COMPARE(engine.state(), Engine::State::OutputOpen);
        engine.end();
        QCOMPARE(engine.state(), Engine::State::Ending);
        // Cut at once, and for good: a play no longer sounds.
        QCOMPARE(sound::rms(music::testing::renderSeconds(engine, 0.5)), 0.0);
        title.setFrom(0);
        title.play();
        QCOMPARE(sound::rms(music::testing::renderSeconds(engine, 0.5)), 0.0);
        QCOMPARE(engine.state(), Engine::State::Ending);
    }

    // The owner may let go at any moment: while the SoundFont loads, while a
    // tune sounds, or with players still alive, which then fall silent.
    void endingIsSafeAtAnyMoment_data() {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("waitForLoading");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QString>("tune"); // none that exists on a real output: speakers stay quiet
        QTest::newRow("while loading") << true << false << false << "corvello20.mid";
        QTest::newRow("while loading, probing a real output")
            << false << false << false << "nessuna.mid";
        QTest::newRow("loaded, a tune sounding") << true << true << true << "corvello20.mid";
        QTest::newRow("loaded, real output, a tune asked for")
            << false << true << true << "nessuna.mid";
    }
    void endingIsSafeAtAnyMoment() {
        QFETCH(bool, offline);
        QFETCH(bool, waitForLoading);
        QFETCH(bool, playing);
        QFETCH(QString, tune);
        auto engine = std::make_unique<Engine>(Engine::Options().withOutput(
            offline ? Engine::Output::Offline : Engine::Output::Device));
        music::Players players(engine.get());
        Player survivor(tune, players);
        survivor.open();
        if (waitForLoading) QVERIFY(music::testing::waitUntilReady(*engine) || !offline);
        if (playing) {
            survivor.play();
            if (offline)
                QVERIFY(sound::rms(music::testing::renderSeconds(*engine, 0.5)) > sound::audible);
        }
        engine.reset(); // joins the worker; a hang fails the test by its time-out
        QCOMPARE(Engine::endedAtExit(), nullptr);

        // The player outlives the engine and still takes every command.
        survivor.setFrom(0);
        survivor.play();
        QVERIFY(survivor.isPlaying());
        QVERIFY(survivor.position() >= 0);
        survivor.stop();
        survivor.close();
        QCOMPARE(players.openCount(), 0);
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "test_startup.moc"
