#pragma once

// The engine's state machine and what its three threads share (engine.h
// tells which threads). One lock guards every member from `lock` on; the
// output is opened and closed outside it, since closing waits for the
// output's thread, which needs the lock to finish its block. The engine and
// its worker hold the core together, so that an engine can go without
// waiting for a worker stuck in a sound server that does not answer: the
// worker finishes with the core whenever it returns.

#include "music/engine.h"
#include "music/synth.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace music::detail {

class PulseStream;

struct EngineCore {
    using State = Engine::State;

    explicit EngineCore(Engine::Options options);
    ~EngineCore();

    void run(); // the worker thread
    void wantOutput();
    void renderLocked(int len, float *left, float *right);

    const bool offline;
    const QStringList soundFonts;
    const QStringList fluidSynthNames;
    // Set before the output's thread starts and never after: read unguarded.
    const std::function<void(const float *, const float *, int)> watchOutput;
    QString programDir;
    // Read by an opening in progress, which holds no lock.
    std::atomic<bool> ending{false};

    mutable std::mutex lock;
    std::condition_variable changed; // any of the members below
    Engine *owner = nullptr;         // nothing once the engine has gone
    State state = State::Loading;
    bool go = false;              // loading may begin
    bool workerDone = false;      // the worker has let go of every output
    bool inOutputCall = false;    // the worker is opening or closing an output
    std::unique_ptr<Synth> synth; // from Ready until Ending or NoSynth
    // The output: one of the synthesizer's drivers or a stream of our own.
    // The worker's own, opened and closed outside the lock; the first output
    // that opens is the one reopened on every later play.
    Synth::DriverPtr driver;
    std::unique_ptr<PulseStream> stream;
    QString outputName;
    std::set<FluidLoadedTune *> loadedTunes;
    QString soundFont;
    int sampleRate = 44100;
    bool outputWanted = false; // something plays, or its tail still sounds
    long quietFrames = 0;      // rendered since the last sound, while nothing plays
    // How loud the music comes out, 0 to 1: `level` as last asked, `heard` as
    // the last block ended. A change glides over a few frames, so that
    // silencing a note mid-wave makes no click.
    float level = 1.0f;
    float heard = 1.0f;
    // The level has changed: what the output holds at the old one is let go.
    bool dropQueued = false;
    // The output that played has failed (its server went away): until it
    // opens again the worker renders in its place, at its pace, to nowhere.
    bool lost = false;
    bool lossReported = false; // said once per loss
    std::chrono::steady_clock::time_point lastTry;
    std::chrono::steady_clock::time_point timeKept;

private:
    void openOutput(std::unique_lock<std::mutex> &guard, bool again);
    void closeOutput(std::unique_lock<std::mutex> &guard);
    void dropQueuedOutput(std::unique_lock<std::mutex> &guard);
    bool outputOpen() const;
    void keepTime();
    void outputLost();
    void reportLoss();
    void becomeSilent();
    void renderOut(int len, float *left, float *right);
    void applyLevel(int len, float *left, float *right);
    static void render(void *self, int len, float *left, float *right);
};

} // namespace music::detail
