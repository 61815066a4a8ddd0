#include "ui/assets/picturestore.h"

#include "toolkit/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <utility>

namespace assets {

namespace {

// The file's own layout: raw pixels after a short header, read straight into
// the image's memory, with no decoding at all.
constexpr char kMagic[8] = {'T', 'N', 'B', 'P', 'I', 'C', '0', '2'};
constexpr qint32 kLongestBuild = 256;
const QLatin1String kPictureEnding(".pixels");
const QLatin1String kUnfinishedEnding(".part");
// A file still being written by a worker of another start is not taken for
// one that a start left behind when it was ended.
constexpr qint64 kUnfinishedFor = 10 * 60 * 1000;

struct Header {
    char magic[8];
    qint32 width;
    qint32 height;
    qint32 format;
    qint32 bytesPerLine;
    qint32 buildLength;
    qint32 unused; // so that nothing of the header is padding
    quint64 digest;
};
static_assert(sizeof(Header) == 40);

// A digest of the pixels, quick enough to take at every start: a block
// zeroed on the disk, or bits flipped, no longer match it.
quint64 digestOf(const uchar *data, qint64 size) {
    constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ull;
    quint64 lanes[4] = {quint64(size), kMultiplier, ~quint64(size), 0x632BE59BD9B4E019ull};
    qint64 at = 0;
    for (; at + 32 <= size; at += 32)
        for (int lane = 0; lane < 4; ++lane) {
            quint64 word;
            std::memcpy(&word, data + at + lane * 8, 8);
            lanes[lane] = (lanes[lane] ^ word) * kMultiplier;
            lanes[lane] ^= lanes[lane] >> 29;
        }
    quint64 digest = lanes[0] ^ (lanes[1] << 1) ^ (lanes[2] << 2) ^ (lanes[3] << 3);
    for (; at < size; ++at) digest = (digest ^ data[at]) * kMultiplier;
    digest ^= digest >> 31;
    return digest * kMultiplier;
}

} // namespace

PictureStore::PictureStore(QString folder, QByteArray build, Bounds bounds)
    : m_folder(std::move(folder)), m_build(std::move(build).left(kLongestBuild)), m_bounds(bounds) {}

PictureStore PictureStore::shipped(QString folder, QByteArray build) {
    PictureStore store(std::move(folder), std::move(build));
    store.m_readOnly = true;
    return store;
}

QString PictureStore::fileOf(std::string_view name, QSize device) const {
    return m_folder + QLatin1Char('/') + QString::fromLatin1(name.data(), qsizetype(name.size())) +
           QStringLiteral("-%1x%2").arg(device.width()).arg(device.height()) + kPictureEnding;
}

QImage PictureStore::load(std::string_view name, QSize device, QImage::Format format) const {
    if (!isOn()) return {};
    if (m_readOnly ? !tk::files::isGuardedFolder(m_folder) : !tk::files::isOwnFolder(m_folder))
        return {};
    QFile file;
    if (!tk::files::openRegular(file, fileOf(name, device), /*markUsed=*/!m_readOnly)) return {};
    Header header{};
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header))
        return {};
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.width != device.width() ||
        header.height != device.height() || header.buildLength != m_build.size() ||
        header.format != format)
        return {};
    if (file.read(header.buildLength) != m_build) return {};
    QImage image(device, format);
    if (image.isNull() || image.bytesPerLine() != header.bytesPerLine) return {};
    const qint64 bytes = qint64(image.sizeInBytes());
    // Exactly that much: a longer file is not one this build wrote either.
    if (file.size() != file.pos() + bytes) return {};
    if (file.read(reinterpret_cast<char *>(image.bits()), bytes) != bytes) return {};
    if (digestOf(image.constBits(), bytes) != header.digest) return {};
    return image;
}

bool PictureStore::keep(std::string_view name, const QImage &image) const {
    if (!isOn() || m_readOnly || image.isNull()) return false;
    if (!tk::files::isOwnFolder(m_folder) || !QDir().mkpath(m_folder)) return false;
    QImage pixels = image;
    if (pixels.format() != QImage::Format_RGB32 &&
        pixels.format() != QImage::Format_ARGB32_Premultiplied)
        pixels = pixels.convertToFormat(pixels.hasAlphaChannel()
                                            ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
    const qint64 bytes = qint64(pixels.sizeInBytes());
    if (bytes > m_bounds.largestPicture) return false;
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.width = pixels.width();
    header.height = pixels.height();
    header.format = pixels.format();
    header.bytesPerLine = qint32(pixels.bytesPerLine());
    header.buildLength = qint32(m_build.size());
    header.digest = digestOf(pixels.constBits(), bytes);
    return tk::files::replace(
        fileOf(name, pixels.size()),
        {QByteArrayView(reinterpret_cast<const char *>(&header), qsizetype(sizeof header)), m_build,
         QByteArrayView(reinterpret_cast<const char *>(pixels.constBits()), qsizetype(bytes))});
}

void PictureStore::prune() const {
    if (!isOn() || m_readOnly || !tk::files::isOwnFolder(m_folder)) return;
    std::vector<tk::files::Entry> pictures;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (tk::files::Entry &entry : tk::files::list(m_folder)) {
        const QString path = m_folder + QLatin1Char('/') + entry.name;
        if (entry.name.endsWith(kUnfinishedEnding)) {
            if (entry.regular && entry.used.msecsTo(now) > kUnfinishedFor) QFile::remove(path);
        } else if (entry.name.endsWith(kPictureEnding)) {
            // Never one of ours: gone, so that nothing else is ever read
            // in a picture's place.
            if (entry.link) QFile::remove(path);
            else if (entry.regular) pictures.push_back(std::move(entry));
        }
    }
    std::sort(pictures.begin(), pictures.end(),
              [](const tk::files::Entry &a, const tk::files::Entry &b) { return a.used > b.used; });
    qint64 total = 0;
    for (const tk::files::Entry &entry : pictures) {
        total += entry.size;
        if (total > m_bounds.wholeFolder) QFile::remove(m_folder + QLatin1Char('/') + entry.name);
    }
}

} // namespace assets
