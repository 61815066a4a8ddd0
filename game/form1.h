#pragma once

#include "game/board.h"
#include "toolkit/form.h"

#include <array>
#include <functional>
#include <initializer_list>

namespace tk {
class AnswerBox;
class Random;
class Box;
class GridCursor;
class Image;
class Label;
class PushButton;
class Shape;
} // namespace tk

namespace music {
class Player;
class Players;
}
namespace assets {
class Pictures;
}

namespace game {

// The play screen. It owns the whole state of a match for as long as it is
// loaded; creating it runs its load step, and a deal starts each match.
class Form1 : public tk::Form {
public:
    // What the play screen takes from the program that shows it: the
    // program's one generator, as the game draws every deal from a single
    // stream, what its tune players sound through, and where "INDIETRO" and
    // "esci" lead, since the screens they move between are the program's.
    struct Surroundings {
        tk::Random &random;
        music::Players &players;
        std::function<void()> backToTitle;
        std::function<void()> endProgram;
        assets::Pictures &pictures; // what its pictures and cursors are drawn by
    };
    explicit Form1(Surroundings surroundings, QWidget *parent = nullptr);
    ~Form1() override;

    // -- State of the match (single precision, as the game has always kept it).
    float giocatore = 0; // player of the turn: 1 red, 2 blue; 0 before any turn
    float conteggio = 0; // carrot reveals in this match; six end it
    float n = 0;         // cell clicked last

    Table<kColumns> colonne{};     // column addends, 0..10, distinct
    Table<kRows> righe{};          // row addends, 0..10, distinct
    Table<kCarrots> posizioni{};   // carrot j lies in cell posizioni[j]
    Table<kCarrots> posizioniCopia{};
    Table<kCells> somme{};         // expected answer of every cell
    std::array<int, kCells + 1> cifre{}; // characters of that answer

    // -- The cells' controls, by cell number.
    std::array<tk::Image *, kCells + 1> caselle{};
    std::array<tk::Image *, kCells + 1> caselleBis{};
    std::array<tk::AnswerBox *, kCells + 1> risposte{};
    std::array<tk::Shape *, kCells + 1> segni{};
    std::array<tk::Image *, kCells + 1> germogli{};     // sprout source of a carrot cell
    std::array<tk::Image *, kCells + 1> figureCarota{}; // carrot source of a carrot cell

    // -- Named controls the rules speak of.
    tk::PushButton *Command1 = nullptr; // "carote"
    tk::PushButton *Command2 = nullptr; // "esci"
    tk::Box *Picture37 = nullptr;       // red player's box
    tk::Box *Picture38 = nullptr;       // blue player's box
    tk::Box *Picture40 = nullptr;       // status box
    tk::Image *Image41 = nullptr;       // back to the title screen
    std::array<tk::Label *, kColumns + kRows + 1> headers{}; // Label1..Label10

    // -- Tune players: wrong answer, right answer, and the two turn tunes.
    music::Player *MMControl1 = nullptr;
    music::Player *MMControl2 = nullptr;
    music::Player *MMControl3 = nullptr;
    music::Player *MMControl4 = nullptr;

    // Image1..Image44: the cells, the hidden picture sources, the pictures
    // around the board.
    tk::Image *image(int number) const;

    // The keyboard's highlight over the 24 cells.
    tk::GridCursor *board() const { return m_board; }

    // -- Handlers, one per event, in the order the game's rules give their steps.
    void carote(); // deal a new match
    void esci();   // end the program at once
    void indietro();       // back to the title screen
    void redBoxClicked();  // player 1 takes the turn
    void blueBoxClicked(); // player 2 takes the turn
    void cellClicked(int k);   // reveal
    void cellReleased();       // one pick a turn: lock the board
    void answerKeyPressed(int box, int &code);
    void answerKeyReleased(int box);

    // How many attempts the last deal needed for columns, rows and carrots.
    struct DealAttempts {
        int columns = 0, rows = 0, carrots = 0;
    };
    const DealAttempts &lastDealAttempts() const { return m_attempts; }

private:
    void load();
    void closePlayers();
    void switchMusic(std::initializer_list<music::Player *> silenced, music::Player *next);
    void endMatch(tk::Box *first, tk::Box *second);
    void announceTurn();         // to a screen reader: whose turn, or the end
    void turnTaken(bool byKeys); // where a turn started from a player box goes on
    void handToThePlayers();     // the focus to the box of whoever plays next
    void openUnansweredCells();
    void judge(int c);
    void rightAnswer(int c, int carrot);
    void wrongAnswer(int c);
    // Tells a screen reader what cell c shows now, or the whole board.
    void speakCell(int c);
    void speakBoard();

    Surroundings m_surroundings;
    std::array<tk::Image *, kBlankSource + 1> m_images{};
    DealAttempts m_attempts;
    tk::GridCursor *m_board = nullptr;
    // Cells picked in this match without a carrot, for a screen reader: they
    // look as covered as ever.
    std::array<bool, kCells + 1> m_pickedBare{};
};

} // namespace game
