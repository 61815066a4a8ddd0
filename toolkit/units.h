#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <cmath>
#include <cstdint>

// Layouts are written in twips and colours in 0x00BBGGRR, as the screens were
// designed. This is the only place they turn into pixels and QColors, so a
// uniform zoom of every screen is a change to kTwipsPerPixel alone.
namespace tk {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr double kPixelsPerPoint = 96.0 / 72.0; // the 96-dpi display the twips assume

constexpr int px(int twips) {
    // Round half away from zero: -720 twips is -48 px, 615 twips is 41 px.
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

constexpr QRect rectFromTwips(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

constexpr QColor bgr(std::uint32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The system's window-text colour of the screens' era: black.
inline constexpr std::uint32_t kWindowText = 0x00000000;

struct FontSpec {
    const char *family;
    double points;
    bool bold;
};

// Fonts are sized in pixels, not points, so that text keeps its place in the
// twip layout whatever DPI the platform reports.
inline QFont font(const FontSpec &face) {
    QFont f(QString::fromLatin1(face.family));
    f.setPixelSize(static_cast<int>(std::lround(face.points * kPixelsPerPoint)));
    f.setBold(face.bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

} // namespace tk
