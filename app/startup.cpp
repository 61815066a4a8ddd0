#include "app/startup.h"

#include "game/form1.h"
#include "ui/assets/catalogue.h"

#include <QApplication>

namespace app {

void initialise() {
    assets::initialise();
    QApplication::setWindowIcon(assets::programIcon());
}

void startUp() {
    auto *form1 = new game::Form1;
    form1->showScreen();
}

} // namespace app
