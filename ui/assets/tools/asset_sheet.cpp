// Draws every picture, cursor and the program icon onto one sheet, and a
// rough title screen and board, so that the drawings can be judged together
// at the pixel ratio given with QT_SCALE_FACTOR.
#include "ui/assets/catalogue.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

void checker(QPainter &p, const QRect &r) {
    p.save();
    p.setClipRect(r);
    for (int y = r.top(); y < r.bottom(); y += 8)
        for (int x = r.left(); x < r.right(); x += 8)
            p.fillRect(x, y, 8, 8, ((x - r.left()) / 8 + (y - r.top()) / 8) % 2 ? QColor(205, 205, 205) : QColor(245, 245, 245));
    p.restore();
}

QImage canvas(QSize logical, qreal ratio) {
    QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(90, 90, 110));
    return image;
}

// Twips of the layouts to logical pixels.
QRect tw(int l, int t, int w, int h) { return QRect(l / 15, t / 15, w / 15, h / 15); }

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    assets::initialise();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s sheet.png [title.png [board.png]]\n", argv[0]);
        return 2;
    }
    const qreal ratio = app.devicePixelRatio();

    // The sheet shows the pictures' own device pixels, one to one, so that
    // a doubled ratio shows the doubled drawing rather than a blurred one.
    QImage sheet(1560, ratio > 1 ? 1400 : 760, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(90, 90, 110));
    {
        QPainter p(&sheet);
        int x = 10, y = 10, rowHeight = 0;
        const auto place = [&](const QPixmap &pm, QStringView label) -> QPoint {
            const QSize size = pm.size();
            if (x + size.width() > sheet.width() - 10) {
                x = 10;
                y += rowHeight + 24;
                rowHeight = 0;
            }
            const QPoint at(x, y);
            checker(p, QRect(at, size));
            QPixmap raw = pm;
            raw.setDevicePixelRatio(1.0);
            p.drawPixmap(at, raw);
            p.setPen(Qt::white);
            p.drawText(QPoint(x, y + size.height() + 14), label.toString());
            x += qMax(size.width(), 110) + 12;
            rowHeight = qMax(rowHeight, size.height());
            return at;
        };
        for (int i = 1; i < assets::kPictureCount; ++i) {
            const auto id = static_cast<assets::PictureId>(i);
            const auto name = assets::pictureName(id);
            place(assets::loadPicture(id)->pixmap(), QString::fromLatin1(name.data(), qsizetype(name.size())));
        }
        for (int i = 0; i < assets::kCursorCount; ++i) {
            const auto id = static_cast<assets::CursorId>(i);
            const QCursor c = assets::cursor(id);
            const auto name = assets::cursorName(id);
            const QImage device = c.pixmap().toImage();
            // Magnified, with the hot spot ringed in red.
            QPixmap big = QPixmap::fromImage(device.scaled(device.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            const QPoint at = place(big, QString::fromLatin1(name.data(), qsizetype(name.size())));
            p.setPen(QPen(Qt::red, 1));
            p.setBrush(Qt::NoBrush);
            const QPointF hot = QPointF(c.hotSpot()) * c.pixmap().devicePixelRatio() * 4 + QPointF(2, 2) + at;
            p.drawEllipse(hot, 4, 4);
            place(c.pixmap(), u"actual size");
        }
        const QIcon icon = assets::programIcon();
        for (int side : {16, 32, 48, 256})
            place(icon.pixmap(QSize(side, side), 1.0), QString::number(side));
    }
    sheet.save(QString::fromLocal8Bit(argv[1]));

    if (argc > 2) {
        using assets::PictureId;
        QImage title = canvas({792, 566}, ratio);
        QPainter p(&title);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(0, 0, assets::loadPicture(PictureId::sfondoCampo)->pixmap());
        const auto put = [&](PictureId id, QRect r, bool stretch) {
            const auto pic = assets::loadPicture(id);
            if (stretch)
                p.drawPixmap(r, pic->pixmap());
            else
                p.drawPixmap(r.topLeft(), pic->pixmap());
        };
        put(PictureId::scrittaTitolo, tw(1320, 2880, 9075, 1605), true);
        put(PictureId::scrittaAutori, tw(3480, 480, 4905, 525), false);
        put(PictureId::scrittaSottotitolo, tw(2760, 5640, 6090, 495), false);
        put(PictureId::lepreInPiediSinistra, tw(9600, 4560, 1245, 2145), false);
        put(PictureId::lepreInPiediDestra, tw(600, 720, 915, 1770), true);
        put(PictureId::uccelloDestra, tw(1800, 2400, 930, 825), false);
        put(PictureId::uccelloSinistra, tw(9480, 2400, 930, 825), false);
        put(PictureId::carotaPiccola, tw(10560, 3000, 795, 1395), false);
        put(PictureId::carotaPiccolaSpecchio, tw(480, 3360, 795, 1395), false);
        put(PictureId::lepreAvanti, tw(10320, 7200, 1395, 1080), false);
        put(PictureId::lepreIndietro, tw(120, 7200, 1395, 1080), false);
        put(PictureId::lepreFiore, tw(5520, 3720, 975, 1740), false);
        put(PictureId::camion, tw(1800, 240, 1335, 765), true);
        put(PictureId::lepreFiore, tw(4200, 1080, 975, 1740), false);
        put(PictureId::lepreFiore, tw(6840, 1080, 975, 1740), false);
        put(PictureId::camion, tw(9960, 240, 1335, 765), true);
        put(PictureId::carotaPiccolaSpecchio, tw(3360, 6120, 795, 1395), false);
        put(PictureId::carotaPiccola, tw(7920, 6120, 795, 1395), false);
        put(PictureId::lepreInPiediDestra, tw(1080, 4560, 1155, 2130), false);
        p.end();
        title.save(QString::fromLocal8Bit(argv[2]));
    }
    if (argc > 3) {
        using assets::PictureId;
        QImage board = canvas({1130, 566}, ratio);
        QPainter p(&board);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(0, 0, assets::loadPicture(PictureId::sfondoCampo)->pixmap());
        QFont header(QStringLiteral("Courier New"));
        header.setPointSizeF(27.75 * 0.75 * 96 / 72);
        header.setPixelSize(37);
        header.setBold(true);
        p.setFont(header);
        for (int c = 0; c < 6; ++c) {
            p.setPen(QColor(0, 255, 0));
            p.drawText(tw(1800 + 1560 * c, 600, 1620, 615), Qt::AlignCenter, QString::number(c + 3));
            for (int r = 0; r < 4; ++r) {
                const QRect cell = tw(1800 + 1560 * c, 1200 + 1560 * r, 1560, 1560);
                p.setPen(Qt::black);
                p.drawRect(cell);
                const int k = r * 6 + c;
                if (k % 5 == 1)
                    p.drawPixmap(cell.topLeft(), assets::loadPicture(PictureId::germoglio)->pixmap());
                if (k % 7 == 3)
                    p.drawPixmap(cell.topLeft(), assets::loadPicture(PictureId::carotaGrande)->pixmap());
            }
        }
        p.drawPixmap(800, 0, assets::loadPicture(PictureId::lavagna)->pixmap());
        QFont chalk(QStringLiteral("Tahoma"));
        chalk.setPixelSize(19);
        chalk.setBold(true);
        p.setFont(chalk);
        p.setPen(Qt::white);
        p.drawText(QRect(800 + 8, 40, 305, 57), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Programmi per la scuola primaria"));
        QFont ms(QStringLiteral("MS Sans Serif"));
        ms.setPixelSize(11);
        ms.setBold(true);
        p.setFont(ms);
        p.drawText(QRect(800 + 8, 300, 305, 30), Qt::AlignLeft, QStringLiteral("MS Sans Serif bold àèìòù 0123456789"));
        p.end();
        board.save(QString::fromLocal8Bit(argv[3]));
    }
    return 0;
}
