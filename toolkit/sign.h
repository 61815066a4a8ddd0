#pragma once

#include "toolkit/units.h"

#include <QString>

#include <cstdint>

namespace tk {

class Form;

// How a sign looks: the screen's own lettering and colours (0x00BBGGRR).
struct SignLook {
    FontSpec font;
    std::uint32_t fore;
    std::uint32_t back;
};

// A word or two in a corner of a screen, over whatever is there, that fades
// by itself: what a key did where no control shows it. It moves nothing,
// takes no click and is not read out (say it with announce()). A new sign on
// the same screen takes the place of the one still showing.
void showSign(Form &screen, const QString &text, const SignLook &look,
              Qt::Corner corner = Qt::TopLeftCorner);

// The sign a screen shows now, or nothing: for tests.
QString signShown(const Form &screen);

} // namespace tk
