#pragma once

// Where the engine finds its SoundFont, and which of those it finds it uses.

#include <QString>
#include <QStringList>

#include <functional>

namespace music::detail {

// Where a SoundFont is looked for, best first: one beside the program, then
// the General MIDI set the tunes were balanced with (TimGM6mb), then the
// system's default General MIDI set, then any other in the system's folders.
// `root` is prepended to the system's folders (empty but in tests).
QStringList soundFontCandidates(const QString &programDir, const QString &root = {});

// Those of `candidates` that are SoundFont files by their header, in order:
// each is tried in turn until the synthesizer loads one.
QStringList soundFontFiles(const QStringList &candidates);

// The first of `candidates` that is a SoundFont file; empty if none is.
QString firstSoundFont(const QStringList &candidates);

// The first of the SoundFont files among `candidates` that `load` takes;
// empty if none does. A damaged file (cut short, overwritten, with wrong
// sizes) has a SoundFont's header as often as not: the synthesizer alone
// can tell, and the next file in the order may well be sound. The log names
// each file that failed, and the one used after a failure.
QString loadSoundFont(const QStringList &candidates,
                      const std::function<bool(const QString &)> &load);

} // namespace music::detail
