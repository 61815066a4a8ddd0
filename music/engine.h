#pragma once

// The sound engine behind the players: one synthesizer and one audio output
// shared by the whole program. Private to music/; it keeps the synthesizer's
// own types out of sight so that no header outside engine.cpp needs them.

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace music::detail {

// One tune loaded into the shared synthesizer. Created and driven on the GUI
// thread; destroying it halts the tune and lets its held notes go.
class Deck {
public:
    virtual ~Deck() = default;
    // Starts (or restarts) the tune at `tick`. When playback reaches the end
    // of the tune the engine calls the deck's `ended` with this generation, on
    // the GUI thread, once per play.
    virtual void play(int tick, quint64 generation) = 0;
    virtual void stop() = 0;
    // Where playback is, never beyond `length`, and exactly `length` once the
    // end has been reached.
    virtual int position(int length) const = 0;
};

class Engine : public QObject {
    Q_OBJECT
public:
    enum class State { Starting, Ready, Silent };

    // Created on first use, which must be on the GUI thread; starting the
    // synthesizer happens on a worker thread so this returns at once.
    static Engine &instance();

    State state() const { return m_state; }

    // Loads a tune into the synthesizer; nothing while the engine is not
    // ready. `ended` is delivered through `context`'s event queue, so it
    // never outlives `context`.
    std::unique_ptr<Deck> load(const QByteArray &midi, QObject *context,
                               std::function<void(quint64)> ended);

signals:
    // The engine has finished starting, whatever the outcome.
    void started();

private:
    Engine();
    friend struct EngineAccess;
    State m_state = State::Starting;
};

// The length in ticks of a Standard MIDI File: the end of its longest track.
// Nothing for data that is not a well-formed file with at least one tick.
std::optional<int> midiLength(const QByteArray &data);

} // namespace music::detail
