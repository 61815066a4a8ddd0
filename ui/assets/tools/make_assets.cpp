// Regenerates the assets that are not drawn by hand:
//   raster/sfondoCampo.jpg      the ploughed field, a painted "photograph"
//   svg/scrittaTitolo.svg       the rainbow lettering, as outlines, so that
//   svg/scrittaSottotitolo.svg  it looks the same on machines without the
//   svg/scrittaAutori.svg       font
// Usage: QT_QPA_PLATFORM=offscreen tanabrilla_make_assets <ui/assets folder>
// The output depends only on this file and the bundled Tahoma Bold: the
// random numbers come from a fixed-seed std::mt19937, whose sequence the
// C++ standard fixes.
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

namespace {

// ---------------------------------------------------------------- randomness

class Dice {
public:
    explicit Dice(unsigned seed) : m_engine(seed) {}
    // Uniform in [lo, hi); built from the raw engine output because the
    // standard distributions may differ between library implementations.
    double operator()(double lo = 0.0, double hi = 1.0) {
        return lo + (hi - lo) * (double(m_engine()) / 4294967296.0);
    }

private:
    std::mt19937 m_engine;
};

// Smooth value noise, so that colour drifts like soil does rather than
// speckling pixel by pixel.
class Noise {
public:
    Noise(unsigned seed, int cells) : m_cells(cells), m_values(size_t(cells * cells)) {
        Dice dice(seed);
        for (double &v : m_values)
            v = dice();
    }
    double operator()(double x, double y) const {   // x, y in [0, 1]
        const double fx = x * (m_cells - 1), fy = y * (m_cells - 1);
        const int ix = std::clamp(int(fx), 0, m_cells - 2), iy = std::clamp(int(fy), 0, m_cells - 2);
        const double tx = smooth(fx - ix), ty = smooth(fy - iy);
        const double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
        return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
    }

private:
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    double at(int x, int y) const { return m_values[size_t(y * m_cells + x)]; }
    int m_cells;
    std::vector<double> m_values;
};

QColor mix(const QColor &a, const QColor &b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// ------------------------------------------------------------------- field

// Logical size of the field picture and the scale it is painted at, so that
// it stays sharp on high-density screens.
constexpr int kFieldW = 800, kFieldH = 600, kFieldScale = 2;
// The board of cells, where the picture must stay quiet behind the sprouts.
const QRectF kBoard(120, 80, 624, 416);
// Where the ploughed soil begins below the stubble.
constexpr double kSoilTop = 44;

// Rows of furrows crowd together towards the horizon and spread out towards
// the viewer; t in [0, 1] runs from the far edge of the soil to the bottom.
double furrowY(double t) { return kSoilTop + (kFieldH - kSoilTop) * std::pow(t, 1.55); }

void paintSky(QPainter &p) {
    QLinearGradient sky(0, 0, 0, 34);
    sky.setColorAt(0, QColor(150, 196, 232));
    sky.setColorAt(1, QColor(222, 232, 228));
    p.fillRect(QRectF(0, 0, kFieldW, 36), sky);
}

void paintTrees(QPainter &p, Dice &dice) {
    // Far row first, paler with the haze, then the nearer and darker one.
    for (int layer = 0; layer < 2; ++layer) {
        const double baseY = layer == 0 ? 26 : 30;
        double x = -10;
        while (x < kFieldW + 10) {
            const bool poplar = dice() < 0.22;
            const double w = poplar ? dice(7, 11) : dice(14, 30);
            const double h = poplar ? dice(22, 30) : dice(12, 22) - layer * 2;
            const QColor leaf = layer == 0 ? QColor::fromHsvF(float(dice(0.22, 0.27)), float(dice(0.30, 0.42)), float(dice(0.52, 0.62)))
                                           : QColor::fromHsvF(float(dice(0.22, 0.30)), float(dice(0.45, 0.62)), float(dice(0.30, 0.44)));
            const QRectF crown(x, baseY - h, w, h);
            // Trunk peeping out under broad crowns.
            if (!poplar && layer == 1) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(70, 52, 38));
                p.drawRect(QRectF(x + w / 2 - 1, baseY - 4, 2, 5));
            }
            QRadialGradient shade(crown.center() + QPointF(-w * 0.2, -h * 0.25), std::max(w, h) * 0.75);
            shade.setColorAt(0, leaf.lighter(128));
            shade.setColorAt(1, leaf.darker(125));
            p.setPen(Qt::NoPen);
            p.setBrush(shade);
            if (poplar) {
                p.drawEllipse(crown);
            } else {
                // A crown is a few overlapping puffs.
                const int puffs = 3 + int(dice(0, 3));
                for (int i = 0; i < puffs; ++i) {
                    const double pw = w * dice(0.45, 0.7), ph = h * dice(0.5, 0.75);
                    const double px = x + dice(0, w - pw), py = baseY - h + dice(0, h - ph) * 0.8;
                    p.drawEllipse(QRectF(px, py, pw, ph));
                }
            }
            x += w * dice(0.45, 0.9);
        }
    }
}

void paintStubble(QPainter &p, Dice &dice) {
    QLinearGradient ground(0, 26, 0, kSoilTop);
    ground.setColorAt(0, QColor(196, 170, 104));
    ground.setColorAt(1, QColor(178, 146, 84));
    p.fillRect(QRectF(0, 27, kFieldW, kSoilTop - 27 + 2), ground);
    // Short straw stalks, lit on top: longer and wider apart nearer the soil.
    for (int i = 0; i < 5200; ++i) {
        const double y = dice(28, kSoilTop + 1);
        const double depth = (y - 28) / (kSoilTop - 28);
        const double x = dice(-2, kFieldW + 2);
        const double len = 0.8 + depth * 2.2;
        const QColor straw = dice() < 0.5 ? QColor(232, 210, 146) : QColor(150, 118, 62);
        p.setPen(QPen(straw, 0.35 + depth * 0.3));
        p.drawLine(QPointF(x, y), QPointF(x + dice(-0.4, 0.4), y - len));
    }
    // The tractor's edge, where stubble meets turned soil.
    p.setPen(QPen(QColor(110, 78, 50, 150), 1.2));
    p.drawLine(QPointF(0, kSoilTop - 0.5), QPointF(kFieldW, kSoilTop - 0.5));
}

void paintSoil(QPainter &p, Dice &dice, const Noise &noise) {
    // Base colour: hazier and lighter far away, richer brown close by,
    // drifting in large patches like damp and dry ground.
    QImage base(kFieldW * kFieldScale, (kFieldH - int(kSoilTop)) * kFieldScale, QImage::Format_RGB32);
    const QColor far(134, 104, 80), nearC(104, 70, 44), damp(84, 56, 36);
    for (int y = 0; y < base.height(); ++y) {
        const double fy = double(y) / base.height();
        const QColor depth = mix(far, nearC, std::pow(fy, 0.7));
        auto *line = reinterpret_cast<QRgb *>(base.scanLine(y));
        for (int x = 0; x < base.width(); ++x) {
            const double n = noise(double(x) / base.width(), fy);
            line[x] = mix(depth, damp, (n - 0.35) * 0.9).rgb();
        }
    }
    p.drawImage(QRectF(0, kSoilTop, kFieldW, kFieldH - kSoilTop), base);

    // Furrows: each one a lit ridge and a shadowed trough, gently wavy.
    const int rows = 58;
    for (int i = 0; i < rows; ++i) {
        const double t0 = double(i) / rows, t1 = double(i + 1) / rows;
        const double y0 = furrowY(t0), y1 = furrowY(t1);
        const double gap = y1 - y0;
        const double phase = dice(0, 6.28), wave = gap * 0.12;
        QPainterPath ridge, trough;
        for (int x = -4; x <= kFieldW + 4; x += 4) {
            const double dy = std::sin(x * 0.011 + phase) * wave + std::sin(x * 0.047 + phase * 2) * wave * 0.4;
            const QPointF a(x, y0 + gap * 0.28 + dy), b(x, y0 + gap * 0.78 + dy);
            if (x == -4) {
                ridge.moveTo(a);
                trough.moveTo(b);
            } else {
                ridge.lineTo(a);
                trough.lineTo(b);
            }
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(176, 140, 108, 90), std::max(0.6, gap * 0.28), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(ridge);
        p.setPen(QPen(QColor(54, 34, 20, 110), std::max(0.5, gap * 0.22), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(trough);
    }

    // Clods: small lumps with a lit top and a dark underside, scaled with
    // distance so the ground recedes.
    for (int i = 0; i < 26000; ++i) {
        const double t = dice();
        const double y = furrowY(t);
        const double x = dice(-3, kFieldW + 3);
        const double scale = 0.35 + 2.6 * std::pow(t, 1.3);
        const double w = scale * dice(0.6, 1.6), h = w * dice(0.45, 0.75);
        const bool lit = dice() < 0.55;
        const QColor c = lit ? QColor(168, 132, 98, int(dice(40, 110))) : QColor(48, 30, 18, int(dice(40, 120)));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(x, y + (lit ? -h * 0.3 : h * 0.3)), w, h);
    }
    // A few pale stones and bits of old straw, most of them away from the board.
    for (int i = 0; i < 420; ++i) {
        const double t = dice();
        const QPointF at(dice(0, kFieldW), furrowY(t));
        if (kBoard.adjusted(-6, -6, 6, 6).contains(at) && dice() < 0.8)
            continue;
        const double s = 0.5 + 1.8 * t;
        if (dice() < 0.6) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(196, 178, 152, 170));
            p.drawEllipse(at, s * dice(0.6, 1.2), s * dice(0.4, 0.8));
        } else {
            p.setPen(QPen(QColor(214, 186, 120, 150), 0.3 + 0.3 * t));
            const double a = dice(0, 3.14);
            p.drawLine(at, at + QPointF(std::cos(a), std::sin(a) * 0.5) * s * 3);
        }
    }
}

// How much of the soil's texture is smoothed away at a point: half of it
// behind the board, fading out over 40 pixels around it.
double calmness(double x, double y) {
    const double dx = std::max({kBoard.left() - x, x - kBoard.right(), 0.0});
    const double dy = std::max({kBoard.top() - y, y - kBoard.bottom(), 0.0});
    const double d = std::hypot(dx, dy);
    const double t = std::clamp(1.0 - d / 40.0, 0.0, 1.0);
    return 0.5 * t * t * (3 - 2 * t);
}

QImage blurred(const QImage &image, int factor) {
    return image.scaled(image.size() / factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

QImage makeField() {
    QImage image(kFieldW * kFieldScale, kFieldH * kFieldScale, QImage::Format_RGB32);
    image.fill(QColor(120, 90, 60));
    Dice dice(20240611);
    const Noise noise(7, 9);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(kFieldScale, kFieldScale);
        paintSky(p);
        paintStubble(p, dice);
        paintTrees(p, dice);
        paintSoil(p, dice, noise);
        // Photographs darken towards their corners.
        QRadialGradient vignette(QPointF(kFieldW * 0.47, kFieldH * 0.45), kFieldW * 0.72);
        vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
        vignette.setColorAt(1.0, QColor(20, 10, 0, 80));
        p.fillRect(QRectF(0, kSoilTop, kFieldW, kFieldH), vignette);
    }
    const QImage soft = blurred(image, 4);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const auto *softLine = reinterpret_cast<const QRgb *>(soft.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double m = calmness(double(x) / kFieldScale, double(y) / kFieldScale);
            if (m <= 0)
                continue;
            const QColor a = QColor::fromRgb(line[x]), b = QColor::fromRgb(softLine[x]);
            line[x] = mix(a, b, m).rgb();
        }
    }
    return image;
}

// --------------------------------------------------------------- lettering

const QColor kRainbow[] = {
    QColor(0xe8, 0x3a, 0x2c), QColor(0xf5, 0x8a, 0x1a), QColor(0xf6, 0xd0, 0x1e), QColor(0x46, 0xb5, 0x3c),
    QColor(0x23, 0x8c, 0xe0), QColor(0x55, 0x4f, 0xd0), QColor(0xb2, 0x4c, 0xc6),
};
constexpr int kRainbowSize = int(std::size(kRainbow));

// The files keep two decimals: a hundredth of a pixel is finer than any
// screen shows, and the files stay small.
double snap(double v) { return std::round(v * 100) / 100; }

QString num(double v) { return QString::number(snap(v), 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

// The path as the file will hold it, so that outlines cut around it follow
// the very edges a renderer reads back.
QPainterPath snapped(const QPainterPath &path) {
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);   // as the files fill it: nonzero
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF at(snap(e.x), snap(e.y));
        switch (e.type) {
        case QPainterPath::MoveToElement: out.moveTo(at); break;
        case QPainterPath::LineToElement: out.lineTo(at); break;
        case QPainterPath::CurveToElement: {
            const auto c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            out.cubicTo(at, QPointF(snap(c2.x), snap(c2.y)), QPointF(snap(end.x), snap(end.y)));
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement: break;
        }
    }
    return out;
}

// The band a round-joined pen of `width` would paint along the path's edges,
// as a shape to fill. Stroking a wide pen is the costliest part of drawing
// a lettering, so it is done here once rather than by every program start.
QPainterPath strokeBand(const QPainterPath &path, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::FlatCap);   // the edges are closed: no ends to cap
    return stroker.createStroke(path);
}

// The shape without overlaps, so that the file holds each edge once: a
// pen's band overlaps itself at every join. (The rasteriser shades edge
// pixels where overlapping outlines cross a little darker than those of one
// clean outline, so a few edge pixels come out lighter than the pen drew
// them; no eye tells at the picture's size.)
QPainterPath merged(const QPainterPath &shape) { return shape.simplified(); }

// The letter grown by `width` / 2 on every side, as a round-joined pen of
// that width would draw around it.
QPainterPath grown(const QPainterPath &letter, double width) { return merged(strokeBand(letter, width).united(letter)); }

// Shapes the clipper made may come with their holes meant for the even-odd
// rule; the files fill nonzero unless told.
QString fillRule(const QPainterPath &path) {
    return path.fillRule() == Qt::OddEvenFill ? QStringLiteral(" fill-rule=\"evenodd\"") : QString();
}

QString svgPath(const QPainterPath &path) {
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement: d += QStringLiteral("M%1 %2").arg(num(e.x), num(e.y)); break;
        case QPainterPath::LineToElement: d += QStringLiteral("L%1 %2").arg(num(e.x), num(e.y)); break;
        case QPainterPath::CurveToElement: {
            const auto c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            d += QStringLiteral("C%1 %2 %3 %4 %5 %6").arg(num(e.x), num(e.y), num(c2.x), num(c2.y), num(end.x), num(end.y));
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement: break;
        }
    }
    return d;
}

struct Lettering {
    QString text;
    QSize size;
    double arch;        // rise of the middle of the line, in em
    bool shadow;        // a flattened grey shadow on the ground below
    double outline;     // width of the dark outline in output pixels
    // Limits of the letters' height to width stretch: the title is shown
    // stretched taller than it is drawn, so it is drawn squat.
    double minStretch, maxStretch;
};

struct Glyph {
    QPainterPath path;
    int colour;
};

QString makeLettering(const Lettering &lettering, const QFont &font) {
    const QFontMetricsF metrics(font);
    const double em = font.pixelSize();
    const double tracking = em * 0.05;
    double width = -tracking;
    for (QChar c : lettering.text)
        width += metrics.horizontalAdvance(c) + tracking;

    // Lay the letters out on the arch in font units.
    std::vector<Glyph> glyphs;
    std::vector<Glyph> shadows;
    double x = 0;
    int colour = 0;
    for (QChar c : lettering.text) {
        const double advance = metrics.horizontalAdvance(c);
        if (!c.isSpace()) {
            QPainterPath letter;
            letter.addText(QPointF(-advance / 2, 0), font, QString(c));
            const double mid = (x + advance / 2) / width;   // 0..1 along the line
            const double rise = lettering.arch * em * std::sin(std::numbers::pi * mid);
            const double slope = lettering.arch * em * std::numbers::pi / width * std::cos(std::numbers::pi * mid);
            QTransform place;
            place.translate(x + advance / 2, -rise);
            place.rotateRadians(-std::atan(slope));
            glyphs.push_back({place.map(letter), colour});
            if (lettering.shadow) {
                QTransform flat;
                flat.translate(x + advance / 2, em * 0.42);
                flat.shear(-0.7, 0);
                flat.scale(1.0, 0.3);
                shadows.push_back({flat.map(letter), colour});
            }
            colour = (colour + 1) % kRainbowSize;
        }
        x += advance + tracking;
    }

    // Fit everything into the picture, leaving room for the outline.
    QRectF bounds;
    for (const Glyph &g : glyphs)
        bounds |= g.path.boundingRect();
    for (const Glyph &g : shadows)
        bounds |= g.path.boundingRect();
    const double margin = lettering.outline * 1.05 + 0.5;   // room for the halo
    double sx = (lettering.size.width() - 2 * margin) / bounds.width();
    const double sy = std::min((lettering.size.height() - 2 * margin) / bounds.height(), sx * lettering.maxStretch);
    sx = std::min(sx, sy / lettering.minStretch);
    QTransform fit;
    fit.translate(lettering.size.width() / 2.0, lettering.size.height() / 2.0);
    fit.scale(sx, sy);
    fit.translate(-bounds.center().x(), -bounds.center().y());

    QString svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- Generated by ui/assets/tools/make_assets.cpp from Tahoma Bold (Wine); edit the tool, not this file. -->\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" width=\"" << lettering.size.width()
        << "\" height=\"" << lettering.size.height() << "\" viewBox=\"0 0 " << lettering.size.width() << ' ' << lettering.size.height() << "\">\n"
        << "  <title>" << lettering.text << "</title>\n  <defs>\n";
    for (int i = 0; i < kRainbowSize; ++i) {
        // Lit from above: each letter pales towards its top.
        out << "    <linearGradient id=\"c" << i << "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
            << "<stop offset=\"0\" stop-color=\"" << kRainbow[i].lighter(135).name() << "\"/>"
            << "<stop offset=\"0.55\" stop-color=\"" << kRainbow[i].name() << "\"/>"
            << "<stop offset=\"1\" stop-color=\"" << kRainbow[i].darker(118).name() << "\"/></linearGradient>\n";
    }
    out << "  </defs>\n";
    // Every edge is a filled band cut beforehand (see strokeBand), drawn
    // right after its letter as a pen would be, so that letters and bands
    // overlap and blend as the pens did.
    const auto shape = [&](const QPainterPath &path) { return snapped(fit.map(path)); };
    const auto element = [](const QPainterPath &path, const QString &paint = {}) {
        return QStringLiteral("    <path%1%2 d=\"%3\"/>\n").arg(paint, fillRule(path), svgPath(path));
    };
    if (!shadows.empty()) {
        out << "  <g fill=\"#6c6c74\" fill-opacity=\"0.8\">\n";
        for (const Glyph &g : shadows) {
            const QPainterPath letter = shape(g.path);
            out << element(letter) << element(merged(strokeBand(letter, lettering.outline * 0.5)));
        }
        out << "  </g>\n";
    }
    // A pale halo first, so the lettering stands out on the dark field; then
    // the outline, then the colour, so that the dark edge fattens the
    // letters outwards instead of eating into them. Outline and colour cover
    // the letters and their edges, so the halo and the outline need only
    // their outer edge: each is the letter grown.
    out << "  <g fill=\"#fff8e8\" fill-opacity=\"0.9\">\n";
    for (const Glyph &g : glyphs)
        out << element(grown(shape(g.path), lettering.outline * 2.1));
    out << "  </g>\n  <g fill=\"#2a2140\">\n";
    for (const Glyph &g : glyphs)
        out << element(grown(shape(g.path), lettering.outline));
    out << "  </g>\n  <g>\n";
    for (const Glyph &g : glyphs) {
        const QPainterPath letter = shape(g.path);
        out << element(letter, QStringLiteral(" fill=\"url(#c%1)\"").arg(g.colour))
            << element(merged(strokeBand(letter, lettering.outline * 0.3)), QStringLiteral(" fill=\"%1\"").arg(kRainbow[g.colour].name()));
    }
    out << "  </g>\n</svg>\n";
    return svg;
}

bool writeText(const QString &path, const QString &text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text.toUtf8());
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <ui/assets folder>\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // The lettering is cut from Wine's Tahoma Bold (Debian's fonts-wine). The
    // program itself does not carry that file, so it is read where the
    // package puts it.
    const QString boldFont = QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf");
    const int fontId = QFontDatabase::addApplicationFont(boldFont);
    if (fontId < 0) {
        std::fprintf(stderr, "cannot load %s (install fonts-wine)\n", qPrintable(boldFont));
        return 1;
    }
    QFont font(QFontDatabase::applicationFontFamilies(fontId).value(0));
    font.setBold(true);
    font.setPixelSize(100);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);

    const Lettering letterings[] = {
        {QStringLiteral("TANABRILLA"), {445, 59}, 0.32, true, 3.4, 0.62, 1.0},
        {QStringLiteral("ADDIZIONI CON SOMMA ENTRO 20"), {406, 33}, 0.0, false, 2.6, 0.85, 1.3},
        {QStringLiteral("T. ZORBANTI - L. QUILLEMO"), {327, 35}, 0.0, false, 2.6, 0.85, 1.3},
    };
    const char *names[] = {"scrittaTitolo", "scrittaSottotitolo", "scrittaAutori"};
    bool ok = true;
    for (size_t i = 0; i < std::size(letterings); ++i)
        ok &= writeText(dir + QStringLiteral("/svg/%1.svg").arg(QLatin1String(names[i])), makeLettering(letterings[i], font));

    ok &= makeField().save(dir + QStringLiteral("/raster/sfondoCampo.jpg"), "JPG", 86);
    if (!ok)
        std::fprintf(stderr, "could not write every file under %s\n", argv[1]);
    return ok ? 0 : 1;
}
