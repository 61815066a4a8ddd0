#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>

// Layouts are written in twips and colours in 0x00BBGGRR, as the screens were
// designed. This is the only place they turn into pixels and QColors. A
// screen may be zoomed by one factor for both axes (a whiteboard, a netbook);
// every conversion below takes that factor, 1 being the screens as designed.
namespace tk {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr double kPixelsPerPoint = 96.0 / 72.0; // the 96-dpi display the twips assume

constexpr int px(int twips) {
    // Round half away from zero: -720 twips is -48 px, 615 twips is 41 px.
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

// Twips to pixels at a zoom factor, rounded half away from zero.
inline int px(int twips, double zoom) {
    return static_cast<int>(std::lround(twips * zoom / kTwipsPerPixel));
}

// Edges are rounded, not sizes: a control ends exactly where its right-hand
// neighbour begins at every factor, so touching frames never open a gap or
// overlap by a pixel.
inline QRect rectFromTwips(int left, int top, int width, int height, double zoom = 1.0) {
    const int x = px(left, zoom);
    const int y = px(top, zoom);
    return QRect(x, y, px(left + width, zoom) - x, px(top + height, zoom) - y);
}

// A pixel size of the screens as designed (a picture's natural size, a bevel)
// at a zoom factor.
inline int scaled(int pixels, double zoom) { return static_cast<int>(std::lround(pixels * zoom)); }
inline QSize scaled(QSize pixels, double zoom) {
    return QSize(scaled(pixels.width(), zoom), scaled(pixels.height(), zoom));
}

// A one-pixel line of the screens as designed, thickened with the zoom but
// never thinner than one pixel.
inline int lineWidth(double zoom) { return std::max(1, scaled(1, zoom)); }

constexpr QColor bgr(std::uint32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The system's window-text colour of the screens' era: black.
inline constexpr std::uint32_t kWindowText = 0x00000000;
// And its button-text colour: black on every face, whatever the desktop's
// theme makes of its own buttons.
inline constexpr std::uint32_t kButtonText = 0x00000000;

struct FontSpec {
    const char *family;
    double points;
    bool bold;
};

// Fonts are sized in pixels, not points, so that text keeps its place in the
// twip layout whatever DPI the platform reports.
inline QFont font(const FontSpec &face, double zoom = 1.0) {
    QFont f(QString::fromLatin1(face.family));
    f.setPixelSize(
        std::max(1, static_cast<int>(std::lround(face.points * kPixelsPerPoint * zoom))));
    f.setBold(face.bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

} // namespace tk
