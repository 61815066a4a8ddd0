#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>

#include <vector>

// Every text a screen reader speaks for the screens, in one place.
namespace ui {

// What a cell of the board shows, as a screen reader tells it.
enum class CellLook { Covered, Empty, Sprout, FoundByPlayer1, FoundByPlayer2, Wrong };

QString cellName(int k);             // "Casella 7, riga 2, colonna 1"
QString cellLookText(CellLook look); // "coperta", "vuota", "germoglio", ...
QString answerBoxName(int k);        // "Somma della casella 7", before a deal
// Once dealt, the addends of its row and column: "Somma di 3 e 7".
QString answerBoxName(int rowAddend, int columnAddend);
QString boardName(); // the board while no cell is highlighted
QString boardHelp(); // how the keys reach a cell
// A marker shown on a carrot found: "Segno rosso: carota del giocatore 1".
QString markerName(int player);

// What is announced as a match goes on.
QString turnText(int player);                                  // "Tocca al giocatore 1"
QString revealText(int k, int rowAddend, int columnAddend);    // "Germoglio nella casella 8: 3 più 7"
QString noCarrotText(int k);                                   // "Nessuna carota nella casella 8"
QString rightText(int rowAddend, int columnAddend, int player); // "Giusto: 3 più 7 fa 10, carota..."
QString wrongText();                                           // "Sbagliato"
QString matchOverText();
QString musicText(bool on); // "Musica accesa", "Musica spenta"
// Said as a screen comes to the front in the game's window.
QString titleArrivalText(); // "Titolo"
QString playArrivalText();  // "Gioco delle carote"
// The instructions' heading and their rules, one after the other.
QString instructionsArrivalText(const QStringList &rules);
// Header Label1..Label10 with the number it shows: "Colonna 3: 8", "Riga 2: 5";
// without a number yet, "Colonna 3".
QString headerName(int number, const QString &caption);

// A control's role and name for a screen reader. Role NoRole keeps what Qt
// gives the control; an empty name keeps its caption or text.
struct SpokenRow {
    QString control;
    QAccessible::Role role;
    QString name;
};

std::vector<SpokenRow> form1Spoken(); // play screen
std::vector<SpokenRow> form2Spoken(); // title screen
std::vector<SpokenRow> form3Spoken(); // instructions
std::vector<SpokenRow> form4Spoken(); // info screen

} // namespace ui
