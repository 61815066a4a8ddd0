// Renders the screens from the real widgets into PNG files, so that what a
// child sees can be looked at without a display:
//   QT_QPA_PLATFORM=offscreen tanabrilla-screenshots OUTDIR [RATIO]
#include "app/form2.h"
#include "app/form3.h"
#include "app/form4.h"
#include "app/screens.h"
#include "app/startup.h"
#include "game/form1.h"
#include "match_scenes.h"
#include "music/player.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/pushbutton.h"
#include "toolkit/random.h"
#include "ui/assets/pictures.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

QString g_dir;

void save(QWidget *w, const QString &name) {
    // Lets posted events run first, so whatever a click set in motion has reached the widget
    // before it is grabbed.
    QCoreApplication::processEvents();
    const QString path = QDir(g_dir).filePath(name + ".png");
    w->grab().save(path);
    qInfo("%s", qPrintable(path));
}

} // namespace

int main(int argc, char *argv[]) {
    // Qt reads the scale factor when the application object is built, so it must be in the
    // environment before the next line.
    if (argc > 2)
        qputenv("QT_SCALE_FACTOR", argv[2]);
    QApplication application(argc, argv);
    assets::Pictures pictures;
    app::initialise(pictures);
    // Without an argument the files go to the current folder. mkpath creates the folder, and any
    // missing parents.
    g_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(g_dir);

    tk::Random random;
    music::Players players; // silent: no engine
    auto *form1 = new game::Form1(
        {.random = random, .players = players, .backToTitle = {}, .endProgram = {}, .pictures = pictures});
    form1->showScreen();
    // A window that is never exposed ends the run with exit code 1, and the later scenes are not
    // saved.
    if (!QTest::qWaitForWindowExposed(form1))
        return 1;
    save(form1, "form1-opened");
    QTest::mouseClick(form1->Command1, Qt::LeftButton);
    save(form1, "form1-dealt");
    // Deleted before the match scenes, which build a play screen of their own from the same
    // pictures.
    delete form1;
    renderMatchScenes(g_dir, pictures);

    // The side screens, reached the way a child reaches them.
    app::Screens screens(players, pictures);
    app::startUp(screens);
    app::Form2 *form2 = screens.form2();
    if (!QTest::qWaitForWindowExposed(form2))
        return 1;
    save(form2, "form2-title");
    QTest::mouseClick(form2->Command1, Qt::LeftButton);
    app::Form4 *form4 = screens.form4();
    if (!QTest::qWaitForWindowExposed(form4))
        return 1;
    save(form4, "form4-info");
    // The title screen is grabbed again while the info screen is open over it.
    save(form2, "form2-disabled");
    // The pointer rests on Label1 without clicking, so the grab shows its look under the pointer.
    QTest::mouseMove(form4->windowHandle(), form4->Label1->geometry().center());
    save(form4, "form4-ok-framed");
    QTest::mouseClick(form4->Label1, Qt::LeftButton);
    QTest::mouseClick(form2->Image9, Qt::LeftButton);
    app::Form3 *form3 = screens.form3();
    if (!QTest::qWaitForWindowExposed(form3))
        return 1;
    save(form3, "form3-instructions");
    return 0;
}
