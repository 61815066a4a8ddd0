#pragma once

// What the sound engine says in its log, from whichever thread says it,
// while one of these lives; every other line goes on as before.

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

class MusicLog {
public:
    // `passOn`: the engine's lines are shown as well as kept.
    explicit MusicLog(bool passOn = true) {
        QMutexLocker locker(&s_lock);
        s_lines.clear();
        s_passOn = passOn;
        s_before = qInstallMessageHandler(&keep);
    }
    ~MusicLog() { qInstallMessageHandler(s_before); }
    MusicLog(const MusicLog &) = delete;
    MusicLog &operator=(const MusicLog &) = delete;

    QStringList lines() const {
        QMutexLocker locker(&s_lock);
        return s_lines;
    }

private:
    static void keep(QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (context.category && QByteArray(context.category) == "tanabrilla.music") {
            QMutexLocker locker(&s_lock);
            s_lines << text;
            if (!s_passOn) return;
        }
        s_before(type, context, text);
    }

    static inline QMutex s_lock;
    static inline QStringList s_lines;
    static inline bool s_passOn = true;
    static inline QtMessageHandler s_before = nullptr;
};
