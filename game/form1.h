#pragma once

#include "game/match.h"
#include "toolkit/form.h"

#include <array>
#include <functional>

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

// The play screen. It owns one match for as long as it is loaded and shows
// what each of its steps did; creating it runs its load step, and a deal
// starts each match.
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

    // The match it shows; the screen keeps no rule of its own.
    Match &match() { return m_match; }
    const Match &match() const { return m_match; }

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

private:
    void load();
    void closePlayers();
    // Turns what a step of the match did into pictures, markers, tunes and
    // speech: the one place the screen follows the match.
    void showOutcome(const Outcome &outcome);
    void showDeal();
    void showTurn(const Outcome &turn);
    void showReveal(int k);
    void showJudgement(const Outcome &judgement);
    void playTune(Tune tune);
    tk::Box *boxOf(int player) const;
    void endMatch(tk::Box *first, tk::Box *second);
    void turnTaken(bool byKeys); // where a turn started from a player box goes on
    void handToThePlayers();     // the focus to the box of whoever plays next
    void openUnansweredCells();
    // Tells a screen reader what cell c shows now, or the whole board.
    void speakCell(int c);
    void speakBoard();

    Surroundings m_surroundings;
    std::array<tk::Image *, kBlankSource + 1> m_images{};
    Match m_match;
    tk::GridCursor *m_board = nullptr;
};

} // namespace game
