/*
 * Supplies a table of command strings, each paired with whether the player must end up open and
 * playing, and a runner that turns one such string into calls on a music::Player. A test's _data
 * function calls addCommandRows, and the test fetches the columns by name and passes the string to
 * runCommands before it checks the player.
 */
#pragma once

// Sequences of commands and the state they must leave, shared by the tests
// that run them with and without anything to hear.

#include "music/player.h"

#include <QString>
#include <QTest>

// The three columns are added in this order, and fetching tests must match their names and types.
// The expected state follows from the whole sequence: "open play open" ends open but halted.
inline void addCommandRows() {
    QTest::addColumn<QString>("commands");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("playing");

    QTest::newRow("nothing") << "" << false << false;
    QTest::newRow("open readies without a sound") << "open" << true << false;
    QTest::newRow("open then play plays") << "open play" << true << true;
    QTest::newRow("stop halts") << "open play stop" << true << false;
    QTest::newRow("close halts") << "open play close" << false << false;
    QTest::newRow("stop then close halts") << "open play stop close" << false << false;
    QTest::newRow("play on a never opened player") << "play" << false << false;
    QTest::newRow("stop and close on a never opened player") << "stop close" << false << false;
    QTest::newRow("play after close") << "open play close play" << false << false;
    QTest::newRow("stop and play after close") << "open close stop play" << false << false;
    QTest::newRow("closed player opens and plays again")
        << "open play close open play" << true << true;
    QTest::newRow("open on an open player halts") << "open play open" << true << false;
    QTest::newRow("open on an open player then play plays")
        << "open play open play" << true << true;
    QTest::newRow("play after stop plays on") << "open play stop play" << true << true;
    QTest::newRow("play twice keeps playing") << "open play play" << true << true;
}

inline void runCommands(music::Player &player, const QString &commands) {
    // Splitting on single spaces and skipping empty parts means the empty row runs no command at
    // all, and a doubled space is harmless.
    for (const QString &c : commands.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // An unknown word fails the running test, and QFAIL returns from runCommands, so the
        // commands after it never run.
        if (c == QLatin1String("open"))
            player.open();
        else if (c == QLatin1String("play"))
            player.play();
        else if (c == QLatin1String("stop"))
            player.stop();
        else if (c == QLatin1String("close"))
            player.close();
        else
            QFAIL(qPrintable(QStringLiteral("unknown command ") + c));
    }
}
