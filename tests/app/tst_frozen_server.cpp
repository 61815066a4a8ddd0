// The program as main() assembles it, playing into a sound server that
// stops answering (SIGSTOP, as a debugger, a suspended session or a
// swapped-out server does): a click on the way out still ends the process,
// whether the server froze while the title tune played or before the game
// could connect to it. The process is a child of the test, timed from
// outside; the bound turns a hang into a failure and measures nothing.
#include "app/form2.h"
#include "app/program.h"
#include "music/engine.h"
#include "music/testing.h"
#include "support/dependencies.h"
#include "support/soundserver.h"
#include "toolkit/image.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

#if defined(Q_OS_LINUX)
#include <csignal>
#endif

namespace {

constexpr char kChild[] = "TANABRILLA_TEST_CHILD";
constexpr char kQuitFile[] = "TANABRILLA_TEST_QUIT_FILE";

// The child: the program, which says "ready" once its engine has loaded and
// clicks TORNA A CASA once the test asks, as a child would.
int runChild(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tanabrilla"));
    QApplication::setOrganizationName(QStringLiteral("Tanabrilla"));
    app::Program program;
    const QString quitFile = qEnvironmentVariable(kQuitFile);
    bool ready = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        const auto *engine = program.screens().players().engine();
        if (!ready && engine && engine->state() != music::Engine::State::Loading) {
            ready = true;
            std::puts("ready");
            std::fflush(stdout);
        }
        if (ready && QFile::exists(quitFile)) {
            look.stop();
            program.screens().form2()->Image7->onClick();
        }
    });
    look.start(10);
    return QApplication::exec();
}

} // namespace

class FrozenServerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_server;
    QProcessEnvironment m_env;

    bool startServer() {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (pulseaudio.isEmpty()) return false;
        const QString socket = m_dir.filePath(QStringLiteral("native"));
        m_env = QProcessEnvironment::systemEnvironment();
        for (const char *name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH"})
            m_env.insert(QString::fromLatin1(name), m_dir.path());
        m_server.setProcessEnvironment(m_env);
        m_env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QFile::remove(socket); // the last row's server's
        m_server.start(pulseaudio, testsupport::privateSoundServerArguments(socket));
        if (!m_server.waitForStarted()) return false;
        for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
            QTest::qWait(50);
        QProcess pactl;
        pactl.setProcessEnvironment(m_env);
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        return pactl.waitForFinished(10000) && pactl.exitCode() == 0;
    }

    // The streams the server plays, by the name of the program they are from.
    QStringList sinkInputs() {
        QStringList found;
        const auto streams = testsupport::streamsPlaying(m_env);
        for (const QJsonObject &stream : streams.value_or(QList<QJsonObject>{}))
            found << stream[QLatin1String("application.name")].toString();
        return found;
    }

    void freeze(bool frozen) {
#if defined(Q_OS_LINUX)
        ::kill(pid_t(m_server.processId()), frozen ? SIGSTOP : SIGCONT);
#else
        Q_UNUSED(frozen);
#endif
    }

private slots:
    void init() {
#if !defined(Q_OS_LINUX)
        QSKIP("the sound server frozen here is Linux's");
#endif
        QVERIFY(m_dir.isValid());
        if (!startServer()) SKIP_OR_FAIL_UNDER_CI("no PulseAudio server can start here");
        if (QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
            SKIP_OR_FAIL_UNDER_CI("no pactl to ask the sound server what it plays");
    }

    void cleanup() {
        freeze(false);
        m_server.kill();
        m_server.waitForFinished();
    }

    void theWayOutDoesNotWaitForAFrozenServer_data() {
        QTest::addColumn<bool>("whilePlaying"); // else frozen before the game connects
        QTest::addColumn<int>("clickAfter");    // ms after the game is ready
        QTest::newRow("frozen while the title tune plays") << true << 0;
        QTest::newRow("frozen before the game connects") << false << 300;
        // The game has given up on its own stream and is inside the next
        // output, ALSA's, which reaches the same server through its plugin
        // where that is installed, and waits there for half a minute.
        QTest::newRow("frozen, the game trying the next output") << false << 6000;
    }
    void theWayOutDoesNotWaitForAFrozenServer() {
        QFETCH(bool, whilePlaying);
        QFETCH(int, clickAfter);
        if (!whilePlaying) freeze(true);
        QTemporaryDir settings;
        QProcess game;
        QProcessEnvironment env = m_env;
        env.insert(QString::fromLatin1(kChild), QStringLiteral("1"));
        env.insert(QString::fromLatin1(kQuitFile), m_dir.filePath(QStringLiteral("quit")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        game.setProcessEnvironment(env);
        game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        game.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(game.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(game.canReadLine() || game.state() == QProcess::NotRunning, 20000);
        QCOMPARE(game.readLine(), QByteArray("ready\n"));
        if (whilePlaying) {
            QTRY_COMPARE_WITH_TIMEOUT(sinkInputs(), QStringList{QStringLiteral("Tanabrilla")},
                                      20000);
            freeze(true);
        } else {
            QTest::qWait(clickAfter); // the game is in the middle of connecting
        }

        QElapsedTimer clock;
        QFile quit(m_dir.filePath(QStringLiteral("quit")));
        QVERIFY(quit.open(QIODevice::WriteOnly));
        quit.close();
        clock.start();
        const bool ended = game.waitForFinished(20000);
        const qint64 took = clock.elapsed();
        if (!ended) {
            game.kill();
            game.waitForFinished();
        }
        QFile::remove(m_dir.filePath(QStringLiteral("quit")));
        qInfo("the process ended %lld ms after the click was asked for", took);
        QVERIFY2(ended && took < 5000, qPrintable(QStringLiteral("%1 ms").arg(took)));
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.exitCode(), 0);
    }
};

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsSet(kChild)) return runChild(argc, argv);
    QCoreApplication application(argc, argv);
    FrozenServerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_frozen_server.moc"
