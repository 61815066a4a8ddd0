#include "music/engine.h"
#include "music/player.h"
#include "music/testing.h"
#include "musiclog.h"
#include "support/dependencies.h"
#include "support/soundserver.h"
#include "support/hangguard.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cmath>
#include <memory>

using music::Engine;
using music::Player;

namespace {

// What the output has sent so far, counted on the output's thread.
std::atomic<long> g_blocks{0};
std::atomic<long> g_frames{0};
std::atomic<long> g_audibleFrames{0};

void count(const float *left, const float *right, int frames) {
    ++g_blocks;
    g_frames += frames;
    for (int i = 0; i < frames; ++i)
        if (std::fabs(left[i]) + std::fabs(right[i]) > 1e-3f) {
            g_audibleFrames += frames;
            break;
        }
}

} // namespace

// The game's own stream on a PulseAudio server of the test's own, with a
// null sink, which asks for sound at the pace of a sound card.
class StreamTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir; // a new one for each server
    QProcess m_server;
    QProcessEnvironment m_clientEnvironment; // for the server's own tools

    // The game's engine, with the output's blocks counted as they go.
    static Engine::Options watched() { return Engine::Options().withOutputWatch(&count); }

    // A server of the test's own, in a new folder; `again`: in the same
    // folder and on the same socket as the last, as a restarted one is.
    bool startServer(bool again = false) {
        if (!again) m_dir = std::make_unique<QTemporaryDir>();
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (pulseaudio.isEmpty()) return false;
        const QString socket = m_dir->filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir->path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->path());
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir->path());
        m_server.setProcessEnvironment(env);
        m_clientEnvironment = env;
        m_clientEnvironment.insert(QStringLiteral("PULSE_SERVER"),
                                   QStringLiteral("unix:") + socket);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(pulseaudio, testsupport::privateSoundServerArguments(socket));
        if (!m_server.waitForStarted()) return false;
        if (again) {
            // The last server's socket is still there: the new one answers.
            for (int i = 0; i < 100 && !answers(); ++i)
                QTest::qWait(50);
            return answers();
        }
        for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
            QTest::qWait(50);
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
        return QFile::exists(socket);
    }

    bool answers() {
        QProcess pactl;
        pactl.setProcessEnvironment(m_clientEnvironment);
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        return pactl.waitForFinished(5000) && pactl.exitCode() == 0;
    }

    // The loudness of what the null sink plays over `seconds`, recorded from
    // its monitor as a listener would hear it.
    double recordedLoudness(double seconds) {
        QProcess parec;
        parec.setProcessEnvironment(m_clientEnvironment);
        parec.start(QStringLiteral("parec"),
                    {QStringLiteral("--device=null.monitor"), QStringLiteral("--raw"),
                     QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                     QStringLiteral("--rate=22050")});
        if (!parec.waitForStarted()) return -1;
        QTest::qWait(int(seconds * 1000));
        parec.terminate();
        parec.waitForFinished(5000);
        const QByteArray data = parec.readAllStandardOutput();
        const auto *samples = reinterpret_cast<const qint16 *>(data.constData());
        const qsizetype count = data.size() / 2;
        if (count == 0) return 0;
        double sum = 0;
        for (qsizetype i = 0; i < count; ++i)
            sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / double(count)) / 32768.0;
    }

    // The threads of this process; Linux's way of telling, as is the server.
    static int threadCount() {
        return int(QDir(QStringLiteral("/proc/self/task"))
                       .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                       .size());
    }

    // The streams playing into the null sink, as the server sees them: the
    // application name each one gave, with its role and icon.
    QStringList sinkInputs() {
        QString error;
        const auto streams = testsupport::streamsPlaying(m_clientEnvironment, &error);
        if (!streams) return {QStringLiteral("pactl failed: ") + error};
        QStringList found;
        for (const QJsonObject &properties : *streams)
            found << QStringList{properties[QLatin1String("application.name")].toString(),
                                 properties[QLatin1String("media.role")].toString(),
                                 properties[QLatin1String("application.icon_name")].toString()}
                         .join(QLatin1Char(' '));
        return found;
    }

private slots:
    void init() {
#if !defined(Q_OS_LINUX)
        QSKIP("the game's own stream is for Linux's sound server");
#endif
        if (!startServer()) SKIP_OR_FAIL_UNDER_CI("no PulseAudio server can start here");
        if (QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
            SKIP_OR_FAIL_UNDER_CI("no pactl to ask the sound server what it plays");
        g_blocks = g_frames = g_audibleFrames = 0;
    }

    void cleanup() {
        qunsetenv("PULSE_SERVER");
        m_server.kill();
        m_server.waitForFinished();
    }

    // Each request of the server is rendered in one go, about a block of
    // 1024 frames at the null sink's pace: one wake-up of the client thread
    // per block. The server lists the stream under the game's name, icon and
    // role while it plays. Once nothing sounds the stream goes, and with it
    // every request; a play opens it again.
    void aTunePlaysThroughTheGamesOwnStreamABlockAtATime() {
        Engine engine(watched());
        music::Players players(&engine);
        if (!music::testing::waitUntilReady(engine)) SKIP_OR_FAIL_UNDER_CI("no SoundFont here");
        Player player(QStringLiteral("corvello20.mid"), players);
        player.open();
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(g_audibleFrames > 44100 / 2, 20000);
        QCOMPARE(engine.outputName(), QStringLiteral("own PulseAudio stream"));
        QVERIFY2(g_frames >= g_blocks * 1000, qPrintable(QStringLiteral("%1 frames in %2 blocks")
                                                             .arg(g_frames.load())
                                                             .arg(g_blocks.load())));
        QCOMPARE(sinkInputs(),
                 QStringList{QStringLiteral("Tanabrilla game org.tanabrilla.Tanabrilla")});

        player.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!engine.holdsOutput(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(engine.state(), Engine::State::Ready, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(sinkInputs(), QStringList(), 10000);
        const long sent = g_blocks;
        QTest::qWait(200);
        QCOMPARE(g_blocks.load(), sent);

        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(g_blocks > sent, 10000);
        // The first request may come before the opening has returned.
        QTRY_COMPARE_WITH_TIMEOUT(engine.state(), Engine::State::OutputOpen, 10000);
        QCOMPARE(sinkInputs(),
                 QStringList{QStringLiteral("Tanabrilla game org.tanabrilla.Tanabrilla")});
    }

    // The sound server restarted in the middle of the title tune, as it is
    // when a session changes or a headset connects: the game says so once in
    // its log and the looping tune is heard again from the new server.
    void aRestartedServerHearsTheTuneAgain() {
        if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
            SKIP_OR_FAIL_UNDER_CI("no parec to listen to the sound server");
        const MusicLog log;
        Engine engine(watched());
        music::Players players(&engine);
        if (!music::testing::waitUntilReady(engine)) SKIP_OR_FAIL_UNDER_CI("no SoundFont here");
        Player title(QStringLiteral("corvello20.mid"), players);
        music::keepLooping(title);
        title.open();
        title.play();
        QTRY_VERIFY_WITH_TIMEOUT(g_audibleFrames > 44100 / 2, 20000);
        QCOMPARE(sinkInputs(), QStringList{QStringLiteral("Tanabrilla game org.tanabrilla.Tanabrilla")});
        QVERIFY2(recordedLoudness(1.0) > 1e-3, "the tune is not heard before the restart");

        m_server.kill();
        m_server.waitForFinished();
        QTest::qWait(700); // the game looks for a server in vain meanwhile
        QVERIFY(startServer(true));
        QTRY_COMPARE_WITH_TIMEOUT(sinkInputs(),
                                  QStringList{QStringLiteral("Tanabrilla game org.tanabrilla.Tanabrilla")}, 10000);
        QCOMPARE(engine.state(), Engine::State::OutputOpen);
        // A new null sink starts asking for sound in earnest after a while.
        const long heard = g_audibleFrames;
        QTRY_VERIFY_WITH_TIMEOUT(g_audibleFrames > heard + 44100 / 2, 10000);
        const double loudness = recordedLoudness(1.0);
        QVERIFY2(loudness > 1e-3, qPrintable(QStringLiteral("loudness %1").arg(loudness)));
        QVERIFY(title.isPlaying());

        QCOMPARE(log.lines().filter(QStringLiteral("lost")).size(), 1);
        QCOMPARE(log.lines().filter(QStringLiteral("plays again")).size(), 1);
    }

    // A tune that plays once, cut by the server going away, goes on to its
    // end unheard, as the screens expect of it: its end comes, and the new
    // server hears nothing of it.
    void aCutTunePlayedOnceIsNotHeardAgain() {
        Engine engine(watched());
        music::Players players(&engine);
        if (!music::testing::waitUntilReady(engine)) SKIP_OR_FAIL_UNDER_CI("no SoundFont here");
        Player wrong(QStringLiteral("entreating.mid"), players);
        QSignalSpy ended(&wrong, &Player::notify);
        wrong.open();
        wrong.play();
        QTRY_VERIFY_WITH_TIMEOUT(g_audibleFrames > 0, 20000);
        QCOMPARE(ended.count(), 0);

        m_server.kill();
        m_server.waitForFinished();
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() > 0, 10000);
        QCOMPARE(ended.first().first().toInt(), Player::endOfTune);
        // Its last notes ring out unheard too; then the game stops looking
        // for a server, having nothing to play.
        QTRY_COMPARE_WITH_TIMEOUT(engine.state(), Engine::State::Ready, 10000);
        QVERIFY(startServer(true));
        const long heard = g_audibleFrames;
        QTest::qWait(1500); // more than the game waits between looks for a server
        QCOMPARE(sinkInputs(), QStringList());
        QCOMPARE(g_audibleFrames.load(), heard);
        QVERIFY(!wrong.isPlaying() || wrong.position() == wrong.length());
    }

    // A sound server that goes away in the middle of a tune leaves a game
    // that goes on silently, with its synthesizer, and ends when asked,
    // taking its threads with it.
    void theServerGoingAwayLeavesAGameThatEnds() {
        const int threadsBefore = threadCount();
        auto engine = std::make_unique<Engine>(watched());
        music::Players players(engine.get());
        if (!music::testing::waitUntilReady(*engine)) SKIP_OR_FAIL_UNDER_CI("no SoundFont here");
        Player title(QStringLiteral("corvello20.mid"), players);
        title.open();
        title.play();
        QTRY_VERIFY_WITH_TIMEOUT(g_audibleFrames > 0, 20000);
        // The kill cuts a stream the server is playing.
        QCOMPARE(sinkInputs(),
                 QStringList{QStringLiteral("Tanabrilla game org.tanabrilla.Tanabrilla")});
        QVERIFY(threadCount() > threadsBefore);
        m_server.kill();
        m_server.waitForFinished();
        {
            const testsupport::HangGuard guard("the game after its sound server went away");
            QTest::qWait(200);
            title.stop();
            title.play();
            Player turn(QStringLiteral("corvello18.mid"), players);
            turn.open();
            turn.play();
            turn.stop();
            const Engine::State state = engine->state();
            QVERIFY2(state == Engine::State::Ready || state == Engine::State::OutputOpen,
                     qPrintable(QString::number(int(state))));
            QVERIFY(engine->setting("synth.gain").has_value());
            engine.reset();
        }
        QCOMPARE(threadCount(), threadsBefore);
    }
};

QTEST_GUILESS_MAIN(StreamTest)
#include "test_stream.moc"
