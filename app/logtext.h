#pragma once

#include <QByteArray>
#include <QString>

namespace app {

// Text from outside (a settings file, the environment), fit for one line of
// the log or the console: each control character is written as \xNN, so
// that none recolours the terminal or breaks the line, and a text that runs
// on is cut.
inline QByteArray forTheLog(const QString &text) {
    constexpr qsizetype kLongest = 80;
    QString shown;
    for (const QChar c : text.left(kLongest)) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0))
            shown += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    if (text.size() > kLongest) shown += QStringLiteral("...");
    return shown.toUtf8();
}

} // namespace app
