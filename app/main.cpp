#include "app/screens.h"
#include "app/startup.h"
#include "music/engine.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tanabrilla"));
    // Before the screens, whose players sound through it until they go.
    music::Engine sound;
    app::initialise();
    app::Screens screens;
    app::startUp(screens);
    return QApplication::exec();
}
