#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace music {

class Engine;
class Players;

// A hidden tune player with one fixed tune, driven like a tape deck by four
// commands. No command ever fails or reports: without a sound engine, a sound
// card, a SoundFont or the tune itself the player stays silent and the game
// goes on.
class Player : public QObject {
    Q_OBJECT
public:
    // `tune` is a file name such as "corvello20.mid"; where tunes live is the
    // player's business, not the caller's. `players` outlives the player.
    Player(QString tune, Players &players, QObject *parent = nullptr);
    ~Player() override; // silences and releases the tune

    void open();  // ready the tune; on an open player it stays ready
    void play();  // play from the start point; nothing if not open
    void stop();  // halt, silencing held notes; nothing if not open
    void close(); // halt and release; nothing if not open

    int position() const;   // current position, in ticks
    int length() const;     // length of the open tune, in ticks
    void setFrom(int tick); // start point of the next play()

    // The state the commands have put the player in, the same whether or not
    // anything can be heard.
    bool isOpen() const;
    bool isPlaying() const;
    const QString &tune() const;

    enum class Command { Open, Play, Stop, Close };

    // The code notify() carries when playback has reached the end.
    static constexpr int endOfTune = 1;

signals:
    // Raised at least once after playback has reached the end of the tune,
    // always on the GUI thread.
    void notify(int code);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The players of one program: the engine they sound through, how many of
// them are open, and who watches the commands they are given. The program
// owns one beside its engine and hands it to its screens.
class Players {
public:
    // Without an engine, or once it has gone, the players stay silent.
    explicit Players(Engine *engine = nullptr);
    ~Players();
    Players(const Players &) = delete;
    Players &operator=(const Players &) = delete;

    Engine *engine() const;

    // How many of these players are open right now.
    int openCount() const { return m_openCount; }

    // Every command given to any of these players, in the order given,
    // before it acts (tests record the sequence). A command that another
    // runs on its own behalf is not reported. An empty function stops the
    // reports.
    using Watcher = std::function<void(const Player &, Player::Command)>;
    void watchCommands(Watcher watcher) { m_watcher = std::move(watcher); }

private:
    friend class Player;

    QPointer<Engine> m_engine;
    int m_openCount = 0;
    Watcher m_watcher;
    int m_commandDepth = 0; // commands under way, the outermost given from outside
};

// The looping rule of the screens' looping players: at the end, start again
// from the beginning.
void keepLooping(Player &player);

} // namespace music
