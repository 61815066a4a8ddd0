#include "sound.h"

#include "music/player.h"
#include "music/testing.h"

#include <QTest>

using music::Player;

// The SoundFont loads on a worker thread while the game goes on; what the
// players were told meanwhile is played as soon as it is there.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { music::testing::useOfflineOutput(); }

    void commandsGivenWhileTheSoundFontLoadsAreHeardOnceItHasLoaded() {
        Player title(QStringLiteral("corvello20.mid"));
        Player other(QStringLiteral("corvello18.mid"));
        title.open();
        title.play();
        other.open();
        other.play();
        other.close();
        QVERIFY(title.isPlaying());
        QCOMPARE(title.position(), 0);
        QCOMPARE(Player::openCount(), 1);

        // Until the engine's result reaches the GUI thread nothing renders.
        QVERIFY(music::testing::waitUntilReady());
        const auto heard = music::testing::renderSeconds(2.0);
        QVERIFY(sound::rms(heard, 0, sound::samples(0.5)) > sound::audible);
        QVERIFY(title.position() > 0);
        title.close();
        QVERIFY(sound::tailLoudness(1.5, 0.5) < sound::silent);
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "test_startup.moc"
