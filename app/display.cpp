/*
 * Stands between Qt and the process while the application object opens the display. A fatal
 * message there ends the program with status 1 and one Italian line from noScreenLine(), instead
 * of Qt's abort. Every other message is stored until opened() replays it through the handler that
 * was there before. The constructor creates the shared Opening and installs holdOrEnd. opened()
 * restores the handler, replays and frees the state, and a second call does nothing.
 */
#include "app/display.h"

#include "app/logtext.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace app {

// A QT_QPA_PLATFORM other than xcb or wayland is blamed first; otherwise the line follows which
// display variables are set. With only DISPLAY=:0 set, it reads "nessuno schermo risponde a
// DISPLAY=:0". Values pass through forTheLog().
QString noScreenLine(const std::function<QString(const char *)> &variable) {
    const auto named = [](const char *name, const QString &value) {
        return QStringLiteral("%1=%2").arg(QLatin1String(name), QString::fromUtf8(forTheLog(value)));
    };
    const QString platform = variable("QT_QPA_PLATFORM");
    const QString x = variable("DISPLAY");
    const QString wayland = variable("WAYLAND_DISPLAY");
    QString why;
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")) &&
        !platform.startsWith(QLatin1String("wayland")))
        why = QStringLiteral("lo schermo chiesto con %1 non si apre").arg(named("QT_QPA_PLATFORM", platform));
    else if (x.isEmpty() && wayland.isEmpty())
        why = QStringLiteral("né DISPLAY né WAYLAND_DISPLAY indicano uno schermo");
    else if (wayland.isEmpty())
        why = QStringLiteral("nessuno schermo risponde a %1").arg(named("DISPLAY", x));
    else if (x.isEmpty())
        why = QStringLiteral("nessuno schermo risponde a %1, o manca il pacchetto qt6-wayland")
                  .arg(named("WAYLAND_DISPLAY", wayland));
    else
        why = QStringLiteral("nessuno schermo risponde a %1 né a %2")
                  .arg(named("WAYLAND_DISPLAY", wayland), named("DISPLAY", x));
    return QStringLiteral("Tanabrilla non può aprire la sua finestra: %1.").arg(why);
}

namespace {

// One message held back: its type, its category copied into a byte array, and its text.
struct Held {
    QtMsgType type;
    QByteArray category;
    QString message;
};

// A message handler is one function for the whole process, so what it needs
// lives here, for as long as an OpeningTheDisplay does.
struct Opening {
    std::mutex lock;
    QtMessageHandler before = nullptr;
    std::vector<Held> held;
};
Opening *g_opening = nullptr;

// A fatal message never returns here: std::_Exit(1) ends the process without running destructors
// or Qt's abort. Other messages are appended under the lock because the handler serves every
// thread.
void holdOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtFatalMsg) {
        const QString line = noScreenLine([](const char *name) { return qEnvironmentVariable(name); });
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    const std::lock_guard guard(g_opening->lock);
    g_opening->held.push_back({type, QByteArray(context.category), message});
}

} // namespace

OpeningTheDisplay::OpeningTheDisplay() {
    g_opening = new Opening;
    // The handler that was installed before is kept so opened() can put it back.
    g_opening->before = qInstallMessageHandler(holdOrEnd);
}

void OpeningTheDisplay::opened() {
    if (!g_opening) return;
    qInstallMessageHandler(g_opening->before);
    for (const Held &said : g_opening->held) {
        // A replayed message keeps only its category; file, line and function are not kept.
        const QMessageLogContext context(nullptr, 0, nullptr, said.category.constData());
        qt_message_output(said.type, context, said.message);
    }
    // Clearing g_opening makes the destructor's call after an explicit opened() return at once.
    delete std::exchange(g_opening, nullptr);
}

} // namespace app
