// Renders the screens from the real widgets into PNG files, so that what a
// child sees can be looked at without a display:
//   QT_QPA_PLATFORM=offscreen tanabrilla-screenshots OUTDIR [RATIO]
#include "app/startup.h"
#include "game/form1.h"
#include "toolkit/pushbutton.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

QString g_dir;

void save(QWidget *w, const QString &name) {
    QCoreApplication::processEvents();
    const QString path = QDir(g_dir).filePath(name + ".png");
    w->grab().save(path);
    qInfo("%s", qPrintable(path));
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc > 2)
        qputenv("QT_SCALE_FACTOR", argv[2]);
    QApplication application(argc, argv);
    app::initialise();
    g_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(g_dir);

    auto *form1 = new game::Form1;
    form1->showScreen();
    if (!QTest::qWaitForWindowExposed(form1))
        return 1;
    save(form1, "form1-opened");
    QTest::mouseClick(form1->Command1, Qt::LeftButton);
    save(form1, "form1-dealt");
    delete form1;
    return 0;
}
