/*
 * Builds the small info screen: a blackboard background with white labels for a heading, a
 * request, two contact lines, a web line and an "OK" exit. The web and contact lines come from
 * infoTexts(builtDistributor()). Rows are listed topmost first, and form4Layout builds them once
 * into a static shared by every caller.
 */
#include "ui/distributor.h"
#include "ui/layout.h"

namespace ui {
namespace {

using assets::CursorId;
using assets::PictureId;

constexpr tk::FontSpec kOkFont{"Tahoma", 20.25, true};
constexpr tk::FontSpec kWebFont{"Tahoma", 12, true};
constexpr tk::FontSpec kHeadingFont{"Tahoma", 14.25, true};
constexpr tk::FontSpec kAddressFont{"Tahoma", 8.25, true};
// Same face and size as kAddressFont and differs only in its last field, so the request line sets
// differently from the contact lines below it.
constexpr tk::FontSpec kRequestFont{"Tahoma", 8.25, false};

// Chalk on the blackboard.
constexpr std::uint32_t kChalk = 0x00FFFFFF;

ScreenLayout makeForm4() {
    // Unlike the three large screens it does not use fieldScreen. It sets its own 4830 x 3600 twip
    // client area, a grey back colour and the blackboard picture.
    ScreenLayout s{
        .caption = QStringLiteral("Zorbanti -Quillemo     TANABRILLA"),
        .width = 4830,
        .height = 3600,
        .back = 0x00E0E0E0,
        .backPicture = PictureId::lavagna,
        .controls = {},
    };
    auto &c = s.controls;
    // Read once, when the static layout is first built, so later changes to the distributor's
    // texts do not reach this screen.
    const InfoTexts texts = infoTexts(builtDistributor());

    // Topmost first.
    c.push_back({.name = "Label6",
                 .kind = Kind::Label,
                 .left = 240,
                 .top = 1560,
                 .width = 4455,
                 .height = 495,
                 .text = "In caso di riscontro di errori, preghiamo cortesemente di contattarci:",
                 .font = kRequestFont,
                 .fore = kChalk,
                 .tabIndex = 5});
    // Listed above Label4 but placed lower (top 2520 against 2160). The Tab order follows
    // tabIndex, not list order.
    c.push_back({.name = "Label5",
                 .kind = Kind::Label,
                 .left = 120,
                 .top = 2520,
                 .width = 4575,
                 .height = 255,
                 .text = texts.contact2,
                 .font = kAddressFont,
                 .fore = kChalk,
                 .tabIndex = 4});
    c.push_back({.name = "Label4",
                 .kind = Kind::Label,
                 .left = 120,
                 .top = 2160,
                 .width = 4575,
                 .height = 255,
                 .text = texts.contact1,
                 .font = kAddressFont,
                 .fore = kChalk,
                 .tabIndex = 3});
    c.push_back({.name = "Label3",
                 .kind = Kind::Label,
                 .left = 120,
                 .top = 600,
                 .width = 4575,
                 .height = 855,
                 .text = "I nostri programmi per la scuola primaria",
                 .font = kHeadingFont,
                 .fore = kChalk,
                 .tabIndex = 2});
    // Wider than the window and starting left of it: its text is centred on
    // the label, not on the window.
    c.push_back({.name = "Label2",
                 .kind = Kind::Label,
                 .left = -720,
                 .top = 120,
                 .width = 6495,
                 .height = 495,
                 .text = texts.web,
                 .font = kWebFont,
                 .fore = kChalk,
                 .tabIndex = 1});
    // Centred under the text: 2040 + 735 / 2 = 2407.5, close to the window's middle at 4830 / 2 =
    // 2415.
    c.push_back({.name = "Label1",
                 .kind = Kind::Label,
                 .left = 2040,
                 .top = 2880,
                 .width = 735,
                 .height = 495,
                 .text = "OK",
                 .font = kOkFont,
                 .fore = kChalk,
                 .cursor = CursorId::cursoreMano,
                 .tabIndex = 0});
    // Tab and a screen reader's focus reach "OK", the only way out.
    s.addedTabStops = {"Label1"};
    // form4Spoken gives Label1 the Button role with an empty name.
    s.spoken = form4Spoken();
    return s;
}

} // namespace

// Built on first use and kept for the whole run, like the other layouts.
const ScreenLayout &form4Layout() {
    static const ScreenLayout layout = makeForm4();
    return layout;
}

} // namespace ui
