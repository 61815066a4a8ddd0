// The icons as each platform receives them: the program file's window symbol
// drawn from its SVG at every size and packed into the Windows and macOS icon
// files so that each entry is a readable picture of the size its directory
// claims; and the desktop's carrot, drawn at every installed size and
// recognisable as the game's even at 16 pixels.
#include "icon_files.h"

#include <QDir>
#include <QtEndian>
#include <QtTest>

namespace {

const QString kSource = QStringLiteral(TANABRILLA_ICON_SVG);
const QStringList kDesktopSources =
    QStringLiteral(TANABRILLA_DESKTOP_ICON_SVGS).split(QLatin1Char('|'));

// What of a picture is the carrot and what its sprout, by hue: strong,
// bright orange and clear green, whatever the outline and shading around
// them. A generic or wrongly coloured icon has little of either.
struct Coverage {
    int orange = 0, green = 0, opaque = 0;
};
Coverage coverage(const QImage &image) {
    Coverage c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() < 200) continue;
            ++c.opaque;
            const int hue = colour.hsvHue();
            const double saturation = colour.hsvSaturationF(), value = colour.valueF();
            if (hue >= 15 && hue <= 40 && saturation >= 0.7 && value >= 0.8) ++c.orange;
            if (hue >= 80 && hue <= 150 && saturation >= 0.45 && value >= 0.45) ++c.green;
        }
    return c;
}

quint32 little16(const QByteArray &bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}
quint32 little32(const QByteArray &bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
quint32 big32(const QByteArray &bytes, qsizetype at) {
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

} // namespace

class IconsTest : public QObject {
    Q_OBJECT

private slots:
    void drawnAtEverySize_data();
    void drawnAtEverySize();
    void icoEntriesArePicturesOfTheirSize();
    void icnsEntriesArePicturesOfTheirType();
    void desktopIconIsTheCarrotAtEverySize_data();
    void desktopIconIsTheCarrotAtEverySize();
    void smallSizesUseTheirOwnDrawings();
    void installedIconsAreTheDrawings();
};

void IconsTest::drawnAtEverySize_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 32, 48, 64, 128, 256, 1024})
        QTest::addRow("%d px", size) << size;
}

// The 32-unit drawing: a white window with a cyan title bar on a grey
// shadow, nothing in the top-right corner. The same points, scaled, must
// show the same colours at every size.
void IconsTest::drawnAtEverySize() {
    QFETCH(int, size);
    const QImage image = icons::render(kSource, size);
    QCOMPARE(image.size(), QSize(size, size));
    const auto at = [&](double x, double y) {
        return image.pixelColor(int(x * size / 32), int(y * size / 32));
    };
    QCOMPARE(at(10, 5.5), QColor(0x00, 0xc8, 0xf0));    // title bar
    QCOMPARE(at(14, 18), QColor(Qt::white));            // window
    QCOMPARE(at(29.5, 28.5), QColor(0x80, 0x80, 0x80)); // shadow
    QCOMPARE(at(31.5, 0.5).alpha(), 0);                 // around it
}

void IconsTest::icoEntriesArePicturesOfTheirSize() {
    const QList<int> sizes{16, 32, 48, 256};
    QList<QImage> images;
    for (int size : sizes)
        images << icons::render(kSource, size);
    const QByteArray ico = icons::icoFile(images);

    QCOMPARE(little16(ico, 0), 0u);
    QCOMPARE(little16(ico, 2), 1u); // an icon
    QCOMPARE(little16(ico, 4), quint32(sizes.size()));
    qsizetype end = 6 + 16 * sizes.size();
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const qsizetype entry = 6 + 16 * i;
        const int declared = uchar(ico[entry]) == 0 ? 256 : uchar(ico[entry]);
        QCOMPARE(declared, sizes[i]);
        QCOMPARE(uchar(ico[entry + 1]), uchar(ico[entry]));
        QCOMPARE(little16(ico, entry + 6), 32u); // bits per pixel
        const quint32 length = little32(ico, entry + 8), offset = little32(ico, entry + 12);
        QCOMPARE(qsizetype(offset), end); // entries follow one another, no gap
        end += length;
        QVERIFY(end <= ico.size());
        const QImage image = QImage::fromData(ico.mid(offset, length), "PNG");
        QCOMPARE(image.size(), QSize(sizes[i], sizes[i]));
        QCOMPARE(image, images[i].convertToFormat(image.format()));
    }
    QCOMPARE(end, ico.size());
}

void IconsTest::icnsEntriesArePicturesOfTheirType() {
    // Apple's PNG types by their pixel size.
    const QHash<QByteArray, int> expected{
        {"icp4", 16},   {"icp5", 32}, {"icp6", 64}, {"ic07", 128}, {"ic08", 256}, {"ic09", 512},
        {"ic10", 1024}, {"ic11", 32}, {"ic12", 64}, {"ic13", 256}, {"ic14", 512},
    };
    const QByteArray icns = icons::icnsFile({kSource});
    QCOMPARE(icns.left(4), QByteArray("icns"));
    QCOMPARE(qsizetype(big32(icns, 4)), icns.size());
    QSet<QByteArray> seen;
    qsizetype at = 8;
    while (at < icns.size()) {
        QVERIFY(at + 8 <= icns.size());
        const QByteArray type = icns.mid(at, 4);
        const quint32 length = big32(icns, at + 4);
        QVERIFY2(expected.contains(type), type.constData());
        const QImage image = QImage::fromData(icns.mid(at + 8, length - 8), "PNG");
        QCOMPARE(image.size(), QSize(expected[type], expected[type]));
        seen.insert(type);
        at += length;
    }
    QCOMPARE(at, icns.size());
    QCOMPARE(seen.size(), expected.size());
}

void IconsTest::desktopIconIsTheCarrotAtEverySize_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%d px", size) << size;
}

// A tall carrot covers less than half of its square, but three tenths at
// least; an eighth of the square is the carrot's orange and a twenty-fifth
// the sprout's green, at 16 pixels (leaves without outlines) a tenth.
void IconsTest::desktopIconIsTheCarrotAtEverySize() {
    QFETCH(int, size);
    const QImage image = icons::render(kDesktopSources, size);
    QCOMPARE(image.size(), QSize(size, size));
    const Coverage c = coverage(image);
    const int area = size * size;
    const QString counts = QStringLiteral("orange %1, green %2, opaque %3 of %4")
                               .arg(c.orange)
                               .arg(c.green)
                               .arg(c.opaque)
                               .arg(area);
    QVERIFY2(c.opaque >= area * 3 / 10, qPrintable(counts));
    QVERIFY2(c.orange >= area / 8, qPrintable(counts));
    QVERIFY2(c.green >= area / (size == 16 ? 10 : 25), qPrintable(counts));
    // Transparent around it, so that it sits on any panel.
    for (QPoint corner : {QPoint(0, size - 1), QPoint(size - 1, size - 1)})
        QCOMPARE(image.pixelColor(corner).alpha(), 0);
}

void IconsTest::smallSizesUseTheirOwnDrawings() {
    const auto drawing = [](const char *name) {
        for (const QString &path : kDesktopSources)
            if (path.endsWith(QLatin1String(name))) return path;
        return QString();
    };
    QCOMPARE(icons::render(kDesktopSources, 16), icons::render(drawing("/carota-16.svg"), 16));
    QCOMPARE(icons::render(kDesktopSources, 24), icons::render(drawing("/carota-24.svg"), 24));
    for (int size : {32, 48, 256})
        QCOMPARE(icons::render(kDesktopSources, size), icons::render(drawing("/carota.svg"), size));
    QVERIFY(icons::render(QStringList{kDesktopSources[0], QStringLiteral("/nonexistent.svg")}, 16)
                .isNull());
}

// What the package installs is what the drawings give, at least at every
// size a desktop asks for by itself.
void IconsTest::installedIconsAreTheDrawings() {
#if !defined(TANABRILLA_HICOLOR_DIR)
    QSKIP("hicolor icons are drawn on Linux only");
#else
    const QDir hicolor(QStringLiteral(TANABRILLA_HICOLOR_DIR));
    QSet<int> sizes;
    for (const QString &entry : hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const int size = entry.section(u'x', 0, 0).toInt();
        QCOMPARE(entry, QStringLiteral("%1x%1").arg(size));
        const QString file = hicolor.filePath(entry + QStringLiteral("/apps/") +
                                              QStringLiteral(TANABRILLA_APP_ID ".png"));
        const QImage installed(file);
        QVERIFY2(!installed.isNull(), qPrintable(file));
        QCOMPARE(installed.convertToFormat(QImage::Format_ARGB32),
                 icons::render(kDesktopSources, size));
        sizes.insert(size);
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        QVERIFY2(sizes.contains(size), qPrintable(QString::number(size)));
#endif
}

QTEST_GUILESS_MAIN(IconsTest)
#include "tst_icons.moc"
