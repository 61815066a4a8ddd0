// The pictures kept between runs: what a later start reads back, and every
// way in which it must draw the picture instead.
#include "ui/assets/catalogue.h"
#include "ui/assets/picturestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using assets::PictureId;
using assets::PictureStore;

Q_DECLARE_METATYPE(PictureId)

namespace {

using Spoil = std::function<void(const QString &file)>;

QImage sample(QImage::Format format) {
    QImage image(37, 21, format);
    image.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 6, y * 12, (x + y) * 4, format == QImage::Format_RGB32 ? 255 : 40 + x * 5));
    return image;
}

void rewrite(const QString &file, const std::function<void(QByteArray &)> &change) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    change(bytes);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A picture as the catalogue shows it, at a size that nothing else in this
// process asks for, so that its own renderings in memory do not answer.
QImage shownAt(PictureId id, QSize size) {
    return assets::loadPicture(id)->imageAt(size, 1.0).convertToFormat(QImage::Format_ARGB32);
}

// Renderings without any store: the pictures as they are drawn.
QImage drawnAt(PictureId id, QSize size) {
    assets::keepPicturesIn({}, {});
    return shownAt(id, size);
}

} // namespace

class TestPictureStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The store is handed its folder; nothing here may reach the user's.
        QVERIFY(!qEnvironmentVariableIsEmpty("XDG_CACHE_HOME"));
        assets::initialise();
    }
    void cleanup() { assets::keepPicturesIn({}, {}); }

    void keptPicturesReadBackAsTheyWere_data() {
        QTest::addColumn<int>("format");
        QTest::newRow("opaque") << int(QImage::Format_RGB32);
        QTest::newRow("transparent") << int(QImage::Format_ARGB32_Premultiplied);
    }
    void keptPicturesReadBackAsTheyWere() {
        QFETCH(int, format);
        QTemporaryDir dir;
        const PictureStore store(dir.filePath(QStringLiteral("pictures")), "build 1");
        const QImage image = sample(QImage::Format(format));
        QVERIFY(store.keep("camion", image));
        const QImage back = store.load("camion", image.size());
        QCOMPARE(back.format(), image.format());
        QCOMPARE(back, image);
        // Only at the size it was kept at, under its own name.
        QVERIFY(store.load("camion", image.size() + QSize(1, 0)).isNull());
        QVERIFY(store.load("lavagna", image.size()).isNull());
    }

    // Each way a kept file can fail this build: it is not read.
    void aFileNotAsThisBuildWroteItIsNotRead_data() {
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<QByteArray>("readingBuild");
        QTest::newRow("missing") << Spoil([](const QString &file) { QVERIFY(QFile::remove(file)); })
                                 << QByteArray("build 1");
        QTest::newRow("another build's") << Spoil([](const QString &) {}) << QByteArray("build 2");
        QTest::newRow("cut short") << Spoil([](const QString &file) {
            rewrite(file, [](QByteArray &b) { b.chop(100); });
        }) << QByteArray("build 1");
        QTest::newRow("longer than its pixels") << Spoil([](const QString &file) {
            rewrite(file, [](QByteArray &b) { b.append(16, '\0'); });
        }) << QByteArray("build 1");
        QTest::newRow("not a picture file") << Spoil([](const QString &file) {
            rewrite(file, [](QByteArray &b) { b.fill('x'); });
        }) << QByteArray("build 1");
        QTest::newRow("empty") << Spoil([](const QString &file) {
            rewrite(file, [](QByteArray &b) { b.clear(); });
        }) << QByteArray("build 1");
        QTest::newRow("an unknown pixel format") << Spoil([](const QString &file) {
            // The format field follows the 8-byte tag and the two sides.
            rewrite(file, [](QByteArray &b) { b[16] = char(0x7f); });
        }) << QByteArray("build 1");
    }
    void aFileNotAsThisBuildWroteItIsNotRead() {
        QFETCH(Spoil, spoil);
        QFETCH(QByteArray, readingBuild);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("pictures"));
        const QImage image = sample(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(PictureStore(folder, "build 1").keep("camion", image));
        const PictureStore store(folder, readingBuild);
        spoil(store.fileOf("camion", image.size()));
        QVERIFY(store.load("camion", image.size()).isNull());
        // And a fresh rendering kept over it is read again.
        QVERIFY(store.keep("camion", image));
        QCOMPARE(store.load("camion", image.size()), image);
    }

    void aFolderThatCannotBeWrittenKeepsNothing() {
        QTemporaryDir dir;
        // A file where the folder should be: no folder can be made there.
        QFile blocker(dir.filePath(QStringLiteral("pictures")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const PictureStore store(blocker.fileName(), "build 1");
        const QImage image = sample(QImage::Format_RGB32);
        QVERIFY(!store.keep("camion", image));
        QVERIFY(store.load("camion", image.size()).isNull());
    }

    // The catalogue shows what this build kept, and draws the picture
    // whenever the store cannot give it: a kept file is told apart from a
    // drawing by being painted one colour.
    void theCatalogueFallsBackToDrawing_data() {
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<QByteArray>("readingBuild");
        QTest::addColumn<bool>("fromTheStore");
        QTest::addColumn<QSize>("size");
        const Spoil none = [](const QString &) {};
        QTest::newRow("kept by this build") << none << QByteArray("build 1") << true << QSize(71, 39);
        QTest::newRow("missing") << Spoil([](const QString &file) { QVERIFY(QFile::remove(file)); })
                                 << QByteArray("build 1") << false << QSize(72, 39);
        QTest::newRow("stale") << none << QByteArray("build 2") << false << QSize(73, 39);
        QTest::newRow("corrupt") << Spoil([](const QString &file) {
            rewrite(file, [](QByteArray &b) { b.chop(1); });
        }) << QByteArray("build 1") << false << QSize(74, 39);
        QTest::newRow("unwritable, a file in the folder's place") << Spoil([](const QString &file) {
            const QString folder = QFileInfo(file).absolutePath();
            QVERIFY(QDir(folder).removeRecursively());
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }) << QByteArray("build 1") << false << QSize(75, 39);
    }
    void theCatalogueFallsBackToDrawing() {
        QFETCH(Spoil, spoil);
        QFETCH(QByteArray, readingBuild);
        QFETCH(bool, fromTheStore);
        QFETCH(QSize, size);
        const QImage drawn = drawnAt(PictureId::camion, size);
        QVERIFY(drawn.pixelColor(size.width() / 2, size.height() / 2) != QColor(Qt::red));
        // Pushed out of the catalogue's memory by other sizes, so that the
        // next request at `size` goes to the store.
        for (int other = 1; other <= 4; ++other)
            shownAt(PictureId::camion, QSize(size.width(), 200 + other));
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("pictures"));
        QImage painted(size, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::red);
        const PictureStore writer(folder, "build 1");
        QVERIFY(writer.keep("camion", painted));
        spoil(writer.fileOf("camion", size));
        assets::keepPicturesIn(folder, readingBuild);
        const QImage shown = shownAt(PictureId::camion, size);
        QCOMPARE(shown, fromTheStore ? painted.convertToFormat(QImage::Format_ARGB32) : drawn);
    }

    // What the workers draw ahead at a zoom is kept once the first frame is
    // out, and a later start reads it back as drawn.
    void picturesDrawnAheadAreKeptForTheNextStart() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("pictures"));
        assets::keepPicturesIn(folder, "build 1");
        const double zoom = 0.61;
        const QSize natural = assets::pictureSize(PictureId::uccelloPalo);
        const QSize at(qRound(natural.width() * zoom), qRound(natural.height() * zoom));
        assets::drawAheadAt(zoom, {{PictureId::uccelloPalo, at}}, 1);
        assets::firstFrameIsOut();
        const PictureStore store(folder, "build 1");
        QTRY_VERIFY_WITH_TIMEOUT(!store.load("uccelloPalo", at).isNull(), 20000);
        QCOMPARE(store.load("uccelloPalo", at).convertToFormat(QImage::Format_ARGB32),
                 drawnAt(PictureId::uccelloPalo, at));
    }
};

QTEST_MAIN(TestPictureStore)
#include "tst_picturestore.moc"
