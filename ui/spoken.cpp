/*
 * Holds the Italian words a screen reader speaks on the game's screens. These are names for cells,
 * answer boxes and headers, announcements of turns, reveals, answers and the end of a match, and
 * one table per screen mapping control names to an accessible role and name. setupOf in layout.cpp
 * looks those tables up by control name. A picture or embedded object missing from a table is
 * hidden from the reader. Board geometry comes from rowOf, columnOf, kColumns, kRows and kCells.
 */
#include "ui/spoken.h"

#include "ui/board.h"
#include "ui/names.h"

namespace ui {

namespace {

// The hares are named for what they do, which their pictures do not tell:
// the one on the title and instructions ends the game, the one on the play
// screen goes back to the title, the one on the title to the instructions.
const QString kHareEnds = QStringLiteral("Esci dal gioco");
// Used for Image41 on the play screen.
const QString kHareToTitle = QStringLiteral("Torna al titolo");
// Used for Image9 on the title screen. Both Image7 hares, on the title and instructions screens,
// share kHareEnds.
const QString kHareForward = QStringLiteral("Vai alle istruzioni");

} // namespace

// Combines the cell's number with the row and column that rowOf and columnOf give it.
QString cellName(int k) {
    return QStringLiteral("Casella %1, riga %2, colonna %3")
        .arg(k)
        .arg(rowOf(k))
        .arg(columnOf(k));
}

// Every CellLook value has a case. A value outside the enum gives an empty string.
QString cellLookText(CellLook look) {
    switch (look) {
    case CellLook::Covered:
        return QStringLiteral("coperta");
    case CellLook::Empty:
        return QStringLiteral("vuota");
    case CellLook::Sprout:
        return QStringLiteral("germoglio");
    case CellLook::FoundByPlayer1:
        return QStringLiteral("carota del giocatore 1");
    case CellLook::FoundByPlayer2:
        return QStringLiteral("carota del giocatore 2");
    case CellLook::Wrong:
        return QStringLiteral("sbagliata");
    }
    return {};
}

// Keyed by cell number for the fixed accessible name in form1Spoken. The overload below names a
// box by its two addends instead.
QString answerBoxName(int k) { return QStringLiteral("Somma della casella %1").arg(k); }

QString answerBoxName(int rowAddend, int columnAddend) {
    return QStringLiteral("Somma di %1 e %2").arg(rowAddend).arg(columnAddend);
}

QString boardName() { return QStringLiteral("Campo"); }

QString boardHelp() {
    return QStringLiteral("Le frecce scelgono una casella, Invio o Spazio la scoprono; "
                          "Inizio e Fine vanno ai capi della riga");
}

// Any player other than 1 gets the blue text.
QString markerName(int player) {
    return player == 1 ? QStringLiteral("Segno rosso: carota del giocatore 1")
                       : QStringLiteral("Segno blu: carota del giocatore 2");
}

QString turnText(int player) { return QStringLiteral("Tocca al giocatore %1").arg(player); }

QString revealText(int k, int rowAddend, int columnAddend) {
    return QStringLiteral("Germoglio nella casella %1: %2 più %3")
        .arg(k)
        .arg(rowAddend)
        .arg(columnAddend);
}

QString noCarrotText(int k) { return QStringLiteral("Nessuna carota nella casella %1").arg(k); }

// The sum is computed here, so 7, 5 and player 2 give "Giusto: 7 più 5 fa 12, carota del giocatore
// 2".
QString rightText(int rowAddend, int columnAddend, int player) {
    return QStringLiteral("Giusto: %1 più %2 fa %3, carota del giocatore %4")
        .arg(rowAddend)
        .arg(columnAddend)
        .arg(rowAddend + columnAddend)
        .arg(player);
}

QString wrongText() { return QStringLiteral("Sbagliato"); }

QString matchOverText() { return QStringLiteral("Partita finita: premi carote per continuare"); }

QString musicText(bool on) {
    return on ? QStringLiteral("Musica accesa") : QStringLiteral("Musica spenta");
}

QString titleArrivalText() { return QStringLiteral("Titolo"); }

QString playArrivalText() { return QStringLiteral("Gioco delle carote"); }

// The rules are joined with single spaces after the prefix. An empty list leaves just "Istruzioni.
// " with its trailing space.
QString instructionsArrivalText(const QStringList &rules) {
    return QStringLiteral("Istruzioni. ") + rules.join(QLatin1Char(' '));
}

// Numbers up to kColumns name columns, and larger ones name rows counted again from 1, so kColumns
// + 1 gives "Riga 1". With an empty caption only the place is spoken.
QString headerName(int number, const QString &caption) {
    const QString place = number <= kColumns
                              ? QStringLiteral("Colonna %1").arg(number)
                              : QStringLiteral("Riga %1").arg(number - kColumns);
    return caption.isEmpty() ? place : place + QStringLiteral(": ") + caption;
}

// The table holds four fixed rows, then an Image and a Text row for each cell, then one row per
// column and row header.
std::vector<SpokenRow> form1Spoken() {
    std::vector<SpokenRow> rows = {
        {"Picture37", QAccessible::Button, "Giocatore 1, casella rossa"},
        {"Picture38", QAccessible::Button, "Giocatore 2, casella blu"},
        {"Picture40", QAccessible::StatusBar, "Messaggi"},
        {"Image41", QAccessible::Button, kHareToTitle},
    };
    // Cells are numbered from 1 to kCells, matching the names "Image1" and "Text1" onwards that
    // the layouts give them.
    for (int k = 1; k <= kCells; ++k) {
        rows.push_back({numbered("Image", k), QAccessible::Cell, cellName(k)});
        rows.push_back({numbered("Text", k), QAccessible::NoRole, answerBoxName(k)});
    }
    for (int number = 1; number <= kColumns + kRows; ++number)
        rows.push_back(
            {numbered("Label", number), QAccessible::StaticText, headerName(number, {})});
    return rows;
}

// Label2's empty name still counts as found, so it gets the Button role rather than being hidden.
// The three lettering pictures are listed so that they are not treated as decoration.
std::vector<SpokenRow> form2Spoken() {
    return {
        {"Label1", QAccessible::Button, "Titolo TANABRILLA"},
        {"Label2", QAccessible::Button, ""},
        {"Image9", QAccessible::Button, kHareForward},
        {"Image7", QAccessible::Button, kHareEnds},
        // The lettering, read out as it is written.
        {"Image1", QAccessible::Graphic, "T. ZORBANTI - L. QUILLEMO"},
        {"Image2", QAccessible::Graphic, "TANABRILLA"},
        {"Image3", QAccessible::Graphic, "ADDIZIONI CON SOMMA ENTRO 20"},
    };
}

// The only control named on the instructions screen; its other pictures and the tune icon stay
// hidden.
std::vector<SpokenRow> form3Spoken() { return {{"Image7", QAccessible::Button, kHareEnds}}; }

// Only "OK" is named; the screen's other labels fall back to their defaults.
std::vector<SpokenRow> form4Spoken() { return {{"Label1", QAccessible::Button, ""}}; }

} // namespace ui
