#include "app/commandline.h"
#include "app/program.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    // Help and version first, before the application object opens a display,
    // so that they answer in any terminal. Mistakes wait for the second
    // reading: what looks unknown may be one of Qt's own options.
    const auto early = app::readCommandLine(app::argumentsOf(argc, argv));
    if (const auto *answer = std::get_if<app::CommandLineAnswer>(&early);
        answer && answer->exitCode == 0)
        return app::print(*answer);

    QApplication application(argc, argv); // takes Qt's own options out of argv
    QApplication::setApplicationName(QStringLiteral("Tanabrilla"));
    QApplication::setOrganizationName(QStringLiteral("Tanabrilla"));
    const auto request = app::readCommandLine(QCoreApplication::arguments());
    if (const auto *answer = std::get_if<app::CommandLineAnswer>(&request))
        return app::print(*answer);

    app::Program program(std::get<app::CommandLine>(request));
    return QApplication::exec();
}
