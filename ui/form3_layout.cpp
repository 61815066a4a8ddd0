#include "ui/layout.h"

namespace ui {
namespace {

using assets::CursorId;
using assets::PictureId;

constexpr tk::FontSpec kButtonFont{"MS Sans Serif", 8.25, true};
constexpr tk::FontSpec kHeadingFont{"Tahoma", 14.25, true};
constexpr tk::FontSpec kLineFont{"Tahoma", 12, true};

// Every instruction line spans the window at the same left edge.
constexpr int kLineLeft = 120;
constexpr int kLineWidth = 11535;

struct Line {
    int top, height;
    const char *text; // UTF-8, blanks exactly as shown
};

// Label1..Label12, top to bottom. The double blanks in lines 2 and 9 and the
// spelling "clic" in line 4 are how the rules have always read. Line 4 once
// said the numbers run "da 0 a 9"; every deal can show 10.
constexpr Line kLines[12] = {
    {840, 375, "I S T R U Z I O N I"},
    {1560, 375, "Numero dei giocatori:  2."},
    {2040, 375, "Per avviare il gioco fare click sul pulsante TANABRILLA."},
    {2520, 615,
     "Per attivare il gioco fare clic su CAROTE: appariranno le coordinate in numeri da 0 a "
     "10 (casuali)."},
    {3240, 375, "Il giocatore n. 1 fa click sulla casella rossa."},
    {3720, 375, "Il giocatore n. 2 fa click sulla casella blu."},
    {4200, 375, "Comincia il giocatore n. 1."},
    {4680, 615,
     "Facendo click su una casella in cui è presente una carota, apparirà una casella in cui "
     "immettere la somma delle coordinate."},
    {5400, 375, "Le carote  sono 6. Quando tutte saranno scoperte, la partita sarà finita."},
    {5880, 255, "Si può riprendere facendo click su CAROTE."},
    {6360, 375, "Le carote scoperte saranno contrassegnate col colore del giocatore."},
    {6840, 375,
     "Vincerà ovviamente la partita chi riuscirà a scoprire il maggior numero di carote."},
};

ControlRow line(int number) {
    const Line &l = kLines[number - 1];
    return {.name = QStringLiteral("Label%1").arg(number),
            .kind = Kind::Label,
            .left = kLineLeft,
            .top = l.top,
            .width = kLineWidth,
            .height = l.height,
            .text = QString::fromUtf8(l.text),
            .font = number == 1 ? kHeadingFont : kLineFont,
            .fore = kPeach,
            .tabIndex = number + 1};
}

ScreenLayout makeForm3() {
    ScreenLayout s =
        fieldScreen(QString::fromLatin1(kGameCaption) + QStringLiteral("    Istruzioni"), kPeach);
    auto &c = s.controls;

    // Windows over everything, then the pictures, which cover the parts of
    // the lines that run under them, then the lines, Label1 lowest.
    c.push_back({.name = "Command2",
                 .kind = Kind::Button,
                 .left = 4680,
                 .top = 7920,
                 .width = 2535,
                 .height = 375,
                 .text = "TANABRILLA",
                 .font = kButtonFont,
                 .back = kPeach,
                 .tip = "VAI AL GIOCO",
                 .cursor = CursorId::cursoreMano,
                 .tabIndex = 0});
    // Holds an embedded tune that nothing ever plays: shown as its document
    // icon, inert.
    c.push_back({.name = "OLE1",
                 .kind = Kind::ObjectBox,
                 .left = 2280,
                 .top = 7920,
                 .width = 615,
                 .height = 375,
                 .picture = PictureId::documentoMusica,
                 .tabIndex = 1});
    c.push_back(picture("Image3", PictureId::lepreFiore, 3480, 6720, 975, 1740));
    c.push_back(picture("Image2", PictureId::carotaPiccola, 7560, 6960, 795, 1395));
    c.push_back(picture("Image1", PictureId::lepreFiore, 3120, 0, 975, 1740));
    c.push_back(picture("Image4", PictureId::lepreInPiediSinistra, 10560, 4920, 1245, 2145));
    c.push_back(picture("Image5", PictureId::lepreInPiediDestra, 360, 120, 915, 1770, true));
    c.push_back(picture("Image37", PictureId::uccelloDestra, 1440, 1200, 930, 825));
    c.push_back(picture("Image39", PictureId::uccelloSinistra, 9480, 1320, 930, 825));
    c.push_back(picture("Image36", PictureId::carotaPiccola, 9840, 3000, 795, 1395));
    c.push_back(picture("Image6", PictureId::carotaPiccolaSpecchio, 1320, 3000, 795, 1395));
    ControlRow home = picture("Image7", PictureId::lepreIndietroGrande, 240, 7200, 1470, 1470);
    home.tip = QStringLiteral("TORNA A CASA");
    home.cursor = CursorId::cursoreMano;
    c.push_back(home);
    c.push_back(picture("Image10", PictureId::lepreFiore, 7560, 0, 975, 1740));
    for (int number = 12; number >= 1; --number)
        c.push_back(line(number));
    s.addedTabStops = {"Image7"};
    s.spoken = form3Spoken();
    return s;
}

} // namespace

const ScreenLayout &form3Layout() {
    static const ScreenLayout layout = makeForm3();
    return layout;
}

} // namespace ui
