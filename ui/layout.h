#pragma once

#include "toolkit/form.h"
#include "toolkit/sign.h"
#include "toolkit/units.h"
#include "ui/assets/catalogue.h"
#include "ui/names.h"
#include "ui/spoken.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace assets {
class Pictures;
}

namespace ui {

enum class Kind {
    Picture,   // graphic: a picture
    Label,     // graphic: text
    Shape,     // graphic: a filled oval
    AnswerBox, // window: one-line entry
    Button,    // window: push button
    Box,       // window: printed text surface
    ObjectBox, // window: an inert embedded-object frame
};

// Graphic controls are drawn on the screen's surface; windows always cover them.
constexpr bool isWindowed(Kind kind) {
    return kind == Kind::AnswerBox || kind == Kind::Button || kind == Kind::Box ||
           kind == Kind::ObjectBox;
}

// One control of a screen as designed: place and size in twips, colours as
// 0x00BBGGRR. Rows of a layout are listed topmost first.
struct ControlRow {
    QString name;
    Kind kind;
    int left, top, width, height;
    std::optional<assets::PictureId> picture = {};
    bool stretch = false;
    bool framed = false;
    QString text = {};
    std::optional<tk::FontSpec> font = {};
    std::optional<std::uint32_t> fore = {};
    std::optional<std::uint32_t> back = {};
    QString tip = {};
    std::optional<assets::CursorId> cursor = {};
    int tabIndex = -1; // -1: not in the tab order
    bool tabStop = true;
    bool visible = true;
    bool enabled = true;
};

struct ScreenLayout {
    QString caption;
    int width, height; // client area, twips
    std::uint32_t back;
    std::optional<assets::PictureId> backPicture;
    std::vector<ControlRow> controls; // topmost first
    // Controls the design left to the mouse alone; the Tab key reaches them
    // after every designed stop, in this order.
    std::vector<QString> addedTabStops = {};
    // Roles and names for a screen reader. A picture or an embedded object
    // without a row here is hidden from it.
    std::vector<SpokenRow> spoken = {};
};

// Colours the screens share, 0x00BBGGRR.
inline constexpr std::uint32_t kRed = 0x000000FF;
inline constexpr std::uint32_t kBlue = 0x00FF0000;
// Each player's colour: their box, and the marker on every carrot they find.
inline constexpr std::uint32_t kRedPlayer = kRed;
inline constexpr std::uint32_t kBluePlayer = kBlue;
inline constexpr std::uint32_t kWhite = 0x00FFFFFF;
inline constexpr std::uint32_t kOrange = 0x000080FF;

// What the M key did, shown a moment in a screen's corner: lettered like the
// screens' own orange buttons, a little larger, to be read from the back of
// a classroom.
inline constexpr tk::SignLook kSignLook{{"Tahoma", 12, true}, tk::kWindowText, kOrange};
inline constexpr std::uint32_t kPeach = 0x00C0E0FF;
inline constexpr std::uint32_t kBrightGreen = 0x0000FF00;

// The caption of the three large screens.
inline constexpr char kGameCaption[] =
    "T. Zorbanti - L. Quillemo    TANABRILLA   Addizioni con somma entro 20";

// One of the three large screens: 792 x 566 pixels over the ploughed field.
ScreenLayout fieldScreen(QString caption, std::uint32_t back);

// A picture row; unstretched pictures are drawn at their natural size.
ControlRow picture(const char *name, assets::PictureId id, int left, int top, int width, int height,
                   bool stretch = false);
// A picture that acts as a button: it names its action and shows the hand.
ControlRow pictureButton(const char *name, assets::PictureId id, int left, int top, int width,
                         int height, const char *tip);

// Creates every control of the layout on the form, stacks them, orders the
// Tab key through them, names them for a screen reader and puts the focus on
// the first control that takes it. The pictures and cursors come from
// `pictures`, which outlives the form.
void build(tk::Form &form, const ScreenLayout &layout, assets::Pictures &pictures);

// Every picture a screen shows, at the size it shows it when zoomed by
// `zoom`, in the order they are painted: the background, then the controls
// from the bottom up.
std::vector<assets::ShownPicture> picturesShown(const ScreenLayout &layout, double zoom);

const ScreenLayout &form1Layout(); // play screen
const ScreenLayout &form2Layout(); // title screen
const ScreenLayout &form3Layout(); // instructions
const ScreenLayout &form4Layout(); // info screen

} // namespace ui
