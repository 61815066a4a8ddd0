#include "app/preferences.h"

#include <QLoggingCategory>

#include <cmath>
#include <utility>

namespace app {

namespace {

Q_LOGGING_CATEGORY(lcSettings, "tanabrilla.settings", QtWarningMsg)

constexpr char kFullScreen[] = "stage/fullScreen";
constexpr char kMaximised[] = "stage/maximised";
constexpr char kZoom[] = "stage/zoom";
constexpr char kLockFullScreen[] = "lock/fullScreen";
constexpr char kLockZoom[] = "lock/zoom";
constexpr char kMusic[] = "music/on";
constexpr char kVolume[] = "music/volume";
constexpr char kLockMusic[] = "lock/music";
// Written by earlier versions, in pixels: a size that one small display made
// small for every other. Read no more.
constexpr char kOldSize[] = "stage/size";

std::optional<bool> readSwitch(const QSettings &from, const char *key, const char *where) {
    if (!from.contains(QLatin1String(key))) return std::nullopt;
    const QVariant value = from.value(QLatin1String(key));
    if (value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::Int)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
    if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
    qCWarning(lcSettings, "Tanabrilla passes over %s in %s: \"%s\" is neither true nor false.", key,
              where, qPrintable(value.toString()));
    return std::nullopt;
}

std::optional<int> readVolume(const QSettings &from, const char *where) {
    if (!from.contains(QLatin1String(kVolume))) return std::nullopt;
    const QString text = from.value(QLatin1String(kVolume)).toString().trimmed();
    bool ok = false;
    const int volume = text.toInt(&ok);
    if (ok && volume >= 0 && volume <= 100) return volume;
    qCWarning(lcSettings, "Tanabrilla passes over %s in %s: \"%s\" is not a volume from 0 to 100.",
              kVolume, where, qPrintable(text));
    return std::nullopt;
}

std::optional<double> readZoom(const QSettings &from, const char *where) {
    if (!from.contains(QLatin1String(kZoom))) return std::nullopt;
    const QString text = from.value(QLatin1String(kZoom)).toString().trimmed();
    bool ok = false;
    const double zoom = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok && zoom >= kMinimumScale && zoom <= kMaximumScale) return zoom;
    qCWarning(lcSettings, "Tanabrilla passes over %s in %s: \"%s\" is not a zoom from %g to %g.",
              kZoom, where, qPrintable(text), kMinimumScale, kMaximumScale);
    return std::nullopt;
}

void tellUnknownKeys(const QSettings &from, const char *where, bool locksAllowed) {
    for (const QString &key : from.allKeys()) {
        const auto is = [&key](const char *name) { return key == QLatin1String(name); };
        const bool known = is(kFullScreen) || is(kMaximised) || is(kZoom) || is(kOldSize) ||
                           is(kMusic) || is(kVolume) ||
                           (locksAllowed && (is(kLockFullScreen) || is(kLockZoom) || is(kLockMusic)));
        if (!known)
            qCWarning(lcSettings, "Tanabrilla passes over %s in %s: no such setting%s.",
                      qPrintable(key), where,
                      key.startsWith(QLatin1String("lock/")) ? " here (locks are the machine's)"
                                                             : "");
    }
}

// The path a technician would look for, or the registry key.
QByteArray placeOf(const QSettings &settings) { return settings.fileName().toLocal8Bit(); }

} // namespace

Preferences::Values Preferences::read(const QSettings &from, const char *where) {
    return {.fullScreen = readSwitch(from, kFullScreen, where),
            .maximised = readSwitch(from, kMaximised, where),
            .zoom = readZoom(from, where),
            .music = readSwitch(from, kMusic, where),
            .volume = readVolume(from, where)};
}

Preferences::Preferences(QSettings &user, const QSettings &school) : m_user(user) {
    // The user's file alone: the school's is read on its own, so that a
    // default is never taken for this user's choice.
    m_user.setFallbacksEnabled(false);
    const QByteArray mine = placeOf(user), machine = placeOf(school);
    tellUnknownKeys(user, mine.constData(), false);
    tellUnknownKeys(school, machine.constData(), true);
    m_mine = read(user, mine.constData());
    m_school = read(school, machine.constData());
    m_fullScreenLocked = readSwitch(school, kLockFullScreen, machine.constData()).value_or(false);
    m_zoomLocked = readSwitch(school, kLockZoom, machine.constData()).value_or(false);
    m_musicLocked = readSwitch(school, kLockMusic, machine.constData()).value_or(false);
}

tk::StageStart Preferences::stageStart(const CommandLine &commandLine) const {
    tk::StageStart start;
    // A factor on the command line asks for a window of that size, whatever
    // the last run was.
    const bool askedForAZoom = commandLine.scale && !m_zoomLocked;
    if (m_fullScreenLocked) {
        start.fullScreen = m_school.fullScreen.value_or(false);
        start.fullScreenLocked = true;
    } else {
        const bool last = !askedForAZoom && m_mine.fullScreen.value_or(m_school.fullScreen.value_or(false));
        start.fullScreen = commandLine.fullScreen || last;
    }
    if (!askedForAZoom) start.maximised = m_mine.maximised.value_or(m_school.maximised.value_or(false));
    if (m_zoomLocked)
        start.scale = m_school.zoom;
    else if (askedForAZoom)
        start.scale = commandLine.scale;
    else
        start.scale = m_mine.zoom ? m_mine.zoom : m_school.zoom;
    return start;
}

MusicStart Preferences::musicStart(const CommandLine &commandLine) const {
    if (m_musicLocked)
        return {.on = m_school.music.value_or(true),
                .volume = m_school.volume.value_or(kDefaultVolume),
                .locked = true};
    return {.on = !commandLine.mute && m_mine.music.value_or(m_school.music.value_or(true)),
            .volume = m_mine.volume.value_or(m_school.volume.value_or(kDefaultVolume))};
}

void Preferences::keep(const char *key, const QVariant &value, const QVariant &nextStart) {
    if (value == nextStart) return;
    m_user.setValue(QLatin1String(key), value);
    m_user.sync();
    if (m_user.status() == QSettings::AccessError && !std::exchange(m_toldUnwritable, true))
        qCWarning(lcSettings, "Tanabrilla cannot keep the player's choices in %s: it is not "
                              "writable; the game goes on without remembering them.",
                  placeOf(m_user).constData());
}

void Preferences::rememberMusic(bool on) {
    if (m_musicLocked) return;
    keep(kMusic, on, m_mine.music.value_or(m_school.music.value_or(true)));
    m_mine.music = on;
}

void Preferences::remember(const tk::StageChoice &choice) {
    using What = tk::StageChoice::What;
    switch (choice.what) {
    case What::FullScreen:
        if (m_fullScreenLocked) return;
        keep(kFullScreen, choice.on, m_mine.fullScreen.value_or(m_school.fullScreen.value_or(false)));
        m_mine.fullScreen = choice.on;
        break;
    case What::Maximised:
        keep(kMaximised, choice.on, m_mine.maximised.value_or(m_school.maximised.value_or(false)));
        m_mine.maximised = choice.on;
        break;
    case What::Zoom: {
        if (m_zoomLocked) return;
        const double zoom = std::round(choice.zoom * 1000) / 1000;
        keep(kZoom, zoom, m_mine.zoom.value_or(m_school.zoom.value_or(1.0)));
        m_mine.zoom = zoom;
        break;
    }
    }
}

} // namespace app
