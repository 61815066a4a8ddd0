#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace app {

namespace {

constexpr char kToFront[] = "front\n";

// Where this user's programs of this session meet: the session's own folder,
// which only this user may write to (Qt makes one of mode 700 where the
// session has none). Empty if there is none: a folder shared with other
// users would let any of them keep a child's game from starting with a lock
// of their own.
QString meetingFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

// One name per user, session folder and display: two users of one machine,
// or a test's private X server, each have a game of their own.
QString instanceKey() {
    QByteArray who = meetingFolder().toUtf8();
    for (const char *variable : {"USER", "USERNAME", "DISPLAY", "WAYLAND_DISPLAY"})
        who += '\n' + qgetenv(variable);
    return QStringLiteral("tanabrilla-") +
           QString::fromLatin1(
               QCryptographicHash::hash(who, QCryptographicHash::Sha256).toHex().left(16));
}

} // namespace

SingleInstance::SingleInstance()
    : m_name(instanceKey()), m_lock(QDir(meetingFolder()).filePath(m_name + QStringLiteral(".lock"))) {
    if (meetingFolder().isEmpty()) {
        m_first = true;
        return;
    }
    // Held for the life of the game; the lock of a game that died is taken
    // over, as its process is gone.
    m_lock.setStaleLockTime(0);
    m_first = m_lock.tryLock(0);
    // A folder where no lock can be made keeps nobody from playing.
    if (!m_first && m_lock.error() != QLockFile::LockFailedError) m_first = true;
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::wakeTheOther() {
    // The first game may still be on its way to listening.
    const QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_name);
        if (socket.waitForConnected(500)) {
            socket.write(kToFront);
            const bool sent = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return sent;
        }
        QThread::msleep(100);
    }
    return false;
}

void SingleInstance::listen(std::function<void()> toFront) {
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a game that died is in the way: the lock says it is dead.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name)) return;
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(),
                     [this, toFront = std::move(toFront)] {
                         while (QLocalSocket *socket = m_server->nextPendingConnection()) {
                             QObject::connect(socket, &QLocalSocket::disconnected, socket,
                                              &QObject::deleteLater);
                             QObject::connect(socket, &QLocalSocket::readyRead, socket,
                                              [socket, toFront] {
                                                  if (socket->readAll().contains("front"))
                                                      toFront();
                                              });
                         }
                     });
}

} // namespace app
