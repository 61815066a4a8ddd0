/*
 * Turns the program's arguments either into a CommandLine for a game that starts or into a
 * CommandLineAnswer: the help, the version or an Italian complaint, each with its exit code.
 * main() passes argumentsOf() through withoutQtOptions() and into readCommandLine() before any
 * application object exists, and again afterwards with what Qt leaves. print() then writes any
 * answer out. Options is the single list of options, shared by parser registration, the
 * hand-written help text and the translation of parser errors in parseMistake().
 */
#include "app/commandline.h"

#include "app/version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QLocale>

#include <cmath>
#include <cstdio>

namespace app {

namespace {

// Exit status for every mistake; it differs from the 0 of help and version, so print() sends
// mistakes to standard error.
constexpr int kMistake = 2;

// Factors are written the Italian way, 1,5, as often as 1.5.
std::optional<double> factor(QString text) {
    // Commas become dots and the C locale reads the number, so the result does not depend on the
    // user's locale: "1,5" reads as 1.5, while "1,5,2" becomes "1.5.2" and fails.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    // Non-finite values are refused before the range check, which is inclusive: 0.5 and 5 pass,
    // 5.01 does not.
    if (!ok || !std::isfinite(value) || value < kMinimumScale || value > kMaximumScale)
        return std::nullopt;
    return value;
}

// Shows a bound as the help and the errors write it: 0.5 becomes "0,5" and 5.0 becomes "5".
QString italianNumber(double value) {
    return QString::number(value).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString dashed(const QString &name) {
    // One-letter names take one dash and longer ones take two: "h" gives "-h" and "help" gives
    // "--help".
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The message names the fault and points to --help. It carries kMistake so that print() sends it
// to standard error.
CommandLineAnswer mistake(const QString &what) {
    return {
        QStringLiteral("tanabrilla: %1\nScrivi «tanabrilla --help» per l'elenco delle opzioni.\n")
            .arg(what),
        kMistake};
}

// Each option is constructed once here and read by reference everywhere else, so parser, help and
// error checks cannot disagree on names.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Mostra questo aiuto ed esce.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Mostra la versione ed esce.")};
    QCommandLineOption fullScreen{QStringLiteral("fullscreen"),
                                  QStringLiteral("Apre il gioco a schermo intero.")};
    QCommandLineOption scale{QStringLiteral("scale"),
                             QStringLiteral("Ingrandisce il gioco del fattore F, da %1 a %2 "
                                            "(per esempio 1,5).")
                                 .arg(italianNumber(kMinimumScale), italianNumber(kMaximumScale)),
                             QStringLiteral("F")};
    QCommandLineOption mute{QStringLiteral("mute"),
                            QStringLiteral("Apre il gioco senza musica (M la riaccende).")};

    // The order here is the order of registration and of the lines in the help text.
    QList<const QCommandLineOption *> all() const {
        return {&help, &version, &fullScreen, &scale, &mute};
    }
};

// Written here rather than by QCommandLineParser, whose headings are English
// and which needs an application object, hence a display.
QString helpText(const Options &options) {
    QString text = QStringLiteral("Uso: tanabrilla [opzioni]\n"
                                  "Tanabrilla: addizioni con somma entro 20, un gioco per due.\n"
                                  "\nOpzioni:\n");
    for (const QCommandLineOption *option : options.all()) {
        QStringList names;
        for (const QString &name : option->names())
            names << dashed(name);
        QString left = names.join(QStringLiteral(", "));
        // Only an option with a value name gets "=NAME" appended, as in "--scale=F".
        if (!option->valueName().isEmpty()) left += QLatin1Char('=') + option->valueName();
        // A field width of -16 pads the left column on the right to 16 characters. For example
        // "-h, --help" is 10 characters and gets 6 spaces; a longer column is not cut but pushes
        // its description further along.
        text += QStringLiteral("  %1 %2\n").arg(left, -16).arg(option->description());
    }
    // The options are for this run only; what is kept comes from the game
    // and from the machine's own file.
    text += QStringLiteral(
        "\nTasti: F11 schermo intero; M spegne e riaccende la musica; Tab, Invio e Spazio\n"
        "per ogni comando; le frecce, Inizio e Fine sul campo.\n"
        "\nLe opzioni valgono per questa volta. Il gioco ricorda ciò che si cambia giocando\n"
        "(F11, M, la finestra) in ~/.config/Tanabrilla/Tanabrilla.conf; una scuola fissa\n"
        "per tutti i valori, il volume della musica e i blocchi in\n"
        "/etc/xdg/Tanabrilla/Tanabrilla.conf (man tanabrilla).\n");
    return text;
}

QString versionText() {
    return QStringLiteral("Tanabrilla %1\nLicenza GNU GPL versione 3 o successiva: è software "
                          "libero, senza alcuna garanzia.\n")
        .arg(QString::fromLatin1(kVersion));
}

// QCommandLineParser words its errors in English: the same faults, in Italian.
CommandLineAnswer parseMistake(const QCommandLineParser &parser, const QStringList &arguments,
                               const Options &options) {
    // Unknown options come first, and only the first one is named.
    if (!parser.unknownOptionNames().isEmpty())
        return mistake(QStringLiteral("opzione sconosciuta: %1")
                           .arg(dashed(parser.unknownOptionNames().first())));
    // A flag given a value, such as "--mute=1" or "-h=x", makes the parser fail. That case is
    // found here by matching each argument after the program's name against every flag's dashed
    // names followed by '='.
    for (const QString &argument : arguments.mid(1)) {
        for (const QCommandLineOption *flag :
             {&options.help, &options.version, &options.fullScreen, &options.mute}) {
            for (const QString &name : flag->names()) {
                if (argument.startsWith(dashed(name) + QLatin1Char('=')))
                    return mistake(
                        QStringLiteral("l'opzione %1 non vuole un valore").arg(dashed(name)));
            }
        }
    }
    // A bare "--scale" as the last argument is the one shape of missing value recognised here.
    if (!arguments.isEmpty() && arguments.last() == QStringLiteral("--scale"))
        return mistake(QStringLiteral("manca il fattore dopo --scale"));
    // Any other failure keeps the parser's own English wording inside the Italian frame.
    return mistake(parser.errorText());
}

} // namespace

// Checks run in a fixed order: parse failure, then help, then version, then stray words, then the
// factor. "--help --version" therefore prints the help, and "--help extra" prints the help rather
// than an error.
std::variant<CommandLine, CommandLineAnswer> readCommandLine(const QStringList &arguments) {
    const Options options;
    QCommandLineParser parser;
    for (const QCommandLineOption *option : options.all())
        parser.addOption(*option);
    if (!parser.parse(arguments)) return parseMistake(parser, arguments, options);

    if (parser.isSet(options.help)) return CommandLineAnswer{helpText(options)};
    if (parser.isSet(options.version)) return CommandLineAnswer{versionText()};
    // Positional words are refused, naming only the first.
    if (!parser.positionalArguments().isEmpty())
        return mistake(
            QStringLiteral("argomento inatteso: %1").arg(parser.positionalArguments().first()));

    CommandLine commandLine;
    commandLine.fullScreen = parser.isSet(options.fullScreen);
    commandLine.mute = parser.isSet(options.mute);
    // Without --scale the scale stays empty. With it, "--scale=1,5" gives 1.5, and "--scale=7" is
    // refused with «7» quoted back.
    if (parser.isSet(options.scale)) {
        const QString value = parser.value(options.scale);
        commandLine.scale = factor(value);
        if (!commandLine.scale)
            return mistake(
                QStringLiteral("--scale vuole un fattore da %1 a %2, non «%3»")
                    .arg(italianNumber(kMinimumScale), italianNumber(kMaximumScale), value));
    }
    return commandLine;
}

// Drops Qt's own options so that the first read sees what the application object will leave. The
// program's name and words not starting with '-' are always kept.
QStringList withoutQtOptions(const QStringList &arguments) {
    // Those of QGuiApplication, QApplication and the X11 plugin; Qt takes
    // each with one dash or two.
    static const QStringList withValue{QStringLiteral("platform"),
                                       QStringLiteral("platformpluginpath"),
                                       QStringLiteral("platformtheme"),
                                       QStringLiteral("plugin"),
                                       QStringLiteral("qwindowgeometry"),
                                       QStringLiteral("geometry"),
                                       QStringLiteral("qwindowtitle"),
                                       QStringLiteral("title"),
                                       QStringLiteral("qwindowicon"),
                                       QStringLiteral("icon"),
                                       QStringLiteral("session"),
                                       QStringLiteral("display"),
                                       QStringLiteral("name"),
                                       QStringLiteral("visual"),
                                       QStringLiteral("ncols"),
                                       QStringLiteral("cmap"),
                                       QStringLiteral("style"),
                                       QStringLiteral("stylesheet"),
                                       QStringLiteral("qmljsdebugger")};
    static const QStringList flags{QStringLiteral("reverse"),     QStringLiteral("testability"),
                                   QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                   QStringLiteral("dograb"),      QStringLiteral("sync")};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        QString name = argument;
        if (i == 0 || !name.startsWith(QLatin1Char('-'))) {
            kept << argument;
            continue;
        }
        // Options are matched without their dashes, whether one or two were written.
        name.remove(0, name.startsWith(QStringLiteral("--")) ? 2 : 1);
        // `bare` is the name before any '=', so "style=fusion" matches "style" in withValue.
        const QString bare = name.section(QLatin1Char('='), 0, 0);
        // These flags are dropped only when written with no value, since `name` still holds any
        // "=...".
        if (flags.contains(name) || name.startsWith(QStringLiteral("psn_"))) continue; // macOS
        if (withValue.contains(bare) && name.contains(QLatin1Char('='))) continue;
        if (withValue.contains(name)) {
            // The next argument is taken as the value whatever it is. When there is none, the loop
            // simply ends.
            ++i; // its value
            continue;
        }
        kept << argument;
    }
    return kept;
}

QStringList argumentsOf(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int print(const CommandLineAnswer &answer) {
    // Exit code 0 goes to standard output and any other code to standard error. The stream is
    // flushed so the text is out before main() returns.
    std::FILE *stream = answer.exitCode == 0 ? stdout : stderr;
    std::fputs(answer.text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
    return answer.exitCode;
}

} // namespace app
