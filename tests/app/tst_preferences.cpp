// Where the window's settings come from (a school's file for every user, the
// command line for one run, the user's last choices) and what is kept.
#include "screens_driver.h"

#include "app/preferences.h"
#include "app/startup.h"
#include "toolkit/stage.h"
#include "ui/assets/pictures.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include "support/hangguard.h"

#include <unistd.h>

#include <algorithm>
#include <memory>

using namespace testsupport;

namespace {

using Keys = QList<QPair<QString, QString>>;

// Sets each pair as a string and syncs at once, so the file is on disk before a Preferences or
// another QSettings reads it; an empty list sets no key.
void write(QSettings &settings, const Keys &keys) {
    for (const auto &[key, value] : keys)
        settings.setValue(key, value);
    settings.sync();
}

// Turns a StageStart into the words the data rows expect, always in this order: the mode, then
// "maximised", then the zoom only when a scale is set, then "locked". For example, full screen
// with scale 2 and a locked full screen gives "full screen, zoom 2, locked". arg() of a double
// prints 2.0 as "2" and 1.5 as "1.5", which is how the rows write them.
QString described(const tk::StageStart &start) {
    QStringList words{start.fullScreen ? "full screen" : "window"};
    if (start.maximised) words << "maximised";
    if (start.scale) words << QString("zoom %1").arg(*start.scale);
    if (start.fullScreenLocked) words << "locked";
    return words.join(", ");
}

// The same for the music: on, volume 30 and locked gives "on, volume 30, locked"; without the lock
// the last part is left off.
QString described(const app::MusicStart &start) {
    QString text = QString("%1, volume %2").arg(start.on ? "on" : "off").arg(start.volume);
    return start.locked ? text + ", locked" : text;
}

} // namespace

// Each test runs app::Preferences against two INI files in a folder of its own. The user's file is
// where the player's choices are kept. The school's file gives the defaults and the lock/ keys,
// and the rows expect locks to be honoured only from it.
class PreferencesTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before every row of every test; the pictures it fills serve the Screens that the
    // start-up tests build.
    void initTestCase() { app::initialise(pictures); }
    void init();
    void cleanup();

    void theStartComesFromTheSchoolTheCommandLineAndTheLastRun_data();
    void theStartComesFromTheSchoolTheCommandLineAndTheLastRun();
    void theMusicComesFromTheSchoolTheCommandLineAndTheLastRun_data();
    void theMusicComesFromTheSchoolTheCommandLineAndTheLastRun();
    void theMusicSwitchIsKeptUnlessLocked_data();
    void theMusicSwitchIsKeptUnlessLocked();
    void onlyChoicesMadeInTheGameAreKept_data();
    void onlyChoicesMadeInTheGameAreKept();
    void aLockedFullScreenStaysAsGiven_data();
    void aLockedFullScreenStaysAsGiven();
    void aOneOffStartLeavesNothingBehind_data();
    void aOneOffStartLeavesNothingBehind();
    void badValuesAreTold_data();
    void badValuesAreTold();
    void anUnwritablePlaceLosesOnlyTheRemembering();
    void aZoomIsReadAsATechnicianWritesIt_data();
    void aZoomIsReadAsATechnicianWritesIt();
    void anUnreadableSchoolFileIsToldAndLocksTheRemembering_data();
    void anUnreadableSchoolFileIsToldAndLocksTheRemembering();
    void aTakenLockHoldsNoKey_data();
    void aTakenLockHoldsNoKey();

private:
    // Filled once in initTestCase and passed to every Screens built here.
    assets::Pictures pictures;
    // Replaced for every row in init; the two QSettings below name files inside it.
    std::unique_ptr<QTemporaryDir> dir;
    // user holds the player's kept choices and school the machine's defaults and locks; both are
    // opened on paths that need not exist yet, and then read as empty.
    std::unique_ptr<QSettings> user, school;
};

// A new folder for every row, so nothing a previous row wrote or locked is seen by the next.
void PreferencesTest::init() {
    dir = std::make_unique<QTemporaryDir>();
    user = std::make_unique<QSettings>(dir->filePath("user.ini"), QSettings::IniFormat);
    school = std::make_unique<QSettings>(dir->filePath("school.ini"), QSettings::IniFormat);
}

// The settings go before the folder that holds their files, so any write a QSettings still makes
// as it is destroyed lands in a folder that still exists; settle() runs once nothing of the row is
// left.
void PreferencesTest::cleanup() {
    user.reset();
    school.reset();
    dir.reset();
    settle();
}

// mine goes to the user's file and machine to the school's. Together the rows rank the sources: a
// school lock over --fullscreen and --scale, --scale over the user's choice, the user's choice
// over the school's default, and the built-in window last.
void PreferencesTest::theStartComesFromTheSchoolTheCommandLineAndTheLastRun_data() {
    QTest::addColumn<Keys>("mine");
    QTest::addColumn<Keys>("machine");
    QTest::addColumn<bool>("fullScreenAsked"); // --fullscreen
    QTest::addColumn<double>("scaleAsked");    // --scale, 0 for none
    QTest::addColumn<QString>("start");
    const Keys none;
    QTest::newRow("nothing anywhere") << none << none << false << 0.0 << "window";
    QTest::newRow("the school's default") << none << Keys{{"stage/fullScreen", "true"}} << false
                                          << 0.0 << "full screen";
    QTest::newRow("the user's own choice over the default")
        << Keys{{"stage/fullScreen", "false"}} << Keys{{"stage/fullScreen", "true"}} << false
        << 0.0 << "window";
    QTest::newRow("a locked full screen over the user's choice")
        << Keys{{"stage/fullScreen", "false"}}
        << Keys{{"stage/fullScreen", "true"}, {"lock/fullScreen", "true"}} << false << 0.0
        << "full screen, locked";
    // With no stage/fullScreen in the school's file, the lock holds the built-in default, a
    // window, so --fullscreen is turned down.
    QTest::newRow("a locked window over --fullscreen")
        << none << Keys{{"lock/fullScreen", "true"}} << true << 0.0 << "window, locked";
    QTest::newRow("--fullscreen for this run") << none << none << true << 0.0 << "full screen";
    QTest::newRow("the school's zoom") << none << Keys{{"stage/zoom", "2"}} << false << 0.0
                                       << "window, zoom 2";
    QTest::newRow("the user's zoom over the school's")
        << Keys{{"stage/zoom", "1.5"}} << Keys{{"stage/zoom", "2"}} << false << 0.0
        << "window, zoom 1.5";
    // The lock fixes the school's 2 against both the user's 1.5 and a --scale of 3.
    QTest::newRow("a locked zoom over the user's and --scale")
        << Keys{{"stage/zoom", "1.5"}} << Keys{{"stage/zoom", "2"}, {"lock/zoom", "true"}}
        << false << 3.0 << "window, zoom 2";
    // A --scale start is a window at that zoom, even where the user's file asks for full screen
    // and maximised.
    QTest::newRow("--scale asks for a window of that size")
        << Keys{{"stage/fullScreen", "true"}, {"stage/maximised", "true"}} << none << false << 3.0
        << "window, zoom 3";
    // The lock/ key here is refused with a warning while the stage/ key still applies, so the
    // start is full screen and not locked.
    QTest::newRow("a lock in the user's own file is no lock")
        << Keys{{"lock/fullScreen", "true"}, {"stage/fullScreen", "true"}} << none << false << 0.0
        << "full screen";
}

void PreferencesTest::theStartComesFromTheSchoolTheCommandLineAndTheLastRun() {
    QFETCH(Keys, mine);
    QFETCH(Keys, machine);
    QFETCH(bool, fullScreenAsked);
    QFETCH(double, scaleAsked);
    QFETCH(QString, start);
    write(*user, mine);
    write(*school, machine);
    // Only rows with a lock/ key in the user's file expect the "no such setting here" warning;
    // QTest fails the row if a warning announced this way never comes.
    if (std::any_of(mine.begin(), mine.end(), [](const auto &k) { return k.first.startsWith("lock/"); }))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no such setting here"));
    // Built only after both files hold their keys.
    app::Preferences preferences(*user, *school);
    // scale stays empty unless the row gives a positive value, so 0.0 in the data means no --scale
    // at all.
    app::CommandLine commandLine{.fullScreen = fullScreenAsked, .scale = {}};
    if (scaleAsked > 0) commandLine.scale = scaleAsked;
    QCOMPARE(described(preferences.stageStart(commandLine)), start);
}

// Same columns as the stage test, with --mute in place of the window's options; kDefaultVolume is
// the volume expected when no file names one.
void PreferencesTest::theMusicComesFromTheSchoolTheCommandLineAndTheLastRun_data() {
    QTest::addColumn<Keys>("mine");
    QTest::addColumn<Keys>("machine");
    QTest::addColumn<bool>("mute"); // --mute
    QTest::addColumn<QString>("start");
    const Keys none;
    const QString byDefault = QString("on, volume %1").arg(app::kDefaultVolume);
    QTest::newRow("nothing anywhere") << none << none << false << byDefault;
    QTest::newRow("--mute for this run")
        << none << none << true << QString("off, volume %1").arg(app::kDefaultVolume);
    QTest::newRow("the school's default")
        << none << Keys{{"music/on", "false"}, {"music/volume", "30"}} << false << "off, volume 30";
    QTest::newRow("the user's own choice over the default")
        << Keys{{"music/on", "true"}} << Keys{{"music/on", "false"}, {"music/volume", "30"}}
        << false << "on, volume 30";
    QTest::newRow("the user's volume over the school's")
        << Keys{{"music/volume", "80"}} << Keys{{"music/volume", "30"}} << false
        << "on, volume 80";
    QTest::newRow("--mute over the user's choice")
        << Keys{{"music/on", "true"}} << none << true
        << QString("off, volume %1").arg(app::kDefaultVolume);
    // The school's lock holds the music on, since no music/on is given there, and its volume of 20
    // wins over the user's 90 and over --mute.
    QTest::newRow("locked on, over the user's choice and --mute")
        << Keys{{"music/on", "false"}, {"music/volume", "90"}}
        << Keys{{"music/volume", "20"}, {"lock/music", "true"}} << true << "on, volume 20, locked";
    QTest::newRow("locked off")
        << Keys{{"music/on", "true"}} << Keys{{"music/on", "false"}, {"lock/music", "true"}}
        << false << QString("off, volume %1, locked").arg(app::kDefaultVolume);
    // A volume of 0 leaves the switch on, so the expected start keeps the two apart.
    QTest::newRow("silent by a volume of 0") << Keys{{"music/volume", "0"}} << none << false
                                             << "on, volume 0";
}

void PreferencesTest::theMusicComesFromTheSchoolTheCommandLineAndTheLastRun() {
    QFETCH(Keys, mine);
    QFETCH(Keys, machine);
    QFETCH(bool, mute);
    QFETCH(QString, start);
    write(*user, mine);
    write(*school, machine);
    app::Preferences preferences(*user, *school);
    // Only mute is set, so the stage start below sees an otherwise empty command line.
    app::CommandLine commandLine;
    commandLine.mute = mute;
    QCOMPARE(described(preferences.musicStart(commandLine)), start);
    // The window's settings are untouched by the music's.
    QCOMPARE(described(preferences.stageStart(commandLine)), QString("window"));
}

// presses is split on spaces into one rememberMusic call per word, with "on" meaning true; kept is
// the user file's music/on afterwards, or empty when the file must not exist at all.
void PreferencesTest::theMusicSwitchIsKeptUnlessLocked_data() {
    QTest::addColumn<Keys>("machine");
    QTest::addColumn<QString>("presses"); // what M made of the music, in turn
    QTest::addColumn<QString>("kept");    // the user's file after, "" for no file
    const Keys none;
    QTest::newRow("off") << none << "off"
                         << "false";
    QTest::newRow("off and on again") << none << "off on"
                                      << "true";
    QTest::newRow("on, as the school's default is off")
        << Keys{{"music/on", "false"}} << "on"
        << "true";
    // Switching on what would start on anyway writes nothing, whereas "off on" leaves "true"
    // because "off" has already been written.
    QTest::newRow("on, as it would start anyway") << none << "on"
                                                  << "";
    // Under the school's lock, a press leaves nothing kept.
    QTest::newRow("under a lock") << Keys{{"lock/music", "true"}} << "off"
                                  << "";
}

void PreferencesTest::theMusicSwitchIsKeptUnlessLocked() {
    QFETCH(Keys, machine);
    QFETCH(QString, presses);
    QFETCH(QString, kept);
    write(*school, machine);
    {
        // Scoped so this Preferences has ended before the file is looked at.
        app::Preferences preferences(*user, *school);
        for (const QString &press : presses.split(' '))
            preferences.rememberMusic(press == "on");
    }
    // Writes out what the shared QSettings holds and reloads the file from disk.
    user->sync();
    if (kept.isEmpty()) {
        // The file must be absent, not merely empty of keys.
        QVERIFY(!QFileInfo::exists(user->fileName()));
        return;
    }
    // One key only: nothing else is written beside the switch.
    QCOMPARE(user->allKeys(), QStringList{"music/on"});
    QCOMPARE(user->value("music/on").toString(), kept);
    // And the next start plays by it.
    app::Preferences next(*user, *school);
    // A second Preferences on the same files, with an empty command line, starts the music as it
    // was kept.
    QCOMPARE(next.musicStart({}).on, kept == "true");
}

// The enum is carried as an int and cast back in the test; key and value give the single entry the
// user's file must hold afterwards.
void PreferencesTest::onlyChoicesMadeInTheGameAreKept_data() {
    using What = tk::StageChoice::What;
    QTest::addColumn<Keys>("machine");
    QTest::addColumn<int>("what");
    QTest::addColumn<bool>("on");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("key");  // what the user's file holds after, "" for no file
    QTest::addColumn<QString>("value");
    const Keys none;
    QTest::newRow("F11") << none << int(What::FullScreen) << true << 1.0 << "stage/fullScreen"
                         << "true";
    // Back to a window, which the next start gives anyway with no setting, so no file is written.
    QTest::newRow("F11 back to what the next start does anyway")
        << none << int(What::FullScreen) << false << 1.0 << ""
        << "";
    QTest::newRow("F11 under a lock") << Keys{{"lock/fullScreen", "true"}} << int(What::FullScreen)
                                      << true << 1.0 << ""
                                      << "";
    // The zoom is kept to three decimals: 1.49731 is stored as "1.497".
    QTest::newRow("a resized window, as a zoom")
        << none << int(What::Zoom) << false << 1.49731 << "stage/zoom"
        << "1.497";
    // A zoom equal to the school's default is not kept.
    QTest::newRow("resized to the school's own zoom")
        << Keys{{"stage/zoom", "2"}} << int(What::Zoom) << false << 2.0 << ""
        << "";
    QTest::newRow("resized under a lock") << Keys{{"lock/zoom", "true"}} << int(What::Zoom)
                                          << false << 1.5 << ""
                                          << "";
    // Maximised is kept under its own key, not as full screen.
    QTest::newRow("maximised") << none << int(What::Maximised) << true << 1.0 << "stage/maximised"
                               << "true";
}

void PreferencesTest::onlyChoicesMadeInTheGameAreKept() {
    QFETCH(Keys, machine);
    QFETCH(int, what);
    QFETCH(bool, on);
    QFETCH(double, zoom);
    QFETCH(QString, key);
    QFETCH(QString, value);
    write(*school, machine);
    app::Preferences preferences(*user, *school);
    // what is rebuilt from the int; rows about other choices still pass a zoom of 1.0.
    preferences.remember({.what = tk::StageChoice::What(what), .on = on, .zoom = zoom});
    user->sync();
    // An empty key means the file must not exist.
    if (key.isEmpty()) {
        QVERIFY(!QFileInfo::exists(user->fileName()));
        return;
    }
    // Exactly one key is written for one choice.
    QCOMPARE(user->allKeys(), QStringList{key});
    QCOMPARE(user->value(key).toString(), value);
}

// The school locks full screen either on or off; the start below asks for full screen in both
// rows.
void PreferencesTest::aLockedFullScreenStaysAsGiven_data() {
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("locked full screen") << true;
    QTest::newRow("locked window, --fullscreen asked") << false;
}

void PreferencesTest::aLockedFullScreenStaysAsGiven() {
    QFETCH(bool, fullScreen);
    // fullScreen is the locked value, written to the school's file beside lock/fullScreen.
    write(*school, {{"stage/fullScreen", fullScreen ? "true" : "false"}, {"lock/fullScreen", "true"}});
    app::Preferences preferences(*user, *school);
    music::Players players; // silent: no engine
    app::Screens screens(players, pictures);
    // --fullscreen is asked in both rows, so the locked-window row checks that the lock turns it
    // down.
    app::startUp(screens, {.fullScreen = true, .scale = {}}, &preferences);
    tk::Stage &stage = screens.stage();
    // QTRY_COMPARE polls, because the window's state settles only after it is shown.
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    QTRY_COMPARE(stage.isFullScreen(), fullScreen);
    // An F11 press must leave the locked state as it was.
    stage.toggleFullScreen(); // F11
    settle();
    QCOMPARE(stage.isFullScreen(), fullScreen);
    // A direct change to the opposite of the lock must be undone as well.
    if (fullScreen) // whatever else changes it
        stage.showNormal();
    else
        stage.showFullScreen();
    QTRY_COMPARE(stage.isFullScreen(), fullScreen);
    user->sync();
    // Neither the F11 press nor the direct change leaves a user file behind.
    QVERIFY(!QFileInfo::exists(user->fileName()));
}

// remembered is a zoom already kept in the user's file before the start.
void PreferencesTest::aOneOffStartLeavesNothingBehind_data() {
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("remembered"); // the user's zoom before, 0 for none
    QTest::newRow("--fullscreen") << true << 0.0 << 0.0;
    QTest::newRow("--scale=1.5") << false << 1.5 << 0.0;
    // The offscreen display is 800 x 600: a window of zoom 2 opens smaller
    // there, and only there.
    QTest::newRow("a display too small for the last zoom") << false << 0.0 << 2.0;
}

// before holds the user's keys as the row starts and is compared again once the game is gone.
void PreferencesTest::aOneOffStartLeavesNothingBehind() {
    QFETCH(bool, fullScreen);
    QFETCH(double, scale);
    QFETCH(double, remembered);
    // QString::number(2.0) writes "2".
    if (remembered > 0) write(*user, {{"stage/zoom", QString::number(remembered)}});
    const QStringList before = user->allKeys();
    {
        // Scoped so that the Preferences, the Screens and the stage are all gone before the user's
        // file is read back.
        app::Preferences preferences(*user, *school);
        music::Players players; // silent: no engine
        app::Screens screens(players, pictures);
        app::CommandLine commandLine{.fullScreen = fullScreen, .scale = {}};
        if (scale > 0) commandLine.scale = scale;
        app::startUp(screens, commandLine, &preferences);
        QVERIFY(QTest::qWaitForWindowExposed(&screens.stage()));
        settle();
        // The stage opened at a zoom smaller than the kept 2, so the checks below show that the
        // smaller size was not written back.
        if (remembered > 0) QVERIFY(screens.stage().zoom() < remembered);
    }
    // Lets the event loop run after the scope, before the file is read.
    settle();
    user->sync();
    // The same keys as before: neither --fullscreen, nor --scale, nor the fitted zoom is kept.
    QCOMPARE(user->allKeys(), before);
    // The kept zoom is still the one written, not the smaller one the display forced.
    if (remembered > 0) QCOMPARE(user->value("stage/zoom").toDouble(), remembered);
}

// told is a regular expression the warning must match; each row puts one bad value in one of the
// two files.
void PreferencesTest::badValuesAreTold_data() {
    QTest::addColumn<Keys>("mine");
    QTest::addColumn<Keys>("machine");
    QTest::addColumn<QString>("told");
    const Keys none;
    QTest::newRow("not a switch") << Keys{{"stage/fullScreen", "maybe"}} << none
                                  << "stage/fullScreen.*neither true nor false";
    // 9 is past the top of the range the warning names, 0.5 to 5.
    QTest::newRow("a zoom out of range") << none << Keys{{"stage/zoom", "9"}}
                                         << "stage/zoom.*not a zoom from 0.5 to 5";
    QTest::newRow("not a number") << Keys{{"stage/zoom", "big"}} << none
                                  << "stage/zoom.*not a zoom";
    QTest::newRow("an unknown key") << none << Keys{{"stage/colour", "red"}}
                                    << "stage/colour.*no such setting";
    // 101 is one past the top of the range 0 to 100.
    QTest::newRow("a volume out of range") << Keys{{"music/volume", "101"}} << none
                                           << "music/volume.*not a volume from 0 to 100";
    QTest::newRow("a volume that is no number") << none << Keys{{"music/volume", "forte"}}
                                                << "music/volume.*not a volume";
    QTest::newRow("music neither on nor off") << none << Keys{{"music/on", "si"}}
                                              << "music/on.*neither true nor false";
    // A lock/ key is only taken from the school's file.
    QTest::newRow("a lock of the music in the user's file")
        << Keys{{"lock/music", "true"}} << none << "lock/music.*no such setting here";
    // Shown raw, it would recolour the terminal the log is read in.
    QTest::newRow("control characters") << none << Keys{{"music/on", "\x1b[31mrosso\a"}}
                                        << R"(music/on in .*: "\\x1b\[31mrosso\\x07" is neither)";
}

void PreferencesTest::badValuesAreTold() {
    QFETCH(Keys, mine);
    QFETCH(Keys, machine);
    QFETCH(QString, told);
    write(*user, mine);
    write(*school, machine);
    // The warning must come, and each bad key is then passed over.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(told));
    app::Preferences preferences(*user, *school);
    // Passed over: the game starts as it would without them.
    QCOMPARE(described(preferences.stageStart({})), QString("window"));
    QCOMPARE(described(preferences.musicStart({})),
             QString("on, volume %1").arg(app::kDefaultVolume));
}

// Preferences is given a user file that cannot be written; the choices below are still expected to
// steer this run.
void PreferencesTest::anUnwritablePlaceLosesOnlyTheRemembering() {
    // A folder where the file should be.
    QVERIFY(QDir(dir->path()).mkpath("taken.ini"));
    QSettings unwritable(dir->filePath("taken.ini"), QSettings::IniFormat);
    app::Preferences preferences(unwritable, *school);
    // Set before the first remember, which is the call that meets the failure.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot keep the player's choices"));
    preferences.remember({.what = tk::StageChoice::What::FullScreen, .on = true, .zoom = 1});
    // Told once, not at every change.
    preferences.remember({.what = tk::StageChoice::What::Zoom, .on = false, .zoom = 2});
    // rememberMusic meets the same unwritable file.
    preferences.rememberMusic(false);
    // The choices still hold for this run: the first gives full screen and the second gives zoom
    // 2.
    QCOMPARE(described(preferences.stageStart({})), QString("full screen, zoom 2"));
    // The music switched off stays off for the run.
    QVERIFY(!preferences.musicStart({}).on);
}

// Written as the technician types it, not as Qt would write it.
void writeText(const QString &path, const QByteArray &text) {
    // The QFile closes as it leaves scope, so the text is whole on disk when the caller opens it
    // with QSettings; QVERIFY can only be used in a function returning void.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// line is the single line under [stage]; zoom is 0 when the value is passed over, and told, when
// set, is the warning expected.
void PreferencesTest::aZoomIsReadAsATechnicianWritesIt_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<double>("zoom"); // 0: passed over
    QTest::addColumn<QString>("told");
    QTest::newRow("1.5") << QByteArray("zoom=1.5") << 1.5 << QString();
    // Unquoted, Qt's INI reader splits the value at the comma into two; the row expects them read
    // back as 1.5.
    QTest::newRow("1,5, which Qt reads as a list") << QByteArray("zoom=1,5") << 1.5 << QString();
    // Quoted, the value arrives as one string with a decimal comma.
    QTest::newRow("\"1,5\"") << QByteArray("zoom=\"1,5\"") << 1.5 << QString();
    QTest::newRow("2") << QByteArray("zoom=2") << 2.0 << QString();
    // Three parts make no zoom at all; the message names both accepted forms.
    QTest::newRow("1,5,3") << QByteArray("zoom=1,5,3") << 0.0
                           << R"("1,5,3" is not a zoom from 0.5 to 5 \(write it as 1.5 or 1,5\))";
}

void PreferencesTest::aZoomIsReadAsATechnicianWritesIt() {
    QFETCH(QByteArray, line);
    QFETCH(double, zoom);
    QFETCH(QString, told);
    // The old QSettings goes first, so the new text is read by a QSettings that never saw the old
    // file.
    school.reset();
    writeText(dir->filePath("school.ini"), "[stage]\n" + line + "\n");
    // Reopened on the same path, which now holds only the row's line.
    school = std::make_unique<QSettings>(dir->filePath("school.ini"), QSettings::IniFormat);
    if (!told.isEmpty()) QTest::ignoreMessage(QtWarningMsg, QRegularExpression(told));
    app::Preferences preferences(*user, *school);
    const auto scale = preferences.stageStart({}).scale;
    // value_or(0.0) turns a passed-over zoom into the 0 the data uses.
    QCOMPARE(scale.value_or(0.0), zoom);
}

// Either a folder sits at the path, or a file no one may read.
void PreferencesTest::anUnreadableSchoolFileIsToldAndLocksTheRemembering_data() {
    QTest::addColumn<bool>("asAFolder");
    QTest::newRow("a folder in its place") << true;
    // Root reads a file of mode 000 all the same.
    if (::geteuid() != 0) QTest::newRow("mode 000, a technician's install -m 600") << false;
}

void PreferencesTest::anUnreadableSchoolFileIsToldAndLocksTheRemembering() {
    QFETCH(bool, asAFolder);
    school.reset();
    const QString path = dir->filePath("locked-school.ini");
    if (asAFolder) {
        QVERIFY(QDir().mkpath(path));
    } else {
        writeText(path, "[lock]\nmusic=true\n[music]\non=false\n");
        // An empty set of permissions leaves the file with mode 000.
        QVERIFY(QFile::setPermissions(path, {}));
    }
    school = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // Once, naming the school's file, not the user's.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("cannot read the school's settings in .*locked-school\\.ini"));
    // Any other warning, including a second one about the school's file, fails the row.
    QTest::failOnWarning(QRegularExpression("."));
    app::Preferences preferences(*user, *school);
    // Both kinds of choice are tried: with the school's locks unknown, neither is kept.
    preferences.rememberMusic(false);
    preferences.remember({.what = tk::StageChoice::What::FullScreen, .on = true, .zoom = 1});
    user->sync();
    // Nothing in the user's settings, and no file on disk either.
    QCOMPARE(user->allKeys(), QStringList());
    QVERIFY(!QFileInfo::exists(dir->filePath("user.ini")));
}

// lock is the content of the lock file, ageInSeconds how far back its time is set, and waits
// whether the choices must hold off until it is removed.
void PreferencesTest::aTakenLockHoldsNoKey_data() {
    QTest::addColumn<QByteArray>("lock");
    QTest::addColumn<int>("ageInSeconds");
    QTest::addColumn<bool>("waits");
    // What a game killed as it wrote leaves behind.
    QTest::newRow("an empty lock, just left") << QByteArray() << 0 << true;
    // A home shared by several PCs: the lock may be live there.
    QTest::newRow("another PC's lock") << QByteArray("4242\nanother-pc\ntanabrilla\n") << 0 << true;
    // Old enough to count as stale, so the choices are written without removing it.
    QTest::newRow("an empty lock, long stale") << QByteArray() << 120 << false;
}

// Saving a choice never holds the screen: with the lock taken the choice
// waits, and is written as soon as the lock is free.
void PreferencesTest::aTakenLockHoldsNoKey() {
    QFETCH(QByteArray, lock);
    QFETCH(int, ageInSeconds);
    QFETCH(bool, waits);
    // The name Qt's QSettings gives the lock file it takes beside user.ini.
    const QString lockPath = dir->filePath("user.ini.lock");
    writeText(lockPath, lock);
    // Backdates the lock's modification time; rows with age 0 keep the time of writing.
    if (ageInSeconds > 0) {
        QFile f(lockPath);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageInSeconds),
                              QFileDevice::FileModificationTime));
    }
    // Built while the lock is already taken.
    app::Preferences preferences(*user, *school);
    {
        // Qt's own wait for that lock is half a minute.
        const HangGuard guard("a choice kept beside a taken lock", std::chrono::seconds(10));
        preferences.remember({.what = tk::StageChoice::What::FullScreen, .on = true, .zoom = 1});
        preferences.rememberMusic(false);
    }
    // A fresh QSettings on each call reads the file as it is now; a missing key reads as empty, so
    // " " means neither choice is on disk.
    const auto onDisk = [this] {
        QSettings reread(dir->filePath("user.ini"), QSettings::IniFormat);
        return reread.value("stage/fullScreen").toString() + " " + reread.value("music/on").toString();
    };
    if (waits) {
        // While the lock is live, nothing has been written.
        QCOMPARE(onDisk(), QString(" "));
        // Freeing the lock lets the waiting choices be written.
        QVERIFY(QFile::remove(lockPath));
    }
    // Polls until both are written, whether or not the lock was removed; "true false" means full
    // screen on and music off.
    QTRY_COMPARE(onDisk(), QString("true false"));
}

QTEST_MAIN(PreferencesTest)
#include "tst_preferences.moc"
