#include "app/commandline.h"
#include "app/display.h"
#include "app/program.h"
#include "app/singleinstance.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    // Read before the application object opens a display, so that help,
    // version and mistakes answer in any terminal, in Italian, with their own
    // status. Qt's own options are left for the application object.
    const auto early = app::readCommandLine(app::withoutQtOptions(app::argumentsOf(argc, argv)));
    if (const auto *answer = std::get_if<app::CommandLineAnswer>(&early))
        return app::print(*answer);

    app::OpeningTheDisplay opening;
    QApplication application(argc, argv); // takes Qt's own options out of argv
    opening.opened();
    QApplication::setApplicationName(QStringLiteral("Tanabrilla"));
    QApplication::setOrganizationName(QStringLiteral("Tanabrilla"));
    const auto request = app::readCommandLine(QCoreApplication::arguments());
    if (const auto *answer = std::get_if<app::CommandLineAnswer>(&request))
        return app::print(*answer);

    app::SingleInstance instance;
    if (instance.anotherRuns()) {
        instance.wakeTheOther();
        return 0;
    }

    // What it does up to the first frame, and just after: app/warmup.cpp.
    app::Program program(std::get<app::CommandLine>(request));
    instance.listen([&program] { program.screens().stage().bringToFront(); });
    return QApplication::exec();
}
