// The program's icon as each platform receives it: drawn from the SVG at
// every size, and packed into the Windows and macOS icon files so that each
// entry is a readable picture of the size its directory claims.
#include "icon_files.h"

#include <QtEndian>
#include <QtTest>

namespace {

const QString kSource = QStringLiteral(TANABRILLA_ICON_SVG);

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
    const QByteArray icns = icons::icnsFile(kSource);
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

QTEST_GUILESS_MAIN(IconsTest)
#include "tst_icons.moc"
