#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace music {

// A hidden tune player with one fixed tune, driven like a tape deck by four
// commands. No command ever fails or reports: without a sound engine, a sound
// card, a SoundFont or the tune itself the player stays silent and the game
// goes on.
class Player : public QObject {
    Q_OBJECT
public:
    // `tune` is a file name such as "corvello20.mid"; where tunes live is the
    // player's business, not the caller's.
    explicit Player(QString tune, QObject *parent = nullptr);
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

    // How many players are open right now, across the whole program.
    static int openCount();

    // Every command given to any player, in the order given, before it acts
    // (tests record the sequence). A command that another runs on its own
    // behalf is not reported. An empty function stops the reports.
    enum class Command { Open, Play, Stop, Close };
    static void watchCommands(std::function<void(const Player &, Command)> watcher);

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

// The looping rule of the screens' looping players: at the end, start again
// from the beginning.
void keepLooping(Player &player);

} // namespace music
