#pragma once

// Keys pressed through the X server, as a child's keyboard sends them, held
// down with the server's own auto-repeat.

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

namespace testsupport {

// Runs xdotool with `arguments` and waits for it with the event loop
// running, so that the repeats of a held key are handled while they come.
inline bool xdotool(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    QDeadlineTimer deadline(10000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace testsupport
