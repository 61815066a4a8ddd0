// Two starts of the game in one session: the second brings the first to the
// front and ends, leaving one game playing. The real executable, twice, on
// the offscreen platform, with a session folder of the test's own.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aSecondStartEndsAndTheFirstPlaysOn();
    void aGameThatDiedLeavesNothingInTheWay();

private:
    QProcess *start();
    bool listening() const; // the first game waits for later starts

    std::unique_ptr<QTemporaryDir> m_session;
    std::vector<std::unique_ptr<QProcess>> m_games;
};

void SingleInstanceTest::init() {
    m_session = std::make_unique<QTemporaryDir>();
    QVERIFY(m_session->isValid());
}

void SingleInstanceTest::cleanup() {
    for (auto &game : m_games) {
        game->kill();
        game->waitForFinished(5000);
    }
    m_games.clear();
    m_session.reset();
}

QProcess *SingleInstanceTest::start() {
    auto game = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString dir = m_session->path();
    QDir(dir).mkpath(QStringLiteral("run"));
    QFile::setPermissions(dir + QStringLiteral("/run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir + QStringLiteral("/cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    game->setProcessEnvironment(env);
    game->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    game->start(QStringLiteral(TANABRILLA_EXECUTABLE), {QStringLiteral("--mute")});
    m_games.push_back(std::move(game));
    return m_games.back().get();
}

bool SingleInstanceTest::listening() const {
    const QDir run(m_session->path() + QStringLiteral("/run"));
    return !run.entryList({QStringLiteral("tanabrilla-*")}, QDir::System | QDir::Files).isEmpty();
}

void SingleInstanceTest::aSecondStartEndsAndTheFirstPlaysOn() {
    QProcess *first = start();
    QVERIFY(first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(listening(), 10000);
    QTest::qWait(500); // the lock is taken before the socket listens
    QProcess *second = start();
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);
}

// Killed, the game leaves its lock and its socket behind: the next start
// takes both over and plays.
void SingleInstanceTest::aGameThatDiedLeavesNothingInTheWay() {
    QProcess *first = start();
    QVERIFY(first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(listening(), 10000);
    first->kill();
    QVERIFY(first->waitForFinished(5000));
    QProcess *next = start();
    QVERIFY(next->waitForStarted());
    QVERIFY(!next->waitForFinished(3000)); // still playing
    QCOMPARE(next->state(), QProcess::Running);
}

QTEST_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
