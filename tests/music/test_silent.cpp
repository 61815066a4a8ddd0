#include "commands.h"
#include "sound.h"

#include "music/player.h"
#include "music/testing.h"

#include <QSignalSpy>
#include <QTest>

using music::Player;

// The whole program without a SoundFont: every player is silent, and every
// command still leaves the state it leaves when there is sound.
class SilentTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        music::testing::useSoundFont(QStringLiteral("/nonexistent/tanabrilla.sf2"));
        music::testing::useOfflineOutput();
        QVERIFY(!music::testing::waitUntilReady());
    }

    void commandsLeaveTheSameStateWithNothingToHear_data() { addCommandRows(); }
    void commandsLeaveTheSameStateWithNothingToHear() {
        QFETCH(QString, commands);
        QFETCH(bool, open);
        QFETCH(bool, playing);
        {
            Player player(QStringLiteral("corvello20.mid"));
            QSignalSpy notified(&player, &Player::notify);
            runCommands(player, commands);
            QCOMPARE(player.isOpen(), open);
            QCOMPARE(player.isPlaying(), playing);
            QCOMPARE(Player::openCount(), open ? 1 : 0);
            QVERIFY(sound::tailLoudness(2.0, 2.0) == 0.0);
            QCOMPARE(notified.count(), 0);
        }
        QCOMPARE(Player::openCount(), 0);
    }

    void aTuneStillHasItsLengthButStandsStill() {
        Player player(QStringLiteral("corvello10.mid"));
        music::keepLooping(player);
        player.open();
        QVERIFY(player.length() > 0);
        player.play();
        music::testing::renderSeconds(6.0);
        QCOMPARE(player.position(), 0);
        QVERIFY(player.isPlaying());
        player.close();
        QCOMPARE(player.length(), 0);
    }
};

QTEST_GUILESS_MAIN(SilentTest)
#include "test_silent.moc"
