#include "music/player.h"

#include "music/engine.h"

#include <QFile>

#include <algorithm>
#include <optional>

// The resource initialiser has to be named from the global namespace, and a
// static library's resources are only linked in if someone names them.
static void initTunes() {
    static const bool done = [] {
        Q_INIT_RESOURCE(music_tunes);
        return true;
    }();
    (void)done;
}

namespace music {

Players::Players(Engine *engine) : m_engine(engine) {}

Players::~Players() = default;

Engine *Players::engine() const { return m_engine; }

struct Player::Impl {
    // Reports a command given from outside, not the ones it runs itself.
    struct ReportIfFromOutside {
        ReportIfFromOutside(const Player &player, Player::Command command)
            : players(player.d->players) {
            if (players.m_commandDepth++ == 0 && players.m_watcher)
                players.m_watcher(player, command);
        }
        ~ReportIfFromOutside() { --players.m_commandDepth; }
        ReportIfFromOutside(const ReportIfFromOutside &) = delete;
        ReportIfFromOutside &operator=(const ReportIfFromOutside &) = delete;
        Players &players;
    };

    Impl(Player *q, Players &players, QString tune)
        : q(q), players(players), tune(std::move(tune)) {}

    Player *q;
    Players &players;
    QString tune;
    bool open = false;
    bool playing = false;
    bool read = false;       // the tune has been looked for
    QByteArray midi;         // empty when the tune is missing or broken
    int length = 0;          // 0 when the tune is missing or broken
    std::optional<int> from; // start point set for the next play
    int rest = 0;            // position while not playing
    int start = 0;           // where the current play began
    quint64 generation = 0;  // tells a current end from a stale one
    std::unique_ptr<detail::LoadedTune> loaded;

    void readTune() {
        if (read) return;
        read = true;
        initTunes();
        if (tune.isEmpty() || tune.contains(QLatin1Char('/'))) return;
        QFile file(QStringLiteral(":/midi/") + tune);
        if (!file.open(QIODevice::ReadOnly)) return;
        const QByteArray data = file.readAll();
        if (const auto ticks = detail::midiLength(data)) {
            midi = data;
            length = *ticks;
        }
    }

    // Brings the sound in line with the commands given so far; a no-op until
    // the engine is ready, and for good when there is nothing to hear.
    void loadIntoEngine() {
        if (!open || midi.isEmpty() || loaded) return;
        Engine *engine = players.engine();
        if (!engine) return;
        loaded = engine->load(midi, q, [this](quint64 g) { ended(g); });
        if (loaded && playing) loaded->play(start, generation);
    }

    void ended(quint64 g) {
        if (g == generation && playing) emit q->notify(endOfTune);
    }

    void postEnd() {
        QMetaObject::invokeMethod(
            q, [this, g = generation] { ended(g); }, Qt::QueuedConnection);
    }

    int position() const {
        if (!playing) return rest;
        return loaded ? loaded->position(length) : start;
    }
};

Player::Player(QString tune, Players &players, QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>(this, players, std::move(tune))) {
    // Commands given while the engine loads are carried out once it has; the
    // connection goes away with the player or the engine.
    if (Engine *engine = players.engine())
        connect(engine, &Engine::started, this, [this] { d->loadIntoEngine(); });
}

Player::~Player() { close(); }

void Player::open() {
    const Impl::ReportIfFromOutside report(*this, Command::Open);
    if (d->open) {
        // Already open: back to ready, at the beginning, silent.
        stop();
        d->rest = 0;
        d->from.reset();
        return;
    }
    d->readTune();
    d->open = true;
    d->playing = false;
    d->rest = 0;
    d->from.reset();
    ++d->players.m_openCount;
    d->loadIntoEngine();
}

void Player::play() {
    const Impl::ReportIfFromOutside report(*this, Command::Play);
    if (!d->open) return;
    const int here = d->playing ? d->position() : d->rest;
    if (d->playing && !d->from && here < d->length) return; // already under way
    const int start = std::clamp(d->from.value_or(here), 0, d->length);
    d->from.reset();
    d->playing = true;
    d->start = start;
    ++d->generation;
    if (d->length > 0 && start >= d->length) {
        // Playing from the very end ends at once.
        d->postEnd();
        return;
    }
    if (d->loaded) d->loaded->play(start, d->generation);
}

void Player::stop() {
    const Impl::ReportIfFromOutside report(*this, Command::Stop);
    if (!d->open) return;
    if (d->playing) d->rest = d->position();
    d->playing = false;
    ++d->generation;
    if (d->loaded) d->loaded->stop();
}

void Player::close() {
    const Impl::ReportIfFromOutside report(*this, Command::Close);
    if (!d->open) return;
    stop();
    d->loaded.reset();
    d->open = false;
    d->from.reset();
    d->rest = 0;
    --d->players.m_openCount;
}

int Player::position() const { return d->open ? d->position() : 0; }

int Player::length() const { return d->open ? d->length : 0; }

void Player::setFrom(int tick) { d->from = tick; }

bool Player::isOpen() const { return d->open; }

bool Player::isPlaying() const { return d->playing; }

const QString &Player::tune() const { return d->tune; }

void keepLooping(Player &player) {
    QObject::connect(&player, &Player::notify, &player, [&player](int) {
        if (player.position() == player.length()) {
            player.setFrom(0);
            player.play();
        }
    });
}

} // namespace music
