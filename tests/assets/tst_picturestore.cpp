// The pictures kept between runs: what a later start reads back, and every
// way in which it must draw the picture instead.
#include "ui/assets/catalogue.h"
#include "ui/assets/pictures.h"
#include "ui/assets/picturestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "support/hangguard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

using assets::PictureId;
using assets::PictureStore;

Q_DECLARE_METATYPE(PictureId)

namespace {

using Spoil = std::function<void(const QString &file)>;
// Puts something at a picture's path `at`; `victim` is a file outside the
// folder that must come to no harm.
using Plant = std::function<void(const QString &at, const QString &victim)>;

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
QImage shownAt(assets::Pictures &pictures, PictureId id, QSize size) {
    return pictures.loadPicture(id)->imageAt(size, 1.0).convertToFormat(QImage::Format_ARGB32);
}

// Renderings without any store: the pictures as they are drawn.
QImage drawnAt(assets::Pictures &pictures, PictureId id, QSize size) {
    pictures.keepPicturesIn({}, {});
    return shownAt(pictures, id, size);
}

} // namespace

class TestPictureStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The store is handed its folder; nothing here may reach the user's.
        QVERIFY(!qEnvironmentVariableIsEmpty("XDG_CACHE_HOME"));
        pictures.setUp();
    }
    void cleanup() { pictures.keepPicturesIn({}, {}); }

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
        const QImage back = store.load("camion", image.size(), image.format());
        QCOMPARE(back.format(), image.format());
        QCOMPARE(back, image);
        // Only at the size it was kept at, under its own name.
        QVERIFY(store.load("camion", image.size() + QSize(1, 0), image.format()).isNull());
        QVERIFY(store.load("lavagna", image.size(), image.format()).isNull());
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
        // Read as it says it is, a transparent picture would show black
        // boxes where it is transparent.
        QTest::newRow("opaque, of a transparent picture") << Spoil([](const QString &file) {
            rewrite(file, [](QByteArray &b) { b[16] = char(QImage::Format_RGB32); });
        }) << QByteArray("build 1");
        // Damage on the disk: a band across the picture, start after start.
        QTest::newRow("a block of its pixels zeroed") << Spoil([](const QString &file) {
            rewrite(file, [](QByteArray &b) { std::fill(b.end() - 1200, b.end() - 200, '\0'); });
        }) << QByteArray("build 1");
        QTest::newRow("one bit flipped") << Spoil([](const QString &file) {
            rewrite(file, [](QByteArray &b) { b[b.size() / 2 + 40] ^= 0x10; });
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
        QVERIFY(store.load("camion", image.size(), image.format()).isNull());
        // And a fresh rendering kept over it is read again.
        QVERIFY(store.keep("camion", image));
        QCOMPARE(store.load("camion", image.size(), image.format()), image);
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
        QVERIFY(store.load("camion", image.size(), image.format()).isNull());
    }

    // What anybody may have put in a picture's place: it is never read,
    // never waited on, never written through; keeping the picture puts a
    // file of its own in that place, where a file may go.
    void strangeThingsInAPicturesPlace_data() {
        QTest::addColumn<Plant>("plant");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("a link to a child's document") << Plant([](const QString &at, const QString &victim) {
            QVERIFY(QFile::link(victim, at));
        }) << true;
        QTest::newRow("a link to nowhere") << Plant([](const QString &at, const QString &victim) {
            QVERIFY(QFile::link(victim + QStringLiteral(".gone"), at));
        }) << true;
        QTest::newRow("a FIFO") << Plant([](const QString &at, const QString &) {
            QVERIFY(::mkfifo(QFile::encodeName(at).constData(), 0600) == 0);
        }) << true;
        QTest::newRow("a link to a FIFO") << Plant([](const QString &at, const QString &victim) {
            const QString fifo = victim + QStringLiteral(".fifo");
            QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
            QVERIFY(QFile::link(fifo, at));
        }) << true;
        QTest::newRow("a directory") << Plant([](const QString &at, const QString &) {
            QVERIFY(QDir().mkpath(at + QStringLiteral("/inside")));
        }) << false;
    }
    void strangeThingsInAPicturesPlace() {
        QFETCH(Plant, plant);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("pictures"));
        QVERIFY(QDir().mkpath(folder));
        const QString victim = dir.filePath(QStringLiteral("compito.txt"));
        const QByteArray homework("3 + 7 = 10\n");
        {
            QFile f(victim);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(homework);
        }
        const PictureStore store(folder, "build 1");
        const QImage image = sample(QImage::Format_ARGB32_Premultiplied);
        const QString at = store.fileOf("camion", image.size());
        plant(at, victim);
        {
            const testsupport::HangGuard guard("reading a picture's place");
            QVERIFY(store.load("camion", image.size(), image.format()).isNull());
        }
        QCOMPARE(store.keep("camion", image), replaced);
        QFile document(victim);
        QVERIFY(document.open(QIODevice::ReadOnly));
        QCOMPARE(document.readAll(), homework);
        const QFileInfo now(at);
        if (replaced) {
            QVERIFY(!now.isSymLink() && now.isFile());
            QCOMPARE(store.load("camion", image.size(), image.format()), image);
        } else {
            QVERIFY(now.isDir()); // left as it was, and still not read
            QVERIFY(store.load("camion", image.size(), image.format()).isNull());
        }
    }

    // A pictures folder that is a link to a folder of somebody else's could
    // be fed pictures by anybody, or made to hold ours: it is not used.
    void aFolderLeadingToAnotherUsersFolderIsNotUsed() {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        QString notMine = elsewhere.path();
        if (::geteuid() == 0)
            QVERIFY(::chown(QFile::encodeName(notMine).constData(), 65534, 65534) == 0);
        else
            notMine = QStringLiteral("/usr/share"); // root's
        const QString folder = dir.filePath(QStringLiteral("pictures"));
        QVERIFY(QFile::link(notMine, folder));
        const PictureStore store(folder, "build 1");
        const QImage image = sample(QImage::Format_RGB32);
        QVERIFY(!store.keep("camion", image));
        QVERIFY(!QFileInfo::exists(notMine + QStringLiteral("/camion-37x21.pixels")));
        // A link to a folder of this user's own is the user's choice.
        QTemporaryDir mine;
        QVERIFY(QFile::remove(folder));
        QVERIFY(QFile::link(mine.path(), folder));
        QVERIFY(store.keep("camion", image));
        QCOMPARE(store.load("camion", image.size(), image.format()), image);
    }

    // Every zoom adds a set of pictures: the folder keeps those used last,
    // within its bound, and never a picture too large to be worth a file.
    void theFolderStaysWithinItsBound() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("pictures"));
        const QImage image = sample(QImage::Format_RGB32);
        const qint64 onePicture = image.sizeInBytes();
        const PictureStore store(folder, "build 1",
                                 {.largestPicture = onePicture, .wholeFolder = 5 * onePicture + 1000});
        // Twelve "zooms", each older than the next.
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
        for (int zoom = 0; zoom < 12; ++zoom) {
            const std::string name = "zoom" + std::to_string(zoom);
            QVERIFY(store.keep(name, image));
            QFile kept(store.fileOf(name, image.size()));
            QVERIFY(kept.open(QIODevice::ReadWrite));
            QVERIFY(kept.setFileTime(start.addSecs(zoom * 60), QFileDevice::FileModificationTime));
        }
        // One of the oldest is used again.
        QVERIFY(!store.load("zoom1", image.size(), image.format()).isNull());
        // What is not a picture of ours: a link is gone, a file a start left
        // half-written long ago too, anything else stays.
        const QString link = folder + QStringLiteral("/camion-1x1.pixels");
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nothing")), link));
        const QString unfinished = store.fileOf("zoom0", image.size()) + QStringLiteral(".aB3dE9.part");
        const QString other = folder + QStringLiteral("/LEGGIMI.txt");
        for (const QString &path : {unfinished, other}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            QVERIFY(f.flush());
            QVERIFY(f.setFileTime(start, QFileDevice::FileModificationTime));
        }
        store.prune();

        qint64 total = 0;
        QStringList left;
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::System)) {
            if (!file.fileName().endsWith(QLatin1String(".pixels"))) continue;
            total += file.size();
            left << file.fileName().section(QLatin1Char('-'), 0, 0);
        }
        QVERIFY2(total <= 5 * onePicture + 1000, qPrintable(QString::number(total)));
        left.sort();
        QCOMPARE(left, QStringList({QStringLiteral("zoom1"), QStringLiteral("zoom10"), QStringLiteral("zoom11"),
                                    QStringLiteral("zoom8"), QStringLiteral("zoom9")}));
        QVERIFY(!QFileInfo(link).isSymLink());
        QVERIFY(!QFileInfo::exists(unfinished));
        QVERIFY(QFileInfo::exists(other));

        // Larger than the bound for one picture: drawn at every start.
        const QImage larger = sample(QImage::Format_RGB32).scaled(38, 21);
        QVERIFY(!store.keep("lavagna", larger));
        QVERIFY(!QFileInfo::exists(store.fileOf("lavagna", larger.size())));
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
        const QImage drawn = drawnAt(pictures, PictureId::camion, size);
        QVERIFY(drawn.pixelColor(size.width() / 2, size.height() / 2) != QColor(Qt::red));
        // Pushed out of the catalogue's memory by other sizes, so that the
        // next request at `size` goes to the store.
        for (int other = 1; other <= 4; ++other)
            shownAt(pictures, PictureId::camion, QSize(size.width(), 200 + other));
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("pictures"));
        QImage painted(size, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::red);
        const PictureStore writer(folder, "build 1");
        QVERIFY(writer.keep("camion", painted));
        spoil(writer.fileOf("camion", size));
        pictures.keepPicturesIn(folder, readingBuild);
        const QImage shown = shownAt(pictures, PictureId::camion, size);
        QCOMPARE(shown, fromTheStore ? painted.convertToFormat(QImage::Format_ARGB32) : drawn);
    }

    // Each pictures service has renderings and a folder of its own: what one
    // has read or drawn is not what another shows.
    void eachServiceShowsItsOwnPictures() {
        const QSize size(76, 39);
        const QImage drawn = drawnAt(pictures, PictureId::camion, size);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("pictures"));
        QImage painted(size, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::red);
        QVERIFY(PictureStore(folder, "build 1").keep("camion", painted));
        assets::Pictures other;
        other.keepPicturesIn(folder, "build 1");
        QCOMPARE(shownAt(other, PictureId::camion, size), painted.convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(shownAt(pictures, PictureId::camion, size), drawn);
    }

    // The package's pictures: read where the user has kept none, checked as
    // any others, and never copied into the user's folder.
    void theShippedPicturesAreReadAndChecked_data() {
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<bool>("fromTheShippedSet");
        QTest::addColumn<QSize>("size");
        QTest::newRow("as the package brings it") << Spoil([](const QString &) {}) << true << QSize(81, 39);
        QTest::newRow("damaged on the disk") << Spoil([](const QString &file) {
            rewrite(file, [](QByteArray &b) { std::fill(b.end() - 600, b.end() - 100, '\0'); });
        }) << false << QSize(82, 39);
        QTest::newRow("a folder others may write to") << Spoil([](const QString &file) {
            QFile::setPermissions(QFileInfo(file).absolutePath(),
                                  QFileDevice::Permissions(0x7777)); // rwx for all
        }) << false << QSize(83, 39);
    }
    void theShippedPicturesAreReadAndChecked() {
        QFETCH(Spoil, spoil);
        QFETCH(bool, fromTheShippedSet);
        QFETCH(QSize, size);
        const QImage drawn = drawnAt(pictures, PictureId::camion, size);
        for (int other = 1; other <= 4; ++other) shownAt(pictures, PictureId::camion, QSize(size.width(), 200 + other));
        QTemporaryDir dir;
        const QString shipped = dir.filePath(QStringLiteral("share/pictures"));
        const QString mine = dir.filePath(QStringLiteral("cache/pictures"));
        QImage painted(size, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::red);
        const PictureStore packager(shipped, "build 1");
        QVERIFY(packager.keep("camion", painted));
        QVERIFY(QFile::setPermissions(shipped, QFileDevice::Permissions(0x7755)));
        spoil(packager.fileOf("camion", size));
        pictures.keepPicturesIn(mine, "build 1");
        pictures.readShippedPicturesFrom(shipped, "build 1");
        const QImage shown = shownAt(pictures, PictureId::camion, size);
        pictures.readShippedPicturesFrom({}, {});
        QCOMPARE(shown, fromTheShippedSet ? painted.convertToFormat(QImage::Format_ARGB32) : drawn);
        // Never written for the user, nor changed.
        QVERIFY(PictureStore(mine, "build 1").load("camion", size, painted.format()).isNull());
        const QImage stillShipped = PictureStore::shipped(shipped, "build 1")
                                        .load("camion", size, painted.format());
        QCOMPARE(stillShipped.isNull(), !fromTheShippedSet);
    }

    // Drawn ahead, a picture the package brings is not kept again for the
    // user; one it does not bring is.
    void aShippedPictureIsNotKeptAgain() {
        QTemporaryDir dir;
        const QString shipped = dir.filePath(QStringLiteral("share/pictures"));
        const QString mine = dir.filePath(QStringLiteral("cache/pictures"));
        const QSize brought(91, 47), notBrought(92, 47);
        QImage painted(brought, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::red);
        QVERIFY(PictureStore(shipped, "build 1").keep("uccelloPalo", painted));
        QVERIFY(QFile::setPermissions(shipped, QFileDevice::Permissions(0x7755)));
        pictures.keepPicturesIn(mine, "build 1");
        pictures.readShippedPicturesFrom(shipped, "build 1");
        // In this order: by the time the second is kept the first would be.
        pictures.drawAheadAt(0.37, {{PictureId::uccelloPalo, brought}, {PictureId::uccelloPalo, notBrought}}, 2);
        pictures.frameIsOut();
        const PictureStore user(mine, "build 1");
        const auto format = QImage::Format_ARGB32_Premultiplied;
        QTRY_VERIFY_WITH_TIMEOUT(!user.load("uccelloPalo", notBrought, format).isNull(), 20000);
        QVERIFY(user.load("uccelloPalo", brought, format).isNull());
        pictures.readShippedPicturesFrom({}, {});
    }

    // A new zoom's frame (F11's) comes first: beyond the pictures it shows,
    // nothing of that zoom is drawn or kept until it is out.
    void aNewZoomWaitsForItsFrame() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("pictures"));
        pictures.keepPicturesIn(folder, "build 1");
        const QSize first(83, 41), shownByTheFrame(101, 50), later(117, 58);
        pictures.drawAheadAt(0.43, {{PictureId::uccelloPalo, first}}, 1);
        pictures.frameIsOut();
        const PictureStore store(folder, "build 1");
        const auto format = QImage::Format_ARGB32_Premultiplied;
        QTRY_VERIFY_WITH_TIMEOUT(!store.load("uccelloPalo", first, format).isNull(), 20000);

        pictures.drawAheadAt(0.53, {{PictureId::uccelloPalo, shownByTheFrame}, {PictureId::uccelloPalo, later}}, 1);
        QTest::qWait(300);
        QVERIFY(store.load("uccelloPalo", later, format).isNull());
        QVERIFY(store.load("uccelloPalo", shownByTheFrame, format).isNull());
        pictures.frameIsOut();
        QTRY_VERIFY_WITH_TIMEOUT(!store.load("uccelloPalo", later, format).isNull(), 20000);
    }

    // What the workers draw ahead at a zoom is kept once the first frame is
    // out, and a later start reads it back as drawn.
    void picturesDrawnAheadAreKeptForTheNextStart() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("pictures"));
        // What an earlier start kept at a zoom long unused, beyond the bound
        // by itself (a sparse file: it takes no disk).
        const QString old = folder + QStringLiteral("/lavagna-8000x6000.pixels");
        QVERIFY(QDir().mkpath(folder));
        {
            QFile f(old);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(qint64(200) << 20));
            QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addDays(-9),
                                  QFileDevice::FileModificationTime));
        }
        pictures.keepPicturesIn(folder, "build 1");
        const double zoom = 0.61;
        const QSize natural = assets::pictureSize(PictureId::uccelloPalo);
        const QSize at(qRound(natural.width() * zoom), qRound(natural.height() * zoom));
        pictures.drawAheadAt(zoom, {{PictureId::uccelloPalo, at}}, 1);
        pictures.frameIsOut();
        const PictureStore store(folder, "build 1");
        const auto format = QImage::Format_ARGB32_Premultiplied;
        QTRY_VERIFY_WITH_TIMEOUT(!store.load("uccelloPalo", at, format).isNull(), 20000);
        // Before drawnAt() takes the folder away from the workers: the last
        // of them prunes it only once every picture is written.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(old), 20000);
        QCOMPARE(store.load("uccelloPalo", at, format).convertToFormat(QImage::Format_ARGB32),
                 drawnAt(pictures, PictureId::uccelloPalo, at));
    }

private:
    assets::Pictures pictures;
};

QTEST_MAIN(TestPictureStore)
#include "tst_picturestore.moc"
