#include "ui/assets/picturestore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstring>
#include <utility>

namespace assets {

namespace {

// The file's own layout: raw pixels after a short header, read straight into
// the image's memory, with no decoding at all.
constexpr char kMagic[8] = {'T', 'N', 'B', 'P', 'I', 'C', '0', '1'};
constexpr qint32 kLongestBuild = 256;

struct Header {
    char magic[8];
    qint32 width;
    qint32 height;
    qint32 format;
    qint32 bytesPerLine;
    qint32 buildLength;
};

} // namespace

PictureStore::PictureStore(QString folder, QByteArray build)
    : m_folder(std::move(folder)), m_build(std::move(build).left(kLongestBuild)) {}

QString PictureStore::fileOf(std::string_view name, QSize device) const {
    return m_folder + QLatin1Char('/') + QString::fromLatin1(name.data(), qsizetype(name.size())) +
           QStringLiteral("-%1x%2.pixels").arg(device.width()).arg(device.height());
}

QImage PictureStore::load(std::string_view name, QSize device) const {
    if (!isOn()) return {};
    QFile file(fileOf(name, device));
    if (!file.open(QIODevice::ReadOnly)) return {};
    Header header{};
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header))
        return {};
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.width != device.width() ||
        header.height != device.height() || header.buildLength != m_build.size())
        return {};
    if (file.read(header.buildLength) != m_build) return {};
    const auto format = QImage::Format(header.format);
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return {};
    QImage image(device, format);
    if (image.isNull() || image.bytesPerLine() != header.bytesPerLine) return {};
    const qint64 bytes = qint64(image.sizeInBytes());
    // Exactly that much: a longer file is not one this build wrote either.
    if (file.size() != file.pos() + bytes) return {};
    if (file.read(reinterpret_cast<char *>(image.bits()), bytes) != bytes) return {};
    return image;
}

bool PictureStore::keep(std::string_view name, const QImage &image) const {
    if (!isOn() || image.isNull()) return false;
    if (!QDir().mkpath(m_folder)) return false;
    QImage pixels = image;
    if (pixels.format() != QImage::Format_RGB32 &&
        pixels.format() != QImage::Format_ARGB32_Premultiplied)
        pixels = pixels.convertToFormat(pixels.hasAlphaChannel()
                                            ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.width = pixels.width();
    header.height = pixels.height();
    header.format = pixels.format();
    header.bytesPerLine = qint32(pixels.bytesPerLine());
    header.buildLength = qint32(m_build.size());
    QSaveFile file(fileOf(name, pixels.size()));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(reinterpret_cast<const char *>(&header), sizeof header);
    file.write(m_build);
    file.write(reinterpret_cast<const char *>(pixels.constBits()), qint64(pixels.sizeInBytes()));
    return file.commit();
}

} // namespace assets
