#include "app/screens.h"
#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tanabrilla"));
    app::initialise();
    app::Screens screens;
    app::startUp(screens);
    return QApplication::exec();
}
