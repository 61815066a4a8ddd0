/*
 * Builds the main game screen's control list once and caches it. makeForm1 starts from
 * fieldScreen, then appends the windowed controls and after them the graphic ones, each group
 * topmost first. The 24 cells, their answer boxes and their markers are placed on a 6 by 4 grid
 * through cellLeft and cellTop, which use rowOf and columnOf from board.h. The hidden source
 * pictures get the numbers that board.h reserves for sprouts, carrots and the blank. form1Layout
 * hands out the same cached object on every call.
 */
#include "ui/layout.h"

#include "ui/board.h"

namespace ui {
namespace {

using assets::CursorId;
using assets::PictureId;

// kPitch is both a cell's side and the step between neighbouring cells. For example, cell 8 is row
// 2, column 2, so its left is 1800 + 1560 = 3360 and its top is 1200 + 1560 = 2760.
constexpr int kPitch = 1560;
constexpr int kBoardLeft = 1800;
constexpr int kBoardTop = 1200;

constexpr tk::FontSpec kHeaderFont{"Courier New", 27.75, true};
constexpr tk::FontSpec kAnswerFont{"Tahoma", 18, true};
constexpr tk::FontSpec kButtonFont{"Courier New", 9.75, true};
constexpr tk::FontSpec kPlayerFont{"Courier New", 11.25, true};
constexpr tk::FontSpec kStatusFont{"Courier New", 12, true};

constexpr std::uint32_t kLightYellow = 0x0080FFFF;

// Cell 12 is column 6, so its left is 1800 + 5 * 1560 = 9600, the same left as header 6 in
// kHeaders.
int cellLeft(int k) { return kBoardLeft + kPitch * (columnOf(k) - 1); }
int cellTop(int k) { return kBoardTop + kPitch * (rowOf(k) - 1); }

ControlRow cell(int k) {
    return {.name = numbered("Image", k), .kind = Kind::Picture, .left = cellLeft(k),
            .top = cellTop(k), .width = kPitch, .height = kPitch, .framed = true,
            .cursor = CursorId::cursorePaletta};
}

ControlRow answerBox(int k) {
    // The box starts 960 in from the cell's left. Its tab index 16 + k runs from 17 to 40, after
    // every tab index used by the buttons, boxes and headers, which top out at 15.
    return {.name = numbered("Text", k), .kind = Kind::AnswerBox, .left = cellLeft(k) + 960,
            .top = cellTop(k), .width = 615, .height = 495, .font = kAnswerFont,
            .back = kPeach, .cursor = CursorId::cursorePenna, .tabIndex = 16 + k};
}

ControlRow marker(int k) {
    // The marker sits in the cell's lower-left corner: 1155 + 375 = 1530, which stays within the
    // 1560 pitch.
    return {.name = numbered("Shape", k), .kind = Kind::Shape, .left = cellLeft(k),
            .top = cellTop(k) + 1155, .width = 375, .height = 375, .fore = tk::kWindowText,
            .back = kRedPlayer};
}

// Headers: column c at label c, row r at label 6 + r; the row tops are not
// evenly spaced, as designed.
struct HeaderPlace {
    int left, top, width, tabIndex;
};
// Entries 1 to 6 line up with the cell columns (their lefts equal cellLeft of row 1). Entries 7 to
// 10 all sit at left 1200, just left of the board.
constexpr HeaderPlace kHeaders[kColumns + kRows] = {
    {1800, 600, 1620, 5},  {3360, 600, 1620, 7},  {4920, 600, 1620, 8},
    {6480, 600, 1620, 9},  {8040, 600, 1620, 10}, {9600, 600, 1620, 11},
    {1200, 1645, 615, 12}, {1200, 3150, 615, 13}, {1200, 4655, 615, 14},
    {1200, 6240, 615, 15},
};

ControlRow header(int number) {
    // number must be 1 to 10, because it indexes kHeaders directly without a check.
    const HeaderPlace &h = kHeaders[number - 1];
    return {.name = numbered("Label", number), .kind = Kind::Label, .left = h.left, .top = h.top,
            .width = h.width, .height = 615, .font = kHeaderFont, .fore = kBrightGreen,
            .tabIndex = h.tabIndex};
}

// Sources the cells take their sprouts and carrots from; never shown.
ControlRow source(int number, std::optional<PictureId> picture) {
    // Every source sits at 0,0 with the same size; the blank source passes std::nullopt and so
    // carries no picture.
    return {.name = numbered("Image", number), .kind = Kind::Picture, .left = 0, .top = 0,
            .width = 1500, .height = 1500, .picture = picture};
}

ScreenLayout makeForm1() {
    ScreenLayout s = fieldScreen(QString::fromLatin1(kGameCaption), 0x00C0C0C0);
    auto &c = s.controls;

    // Windows, topmost first: the status box over both players' boxes, each
    // player's box over the button beside it.
    c.push_back({.name = "Picture40", .kind = Kind::Box, .left = 4320, .top = 7440,
                 .width = 4335, .height = 375, .font = kStatusFont, .fore = kBlue,
                 .back = kLightYellow, .tabIndex = 4});
    c.push_back({.name = "Picture37", .kind = Kind::Box, .left = 2760, .top = 7440,
                 .width = 1575, .height = 375, .font = kPlayerFont, .fore = kWhite,
                 .back = kRedPlayer, .tip = "GIOCATORE 1", .cursor = CursorId::cursoreMano,
                 .tabIndex = 2, .enabled = false});
    c.push_back({.name = "Picture38", .kind = Kind::Box, .left = 8640, .top = 7440,
                 .width = 1575, .height = 375, .font = kPlayerFont, .fore = kWhite,
                 .back = kBluePlayer, .tip = "GIOCATORE 2", .cursor = CursorId::cursoreMano,
                 .tabIndex = 3, .enabled = false});
    c.push_back({.name = "Command2", .kind = Kind::Button, .left = 1800, .top = 7440,
                 .width = 975, .height = 375, .text = "esci", .font = kButtonFont,
                 .back = kOrange, .tip = "TORNA A CASA", .cursor = CursorId::cursoreMano,
                 .tabIndex = 1, .tabStop = false});
    c.push_back({.name = "Command1", .kind = Kind::Button, .left = 10200, .top = 7440,
                 .width = 975, .height = 375, .text = "carote", .font = kButtonFont,
                 .back = kOrange, .tip = "DISPONI LE CAROTE", .cursor = CursorId::cursoreMano,
                 .tabIndex = 0});
    // These are pushed after the buttons and boxes, so they rank below them among the windows.
    for (int k = 1; k <= kCells; ++k)
        c.push_back(answerBox(k));

    // Graphic controls, topmost first.
    c.push_back(picture("Image47", PictureId::carotaPiccola, 11160, 6960, 795, 1395));
    c.push_back(picture("Image46", PictureId::carotaPiccola, 11160, 4440, 795, 1395));
    c.push_back(picture("Image45", PictureId::carotaPiccola, 11160, 1200, 795, 1395));
    c.push_back(picture("Image42", PictureId::camion, 5880, 120, 1335, 765, true));
    c.push_back(picture("Image43", PictureId::lepreFiore, 360, 840, 975, 1740));
    c.push_back(pictureButton("Image41", PictureId::lepreIndietro, 120, 7200, 1395, 1080,
                              "INDIETRO"));
    c.push_back(picture("Image40", PictureId::lepreInPiediDestra, 120, 2880, 1155, 2130));
    c.push_back(picture("Image38", PictureId::uccelloPalo, 120, 5160, 1170, 1710, true));
    c.push_back(picture("Image37", PictureId::uccelloDestra, 1440, 360, 930, 825));
    c.push_back(source(kBlankSource, std::nullopt));
    // Pushed from 24 down to 1, so among markers a higher-numbered one lies above a lower one.
    for (int k = kCells; k >= 1; --k)
        c.push_back(marker(k));
    for (int j = kCarrots; j >= 1; --j)
        c.push_back(source(kCarrotSources + j, PictureId::carotaGrande));
    for (int j = kCarrots; j >= 1; --j)
        c.push_back(source(kSproutSources + j, PictureId::germoglio));
    // Cell 1 is pushed ahead of cells 24 to 2, so it lies above every other cell.
    c.push_back(cell(1));
    for (int k = kCells; k >= 2; --k)
        c.push_back(cell(k));
    for (int number = kColumns + kRows; number >= 1; --number)
        c.push_back(header(number));
    c.push_back(picture("Image39", PictureId::uccelloSinistra, 10680, 360, 930, 825));
    // Image41 is a graphic picture button, and it is listed here so that it also joins the tab
    // order.
    s.addedTabStops = {"Image41"};
    s.spoken = form1Spoken();
    return s;
}

} // namespace

// The function-local static is built on the first call, with initialisation that C++ makes
// thread-safe; every later call returns a reference to that same object.
const ScreenLayout &form1Layout() {
    static const ScreenLayout layout = makeForm1();
    return layout;
}

} // namespace ui
