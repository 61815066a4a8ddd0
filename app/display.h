#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace app {

// The one line said when no screen can be opened, naming what was tried;
// `variable` reads the environment.
QString noScreenLine(const std::function<QString(const char *)> &variable);

// Around the making of the application object, which opens the display.
// Where none can be opened, Qt would abort the program (a core file where
// dumps are on) with a message in English that blames the installation;
// instead the program ends with status 1 and noScreenLine(). What Qt says
// meanwhile is held, and said only if the display opens after all.
class OpeningTheDisplay {
public:
    OpeningTheDisplay();
    ~OpeningTheDisplay() { opened(); }
    void opened(); // what Qt said meanwhile is said now
    OpeningTheDisplay(const OpeningTheDisplay &) = delete;
    OpeningTheDisplay &operator=(const OpeningTheDisplay &) = delete;
};

} // namespace app
