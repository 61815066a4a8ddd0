/*
 * Runs the music players against an engine given only a SoundFont path that does not exist, so it
 * has no synthesizer. The test case setup expects exactly one warning, builds an offline engine
 * and the players on it, and checks that the engine ends in the NoSynth state with no SoundFont.
 * Each command row then drives a fresh player and compares its open and playing state, the
 * players' open count, the rendered tail's loudness and its notify signals. A looping tune still
 * reports a length while open and playing, but its position never moves.
 */
#include "commands.h"
#include "sound.h"

#include "music/engine.h"
#include "music/player.h"
#include "music/testing.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using music::Player;

// The whole program without a SoundFont: every player is silent, and every
// command still leaves the state it leaves when there is sound.
class SilentTest : public QObject {
    Q_OBJECT

private slots:
    // One line says why the game is silent and what would give it music.
    void initTestCase() {
#if defined(Q_OS_LINUX)
        // The end of the expected warning differs by platform: Linux names a package, other
        // systems ask for the file beside the program.
        const QString remedy = QStringLiteral("install the package timgm6mb-soundfont");
#else
        const QString remedy = QStringLiteral("put a SoundFont named tanabrilla.sf2 beside");
#endif
        // The message must be registered before the engine is built or waited on, because QTest
        // ignores only a message registered before it is printed; the pattern is anchored and
        // escapes the path's dot and parentheses.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("^Tanabrilla plays no music: no SoundFont found "
                                              "\\(looked for /nonexistent/tanabrilla\\.sf2\\); ") +
                               remedy));
        m_engine = std::make_unique<music::Engine>(
            music::Engine::Options()
                .withOutput(music::Engine::Output::Offline)
                .withSoundFonts({QStringLiteral("/nonexistent/tanabrilla.sf2")}));
        m_players = std::make_unique<music::Players>(m_engine.get());
        // With no loadable SoundFont the engine never becomes ready, so the wait returns false.
        QVERIFY(!music::testing::waitUntilReady(*m_engine));
        QCOMPARE(m_engine->state(), music::Engine::State::NoSynth);
        QVERIFY(m_engine->soundFont().isEmpty());
    }

    void commandsLeaveTheSameStateWithNothingToHear_data() { addCommandRows(); }
    void commandsLeaveTheSameStateWithNothingToHear() {
        QFETCH(QString, commands);
        QFETCH(bool, open);
        QFETCH(bool, playing);
        {
            // The inner scope destroys the player at its closing brace, so the check after it
            // shows that destroying an open player returns the open count to 0.
            Player player(QStringLiteral("corvello20.mid"), *m_players);
            QSignalSpy notified(&player, &Player::notify);
            runCommands(player, commands);
            QCOMPARE(player.isOpen(), open);
            QCOMPARE(player.isPlaying(), playing);
            QCOMPARE(m_players->openCount(), open ? 1 : 0);
            // The loudness must be exactly zero, not merely quiet.
            QVERIFY(sound::tailLoudness(*m_engine, 2.0, 2.0) == 0.0);
            QCOMPARE(notified.count(), 0);
        }
        QCOMPARE(m_players->openCount(), 0);
    }

    void aTuneStillHasItsLengthButStandsStill() {
        Player player(QStringLiteral("corvello10.mid"), *m_players);
        music::keepLooping(player);
        player.open();
        QVERIFY(player.length() > 0);
        player.play();
        music::testing::renderSeconds(*m_engine, 6.0);
        // Six seconds of rendering leave the position at 0 while the player still counts as
        // playing.
        QCOMPARE(player.position(), 0);
        QVERIFY(player.isPlaying());
        player.close();
        // Closing clears the length that opening gave.
        QCOMPARE(player.length(), 0);
    }

private:
    std::unique_ptr<music::Engine> m_engine;
    std::unique_ptr<music::Players> m_players;
};

QTEST_GUILESS_MAIN(SilentTest)
#include "test_silent.moc"
