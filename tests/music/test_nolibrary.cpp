#include "music/engine.h"
#include "music/player.h"
#include "music/testing.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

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

private slots:
    void initTestCase() {
        const QString name = qEnvironmentVariable("TANABRILLA_TEST_FLUIDSYNTH",
                                                  QStringLiteral("tanabrilla-no-such-library"));
        music::testing::loadFluidSynthAs({name});
        QTest::ignoreMessage(QtWarningMsg,
                             "Tanabrilla plays no music: the FluidSynth library is missing.");
        // That line and no other: a silent game is no error worth more.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        m_engine = std::make_unique<Engine>(Engine::Output::Device);
        QSignalSpy started(m_engine.get(), &Engine::started);
        // Only a hang guard: loading nothing takes no time.
        QVERIFY(started.wait(60000));
        QCOMPARE(started.count(), 1);
        QCOMPARE(m_engine->state(), Engine::State::NoSynth);
        QVERIFY(m_engine->soundFont().isEmpty());
        QVERIFY(!music::testing::waitUntilReady());
        QCOMPARE(music::testing::setting("synth.gain"), std::nullopt);
    }

    // The title screen's looping tune and a play screen's turn: every command
    // lands, nothing sounds, nothing ends, and no output is opened.
    void playersTakeEveryCommandInSilence() {
        Player title(QStringLiteral("corvello20.mid"));
        music::keepLooping(title);
        QSignalSpy notified(&title, &Player::notify);
        title.open();
        title.play();
        QVERIFY(title.isOpen());
        QVERIFY(title.isPlaying());
        QVERIFY(title.length() > 0);
        QTest::qWait(300); // a sounding tune would have moved by now
        QCOMPARE(title.position(), 0);
        QVERIFY(!music::testing::outputOpen());
        title.stop();
        title.close();

        Player turn(QStringLiteral("corvello18.mid"));
        turn.open();
        turn.setFrom(0);
        turn.play();
        QCOMPARE(turn.position(), 0);
        QCOMPARE(Player::openCount(), 1);
        turn.close();
        QCOMPARE(Player::openCount(), 0);
        QCOMPARE(notified.count(), 0);
        QCOMPARE(m_engine->state(), Engine::State::NoSynth);
    }

    void theEngineEndsCleanlyUnderOpenPlayers() {
        Player survivor(QStringLiteral("entreating.mid"));
        survivor.open();
        survivor.play();
        m_engine.reset(); // joins the worker; a hang fails by the test's time-out
        QCOMPARE(Engine::current(), nullptr);
        survivor.stop();
        survivor.play();
        QCOMPARE(survivor.position(), 0);
        survivor.close();
        QCOMPARE(Player::openCount(), 0);
    }

private:
    std::unique_ptr<Engine> m_engine;
};

QTEST_GUILESS_MAIN(NoLibraryTest)
#include "test_nolibrary.moc"
