/*
 * Turns a program folder into an ordered list of possible SoundFont paths, keeps those whose
 * header marks them as SoundFonts, and lets the caller's loader try each in turn. Candidate order
 * is the preference order, so the first file that passes both the header check and the loader is
 * the one used. Every outcome is logged: each damaged file, the file used after a failure, and a
 * separate message when nothing was found or nothing loaded.
 */
#include "music/soundfont.h"

#include "music/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace music::detail {

namespace {

void logNoSoundFont(const QStringList &candidates) {
#if defined(Q_OS_LINUX)
    // Only Linux builds name a package to install; every other platform gets the advice about the
    // file beside the program.
    const char *remedy = "install the package timgm6mb-soundfont, or put a SoundFont named "
                         "tanabrilla.sf2 beside the program";
#else
    const char *remedy = "put a SoundFont named tanabrilla.sf2 beside the program";
#endif
    qCWarning(lcMusic, "Tanabrilla plays no music: no SoundFont found (looked for %s); %s.",
              qPrintable(candidates.join(QStringLiteral(", "))), remedy);
}

} // namespace

QStringList soundFontCandidates(const QString &programDir, const QString &root) {
    QStringList found{
        programDir + QStringLiteral("/tanabrilla.sf2"),
        QDir(programDir).filePath(QStringLiteral("../Resources/tanabrilla.sf2")), // macOS bundle
    };
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString sf2 = root + QStringLiteral("/usr/share/sounds/sf2");
    const QString sf3 = root + QStringLiteral("/usr/share/sounds/sf3");
    const QString shared = root + QStringLiteral("/usr/share/soundfonts");
    found << sf2 + QStringLiteral("/TimGM6mb.sf2")   // Debian's timgm6mb-soundfont
          << sf2 + QStringLiteral("/default-GM.sf2") // Debian's choice among those installed
          << sf3 + QStringLiteral("/default-GM.sf3") << shared + QStringLiteral("/default.sf2");
    // Each folder is listed in name order, and any path already in the list is not added again, so
    // every path appears once.
    for (const QString &folder : {sf2, sf3, shared}) {
        const QStringList names = QDir(folder).entryList(
            {QStringLiteral("*.sf2"), QStringLiteral("*.sf3")}, QDir::Files, QDir::Name);
        for (const QString &name : names) {
            const QString path = folder + QLatin1Char('/') + name;
            if (!found.contains(path)) found << path;
        }
    }
#else
    Q_UNUSED(root);
#endif
    return found;
}

QStringList soundFontFiles(const QStringList &candidates) {
    QStringList found;
    for (const QString &path : candidates) {
        // A SoundFont is a RIFF file of the form "sfbk", whatever its name.
        QFile file(path);
        // Directories and files that cannot be opened are passed over, not reported.
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) continue;
        const QByteArray head = file.read(12);
        // Bytes 0–3 must be "RIFF" and bytes 8–11 "sfbk"; the size field in bytes 4–7 is not
        // checked. A file shorter than 12 bytes is refused.
        if (head.size() == 12 && head.startsWith("RIFF") && head.endsWith("sfbk")) found << path;
    }
    return found;
}

QString firstSoundFont(const QStringList &candidates) {
    const QStringList files = soundFontFiles(candidates);
    return files.isEmpty() ? QString() : files.first();
}

QString loadSoundFont(const QStringList &candidates,
                      const std::function<bool(const QString &)> &load) {
    const QStringList files = soundFontFiles(candidates);
    QStringList failed;
    for (const QString &file : files) {
        if (load(file)) {
            // The "plays with" line is logged only when an earlier file failed.
            if (!failed.isEmpty())
                qCWarning(lcMusic, "Tanabrilla plays its music with the SoundFont %s.",
                          qPrintable(file));
            return file;
        }
        qCWarning(lcMusic, "The SoundFont %s is damaged: FluidSynth cannot load it.",
                  qPrintable(file));
        failed << file;
    }
    // An empty `failed` list means no candidate had a SoundFont header, which gets the longer
    // message naming every place searched.
    if (failed.isEmpty())
        logNoSoundFont(candidates);
    else
        qCWarning(lcMusic, "Tanabrilla plays no music: no SoundFont loads.");
    return {};
}

} // namespace music::detail
