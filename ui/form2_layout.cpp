/*
 * Builds the title screen's layout once and hands every caller the same read-only copy. makeForm2
 * starts from the shared field screen, then appends the rows topmost first: the info button, the
 * dedication, the decorative and clickable pictures, the notice, the title's click area and,
 * lowest of all, the title lettering. Keyboard stops and screen-reader names are attached last.
 * build in layout.cpp later turns these rows into widgets.
 */
#include "ui/layout.h"

namespace ui {
namespace {

using assets::CursorId;
using assets::PictureId;

constexpr tk::FontSpec kButtonFont{"MS Sans Serif", 8.25, true};
constexpr tk::FontSpec kDedicationFont{"Tahoma", 9, true};
constexpr tk::FontSpec kNoticeFont{"Tahoma", 8.25, true};

// Written as 0x00BBGGRR like the shared colours in layout.h; only the notice Label2 uses it.
constexpr std::uint32_t kYellow = 0x0000FFFF;

ScreenLayout makeForm2() {
    // fieldScreen fixes the window size and the ploughed-field background, so this screen chooses
    // only its caption and back colour.
    ScreenLayout s = fieldScreen(QString::fromLatin1(kGameCaption), kPeach);
    auto &c = s.controls;

    // Topmost first. The title's click area Label1 lies over the title
    // picture but under the rabbit and the birds, so clicks on those three
    // never start the game.
    c.push_back({.name = "Command1",
                 .kind = Kind::Button,
                 .left = 5640,
                 .top = 6720,
                 .width = 735,
                 .height = 375,
                 .text = "info",
                 .font = kButtonFont,
                 .back = kOrange,
                 .cursor = CursorId::cursoreMano,
                 .tabIndex = 2});
    c.push_back({.name = "Label3",
                 .kind = Kind::Label,
                 .left = 8760,
                 .top = 1320,
                 .width = 2175,
                 .height = 495,
                 .text = "Ai nostri nipotini ZELMORO E TIRVASO",
                 .font = kDedicationFont,
                 .fore = kBrightGreen,
                 .tabIndex = 4});
    // Without a seventh argument a picture row keeps stretch false and is drawn at its natural
    // size; only the trucks Image12 and Image41 and the title Image2 pass true.
    c.push_back(picture("Image15", PictureId::lepreInPiediDestra, 1080, 4560, 1155, 2130));
    c.push_back(picture("Image14", PictureId::carotaPiccola, 7920, 6120, 795, 1395));
    c.push_back(picture("Image13", PictureId::carotaPiccolaSpecchio, 3360, 6120, 795, 1395));
    c.push_back(picture("Image12", PictureId::camion, 9960, 240, 1335, 765, true));
    c.push_back(picture("Image11", PictureId::lepreFiore, 6840, 1080, 975, 1740));
    c.push_back(picture("Image8", PictureId::lepreFiore, 4200, 1080, 975, 1740));
    c.push_back(picture("Image41", PictureId::camion, 1800, 240, 1335, 765, true));
    c.push_back(picture("Image10", PictureId::lepreFiore, 5520, 3720, 975, 1740));
    // pictureButton adds a tip and the hand cursor. These rows keep tabIndex -1, so the Tab key
    // reaches them only through addedTabStops below.
    c.push_back(
        pictureButton("Image7", PictureId::lepreIndietro, 120, 7200, 1395, 1080, "TORNA A CASA"));
    c.push_back(pictureButton("Image9", PictureId::lepreAvanti, 10320, 7200, 1395, 1080,
                              "VAI ALLE ISTRUZIONI"));
    c.push_back(picture("Image6", PictureId::carotaPiccolaSpecchio, 480, 3360, 795, 1395));
    c.push_back(picture("Image36", PictureId::carotaPiccola, 10560, 3000, 795, 1395));
    c.push_back(picture("Image39", PictureId::uccelloSinistra, 9480, 2400, 930, 825));
    c.push_back(picture("Image37", PictureId::uccelloDestra, 1800, 2400, 930, 825));
    c.push_back(picture("Image5", PictureId::lepreInPiediDestra, 600, 720, 915, 1770, true));
    c.push_back(picture("Image4", PictureId::lepreInPiediSinistra, 9600, 4560, 1245, 2145));
    c.push_back(picture("Image3", PictureId::scrittaSottotitolo, 2760, 5640, 6090, 495));
    c.push_back(picture("Image1", PictureId::scrittaAutori, 3480, 480, 4905, 525));
    // Has tabIndex 3, and form2Spoken gives it the Button role with an empty name.
    c.push_back({.name = "Label2",
                 .kind = Kind::Label,
                 .left = 3480,
                 .top = 7680,
                 .width = 5415,
                 .height = 375,
                 .text = "Fai clic sul titolo per cominciare a giocare!",
                 .font = kNoticeFont,
                 .fore = kYellow,
                 .tabIndex = 3});
    // It has no text, font or colour, so it shows no caption of its own. Only its tip and hand
    // cursor mark the title as the place to click.
    c.push_back({.name = "Label1",
                 .kind = Kind::Label,
                 .left = 1680,
                 .top = 2880,
                 .width = 8655,
                 .height = 1215,
                 .tip = "AVANTI A TUTTA... CAROTA!!!",
                 .cursor = CursorId::cursoreMano,
                 .tabIndex = 1});
    // Being the last row it is stacked lowest, because build raises rows from the end of the list.
    // Label1, listed just before it, therefore lies over it and takes its clicks.
    c.push_back(picture("Image2", PictureId::scrittaTitolo, 1320, 2880, 9075, 1605, true));
    // These come after every designed stop, in this order. Title, forward hare, back hare.
    s.addedTabStops = {"Label1", "Image9", "Image7"};
    s.spoken = form2Spoken();
    return s;
}

} // namespace

// The function-local static is built on the first call and shared by every later one, so the
// returned reference stays valid for the whole run.
const ScreenLayout &form2Layout() {
    static const ScreenLayout layout = makeForm2();
    return layout;
}

} // namespace ui
