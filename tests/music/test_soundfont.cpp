/*
 * Tests how the music engine chooses a SoundFont and how it falls back when one fails to load. The
 * first test builds a file tree in a temporary folder, holding fake SoundFont headers, a RIFF file
 * of another type, a folder and links. It asks soundFontCandidates for the ordered paths under
 * that root and firstSoundFont for the one to use. The second writes copies of an installed
 * TimGM6mb, each spoiled by damaged(), then checks that the engine tries them in order and ends on
 * the healthy one or on none. It logs one line for each damaged file and one for the outcome.
 */
#include "music/engine.h"
#include "music/testing.h"
#include "musiclog.h"
#include "support/dependencies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// A healthy SoundFont damaged as a disk, a copy cut short or a program that
// wrote it wrongly would leave it: each keeps the SoundFont's header.
QByteArray damaged(QByteArray font, const QString &how) {
    // Where the chunks are: RIFF sfbk, then LIST INFO, LIST sdta, LIST pdta,
    // whose first chunk is phdr.
    const auto sizeAt = [&font](qsizetype at) {
        // RIFF chunk sizes are little-endian 32-bit values; this reads the size at a byte offset.
        return qFromLittleEndian<quint32>(font.constData() + at);
    };
    const auto setSize = [&font](qsizetype at, quint32 size) {
        qToLittleEndian(size, font.data() + at);
    };
    // The RIFF header takes 12 bytes ("RIFF", size, "sfbk"), and the INFO list's size is at offset
    // 16. For example, with an INFO size of 100, sdta begins at 12 + 8 + 100 = 120.
    const qsizetype sdta = 12 + 8 + sizeAt(16);
    const qsizetype pdta = sdta + 8 + sizeAt(sdta + 4);
    // Skips pdta's 8-byte chunk header and its 4-byte list type to reach its first chunk.
    const qsizetype phdr = pdta + 12;
    // The offsets are all taken from the healthy font before any case runs. The cutting and
    // zeroing cases return at once, while the size cases fall through to the final return.
    if (how == QLatin1String("cut in half")) return font.left(font.size() / 2);
    if (how == QLatin1String("cut in the presets")) return font.left(phdr + 100);
    // Matches the fake SoundFonts of the choosing test: a SoundFont's RIFF header, then 64 zero
    // bytes.
    if (how == QLatin1String("header alone")) return font.left(12) + QByteArray(64, '\0');
    // Zeroes the pdta list's id, size and type together.
    if (how == QLatin1String("presets' list zeroed"))
        return font.replace(pdta, 12, QByteArray(12, '\0'));
    // Zeroes the whole phdr chunk, its 8-byte header included.
    if (how == QLatin1String("preset headers zeroed"))
        return font.replace(phdr, 8 + sizeAt(phdr + 4), QByteArray(8 + sizeAt(phdr + 4), '\0'));
    // Claims a RIFF size twice the file's real length.
    if (how == QLatin1String("file's size wrong")) setSize(4, quint32(font.size()) * 2);
    if (how == QLatin1String("samples' size wrong")) setSize(sdta + 4, sizeAt(sdta + 4) + 1000);
    if (how == QLatin1String("presets' size wrong")) setSize(pdta + 4, sizeAt(pdta + 4) - 1000);
    // SoundFont 2 preset header records are 38 bytes each, so adding 7 gives a size that is not a
    // whole number of records.
    if (how == QLatin1String("preset headers' size wrong")) setSize(phdr + 4, sizeAt(phdr + 4) + 7);
    return font;
}

} // namespace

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
        // default-GM.sf2 is a link to FluidR3_GM.sf2, and TimGM6mb still comes before both.
        QTest::newRow("TimGM6mb before the system's default")
            << QStringList{tim, fluid, defaultGm + QStringLiteral(">FluidR3_GM.sf2")} << tim;
        QTest::newRow("beside the program before all")
            << QStringList{tim, fluid, defaultGm + QStringLiteral(">FluidR3_GM.sf2"), beside}
            << beside;
        // Without TimGM6mb, the default link wins over the alphabetically earlier Aaa.sf2. The
        // chosen path is the link itself, not its target.
        QTest::newRow("the system's default before the others")
            << QStringList{QStringLiteral("usr/share/sounds/sf2/Aaa.sf2"), fluid,
                           defaultGm + QStringLiteral(">FluidR3_GM.sf2")}
            << defaultGm;
        QTest::newRow("another distribution's default") << QStringList{fedora} << fedora;
        QTest::newRow("any other set")
            << QStringList{QStringLiteral("usr/share/soundfonts/Other.sf3")}
            << QStringLiteral("usr/share/soundfonts/Other.sf3");
        // The "!" mark makes a RIFF WAVE file at the program's path, which is passed over.
        QTest::newRow("a file beside the program that is no SoundFont")
            << QStringList{beside + QStringLiteral("!"), tim} << tim;
        // A folder at TimGM6mb's path gives way to the next candidate.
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
            // The link target and the "!" mark are stripped from the name; a folder keeps its
            // trailing slash.
            const QString name = file.section(QLatin1Char('>'), 0, 0).remove(QLatin1Char('!'));
            const QString path = root.filePath(name);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            if (file.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir().mkpath(path));
            } else if (file.contains(QLatin1Char('>'))) {
                // The target is relative, so the link resolves within its own folder.
                QVERIFY(QFile::link(file.section(QLatin1Char('>'), 1), path));
            } else {
                QFile out(path);
                QVERIFY(out.open(QIODevice::WriteOnly));
                // Only the 12-byte header tells the kinds apart; the RIFF size is zero in both.
                out.write(file.endsWith(QLatin1Char('!')) ? QByteArray("RIFF\0\0\0\0WAVE", 12)
                                                          : QByteArray("RIFF\0\0\0\0sfbk", 12));
                out.write(QByteArray(64, '\0'));
            }
        }
        // The program's folder sits under the temporary root, which stands in for the system's
        // root folders.
        const QStringList candidates = music::detail::soundFontCandidates(
            root.filePath(QStringLiteral("program")), root.path());
        const QString found = music::detail::firstSoundFont(candidates);
        QCOMPARE(found, chosen.isEmpty() ? QString() : root.filePath(chosen));
    }

    // The synthesizer refuses a damaged file that has a SoundFont's header;
    // the next in the order is tried, and the log names the file that failed
    // and the one the music is played with.
    void aDamagedSoundFontGivesWayToTheNext_data() {
        QTest::addColumn<QStringList>("damages"); // files before the healthy one
        QTest::addColumn<bool>("healthyAfter");

        // Each damage is tried alone, followed by the healthy file.
        for (const char *how :
             {"cut in half", "cut in the presets", "header alone", "presets' list zeroed",
              "preset headers zeroed", "file's size wrong", "samples' size wrong",
              "presets' size wrong", "preset headers' size wrong"})
            QTest::newRow(how) << QStringList{QString::fromLatin1(how)} << true;
        QTest::newRow("two damaged in a row")
            << QStringList{QStringLiteral("cut in half"), QStringLiteral("presets' size wrong")}
            << true;
        // Nothing healthy follows the damaged files, so the engine must report that no SoundFont
        // loads.
        QTest::newRow("none healthy")
            << QStringList{QStringLiteral("cut in half"), QStringLiteral("presets' list zeroed")}
            << false;
    }
    void aDamagedSoundFontGivesWayToTheNext() {
        QFETCH(QStringList, damages);
        QFETCH(bool, healthyAfter);
        const QString healthy = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
        QFile source(healthy);
        if (!source.open(QIODevice::ReadOnly)) SKIP_OR_FAIL_UNDER_CI("no TimGM6mb here");
        const QByteArray font = source.readAll();

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QStringList order;
        QStringList expected;
        for (const QString &how : damages) {
            // The files are named 0.sf2, 1.sf2 and so on, in the order the engine receives them.
            const QString path =
                folder.filePath(QString::number(order.size()) + QStringLiteral(".sf2"));
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QVERIFY(out.write(damaged(font, how)) > 0);
            order << path;
            // One line is expected for each damaged file, in the order they are tried.
            expected << QStringLiteral("The SoundFont %1 is damaged: FluidSynth cannot load it.")
                            .arg(path);
        }
        if (healthyAfter) {
            order << healthy;
            expected
                << QStringLiteral("Tanabrilla plays its music with the SoundFont %1.").arg(healthy);
        } else {
            expected << QStringLiteral("Tanabrilla plays no music: no SoundFont loads.");
        }

        bool loaded = false;
        QString used;
        QStringList said;
        {
            // The block destroys the engine before the comparisons; the log's lines are taken
            // while both still exist.
            const MusicLog log(false);
            music::Engine engine(music::Engine::Options()
                                     .withOutput(music::Engine::Output::Offline)
                                     .withSoundFonts(order));
            loaded = music::testing::waitUntilReady(engine);
            used = engine.soundFont();
            said = log.lines();
        }
        QCOMPARE(loaded, healthyAfter);
        QCOMPARE(used, healthyAfter ? healthy : QString());
        // An exact comparison: any extra logged line fails the test.
        QCOMPARE(said, expected);
    }
};

QTEST_GUILESS_MAIN(SoundFontTest)
#include "test_soundfont.moc"
