#include "ui/assets/catalogue.h"
#include "ui/assets/icon.h"
#include "ui/assets/pictures.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

using assets::CursorId;
using assets::PictureId;

Q_DECLARE_METATYPE(PictureId)
Q_DECLARE_METATYPE(CursorId)

namespace {

QImage pixelsOf(const QPixmap &pm) { return pm.toImage().convertToFormat(QImage::Format_ARGB32); }

double drawnShare(const QImage &image) {
    qsizetype drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0;
    return double(drawn) / (double(image.width()) * image.height());
}

bool fullyOpaque(const QImage &image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255)
                return false;
    return true;
}

int distinctColours(const QImage &image, int limit) {
    QSet<QRgb> seen;
    // Every third pixel of a picture, every pixel of an icon.
    const int step = image.width() * image.height() < 64 * 64 ? 1 : 3;
    for (int y = 0; y < image.height() && seen.size() < limit; y += step)
        for (int x = 0; x < image.width() && seen.size() < limit; x += step)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

} // namespace

class TestAssets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { service.setUp(); }

    void pictures_data() {
        QTest::addColumn<PictureId>("id");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("transparent");
        // The sizes the screens' layouts are built around.
        QTest::newRow("sfondoCampo") << PictureId::sfondoCampo << QSize(800, 600) << false;
        QTest::newRow("lavagna") << PictureId::lavagna << QSize(324, 243) << false;
        QTest::newRow("germoglio") << PictureId::germoglio << QSize(100, 100) << true;
        QTest::newRow("carotaGrande") << PictureId::carotaGrande << QSize(100, 100) << true;
        QTest::newRow("carotaPiccola") << PictureId::carotaPiccola << QSize(53, 93) << true;
        QTest::newRow("carotaPiccolaSpecchio") << PictureId::carotaPiccolaSpecchio << QSize(53, 93) << true;
        QTest::newRow("camion") << PictureId::camion << QSize(138, 75) << true;
        QTest::newRow("lepreFiore") << PictureId::lepreFiore << QSize(65, 116) << true;
        QTest::newRow("lepreInPiediDestra") << PictureId::lepreInPiediDestra << QSize(77, 142) << true;
        QTest::newRow("lepreInPiediSinistra") << PictureId::lepreInPiediSinistra << QSize(83, 143) << true;
        QTest::newRow("lepreIndietro") << PictureId::lepreIndietro << QSize(93, 72) << true;
        QTest::newRow("lepreAvanti") << PictureId::lepreAvanti << QSize(93, 72) << true;
        QTest::newRow("lepreIndietroGrande") << PictureId::lepreIndietroGrande << QSize(98, 98) << true;
        QTest::newRow("uccelloDestra") << PictureId::uccelloDestra << QSize(62, 55) << true;
        QTest::newRow("uccelloSinistra") << PictureId::uccelloSinistra << QSize(62, 55) << true;
        QTest::newRow("uccelloPalo") << PictureId::uccelloPalo << QSize(70, 90) << true;
        QTest::newRow("scrittaTitolo") << PictureId::scrittaTitolo << QSize(445, 59) << true;
        QTest::newRow("scrittaSottotitolo") << PictureId::scrittaSottotitolo << QSize(406, 33) << true;
        QTest::newRow("scrittaAutori") << PictureId::scrittaAutori << QSize(327, 35) << true;
        QTest::newRow("documentoMusica") << PictureId::documentoMusica << QSize(18, 22) << true;
    }

    // Every picture is found, has the size its controls are laid out for,
    // is drawn with the screen's full pixel density, and is transparent
    // exactly where the screen behind it has to show through.
    void pictures() {
        QFETCH(PictureId, id);
        QFETCH(QSize, size);
        QFETCH(bool, transparent);

        QCOMPARE(QString::fromLatin1(assets::pictureName(id).data(), qsizetype(assets::pictureName(id).size())), QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(assets::pictureSize(id), size);
        QCOMPARE(assets::isTransparent(id), transparent);

        const tk::PicturePtr picture = service.loadPicture(id);
        QVERIFY(picture);
        QCOMPARE(picture->size(), size);
        const qreal ratio = qGuiApp->devicePixelRatio();
        QCOMPARE(picture->pixmap().devicePixelRatio(), ratio);
        QCOMPARE(picture->pixmap().size(), (QSizeF(size) * ratio).toSize());

        const QImage image = pixelsOf(picture->pixmap());
        if (transparent) {
            const int r = image.width() - 1, b = image.height() - 1;
            for (QPoint corner : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b)})
                QVERIFY2(qAlpha(image.pixel(corner)) == 0, qPrintable(QStringLiteral("corner %1,%2 is painted").arg(corner.x()).arg(corner.y())));
            // A figure, not a speck: at least a tenth of the square is drawn.
            QVERIFY2(drawnShare(image) > 0.1, qPrintable(QString::number(drawnShare(image))));
        } else {
            QVERIFY(fullyOpaque(image));
        }
        // Drawn with shading, not a flat fill or an empty frame.
        QVERIFY(distinctColours(image, 40) >= 40);
    }

    void mirrorPairs_data() {
        QTest::addColumn<PictureId>("original");
        QTest::addColumn<PictureId>("mirror");
        QTest::newRow("carotaPiccola") << PictureId::carotaPiccola << PictureId::carotaPiccolaSpecchio;
        QTest::newRow("lepreIndietro") << PictureId::lepreIndietro << PictureId::lepreAvanti;
        QTest::newRow("uccelloDestra") << PictureId::uccelloDestra << PictureId::uccelloSinistra;
    }

    // The mirror shows the same figure turned round, so a hare that leaps
    // "forward" and one that leaps "back" point opposite ways.
    void mirrorPairs() {
        QFETCH(PictureId, original);
        QFETCH(PictureId, mirror);
        const QImage a = pixelsOf(service.loadPicture(original)->pixmap());
        const QImage b = pixelsOf(service.loadPicture(mirror)->pixmap());
        QVERIFY(a != b);
        QVERIFY(a.mirrored(true, false) == b);
    }

    // The game tells pictures apart by instance: six sprouts that look alike
    // must still be six pictures.
    void everyLoadIsAFreshInstance() {
        for (PictureId id : {PictureId::germoglio, PictureId::carotaGrande}) {
            const tk::PicturePtr first = service.loadPicture(id);
            const tk::PicturePtr second = service.loadPicture(id);
            QVERIFY(first != second);
            QCOMPARE(first->size(), second->size());
        }
    }

    void cursors_data() {
        QTest::addColumn<CursorId>("id");
        QTest::addColumn<QPoint>("hotSpot");
        QTest::newRow("cursoreMano") << CursorId::cursoreMano << QPoint(12, 1);
        QTest::newRow("cursorePaletta") << CursorId::cursorePaletta << QPoint(16, 16);
        QTest::newRow("cursorePenna") << CursorId::cursorePenna << QPoint(16, 16);
    }

    // A cursor clicks where its picture points: the hot spot lies on the
    // drawing (the fingertip, the trowel, the pen's nib), not on empty air.
    void cursors() {
        QFETCH(CursorId, id);
        QFETCH(QPoint, hotSpot);
        QCOMPARE(QString::fromLatin1(assets::cursorName(id).data(), qsizetype(assets::cursorName(id).size())), QString::fromLatin1(QTest::currentDataTag()));
        const QCursor c = service.cursor(id);
        QCOMPARE(c.shape(), Qt::BitmapCursor);
        QCOMPARE(c.hotSpot(), hotSpot);
        QCOMPARE(c.pixmap().deviceIndependentSize().toSize(), QSize(32, 32));

        const QImage image = pixelsOf(c.pixmap());
        const qreal ratio = c.pixmap().devicePixelRatio();
        const QPoint hot = (QPointF(hotSpot) * ratio).toPoint();
        QVERIFY2(qAlpha(image.pixel(hot)) > 0, "the hot spot is outside the drawing");
        QVERIFY(drawnShare(image) > 0.1);
        QVERIFY(drawnShare(image) < 0.9);
    }

    void programIconHasEverySize() {
        const QIcon icon = assets::programIcon();
        QVERIFY(!icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        for (int side : {16, 32, 48, 256}) {
            QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
            const QImage image = pixelsOf(icon.pixmap(QSize(side, side), 1.0));
            QCOMPARE(image.size(), QSize(side, side));
            QVERIFY(drawnShare(image) > 0.3);
        }
    }

    // A picture shown larger (a zoomed screen, a high-DPI display) is drawn
    // again from its source at that size: its edges stay as sharp as at the
    // natural size, where a blown-up bitmap smears each edge over the zoom.
    void picturesAreDrawnAtTheSizeShown_data() {
        QTest::addColumn<PictureId>("id");
        QTest::addColumn<double>("zoom");
        for (PictureId id :
             {PictureId::carotaGrande, PictureId::lepreIndietro, PictureId::scrittaTitolo})
            for (double zoom : {1.5, 2.73})
                QTest::addRow("%s at %g", assets::pictureName(id).data(), zoom) << id << zoom;
    }

    void picturesAreDrawnAtTheSizeShown() {
        QFETCH(PictureId, id);
        QFETCH(double, zoom);
        const tk::PicturePtr picture = service.loadPicture(id);
        const QSize shown = (QSizeF(picture->size()) * zoom).toSize();
        const QImage drawn = picture->imageAt(shown, 1.0).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(drawn.size(), shown);
        QCOMPARE(drawn.devicePixelRatio(), 1.0);
        const QImage blownUp = picture->imageAt(picture->size(), 1.0)
                                   .scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   .convertToFormat(QImage::Format_ARGB32);
        // Sharpness: the sum of the steps between neighbouring pixels' alpha
        // and grey, over the steps of a full jump; a sharp edge takes one step.
        auto steepSteps = [](const QImage &image) {
            int steep = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 1; x < image.width(); ++x) {
                    const QRgb a = image.pixel(x - 1, y), b = image.pixel(x, y);
                    if (std::abs(qAlpha(a) - qAlpha(b)) > 96 || std::abs(qGray(a) - qGray(b)) > 96)
                        ++steep;
                }
            return steep;
        };
        const int sharp = steepSteps(drawn), smeared = steepSteps(blownUp);
        QVERIFY2(sharp > smeared * 3 / 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(sharp).arg(smeared)));
        // The same picture on a display of ratio 2 carries twice the pixels.
        const QImage fine = picture->imageAt(shown, 2.0);
        QCOMPARE(fine.size(), shown * 2);
        QCOMPARE(fine.devicePixelRatio(), 2.0);
    }

    void fonts_data() {
        QTest::addColumn<QString>("layoutName");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("family");
        QTest::newRow("Courier New bold") << QStringLiteral("Courier New") << true << QStringLiteral("Liberation Mono");
        QTest::newRow("Tahoma") << QStringLiteral("Tahoma") << false << QStringLiteral("Tahoma");
        QTest::newRow("Tahoma bold") << QStringLiteral("Tahoma") << true << QStringLiteral("Tahoma");
        QTest::newRow("MS Sans Serif bold") << QStringLiteral("MS Sans Serif") << true << QStringLiteral("Tahoma");
    }

    // The fonts the layouts name come from the program itself, so texts
    // fit their boxes the same way on every machine.
    void fonts() {
        QFETCH(QString, layoutName);
        QFETCH(bool, bold);
        QFETCH(QString, family);
        QVERIFY2(service.bundledFontFamilies().contains(family), qPrintable(service.bundledFontFamilies().join(u',')));
        QFont font(layoutName);
        font.setBold(bold);
        font.setPointSizeF(12);
        const QFontInfo info(font);
        QCOMPARE(info.family(), family);
        QCOMPARE(info.bold(), bold);
    }

    // Where fonts come from fontconfig, the system's are not even listed:
    // listing them is the slowest step before the first frame. What takes
    // the desktop's font (tool tips) gets the dialog face.
    void onlyTheBundledFontsAreListed() {
#if defined(Q_OS_LINUX)
        // Besides the bundled ones, only the generic names Qt itself adds.
        const QStringList generic{QStringLiteral("Serif"), QStringLiteral("Sans Serif"),
                                  QStringLiteral("Monospace")};
        const QStringList families = QFontDatabase::families();
        QVERIFY(!families.isEmpty());
        for (const QString &family : families)
            QVERIFY2(service.bundledFontFamilies().contains(family) || generic.contains(family),
                     qPrintable(family));
        QCOMPARE(QFontInfo(QGuiApplication::font()).family(), QStringLiteral("Tahoma"));
#else
        QSKIP("the system's own font list is used here");
#endif
    }

    // Bold must look bold: a bold face as light as the regular one leaves
    // the instructions hard to read.
    void boldInksHeavierThanRegular() {
        auto ink = [](bool bold) {
            QFont font(QStringLiteral("Tahoma"));
            font.setPixelSize(16);
            font.setBold(bold);
            QImage image(400, 30, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(5, 22, QStringLiteral("Il giocatore n. 1 fa click"));
            painter.end();
            int dark = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
            return dark;
        };
        const int regular = ink(false), bold = ink(true);
        QVERIFY2(bold > regular * 13 / 10, qPrintable(QStringLiteral("%1 vs %2").arg(bold).arg(regular)));
    }

private:
    assets::Pictures service; // what the screens draw from
};

QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
