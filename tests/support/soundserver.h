#pragma once

// A PulseAudio server of a test's own: a null sink, which asks for sound at
// a sound card's pace, behind a socket only the test knows, nothing loaded
// from the machine's configuration.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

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

// The properties of every stream the server plays, as `pactl` reports them to
// a client with this environment; nothing, and what pactl said in `error`,
// when it fails.
inline std::optional<QList<QJsonObject>> streamsPlaying(const QProcessEnvironment &client,
                                                        QString *error = nullptr) {
    QProcess pactl;
    pactl.setProcessEnvironment(client);
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("--format=json"), QStringLiteral("list"),
                 QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0) {
        if (error) *error = QString::fromLocal8Bit(pactl.readAllStandardError());
        return std::nullopt;
    }
    QList<QJsonObject> streams;
    for (const QJsonValue &input : QJsonDocument::fromJson(pactl.readAllStandardOutput()).array())
        streams << input[QLatin1String("properties")].toObject();
    return streams;
}

} // namespace testsupport
