#pragma once

#include "app/commandline.h"
#include "toolkit/stage.h"

#include <QSettings>
#include <QTimer>

#include <map>
#include <optional>

namespace app {

// How the window and the music start, and what of them is kept for the next
// start.
//
// Three places speak, the strongest first:
//  - a school's own file for every user of the machine (on Linux
//    /etc/xdg/Tanabrilla/Tanabrilla.conf, on Windows the machine's registry
//    key), which gives defaults and may lock a setting;
//  - the command line, for this run only (--fullscreen, --scale, --mute),
//    unless the setting is locked;
//  - what this user last chose in the game (F11, a resized or maximised
//    window, M), unless the setting is locked.
//
// The keys, in either file:
//   [stage] fullScreen=true|false  maximised=true|false  zoom=0.5..5
//   [music] on=true|false          volume=0..100
//   [lock]  fullScreen=true        zoom=true             music=true
//                                                        (the school's file only)
// The music's lock holds its volume too.
// A locked setting is used as the school's file gives it (or as the game
// would without it), its key does nothing, and it is never written for a
// user. A value of the wrong kind or out of range, and a key the game does
// not know, is passed over with one line in the log.
// How the music starts.
struct MusicStart {
    bool on = true;
    int volume = 0; // 0..100
    bool locked = false; // as above, and so it stays: M does nothing
};

// The music's volume when no file sets it: the tunes sit about 20 dB below a
// screen reader's voice at the same system volume, the gap the accessibility
// guidelines ask between speech and the sound behind it. Measured from the
// rendered tunes and from eSpeak NG's Italian voice (what Orca speaks with by
// default), both at full level: the voice -20.7 dBFS while it speaks, the
// tunes -22.3 (the right answer's) to -31.2 dBFS (the wrong answer's), the
// title's -25.7 and the turn's -23.8. At 40 (a level of 0.16, -15.9 dB) the
// title's is at -41.6 and the turn's at -39.7 dBFS.
inline constexpr int kDefaultVolume = 40;

class Preferences {
public:
    // `user`: this user's own settings; `school`: the machine's.
    Preferences(QSettings &user, const QSettings &school);
    ~Preferences();
    Preferences(const Preferences &) = delete;
    Preferences &operator=(const Preferences &) = delete;

    tk::StageStart stageStart(const CommandLine &commandLine) const;
    MusicStart musicStart(const CommandLine &commandLine) const;

    // Keeps what the player chose, when it differs from what the next start
    // would do anyway: a write flushes the file, and a start that changed
    // nothing should not wait for a disk.
    void remember(const tk::StageChoice &choice);
    void rememberMusic(bool on);

private:
    struct Values {
        std::optional<bool> fullScreen;
        std::optional<bool> maximised;
        std::optional<double> zoom;
        std::optional<bool> music;
        std::optional<int> volume;
    };
    static Values read(const QSettings &from, const char *where);
    void keep(const char *key, const QVariant &value, const QVariant &nextStart);
    void write();
    void tellUnwritable();

    QSettings &m_user;
    Values m_mine;
    Values m_school;
    bool m_fullScreenLocked = false;
    bool m_zoomLocked = false;
    bool m_musicLocked = false;
    bool m_schoolUnreadable = false;
    bool m_toldUnwritable = false;
    // Choices not yet written, while another program holds the file's lock.
    std::map<QString, QVariant> m_waiting;
    QTimer m_retry;
};

} // namespace app
