#include "app/screens.h"
#include "app/startup.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tanabrilla"));
    QApplication::setOrganizationName(QStringLiteral("Tanabrilla"));
    app::initialise();
    // Stand-in until the command line has its own parser: --fullscreen and
    // --scale=F only.
    bool fullScreen = false;
    std::optional<double> scale;
    for (const QString &argument : QApplication::arguments().mid(1)) {
        if (argument == QLatin1String("--fullscreen"))
            fullScreen = true;
        else if (argument.startsWith(QLatin1String("--scale="))) {
            bool ok = false;
            const double factor = argument.mid(8).toDouble(&ok);
            if (ok && factor >= 0.25 && factor <= 8) scale = factor;
        }
    }
    QSettings settings;
    app::Screens screens;
    app::startUp(screens, fullScreen, scale, &settings);
    return QApplication::exec();
}
