#include "music/engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Which SoundFont the game takes when several are installed: the tunes were
// written and balanced for TimGM6mb, which many desktops have beside a larger
// default General MIDI set.
class SoundFontTest : public QObject {
    Q_OBJECT

private slots:
    void theSetTheTunesWereMadeForComesFirst_data() {
        QTest::addColumn<QStringList>("files"); // under the root; "program/" is beside the program
        QTest::addColumn<QString>("chosen");    // empty: none

        const QString tim = QStringLiteral("usr/share/sounds/sf2/TimGM6mb.sf2");
        const QString fluid = QStringLiteral("usr/share/sounds/sf2/FluidR3_GM.sf2");
        const QString defaultGm = QStringLiteral("usr/share/sounds/sf2/default-GM.sf2");
        const QString beside = QStringLiteral("program/tanabrilla.sf2");
        const QString fedora = QStringLiteral("usr/share/soundfonts/default.sf2");
        QTest::newRow("TimGM6mb alone") << QStringList{tim} << tim;
        QTest::newRow("TimGM6mb before the system's default")
            << QStringList{tim, fluid, defaultGm + QStringLiteral(">FluidR3_GM.sf2")} << tim;
        QTest::newRow("beside the program before all")
            << QStringList{tim, fluid, defaultGm + QStringLiteral(">FluidR3_GM.sf2"), beside}
            << beside;
        QTest::newRow("the system's default before the others")
            << QStringList{QStringLiteral("usr/share/sounds/sf2/Aaa.sf2"), fluid,
                           defaultGm + QStringLiteral(">FluidR3_GM.sf2")}
            << defaultGm;
        QTest::newRow("another distribution's default") << QStringList{fedora} << fedora;
        QTest::newRow("any other set")
            << QStringList{QStringLiteral("usr/share/soundfonts/Other.sf3")}
            << QStringLiteral("usr/share/soundfonts/Other.sf3");
        QTest::newRow("a file beside the program that is no SoundFont")
            << QStringList{beside + QStringLiteral("!"), tim} << tim;
        QTest::newRow("a folder where the file would be")
            << QStringList{tim + QStringLiteral("/"), fluid} << fluid;
        QTest::newRow("none") << QStringList{} << QString();
    }
    void theSetTheTunesWereMadeForComesFirst() {
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
        QSKIP("the system's folders are those of Linux and the BSDs");
#endif
        QFETCH(QStringList, files);
        QFETCH(QString, chosen);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // "name>target" is a link, "name!" a file of another kind, "name/" a folder.
        for (const QString &file : files) {
            const QString name = file.section(QLatin1Char('>'), 0, 0).remove(QLatin1Char('!'));
            const QString path = root.filePath(name);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            if (file.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir().mkpath(path));
            } else if (file.contains(QLatin1Char('>'))) {
                QVERIFY(QFile::link(file.section(QLatin1Char('>'), 1), path));
            } else {
                QFile out(path);
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(file.endsWith(QLatin1Char('!')) ? QByteArray("RIFF\0\0\0\0WAVE", 12)
                                                          : QByteArray("RIFF\0\0\0\0sfbk", 12));
                out.write(QByteArray(64, '\0'));
            }
        }
        const QStringList candidates = music::detail::soundFontCandidates(
            root.filePath(QStringLiteral("program")), root.path());
        const QString found = music::detail::firstSoundFont(candidates);
        QCOMPARE(found, chosen.isEmpty() ? QString() : root.filePath(chosen));
    }
};

QTEST_GUILESS_MAIN(SoundFontTest)
#include "test_soundfont.moc"
