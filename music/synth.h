#pragma once

// The synthesizer behind the little the engine asks of it. synth.cpp is the
// one file that drives FluidSynth: its types and its functions stay there.

#include "music/engine.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace music::detail {

struct EngineCore;
class FluidLoadedTune;

// A play on an open output waits for at most one block, 23 ms at 44.1 kHz:
// the output asks for the next block when the one before it starts to sound.
inline constexpr int kBlockFrames = 1024;

// Loads FluidSynth, once per process, whichever engine asks first; false
// when the library or one of its functions is missing. On the worker.
// `names`: those to load it under instead of the usual ones, if any.
bool loadFluidSynth(const QStringList &names);

// FluidSynth's settings and synthesizer, once loadFluidSynth() has
// succeeded. The settings outlive the synthesizer and its MIDI players,
// which read them until they are deleted.
class Synth {
public:
    // Nothing when FluidSynth makes no synthesizer.
    static std::unique_ptr<Synth> make();
    ~Synth();
    Synth(const Synth &) = delete;
    Synth &operator=(const Synth &) = delete;

    bool loadSoundFont(const QString &file);
    int sampleRate() const;
    // Adds `len` frames of the synthesizer's output, reverb and chorus
    // included, to the two buffers, and moves every player on by as much.
    void process(int len, float *left, float *right);
    void allNotesOff();
    // A setting as text; nothing for one the synthesizer does not know.
    std::optional<QString> setting(const char *name) const;

    // One of the synthesizer's own audio drivers, which calls `render` with
    // `data` for every block on its audio thread; deleting it waits for
    // that thread to finish its block.
    class Driver;
    struct DriverDeleter {
        void operator()(Driver *driver) const;
    };
    using DriverPtr = std::unique_ptr<Driver, DriverDeleter>;
    using Render = void (*)(void *data, int len, float *left, float *right);
    DriverPtr openDriver(const QString &name, Render render, void *data);

private:
    Synth() = default;
    struct Handles;
    std::unique_ptr<Handles> h;
    friend class FluidLoadedTune;
    friend std::unique_ptr<LoadedTune> loadTune(EngineCore &, const QByteArray &, QObject *,
                                                std::function<void(quint64)>);
};

// A tune loaded into the engine's synthesizer, with the engine's lock held;
// nothing if the synthesizer will not take it.
std::unique_ptr<LoadedTune> loadTune(EngineCore &core, const QByteArray &midi, QObject *context,
                                     std::function<void(quint64)> ended);

// With the engine's lock held. release(): the tune goes, and with it its
// sound. orphan(): likewise, as the engine goes, which the tune
// outlives. sounding(): its player plays and has not reached the end.
void release(FluidLoadedTune &loaded);
void orphan(FluidLoadedTune &loaded);
bool sounding(const FluidLoadedTune &loaded);

} // namespace music::detail
