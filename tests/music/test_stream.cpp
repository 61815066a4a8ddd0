#include "music/engine.h"
#include "music/player.h"
#include "music/testing.h"

#include <QProcess>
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

    bool startServer() {
        m_dir = std::make_unique<QTemporaryDir>();
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (pulseaudio.isEmpty()) return false;
        const QString socket = m_dir->filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir->path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->path());
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir->path());
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(pulseaudio,
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                        QStringLiteral("--log-level=error"),
                        QStringLiteral("--load=module-null-sink"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 "
                                       "socket=") +
                            socket});
        if (!m_server.waitForStarted()) return false;
        for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
            QTest::qWait(50);
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
        return QFile::exists(socket);
    }

private slots:
    void init() {
#if !defined(Q_OS_LINUX)
        QSKIP("the game's own stream is for Linux's sound server");
#endif
        if (!startServer()) QSKIP("no PulseAudio server can start here");
        g_blocks = g_frames = g_audibleFrames = 0;
        music::testing::watchOutput(&count);
    }

    void cleanup() {
        music::testing::watchOutput(nullptr);
        qunsetenv("PULSE_SERVER");
        m_server.kill();
        m_server.waitForFinished();
    }

    // Each request of the server is rendered in one go, about a block of
    // 1024 frames at the null sink's pace: one wake-up of the client thread
    // per block. Once nothing sounds the stream goes, and with it every
    // request; a play opens it again.
    void aTunePlaysThroughTheGamesOwnStreamABlockAtATime() {
        Engine engine;
        if (!music::testing::waitUntilReady()) QSKIP("no SoundFont here");
        Player player(QStringLiteral("corvello20.mid"));
        player.open();
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(g_audibleFrames > 44100 / 2, 20000);
        QCOMPARE(music::testing::outputName(), QStringLiteral("own PulseAudio stream"));
        QVERIFY2(g_frames >= g_blocks * 1000, qPrintable(QStringLiteral("%1 frames in %2 blocks")
                                                             .arg(g_frames.load())
                                                             .arg(g_blocks.load())));

        player.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!music::testing::outputOpen(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(engine.state(), Engine::State::Ready, 10000);
        const long sent = g_blocks;
        QTest::qWait(200);
        QCOMPARE(g_blocks.load(), sent);

        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(g_blocks > sent, 10000);
        // The first request may come before the opening has returned.
        QTRY_COMPARE_WITH_TIMEOUT(engine.state(), Engine::State::OutputOpen, 10000);
    }

    // A sound server that goes away in the middle of a tune leaves a game
    // that goes on silently and ends when asked.
    void theServerGoingAwayLeavesAGameThatEnds() {
        {
            Engine engine;
            if (!music::testing::waitUntilReady()) QSKIP("no SoundFont here");
            Player player(QStringLiteral("corvello20.mid"));
            player.open();
            player.play();
            QTRY_VERIFY_WITH_TIMEOUT(g_audibleFrames > 0, 20000);
            m_server.kill();
            m_server.waitForFinished();
            QTest::qWait(200);
            player.stop();
            player.play();
            QVERIFY(player.isPlaying());
        } // the engine ends here; a hang would stop the test
        QVERIFY(!Engine::current());
    }
};

QTEST_GUILESS_MAIN(StreamTest)
#include "test_stream.moc"
