#include "music/player.h"
#include "music/testing.h"

#include <QTest>

using music::Player;

// The engine as the game starts it, probing this machine's real audio
// output. A machine without a sound card, or without a sound server, must
// give a quiet game, not a hang or a crash. Only a tune that does not exist
// is played, so that a machine with speakers stays quiet too.
class DeviceTest : public QObject {
    Q_OBJECT

private slots:
    void probingTheAudioOutputEndsAndLeavesPlayersWorking() {
        Player player(QStringLiteral("nessuna.mid"));
        player.open();
        player.play();
        music::testing::waitUntilReady(); // either outcome is fine; it must return
        QVERIFY(player.isPlaying());
        QVERIFY(music::testing::renderSeconds(1.0).empty()); // no offline output here
        player.stop();
        player.close();
        QVERIFY(!player.isOpen());
        QCOMPARE(Player::openCount(), 0);
    }
};

QTEST_GUILESS_MAIN(DeviceTest)
#include "test_device.moc"
