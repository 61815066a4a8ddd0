#pragma once

#include "app/commandline.h"
#include "toolkit/stage.h"

#include <QSettings>

#include <optional>

namespace app {

// How the window starts, and what of it is kept for the next start.
//
// Three places speak, the strongest first:
//  - a school's own file for every user of the machine (on Linux
//    /etc/xdg/Tanabrilla/Tanabrilla.conf, on Windows the machine's registry
//    key), which gives defaults and may lock a setting;
//  - the command line, for this run only (--fullscreen, --scale), unless the
//    setting is locked;
//  - what this user last chose in the game (F11, a resized or maximised
//    window), unless the setting is locked.
//
// The keys, in either file:
//   [stage] fullScreen=true|false  maximised=true|false  zoom=0.5..5
//   [lock]  fullScreen=true        zoom=true             (the school's file only)
// A locked setting is used as the school's file gives it (or as the game
// would without it), its key does nothing, and it is never written for a
// user. A value of the wrong kind or out of range, and a key the game does
// not know, is passed over with one line in the log.
class Preferences {
public:
    // `user`: this user's own settings; `school`: the machine's.
    Preferences(QSettings &user, const QSettings &school);

    tk::StageStart stageStart(const CommandLine &commandLine) const;

    // Keeps what the player chose, when it differs from what the next start
    // would do anyway: a write flushes the file, and a start that changed
    // nothing should not wait for a disk.
    void remember(const tk::StageChoice &choice);

private:
    struct Values {
        std::optional<bool> fullScreen;
        std::optional<bool> maximised;
        std::optional<double> zoom;
    };
    static Values read(const QSettings &from, const char *where);

    QSettings &m_user;
    Values m_mine;
    Values m_school;
    bool m_fullScreenLocked = false;
    bool m_zoomLocked = false;
    bool m_toldUnwritable = false;
};

} // namespace app
