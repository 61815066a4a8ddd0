// Draws every picture, cursor and the program icon onto one sheet, so that
// the drawings can be judged together at the pixel ratio given with
// QT_SCALE_FACTOR. The screens themselves, from the real widgets, come from
// tanabrilla-screenshots.
#include "ui/assets/catalogue.h"
#include "ui/assets/icon.h"
#include "ui/assets/pictures.h"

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

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    assets::Pictures pictures;
    pictures.setUp();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s sheet.png\n", argv[0]);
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
            place(pictures.loadPicture(id)->pixmap(), QString::fromLatin1(name.data(), qsizetype(name.size())));
        }
        for (int i = 0; i < assets::kCursorCount; ++i) {
            const auto id = static_cast<assets::CursorId>(i);
            const QCursor c = pictures.cursor(id);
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

    return 0;
}
