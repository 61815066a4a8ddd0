#include "music/engine.h"
#include "music/player.h"
#include "music/testing.h"
#include "support/dependencies.h"

#include <QTemporaryFile>
#include <QTest>

#if defined(Q_OS_LINUX)
#include <unistd.h>
#endif

#include <optional>

using music::Engine;
using music::Player;

namespace {

// The desktop's names for our sound, as the sound server's client reads them.
const char *const kStreamProperties[] = {"PULSE_PROP_OVERRIDE_application.name",
                                         "PULSE_PROP_application.icon_name",
                                         "PULSE_PROP_media.role"};

} // namespace

// The engine as the game makes it, probing this machine's real audio output.
// A machine without a sound card, or without a sound server, must give a
// quiet game, not a hang or a crash. Only a tune that does not exist is
// played, so that a machine with speakers stays quiet too.
class DeviceTest : public QObject {
    Q_OBJECT

private slots:
    void probingTheAudioOutputEndsAndLeavesPlayersWorking() {
        Engine engine;
        music::Players players(&engine);
        Player player(QStringLiteral("nessuna.mid"), players);
        player.open();
        player.play();
        music::testing::waitUntilReady(engine); // either outcome is fine; it must return
        QTRY_VERIFY_WITH_TIMEOUT(engine.state() != Engine::State::Ready || !engine.holdsOutput(),
                                 20000);
        QVERIFY(player.isPlaying());
        QVERIFY(music::testing::renderSeconds(engine, 1.0).empty()); // no offline output here
        player.stop();
        player.close();
        QVERIFY(!player.isOpen());
        QCOMPARE(players.openCount(), 0);
    }

    // Mixers list the stream under the game's name and icon, as a game; a
    // name the user has set is kept.
    void theStreamIsNamedForTheDesktop_data() {
        QTest::addColumn<QByteArray>("preset"); // an application name set before start
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("nothing set") << QByteArray() << QByteArray("Tanabrilla");
        QTest::newRow("the user's own name") << QByteArray("Aula 3") << QByteArray("Aula 3");
    }
    void theStreamIsNamedForTheDesktop() {
#if !defined(Q_OS_LINUX)
        QSKIP("the sound server's client reads these only on Linux");
#endif
        QFETCH(QByteArray, preset);
        QFETCH(QByteArray, name);
        for (const char *property : kStreamProperties)
            qunsetenv(property);
        if (!preset.isEmpty()) qputenv(kStreamProperties[0], preset);

        Engine engine(Engine::Options().withOutput(Engine::Output::Offline));
        QCOMPARE(qgetenv("PULSE_PROP_OVERRIDE_application.name"), name);
        QCOMPARE(qgetenv("PULSE_PROP_application.icon_name"),
                 QByteArray("org.tanabrilla.Tanabrilla"));
        QCOMPARE(qgetenv("PULSE_PROP_media.role"), QByteArray("game"));
        if (!music::testing::waitUntilReady(engine))
            SKIP_OR_FAIL_UNDER_CI("no SoundFont: no synthesizer settings");
        // The driver would otherwise write its own role into the environment
        // at every opening, from the worker thread.
        const std::optional<QString> role = engine.setting("audio.pulseaudio.media-role");
        QVERIFY(role.has_value());
        QCOMPARE(*role, QString());
    }

    // With neither a sound server nor a sound card the console stays clean:
    // ALSA's own complaints go to the game's log, which is silent.
    void noAlsaLinesReachTheConsole() {
#if !defined(Q_OS_LINUX)
        QSKIP("ALSA is Linux's");
#else
        qputenv("PULSE_SERVER", "unix:/nonexistent/tanabrilla-test");
        qputenv("ALSA_CARD", "tanabrilla-test-no-such-card");
        QTemporaryFile console;
        QVERIFY(console.open());
        const int saved = dup(STDERR_FILENO);
        dup2(console.handle(), STDERR_FILENO);
        {
            Engine engine;
            const bool loaded = music::testing::waitUntilReady(engine);
            QTRY_VERIFY_WITH_TIMEOUT(!loaded || engine.state() == Engine::State::NoSynth, 20000);
        }
        dup2(saved, STDERR_FILENO);
        close(saved);
        qunsetenv("PULSE_SERVER");
        qunsetenv("ALSA_CARD");
        QFile written(console.fileName()); // the shared offset is at the end
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray printed = written.readAll();
        QVERIFY2(!printed.contains("ALSA"), printed.constData());
#endif
    }
};

QTEST_GUILESS_MAIN(DeviceTest)
#include "test_device.moc"
