// The command line: what starts the game with which window choices, and what
// answers in Italian instead of starting it.
#include "app/commandline.h"
#include "app/display.h"
#include "app/version.h"

#include <QtTest>

using app::CommandLine;
using app::CommandLineAnswer;

namespace {

// Builds the list readCommandLine sees. The program name comes first, as argv[0] would, followed
// by the line split on spaces with empty pieces dropped. So "" gives only the program name, and
// "--scale 2" gives the two words "--scale" and "2".
QStringList arguments(const QString &line) {
    return QStringList{QStringLiteral("tanabrilla")} +
           line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// QtTest runs each _data slot first to fill a table of named rows, then runs its partner slot once
// per row, and each QFETCH reads that row's column of the same name.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void choicesReachStartUp_data();
    void choicesReachStartUp();
    void mistakesAnswerInItalianAndFail_data();
    void mistakesAnswerInItalianAndFail();
    void helpNamesEveryOption_data();
    void helpNamesEveryOption();
    void versionIsTheProjectsVersion_data();
    void versionIsTheProjectsVersion();
    void qtsOwnOptionsAreLeftForQt_data();
    void qtsOwnOptionsAreLeftForQt();
    void noScreenSaysWhatWasTried_data();
    void noScreenSaysWhatWasTried();
};

void CommandLineTest::choicesReachStartUp_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("fullScreen");
    // A scale of 0.0 stands for an empty parsed scale, which works only because 0 is never an
    // accepted factor (see the "zero factor" mistake row).
    QTest::addColumn<double>("scale"); // 0: none given
    QTest::addColumn<bool>("mute");

    QTest::newRow("nothing") << "" << false << 0.0 << false;
    QTest::newRow("full screen") << "--fullscreen" << true << 0.0 << false;
    QTest::newRow("scale with =") << "--scale=1.5" << false << 1.5 << false;
    QTest::newRow("scale as next word") << "--scale 2" << false << 2.0 << false;
    // The comma must read as a decimal separator, so "1,25" gives 1.25, the same as "1.25" would.
    QTest::newRow("Italian decimal comma") << "--scale=1,25" << false << 1.25 << false;
    // Both bounds are inclusive: 0.5 and 5 are accepted here, while 0.49 and 5.01 are rejected in
    // the mistakes table.
    QTest::newRow("smallest factor") << "--scale=0.5" << false << 0.5 << false;
    QTest::newRow("largest factor") << "--scale=5" << false << 5.0 << false;
    QTest::newRow("both, either order") << "--scale=3 --fullscreen" << true << 3.0 << false;
    // --mute and --fullscreen combine, each setting only its own field.
    QTest::newRow("without music") << "--mute --fullscreen" << true << 0.0 << true;
}

void CommandLineTest::choicesReachStartUp() {
    QFETCH(QString, line);
    QFETCH(bool, fullScreen);
    QFETCH(double, scale);
    QFETCH(bool, mute);

    const auto result = app::readCommandLine(arguments(line));
    const auto *commandLine = std::get_if<CommandLine>(&result);
    // When the result holds an answer instead of a command line, the row fails showing that
    // answer's text, so the message that refused the line is visible.
    if (!commandLine) QFAIL(qPrintable(std::get<CommandLineAnswer>(result).text));
    QCOMPARE(commandLine->fullScreen, fullScreen);
    QCOMPARE(commandLine->mute, mute);
    // Presence is compared first, so the dereference below runs only when a scale was expected
    // and, after this check passed, is known to be there.
    QCOMPARE(commandLine->scale.has_value(), scale != 0.0);
    if (scale != 0.0) QCOMPARE(*commandLine->scale, scale);
}

void CommandLineTest::mistakesAnswerInItalianAndFail_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("says");

    // Builds the expected refusal for any bad factor, quoting the value exactly as typed: "2x" is
    // reported as «2x», not read as 2.
    const auto wrongFactor = [](const char *value) {
        return QStringLiteral("--scale vuole un fattore da 0,5 a 5, non «%1»")
            .arg(QString::fromUtf8(value));
    };
    QTest::newRow("zero factor") << "--scale=0" << wrongFactor("0");
    QTest::newRow("negative") << "--scale=-2" << wrongFactor("-2");
    QTest::newRow("just below") << "--scale=0.49" << wrongFactor("0.49");
    QTest::newRow("just above") << "--scale=5.01" << wrongFactor("5.01");
    QTest::newRow("not a number") << "--scale=grande" << wrongFactor("grande");
    QTest::newRow("number and more") << "--scale=2x" << wrongFactor("2x");
    // Text a floating-point parser may accept as not-a-number or infinity must still be refused as
    // a factor.
    QTest::newRow("not a number at all") << "--scale=nan" << wrongFactor("nan");
    QTest::newRow("infinite") << "--scale=inf" << wrongFactor("inf");
    // An empty value after "=" counts as a wrong factor, unlike the next row, where nothing
    // follows --scale at all.
    QTest::newRow("empty") << "--scale=" << wrongFactor("");
    QTest::newRow("factor missing") << "--scale"
                                    << "manca il fattore dopo --scale";
    // A flag refuses any value, even one that could read as true or false.
    QTest::newRow("value on a flag") << "--fullscreen=1"
                                     << "l'opzione --fullscreen non vuole un valore";
    QTest::newRow("value on --mute") << "--mute=0"
                                     << "l'opzione --mute non vuole un valore";
    QTest::newRow("unknown long") << "--schermo"
                                  << "opzione sconosciuta: --schermo";
    QTest::newRow("unknown short") << "-x"
                                   << "opzione sconosciuta: -x";
    // A word without dashes is refused rather than ignored.
    QTest::newRow("stray word") << "carote"
                                << "argomento inatteso: carote";
}

void CommandLineTest::mistakesAnswerInItalianAndFail() {
    QFETCH(QString, line);
    QFETCH(QString, says);

    const auto result = app::readCommandLine(arguments(line));
    const auto *answer = std::get_if<CommandLineAnswer>(&result);
    QVERIFY2(answer, "the game would start");
    // Every mistake must end with a nonzero exit code, so a script can tell it from --help or
    // --version, which exit with 0.
    QVERIFY(answer->exitCode != 0);
    // The message must be the first line, after the program name and a colon; startsWith leaves
    // room for more text below, which the next check requires to point to --help.
    QVERIFY2(answer->text.startsWith(QStringLiteral("tanabrilla: ") + says + QLatin1Char('\n')),
             qPrintable(answer->text));
    QVERIFY(answer->text.contains(QStringLiteral("tanabrilla --help")));
}

void CommandLineTest::helpNamesEveryOption_data() {
    QTest::addColumn<QString>("line");
    QTest::newRow("--help") << "--help";
    QTest::newRow("-h") << "-h";
    // Help is answered even when --version and a window choice come before it.
    QTest::newRow("help wins over the rest") << "--fullscreen --version --help";
}

void CommandLineTest::helpNamesEveryOption() {
    QFETCH(QString, line);

    const auto result = app::readCommandLine(arguments(line));
    const auto *answer = std::get_if<CommandLineAnswer>(&result);
    QVERIFY(answer);
    QCOMPARE(answer->exitCode, 0);
    QVERIFY(answer->text.startsWith(QStringLiteral("Uso: tanabrilla [opzioni]\n")));
    // Each option must open its own line, indented by two spaces and followed by a space, so a
    // mere mention inside a sentence of the help does not count.
    for (const char *option : {"-h, --help ", "-v, --version ", "--fullscreen ", "--scale=F ", "--mute "})
        QVERIFY2(answer->text.contains(QLatin1String("\n  ") + QLatin1String(option)), option);
    QVERIFY(answer->text.contains(QStringLiteral("da 0,5 a 5")));
    // The keys and the files a teacher or a technician looks for.
    for (const char *named : {"F11", "M spegne", "~/.config/Tanabrilla/Tanabrilla.conf",
                              "/etc/xdg/Tanabrilla/Tanabrilla.conf"})
        QVERIFY2(answer->text.contains(QLatin1String(named)), named);
}

void CommandLineTest::versionIsTheProjectsVersion_data() {
    QTest::addColumn<QString>("line");
    QTest::newRow("--version") << "--version";
    QTest::newRow("-v") << "-v";
    // A version request still answers, and does not start the game, when a valid window choice
    // precedes it.
    QTest::newRow("with a window choice") << "--scale=2 -v";
}

void CommandLineTest::versionIsTheProjectsVersion() {
    QFETCH(QString, line);

    const auto result = app::readCommandLine(arguments(line));
    const auto *answer = std::get_if<CommandLineAnswer>(&result);
    QVERIFY(answer);
    QCOMPARE(answer->exitCode, 0);
    // section(..., 0, 0) takes the text before the first newline, which must be exactly
    // "Tanabrilla " followed by kVersion.
    QCOMPARE(answer->text.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("Tanabrilla ") + QLatin1String(app::kVersion));
    // The anchors make kVersion three dot-separated numbers and nothing more.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                .match(QLatin1String(app::kVersion))
                .hasMatch());
}

// Read before there is an application object, Qt's own options are no
// mistake, and what is left is read as the game's own.
void CommandLineTest::qtsOwnOptionsAreLeftForQt_data() {
    QTest::addColumn<QString>("line");
    // "left" is what withoutQtOptions must return. It is passed through arguments() too, so an
    // empty "left" means only the program name remains.
    QTest::addColumn<QString>("left");

    QTest::newRow("none") << "--fullscreen"
                          << "--fullscreen";
    // Qt's -platform takes the next word as its value, so both words go.
    QTest::newRow("platform and its value") << "-platform offscreen --scale=2"
                                            << "--scale=2";
    // The two-dash spelling of a Qt option is removed as well.
    QTest::newRow("two dashes") << "--platform xcb --fullscreen"
                                << "--fullscreen";
    QTest::newRow("value after =") << "-style=fusion -stylesheet=a.qss"
                                   << "";
    QTest::newRow("flags") << "-reverse --scale 2 -nograb"
                           << "--scale 2";
    QTest::newRow("X11's") << "-display :1 -geometry 640x480 -title T"
                           << "";
    // Only Qt's options are taken out; an unknown game option stays for readCommandLine to refuse.
    QTest::newRow("a mistake stays") << "-reverse --schermo"
                                     << "--schermo";
    // The word after -platform is consumed as its value even though it looks like a game option.
    QTest::newRow("a value that looks like an option") << "-platform --scale=2"
                                                       << "";
}

void CommandLineTest::qtsOwnOptionsAreLeftForQt() {
    QFETCH(QString, line);
    QFETCH(QString, left);
    // The program name at the front must survive the removal untouched.
    QCOMPARE(app::withoutQtOptions(arguments(line)), arguments(left));
}

using Environment = QMap<QString, QString>;

void CommandLineTest::noScreenSaysWhatWasTried_data() {
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<QString>("says");
    QTest::newRow("neither") << Environment{} << "né DISPLAY né WAYLAND_DISPLAY indicano uno schermo";
    QTest::newRow("X") << Environment{{"DISPLAY", ":179"}} << "nessuno schermo risponde a DISPLAY=:179";
    QTest::newRow("Wayland")
        << Environment{{"WAYLAND_DISPLAY", "wayland-9"}}
        << "nessuno schermo risponde a WAYLAND_DISPLAY=wayland-9, o manca il pacchetto qt6-wayland";
    // With both variables set, the message names WAYLAND_DISPLAY before DISPLAY.
    QTest::newRow("both") << Environment{{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"}}
                          << "nessuno schermo risponde a WAYLAND_DISPLAY=wayland-0 né a DISPLAY=:1";
    // When QT_QPA_PLATFORM is set, the message names the platform that was asked for instead of
    // DISPLAY. In the last row, a line break inside a value must come out escaped as \x0a, keeping
    // the message on one line.
    QTest::newRow("a platform asked for")
        << Environment{{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "eglfs"}}
        << "lo schermo chiesto con QT_QPA_PLATFORM=eglfs non si apre";
    // One line, whatever the environment holds.
    QTest::newRow("a display name with a line break")
        << Environment{{"DISPLAY", ":0\nrm -rf"}} << "nessuno schermo risponde a DISPLAY=:0\\x0arm -rf";
}

void CommandLineTest::noScreenSaysWhatWasTried() {
    QFETCH(Environment, environment);
    QFETCH(QString, says);
    // noScreenLine reads variables only through the lookup it is given, here backed by the row's
    // map, so the result never depends on the real environment; a name missing from the map gives
    // QMap::value's default-constructed string.
    const QString line =
        app::noScreenLine([&](const char *name) { return environment.value(QLatin1String(name)); });
    // The expected line is a fixed opening, the row's text and a closing full stop.
    QCOMPARE(line, "Tanabrilla non può aprire la sua finestra: " + says + ".");
}

// QTEST_GUILESS_MAIN runs with a QCoreApplication, so these checks need no screen.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
