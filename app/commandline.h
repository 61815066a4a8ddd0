#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace app {

// What the command line asks of a game that starts.
struct CommandLine {
    bool fullScreen = false;     // --fullscreen
    std::optional<double> scale; // --scale=F: the window's size times F
    bool mute = false;           // --mute: no music this time
};

// The program's answer when it is not to start: the help, the version, or
// what was mistyped.
struct CommandLineAnswer {
    QString text;
    int exitCode = 0; // 0: help or version, for standard output; else a mistake, for errors
};

// The factors --scale accepts: half size still shows every text, and five
// times fills a 4K screen.
inline constexpr double kMinimumScale = 0.5;
inline constexpr double kMaximumScale = 5.0;

// Reads the arguments, the program's name first. Qt's own options (-platform,
// -style...) must already have been taken out by the application object.
std::variant<CommandLine, CommandLineAnswer> readCommandLine(const QStringList &arguments);

// The arguments without the options the application object would take out
// of them (-platform xcb, -style=fusion, -reverse...): what readCommandLine()
// will see once there is one, known before anything opens a display.
QStringList withoutQtOptions(const QStringList &arguments);

// The arguments as main() receives them, before any application object.
QStringList argumentsOf(int argc, char *argv[]);

// Prints the answer where it belongs and returns the program's exit code.
int print(const CommandLineAnswer &answer);

} // namespace app
