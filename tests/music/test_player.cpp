/*
 * Checks music::Player against an offline engine that moves in time only as a test renders
 * samples, so both state and sound can be measured. One Engine and one Players collection live for
 * the whole test object. Before each test, init requires that no player is left open and renders
 * 1.5 seconds so earlier tails die away. Each test drives players, renders with
 * music::testing::renderSeconds, and then judges the samples. It compares RMS loudness from
 * sound.h with the silent and audible thresholds, or correlates 50 ms loudness envelopes to tell
 * whether the same passage was heard.
 */
#include "commands.h"
#include "sound.h"

#include "music/engine.h"
#include "music/player.h"
#include "music/testing.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

using music::Player;

class PlayerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Every test needs a synthesizer that is ready. A failure here stops the whole run with
        // the named package, instead of each test failing on silence.
        QVERIFY2(music::testing::waitUntilReady(m_engine),
                 "no SoundFont: install timgm6mb-soundfont");
    }

    void init() {
        // Each test starts from quiet: no player open, no tail of an earlier one.
        QCOMPARE(players.openCount(), 0);
        // The rendered samples are thrown away. They only give release and reverb tails of the
        // previous test time to fall quiet before anything is measured.
        music::testing::renderSeconds(m_engine, 1.5);
    }

    void commandsLeaveTheStateAndTheSoundTheyName_data() { addCommandRows(); }
    void commandsLeaveTheStateAndTheSoundTheyName() {
        QFETCH(QString, commands);
        QFETCH(bool, open);
        QFETCH(bool, playing);
        {
            Player player(QStringLiteral("corvello20.mid"), players);
            QSignalSpy notified(&player, &Player::notify);
            music::testing::renderSeconds(m_engine, 0.5); // time passes before the commands too
            runCommands(player, commands);

            QCOMPARE(player.isOpen(), open);
            QCOMPARE(player.isPlaying(), playing);
            QCOMPARE(players.openCount(), open ? 1 : 0);
            // Renders 1.5 seconds and measures only the last 0.5, so notes halted by the commands
            // have faded. A playing row must stay above audible, and every other row must fall
            // below silent.
            const double loudness = sound::tailLoudness(m_engine, 1.5, 0.5);
            if (playing)
                QVERIFY2(loudness > sound::audible, qPrintable(QString::number(loudness)));
            else
                QVERIFY2(loudness < sound::silent, qPrintable(QString::number(loudness)));
            // No row may produce an end notification, even across the two seconds rendered in all.
            QCOMPARE(notified.count(), 0);
        }
        // The inner scope has just destroyed the player, so rows that left it open must also come
        // back to an open count of zero.
        QCOMPARE(players.openCount(), 0);
    }

    void aClosedPlayerOpensAndPlaysFromTheBeginningAgain() {
        Player player(QStringLiteral("corvello20.mid"), players);
        player.open();
        player.play();
        // The first three seconds serve as the reference for what a start from the beginning
        // sounds like.
        const auto first = music::testing::renderSeconds(m_engine, 3.0);
        QVERIFY(player.position() > 0);
        player.stop();
        player.close();
        // Closing resets the position to zero before any reopening.
        QCOMPARE(player.position(), 0);
        music::testing::renderSeconds(m_engine, 1.5);

        player.open();
        QCOMPARE(player.position(), 0);
        player.play();
        const auto again = music::testing::renderSeconds(m_engine, 3.0);
        QVERIFY(sound::rms(again) > sound::audible);
        // Sixty 50 ms windows span the whole three seconds. A correlation above 0.95 means the
        // reopened player played the same notes from the start, not from where the first play
        // stopped.
        const double c = sound::correlation(sound::envelope(m_engine, first, 0, 60),
                                            sound::envelope(m_engine, again, 0, 60));
        QVERIFY2(c > 0.95, qPrintable(QString::number(c)));
    }

    void openOnAnOpenPlayerThenPlayStartsTheTuneAgain() {
        Player player(QStringLiteral("corvello20.mid"), players);
        player.open();
        player.play();
        const auto first = music::testing::renderSeconds(m_engine, 3.0);
        const int before = player.position();
        QVERIFY(before > 0);

        // A second open on an open player halts it, and the play that follows starts from an
        // earlier point than where it had reached.
        player.open();
        player.play();
        QVERIFY(player.position() < before);
        const auto again = music::testing::renderSeconds(m_engine, 3.0);
        // The first moments still carry the tail of the halted notes.
        const double c = sound::correlation(sound::envelope(m_engine, first, 0, 60),
                                            sound::envelope(m_engine, again, 0, 60));
        QVERIFY2(c > 0.8, qPrintable(QString::number(c)));
        // After the same three seconds from the restart, the tune may be no further on than after
        // the first three: its position is at most before.
        QVERIFY(player.position() < before + 1);
    }

    void playAfterStopGoesOnFromWhereItHalted() {
        Player player(QStringLiteral("corvello20.mid"), players);
        player.open();
        player.play();
        music::testing::renderSeconds(m_engine, 2.0);
        player.stop();
        const int halted = player.position();
        QVERIFY(halted > 0);
        // A full second of rendering after the stop must leave the position untouched.
        music::testing::renderSeconds(m_engine, 1.0);
        QCOMPARE(player.position(), halted);
        player.play();
        music::testing::renderSeconds(m_engine, 0.5);
        QVERIFY(player.position() > halted);
    }

    // A play is heard from the next block the output renders, whatever the
    // player did before and whatever else sounds: the right-answer tune comes
    // with the right answer.
    void aPlayStartsWithTheNextBlock_data() {
        QTest::addColumn<bool>("otherSounds");  // a looping tune plays meanwhile
        QTest::addColumn<double>("stoppedFor"); // < 0: never played before
        QTest::newRow("first play") << false << -1.0;
        QTest::newRow("first play, another tune sounding") << true << -1.0;
        QTest::newRow("again, soon after a stop") << false << 0.1;
        QTest::newRow("again, soon after a stop, another tune sounding") << true << 0.1;
        QTest::newRow("again, a while after a stop") << false << 1.0;
    }
    void aPlayStartsWithTheNextBlock() {
        QFETCH(bool, otherSounds);
        QFETCH(double, stoppedFor);
        // The other player is built in every row, so rows differ only in whether it is opened and
        // playing; looping keeps it sounding throughout.
        Player other(QStringLiteral("corvello20.mid"), players);
        if (otherSounds) {
            other.open();
            music::keepLooping(other);
            other.play();
        }
        Player player(QStringLiteral("corvello10.mid"), players);
        player.open();
        music::testing::renderSeconds(m_engine, 0.5);
        if (stoppedFor >= 0) {
            player.play();
            music::testing::renderSeconds(m_engine, 0.1);
            player.stop();
            music::testing::renderSeconds(m_engine, stoppedFor);
            // After a stop, play would go on from where it halted. setFrom(0) makes this a fresh
            // start, like the first-play rows.
            player.setFrom(0);
        }
        player.play();
        // Only 0.03 seconds is rendered, which leaves no room for a start that waits several
        // blocks.
        music::testing::renderSeconds(m_engine, 0.03);
        QVERIFY2(player.position() > 0, "the tune has not moved");
    }

    void playWhilePlayingGoesOnUnlessGivenAStartPoint() {
        Player player(QStringLiteral("corvello20.mid"), players);
        player.open();
        player.play();
        music::testing::renderSeconds(m_engine, 2.0);
        const int before = player.position();
        player.play();
        // A second play without a start point continues, and the position never goes back.
        QVERIFY(player.position() >= before);
        player.setFrom(0);
        player.play();
        // The start point applies as soon as play is called, before any rendering.
        QCOMPARE(player.position(), 0);
        music::testing::renderSeconds(m_engine, 0.5);
        QVERIFY(player.position() > 0);
        QVERIFY(player.position() < before);
    }

    void notifyComesOnTheGuiThreadOnceTheEndIsReached() {
        Player player(QStringLiteral("corvello10.mid"), players);
        player.open();
        QVERIFY(player.length() > 0);
        int atNotify = -1;
        int calls = 0;
        bool onGuiThread = false;
        // The slot records the position and the thread at the moment of notification. Comparing
        // with thread() checks that the signal arrives on the thread this test object lives in.
        connect(&player, &Player::notify, this, [&](int) {
            ++calls;
            atNotify = player.position();
            onGuiThread = QThread::currentThread() == thread();
        });
        player.play();
        std::vector<float> heard;
        // Renders in small slices until the slot has run, and fails if ten seconds pass without
        // it.
        QVERIFY(sound::renderUntil(
            m_engine, heard, [&] { return calls > 0; }, 10.0));
        QCOMPARE(atNotify, player.length());
        QVERIFY(onGuiThread);
        QVERIFY(sound::rms(heard) > sound::audible);
        // Without a loop the tune does not start again.
        music::testing::renderSeconds(m_engine, 3.0);
        // With no looping rule installed, the player stays at its end and the output falls silent.
        QCOMPARE(player.position(), player.length());
        QVERIFY(sound::tailLoudness(m_engine, 1.0, 0.5) < sound::silent);
    }

    void playFromTheEndEndsAtOnce() {
        Player player(QStringLiteral("entreating.mid"), players);
        QSignalSpy notified(&player, &Player::notify);
        player.open();
        player.play();
        std::vector<float> heard;
        QVERIFY(sound::renderUntil(
            m_engine, heard, [&] { return notified.count() > 0; }, 10.0));
        player.stop();
        player.play();
        QCOMPARE(notified.count(), 1); // never from inside the command
        // The end reached by playing from the end is posted, so it is counted only once posted
        // events are delivered here.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(notified.count(), 2);
        QCOMPARE(player.position(), player.length());
    }

    void keepLoopingStartsAgainFromTheBeginningAtTheEnd() {
        Player player(QStringLiteral("corvello18.mid"), players);
        std::vector<float> heard;
        // playToFirstLoop installs the looping rule itself. Everything heard before the first end
        // notification, up to 60 seconds, is collected in heard.
        QVERIFY(sound::playToFirstLoop(m_engine, player, heard, 60.0));
        const std::size_t loopAt = heard.size();
        const auto after = music::testing::renderSeconds(m_engine, 3.0);

        QVERIFY(player.isPlaying());
        QVERIFY(player.position() > 0);
        // Three seconds after the loop, the position must lie in the tune's first quarter, so the
        // tune restarted from the beginning rather than staying at its end.
        QVERIFY(player.position() < player.length() / 4);
        QVERIFY(sound::rms(after) > sound::audible);
        // Fifty windows cover 2.5 seconds: the tune's opening is compared with the 2.5 seconds
        // after the loop.
        const double c = sound::correlation(sound::envelope(m_engine, heard, 0, 50),
                                            sound::envelope(m_engine, after, 0, 50));
        QVERIFY2(c > 0.8, qPrintable(QString::number(c)));
        // The first end must come after more than five seconds, so the loop was not triggered
        // early.
        QVERIFY(loopAt > sound::samples(m_engine, 5.0));
    }

    void keepLoopingLeavesAHaltedPlayerAlone() {
        Player player(QStringLiteral("corvello10.mid"), players);
        music::keepLooping(player);
        player.open();
        player.play();
        music::testing::renderSeconds(m_engine, 1.0);
        player.stop();
        // A notification that is not at the end changes nothing.
        emit player.notify(Player::endOfTune);
        QVERIFY(!player.isPlaying());
        // Six seconds are rendered and the last half second is measured. A restart caused by the
        // looping rule would make it audible.
        QVERIFY(sound::tailLoudness(m_engine, 6.0, 0.5) < sound::silent);
    }

    void destroyingAPlayingPlayerSilencesAndReleasesIt() {
        auto player = std::make_unique<Player>(QStringLiteral("corvello20.mid"), players);
        player->open();
        player->play();
        QVERIFY(sound::rms(music::testing::renderSeconds(m_engine, 1.0)) > sound::audible);
        QCOMPARE(players.openCount(), 1);
        // Destroying the player without stop or close must both release it and silence it.
        player.reset();
        QCOMPARE(players.openCount(), 0);
        QVERIFY(sound::tailLoudness(m_engine, 1.5, 0.5) < sound::silent);
    }

    // The same opening of the tune, heard at full level and then at another:
    // the loudness follows the level, and the tune's time goes on whatever
    // the level.
    void theLevelScalesWhatIsHeard_data() {
        QTest::addColumn<double>("level");
        QTest::newRow("half") << 0.5;
        QTest::newRow("a tenth") << 0.1;
        QTest::newRow("silent") << 0.0;
        QTest::newRow("above full is full") << 3.0;
    }
    void theLevelScalesWhatIsHeard() {
        QFETCH(double, level);
        Player player(QStringLiteral("corvello20.mid"), players);
        // Each hearing sets the level, opens and plays from the start, measures two seconds, then
        // closes and waits out the tail. Both hearings therefore begin from the same quiet state.
        const auto hear = [this, &player](double atLevel) {
            m_engine.setLevel(atLevel);
            player.open();
            player.play();
            const double loudness = sound::rms(music::testing::renderSeconds(m_engine, 2.0));
            const int position = player.position();
            player.close();
            music::testing::renderSeconds(m_engine, 1.5); // the tail dies away
            return std::pair(loudness, position);
        };
        const auto [full, fullPosition] = hear(1.0);
        const auto [scaled, position] = hear(level);
        // Restores full level so that later tests are not scaled.
        m_engine.setLevel(1.0);

        QVERIFY(full > sound::audible);
        // Levels above 1 are expected to count as full, so 3.0 expects full loudness. The
        // tolerance is 2% of full: with full at 0.1 and level 0.5, scaled must lie between 0.048
        // and 0.052.
        const double expected = std::min(level, 1.0);
        QVERIFY2(std::abs(scaled - full * expected) <= 0.02 * full,
                 qPrintable(QStringLiteral("%1 at %2, %3 at full").arg(scaled).arg(level).arg(full)));
        // The same time has passed, give or take the tick a block ends in.
        QVERIFY2(std::abs(position - fullPosition) <= 2,
                 qPrintable(QStringLiteral("%1 ticks, %2 at full").arg(position).arg(fullPosition)));
    }

    // Turned down to nothing in the middle of a tune and up again: silence
    // from the next block, and the tune goes on from where it would have been.
    void aTuneTurnedDownAndUpGoesOnWhereItWouldHaveBeen() {
        Player player(QStringLiteral("corvello20.mid"), players);
        player.open();
        player.play();
        music::testing::renderSeconds(m_engine, 1.0);
        m_engine.setLevel(0.0);
        const int before = player.position();
        // Skipping the first 1024 samples leaves room for the glide; everything after that must be
        // exactly zero.
        const auto muted = music::testing::renderSeconds(m_engine, 2.0);
        // The glide is over within the first block.
        QVERIFY2(sound::rms(muted, 1024, muted.size()) == 0.0,
                 qPrintable(QString::number(sound::rms(muted, 1024, muted.size()))));
        // The tune keeps advancing while muted, so it resumes where it would have been.
        QVERIFY(player.position() > before);
        QVERIFY(player.isPlaying());
        m_engine.setLevel(1.0);
        const int after = player.position();
        QVERIFY(sound::rms(music::testing::renderSeconds(m_engine, 1.0)) > sound::audible);
        QVERIFY(player.position() > after);
        // level() returns exactly the value set back.
        QCOMPARE(m_engine.level(), 1.0);
    }

    void openCountCountsEveryOpenPlayer() {
        Player a(QStringLiteral("corvello18.mid"), players);
        Player b(QStringLiteral("corvello18.mid"), players);
        a.open();
        b.open();
        // A repeated open of an already open player is not counted twice.
        b.open();
        QCOMPARE(players.openCount(), 2);
        a.close();
        // A repeated close likewise lowers the count only once.
        a.close();
        QCOMPARE(players.openCount(), 1);
        b.close();
        QCOMPARE(players.openCount(), 0);
    }

    // The audio output is held only while something sounds; a play takes it
    // up again and is heard at once.
    void theOutputIsHeldOnlyWhileSomethingSounds_data() {
        QTest::addColumn<QString>("tune");
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QString>("other"); // commands for a second player
        QTest::addColumn<bool>("held");
        QTest::newRow("never played") << "corvello20.mid"
                                      << "open"
                                      << "" << false;
        QTest::newRow("playing") << "corvello20.mid"
                                 << "open play"
                                 << "" << true;
        QTest::newRow("stopped") << "corvello20.mid"
                                 << "open play stop"
                                 << "" << false;
        QTest::newRow("closed") << "corvello20.mid"
                                << "open play close"
                                << "" << false;
        QTest::newRow("stopped and played on") << "corvello20.mid"
                                               << "open play stop play"
                                               << "" << true;
        // This tune ends within the eight seconds rendered below, so the output is released even
        // though no stop was given.
        QTest::newRow("a one-shot tune past its end") << "corvello10.mid"
                                                      << "open play"
                                                      << "" << false;
        // The second player keeps the output held, and its sound is what the final measurement
        // hears.
        QTest::newRow("stopped while another plays") << "corvello20.mid"
                                                     << "open play stop"
                                                     << "open play" << true;
        QTest::newRow("both stopped") << "corvello20.mid"
                                      << "open play stop"
                                      << "open play stop" << false;
    }
    void theOutputIsHeldOnlyWhileSomethingSounds() {
        QFETCH(QString, tune);
        QFETCH(QString, commands);
        QFETCH(QString, other);
        QFETCH(bool, held);
        Player player(tune, players);
        Player second(QStringLiteral("corvello18.mid"), players);
        runCommands(second, other);
        runCommands(player, commands);
        // While either player is playing, the output must already be held before any render.
        if (player.isPlaying() || second.isPlaying()) QVERIFY(m_engine.holdsOutput());

        // Longer than the one-shot tune and the tail of any note.
        music::testing::renderSeconds(m_engine, 8.0);
        QCOMPARE(m_engine.holdsOutput(), held);
        // Held rows must still sound in the last second. Released ones must give exact zeros, not
        // just quiet.
        const double loudness = sound::tailLoudness(m_engine, 1.0, 1.0);
        if (held)
            QVERIFY2(loudness > sound::audible, qPrintable(QString::number(loudness)));
        else
            QVERIFY2(loudness == 0.0, qPrintable(QString::number(loudness)));

        // Closing the second player and replaying the first checks that a released output is taken
        // up again and sounds within half a second.
        second.close();
        player.open();
        player.play();
        QVERIFY(m_engine.holdsOutput());
        const auto again = music::testing::renderSeconds(m_engine, 0.5);
        QVERIFY2(sound::rms(again) > sound::audible,
                 qPrintable(QString::number(sound::rms(again))));
        QVERIFY(player.position() > 0);
        player.close();
        music::testing::renderSeconds(m_engine, 3.0);
        // Three seconds after the close, the output is given up again.
        QVERIFY(!m_engine.holdsOutput());
    }

    void aMissingTuneGivesASilentPlayerThatStillTakesCommands_data() {
        QTest::addColumn<QString>("tune");
        QTest::newRow("no such file") << QStringLiteral("nessuna.mid");
        // An empty name and a relative path are expected to behave like a file that does not
        // exist.
        QTest::newRow("empty name") << QString();
        QTest::newRow("a path, not a name") << QStringLiteral("../midi/corvello20.mid");
    }
    void aMissingTuneGivesASilentPlayerThatStillTakesCommands() {
        QFETCH(QString, tune);
        Player player(tune, players);
        QSignalSpy notified(&player, &Player::notify);
        player.open();
        player.play();
        QVERIFY(player.isOpen());
        QVERIFY(player.isPlaying());
        // The tune that failed to load has length zero, yet the player reports open and playing.
        // Nothing sounds over three seconds, and no end is notified.
        QCOMPARE(player.length(), 0);
        QVERIFY(sound::tailLoudness(m_engine, 3.0, 3.0) < sound::silent);
        QCOMPARE(notified.count(), 0);
        player.close();
        QVERIFY(!player.isOpen());
    }

private:
    // Offline output means time advances only when a test renders, so results do not depend on the
    // machine's sound card.
    music::Engine m_engine{music::Engine::Options().withOutput(music::Engine::Output::Offline)};
    // Declared after m_engine, so it is constructed after the engine it points to and destroyed
    // before it.
    music::Players players{&m_engine};
};

QTEST_GUILESS_MAIN(PlayerTest)
#include "test_player.moc"
