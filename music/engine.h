#pragma once

// The sound engine behind the players: one synthesizer and one audio output
// shared by the whole program. The program owns the one engine for as long
// as it runs and hands it to its players (Players in player.h), which stay
// silent while there is none. The synthesizer's own types stay inside
// synth.cpp; the state machine is in core.h and core.cpp.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include "music/soundfont.h"

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace music {

namespace detail {

// One tune loaded into the synthesizer. Created and driven on the GUI
// thread; destroying it halts the tune and lets its held notes go. Once its
// engine has gone, every call does nothing.
class LoadedTune {
public:
    virtual ~LoadedTune() = default;
    // Starts (or restarts) the tune at `tick`. When playback reaches the end
    // of the tune the engine calls the tune's `ended` with this generation, on
    // the GUI thread, once per play.
    virtual void play(int tick, quint64 generation) = 0;
    virtual void stop() = 0;
    // Where playback is, never beyond `length`, and exactly `length` once the
    // end has been reached.
    virtual int position(int length) const = 0;
};

class FluidLoadedTune;
struct EngineCore;

// The length in ticks of a Standard MIDI File: the end of its longest track.
// Nothing for data that is not a well-formed file with at least one tick.
std::optional<int> midiLength(const QByteArray &data);

} // namespace detail

// Three threads meet here:
//  - the GUI thread owns the engine and the players, and gives the commands;
//  - the engine's worker thread, started by the constructor and joined by the
//    destructor, loads the SoundFont and then opens and closes the audio
//    output as asked; it waits on a condition and wakes nothing meanwhile;
//  - the output's thread, which renders every block through renderOut():
//    the audio thread of one of the synthesizer's drivers or, on Linux, the
//    sound server's client thread of a stream of our own (pulsestream.h);
//    the output starts and joins it, and only the worker opens and closes
//    the output.
// One lock guards the synthesizer and the state the threads share (core.h);
// the output is opened and closed outside it, since closing waits for the
// output's thread, which needs the lock to finish its block.
class Engine : public QObject {
    Q_OBJECT
public:
    // The engine's life, one state at a time:
    //
    //   Loading ──> NoSynth                 no SoundFont, or no audio output opens
    //                                       (Loading waits for the go, then loads)
    //      └──────> Ready <──> OutputOpen   the output is open only while something
    //                                       sounds, and a little after
    //   (any) ────> Ending                  the program ends or the owner lets go
    //
    // The worker makes every move but the last, which the GUI thread makes.
    // Ending is final: the sound is cut at once, the output closed, the
    // threads joined. An output that was playing and is lost (the sound
    // server restarts) leaves the engine OutputOpen: the worker keeps the
    // players' time going at the pace of a device, silently, and opens the
    // output again as soon as a server is there.
    enum class State { Loading, NoSynth, Ready, OutputOpen, Ending };

    enum class Output {
        Device,  // the machine's audio output, as the game plays
        Offline, // none: the synthesizer advances only when a test renders it
                 // (render()); the states move as with a device
    };

    // When the worker may begin loading: at once, or at beginLoading(). The
    // program lets its window show first, since loading the synthesizer's
    // library holds up every other thread that loads a library or starts.
    enum class Start { Now, Later };

    // What an engine is made with, fixed for its life. The defaults are the
    // game's own.
    struct Options {
        Output output = Output::Device;
        // Where to look for a SoundFont, best first; empty: the usual places.
        QStringList soundFonts;
        Start start = Start::Now;
        // The names to load the FluidSynth library under instead of the usual
        // ones; empty: the usual ones. A name that loads nothing, or a library
        // without FluidSynth's functions, stands for a machine without
        // FluidSynth. The process's first engine loads the library for the
        // whole process: only its names count.
        QStringList fluidSynthNames;
        // Shown every block that goes to the audio output, on the output's
        // thread, as it goes; nothing stops it. For the benchmarks' ears.
        std::function<void(const float *left, const float *right, int frames)> watchOutput;

        // To make an engine in one line, as in
        // Engine(Engine::Options().withOutput(Engine::Output::Offline)).
        Options &withOutput(Output value) { return set(output, value); }
        Options &withSoundFonts(QStringList value) { return set(soundFonts, std::move(value)); }
        Options &withStart(Start value) { return set(start, value); }
        Options &withFluidSynthNames(QStringList value) {
            return set(fluidSynthNames, std::move(value));
        }
        Options &withOutputWatch(decltype(watchOutput) value) {
            return set(watchOutput, std::move(value));
        }

    private:
        template <class T, class V> Options &set(T &member, V &&value) {
            member = std::forward<V>(value);
            return *this;
        }
    };

    Engine();
    explicit Engine(Options options);
    // Ends, then joins the worker; one stuck in a sound server that does not
    // answer is left to finish on its own after a short wait.
    ~Engine() override;

    void beginLoading(); // for Start::Later; once is enough

    State state() const;
    // The SoundFont loaded, once loading is over; empty when there is none.
    QString soundFont() const;

    // Loads a tune into the synthesizer; nothing unless the engine is ready.
    // `ended` is delivered through `context`'s event queue, so it never
    // outlives `context`.
    std::unique_ptr<detail::LoadedTune> load(const QByteArray &midi, QObject *context,
                                             std::function<void(quint64)> ended);

    // How loud the music comes out, from 0 (silent) to 1 (as the synthesizer
    // renders it), from the next audio block on. The tunes go on silently
    // meanwhile: the players keep their time, and turned up again the music
    // is where it would have been. Any time, from the GUI thread.
    void setLevel(double level);
    double level() const;

    // Cuts the sound at once and lets the worker close the output; the
    // destructor does it too. Called as the event loop ends, so the worker
    // closes the output while the GUI thread takes the screens down.
    void end();

    // What the engine holds, as far as its owner may look: for the tests'
    // helpers and the benchmarks, which hear the players through it.

    // Waits for loading to be over; true when there is a synthesizer.
    bool waitUntilLoaded() const;
    // The audio output opened last: "own PulseAudio stream", or the name of
    // one of the synthesizer's drivers ("alsa", "wasapi"...); empty until one
    // opens, and without a synthesizer.
    QString outputName() const;
    int sampleRate() const;
    // Whether the engine holds its audio output open: from a play until every
    // tune has ended or halted and the last sound has died away. Offline it
    // tells whether render() advances the synthesizer, which it does only
    // then.
    bool holdsOutput() const;
    // A setting of the synthesizer as text; nothing before loading, without a
    // synthesizer, or for a setting it does not know.
    std::optional<QString> setting(const char *name) const;
    // The offline output (Output::Offline): advances the synthesizer by `len`
    // frames into `left` and `right` as a device would, which leaves them
    // silent while the output is closed. False, with nothing written, for an
    // engine with a device.
    bool render(int len, float *left, float *right);

    // The engine exit() ends, which is the one alive; else nothing. Qt may
    // end the process with exit(), which calls a hook with nothing in hand:
    // the one static the engine keeps, and nothing that plays looks at it.
    static const Engine *endedAtExit();

signals:
    // Loading is over, whatever the outcome; on the GUI thread.
    void started();

private:
    void finish(); // ends, then waits for the worker, for a bounded time

    // What the threads share (core.h). The worker holds it too, so that an
    // engine can go without waiting for a worker stuck in a sound server
    // that does not answer: the worker finishes with it whenever it returns.
    std::shared_ptr<detail::EngineCore> d;
    std::thread m_worker;
};

} // namespace music
