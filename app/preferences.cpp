#include "app/preferences.h"

#include "app/logtext.h"
#include "toolkit/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>

#include <chrono>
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
constexpr std::chrono::milliseconds kLockLookedAtAgainAfter{1000};
// Written by earlier versions, in pixels: a size that one small display made
// small for every other. Read no more.
constexpr char kOldSize[] = "stage/size";

// A value as the file writes it. Qt's reader takes an unquoted `1,5` for a
// list of "1" and "5": it is given back as written.
QString textOf(const QVariant &value) {
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

std::optional<bool> readSwitch(const QSettings &from, const char *key, const char *where) {
    if (!from.contains(QLatin1String(key))) return std::nullopt;
    const QVariant value = from.value(QLatin1String(key));
    if (value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::Int)
        return value.toBool();
    const QString text = textOf(value).trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
    if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
    qCWarning(lcSettings, "Tanabrilla passes over %s in %s: \"%s\" is neither true nor false.", key,
              where, forTheLog(textOf(value)).constData());
    return std::nullopt;
}

std::optional<int> readVolume(const QSettings &from, const char *where) {
    if (!from.contains(QLatin1String(kVolume))) return std::nullopt;
    const QString text = textOf(from.value(QLatin1String(kVolume))).trimmed();
    bool ok = false;
    const int volume = text.toInt(&ok);
    if (ok && volume >= 0 && volume <= 100) return volume;
    qCWarning(lcSettings, "Tanabrilla passes over %s in %s: \"%s\" is not a volume from 0 to 100.",
              kVolume, where, forTheLog(text).constData());
    return std::nullopt;
}

// 1.5 and 1,5 alike: --scale takes the comma, so a technician writes it.
std::optional<double> readZoom(const QSettings &from, const char *where) {
    if (!from.contains(QLatin1String(kZoom))) return std::nullopt;
    const QString text = textOf(from.value(QLatin1String(kZoom))).trimmed();
    bool ok = false;
    const double zoom = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok && zoom >= kMinimumScale && zoom <= kMaximumScale) return zoom;
    qCWarning(lcSettings, "Tanabrilla passes over %s in %s: \"%s\" is not a zoom from %g to %g "
                          "(write it as 1.5 or 1,5).",
              kZoom, where, forTheLog(text).constData(), kMinimumScale, kMaximumScale);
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
                      forTheLog(key).constData(), where,
                      key.startsWith(QLatin1String("lock/")) ? " here (locks are the machine's)"
                                                             : "");
    }
}

// The path a technician would look for, or the registry key.
QByteArray placeOf(const QSettings &settings) {
    return forTheLog(QDir::toNativeSeparators(settings.fileName()));
}

// Why a file that is there cannot be read, or nothing if it can be (or is
// not there at all). Looked at without opening anything but a plain file.
std::optional<QString> whyUnreadable(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists()) return std::nullopt;
    if (!info.isFile()) return QStringLiteral("it is not a file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    return std::nullopt;
}

// A settings file that Qt writes under a lock file of its own: on Windows
// and macOS the native settings are not files of that kind.
bool writtenUnderALock(const QSettings &settings) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return settings.format() != QSettings::NativeFormat;
#else
    Q_UNUSED(settings);
    return true;
#endif
}

} // namespace

Preferences::Values Preferences::read(const QSettings &from, const char *where) {
    return {.fullScreen = readSwitch(from, kFullScreen, where),
            .maximised = readSwitch(from, kMaximised, where),
            .zoom = readZoom(from, where),
            .music = readSwitch(from, kMusic, where),
            .volume = readVolume(from, where)};
}

Preferences::Preferences(QSettings &user, const QSettings &school) : m_user(user) {
    m_retry.setSingleShot(true);
    m_retry.setInterval(kLockLookedAtAgainAfter);
    QObject::connect(&m_retry, &QTimer::timeout, [this] { write(); });
    // The user's file alone: the school's is read on its own, so that a
    // default is never taken for this user's choice.
    m_user.setFallbacksEnabled(false);
    const QByteArray mine = placeOf(user), machine = placeOf(school);
    tellUnknownKeys(user, mine.constData(), false);
    m_mine = read(user, mine.constData());
    // A school's file that is there but cannot be read may lock what this
    // user would change: nothing is kept for the user until it can be read.
    if (const auto why = whyUnreadable(school.fileName())) {
        m_schoolUnreadable = true;
        qCWarning(lcSettings, "Tanabrilla cannot read the school's settings in %s (%s): it starts "
                              "as without them, and keeps none of the player's choices while that "
                              "file cannot be read.",
                  machine.constData(), forTheLog(*why).constData());
        return;
    }
    tellUnknownKeys(school, machine.constData(), true);
    m_school = read(school, machine.constData());
    m_fullScreenLocked = readSwitch(school, kLockFullScreen, machine.constData()).value_or(false);
    m_zoomLocked = readSwitch(school, kLockZoom, machine.constData()).value_or(false);
    m_musicLocked = readSwitch(school, kLockMusic, machine.constData()).value_or(false);
}

Preferences::~Preferences() {
    if (!m_waiting.empty())
        qCWarning(lcSettings, "Tanabrilla could not keep the player's last choices in %s: another "
                              "program held its lock (%s.lock) until the game ended.",
                  placeOf(m_user).constData(), placeOf(m_user).constData());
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
    if (value == nextStart || m_schoolUnreadable) return;
    m_waiting[QLatin1String(key)] = value;
    write();
}

// Qt writes the file under a lock file and waits for it as long as it lives,
// on this thread: a lock left by a game killed mid-write, or taken on
// another PC that shares the home folder, would hold every key for half a
// minute. The lock is looked at first; while it is taken the choices wait,
// and are written once it is free or has aged into a stale one.
void Preferences::write() {
    if (m_waiting.empty()) return;
    if (writtenUnderALock(m_user)) {
        const QString lockPath = m_user.fileName() + QStringLiteral(".lock");
        // Anything but a file there would hold up even the look at it.
        if (!tk::files::isAbsentOrRegular(lockPath)) {
            tellUnwritable();
            m_waiting.clear();
            return;
        }
        QLockFile lock(lockPath);
        if (!lock.tryLock(0)) {
            m_retry.start();
            return;
        }
        lock.unlock();
    }
    for (const auto &[key, value] : m_waiting) m_user.setValue(key, value);
    m_waiting.clear();
    m_user.sync();
    if (m_user.status() == QSettings::AccessError) tellUnwritable();
}

void Preferences::tellUnwritable() {
    if (!std::exchange(m_toldUnwritable, true))
        qCWarning(lcSettings, "Tanabrilla cannot keep the player's choices in %s: it could not be "
                              "written; the game goes on without remembering them.",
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
