#pragma once

// A PulseAudio server of a test's own: a null sink, which asks for sound at
// a sound card's pace, behind a socket only the test knows, nothing loaded
// from the machine's configuration.

#include <QString>
#include <QStringList>

namespace testsupport {

inline QStringList privateSoundServerArguments(const QString &socket) {
    return {QStringLiteral("-n"),
            QStringLiteral("--daemonize=no"),
            QStringLiteral("--exit-idle-time=-1"),
            QStringLiteral("--use-pid-file=no"),
            QStringLiteral("--log-level=error"),
            QStringLiteral("--load=module-null-sink"),
            QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket};
}

} // namespace testsupport
