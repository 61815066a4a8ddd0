#include "app/startup.h"

#include "app/screens.h"
#include "app/version.h"
#include "ui/assets/catalogue.h"

#include <QApplication>

namespace app {

void initialise() {
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    // Lets the desktop match the running windows to the installed menu entry
    // and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    assets::initialise();
    QApplication::setWindowIcon(assets::programIcon());
}

void startUp(Screens &screens, const CommandLine &commandLine) {
    // Checked and handed over, not yet acted on: the screens still open in
    // their fixed-size windows.
    Q_UNUSED(commandLine);
    screens.startUp();
}

} // namespace app
