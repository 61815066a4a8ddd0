#pragma once

#include "game/board.h"

#include <QString>
#include <QStringList>

#include <array>

namespace tk {
class Random;
}

namespace game {

// The tunes of the play screen: one at a time, each silencing the others.
enum class Tune {
    None,
    Wrong,    // a wrong sum
    Right,    // a right sum
    RedTurn,  // the red player's turn, looping
    BlueTurn, // the blue player's turn, looping
};

// What a cell shows. In the game a carrot cell is known by its picture: the
// judgement looks for a sprout, so a cell is judged for exactly as long as it
// shows one, whoever revealed it and however often.
enum class CellShows { Covered, Sprout, Carrot };

// What one step of a match did, for the screen to show.
struct Outcome {
    enum class Event {
        Nothing,     // a key that completed nothing, a judgement of no sprout
        Dealt,       // a new match: the board covered, new addends and carrots
        TurnStarted, // a player's box was pressed
        Revealed,    // a pick found a carrot: its sprout shows, its box opens
        NoCarrot,    // a pick found nothing; the cell looks as covered as ever
        Right,       // the sum of the judged cell is right: carrot and marker
        Wrong,       // its sum is wrong: sprout and answer stay, both locked
    };
    Event event = Event::Nothing;
    Tune tune = Tune::None; // the tune to start, if any
    int player = 0;         // whose turn it is, or was at the judgement
    int cell = 0;           // the cell picked or judged

    // -- A turn's start.
    bool matchOver = false;               // six reveals: the turn's box ends the match
    bool otherBoxOpens = false;           // the other player may take the next turn
    QStringList printedBeforeCellsOpen{}; // in the box of the turn's player
    QStringList printedAfterOtherClears{};
};

// One match of the game, with no widget: the state under the names the game
// has always given it, and one step per event, each telling what happened.
// The state is open, as the game's own variables always were, so that a test
// can set up the board it needs.
class Match {
public:
    int giocatore = 0; // player of the turn: 1 red, 2 blue; 0 before any turn
    int conteggio = 0; // carrot reveals in this match; six end it
    int n = 0;         // cell clicked last; 0 before any

    // The deal's tables, in single precision: the deal draws them in the
    // generator's own precision, and the deal's rules and tests pin them so.
    Table<kColumns> colonne{};   // column addends, 0..10, distinct
    Table<kRows> righe{};        // row addends, 0..10, distinct
    Table<kCarrots> posizioni{}; // carrot j lies in cell posizioni[j]
    Table<kCarrots> posizioniCopia{};
    Table<kCells> somme{};               // expected answer of every cell
    std::array<int, kCells + 1> cifre{}; // characters of that answer

    // -- Each cell, by number.
    std::array<CellShows, kCells + 1> shows{};
    std::array<int, kCells + 1> carrotShown{}; // the carrot j whose pictures the cell takes
    std::array<bool, kCells + 1> answerOpen{}; // its answer box takes keys
    // Picked in this match without a carrot: it looks as covered as ever, but
    // a screen reader says it is empty.
    std::array<bool, kCells + 1> pickedBare{};
    // The colour of the cell's marker, by player. It keeps the last carrot
    // found there, in this match or before; a marker starts out red.
    std::array<int, kCells + 1> markerOf{};

    Match();

    // How many attempts the last deal needed for columns, rows and carrots.
    struct DealAttempts {
        int columns = 0, rows = 0, carrots = 0;
    };
    const DealAttempts &lastDealAttempts() const { return m_attempts; }

    // "carote": every table drawn anew, every cell covered and its box open.
    // The turn and the last cell clicked are left as they were.
    Outcome deal(tk::Random &random);

    // A player's box: the turn starts, or at six reveals the match ends.
    Outcome startTurn(int player);

    // A cell of the board: a reveal if a carrot lies there.
    Outcome pick(int k);

    // A key typed into answer box `box` holding `text`: what reaches the box,
    // and whether the box is emptied first.
    static bool reachesABox(int code);
    bool emptiesBeforeTheKey(int box, const QString &text) const;
    bool emptiesAfterTheKey(int box, const QString &text) const;

    // After a key in any answer box, the cell clicked last is judged with the
    // answer its own box holds, whichever box the key went to; 0 before any
    // cell was clicked.
    int judgedCell() const { return n >= 1 && n <= kCells ? n : 0; }
    Outcome judge(const QString &answer);

    bool isOver() const { return conteggio == kEndOfMatch; }
    bool goesOn() const { return conteggio < kEndOfMatch; }

private:
    DealAttempts m_attempts;
};

} // namespace game
