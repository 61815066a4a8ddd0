#pragma once

// What the floor program and the probe share: one clock that the launcher
// reads too, a line protocol on standard output, and the moment a window has
// been painted completely.

#if !defined(__linux__)
#error "The benchmark programs read Linux's monotonic clock and /proc; they are Linux only."
#endif

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <functional>

namespace bench {

// CLOCK_MONOTONIC in nanoseconds: the launcher takes its spawn time from the
// same clock, so a reading here minus that is time since process start.
inline long long nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// CPU time of every thread of this process so far, in nanoseconds.
inline long long processCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// One "key=value" line, flushed at once: the launcher is waiting on it.
inline void report(const char *key, long long value) {
    std::printf("%s=%lld\n", key, value);
    std::fflush(stdout);
}

inline void report(const char *key) {
    std::printf("%s\n", key);
    std::fflush(stdout);
}

// Reports when the next paint of a window has reached the display server.
//
// Qt paints a top-level window and all its children in one pass and flushes
// the result before the event loop goes back to sleep; a round trip to the
// display server after that pass means the server has the pixels. A paint is
// recognised by its Paint events, so a pass that repaints one control counts
// as well as the first paint of a whole window.
class PaintWatch : public QObject {
public:
    // `target` tells which painted widgets count; `done` gets the time.
    PaintWatch(std::function<bool(QWidget *)> target, std::function<void(long long)> done)
        : m_target(std::move(target)), m_done(std::move(done)) {
        QCoreApplication::instance()->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                &PaintWatch::settled);
    }

    // Waits for the next paint; before the first call to arm() the watch is
    // armed already.
    void arm() {
        m_armed = true;
        m_painted = nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (m_armed && event->type() == QEvent::Paint && watched->isWidgetType()) {
            QWidget *widget = static_cast<QWidget *>(watched);
            if (m_target(widget)) m_painted = widget->window();
        }
        return false;
    }

private:
    void settled() {
        if (!m_armed || !m_painted) return;
        m_armed = false;
        // A one-pixel grab is a round trip: it returns only after the server
        // has carried out every request sent before it, the paint's included.
        if (QScreen *screen = m_painted->screen())
            screen->grabWindow(m_painted->winId(), 0, 0, 1, 1);
        m_painted = nullptr;
        m_done(nowNs());
    }

    std::function<bool(QWidget *)> m_target;
    std::function<void(long long)> m_done;
    QPointer<QWidget> m_painted;
    bool m_armed = true;
};

// This process's resident memory in KiB, -1 where /proc does not say.
inline long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace bench
