/*
 * Draws the icon's SVG drawings into square images and packs them as PNG into Windows .ico and
 * macOS .icns containers. render() picks one drawing per pixel size, and png() encodes each
 * picture in memory. icoFile() writes a header and one directory entry per image, then the PNG
 * data those entries point to. icnsFile() renders every size in kIcnsTypes and writes each as a
 * type-tagged, big-endian length-prefixed chunk.
 */
#include "icon_files.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

namespace icons {

namespace {

QByteArray png(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Low byte first: 0x1234 is written as 34 12.
void appendLittle16(QByteArray &out, quint16 value) {
    out.append(char(value & 0xff)).append(char(value >> 8));
}

void appendLittle32(QByteArray &out, quint32 value) {
    appendLittle16(out, quint16(value & 0xffff));
    appendLittle16(out, quint16(value >> 16));
}

// Most significant byte first: 264 is written as 00 00 01 08.
void appendBig32(QByteArray &out, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

// The PNG-holding types of an .icns file, by pixel size; the retina types
// (ic11..ic14) repeat a size at twice a smaller nominal size.
struct IcnsType {
    const char *type;
    int size;
};
constexpr IcnsType kIcnsTypes[] = {
    {"icp4", 16},  {"ic11", 32},  {"icp5", 32},  {"ic12", 64},  {"icp6", 64},   {"ic07", 128},
    {"ic13", 256}, {"ic08", 256}, {"ic14", 512}, {"ic09", 512}, {"ic10", 1024},
};

} // namespace

// Painted premultiplied, then converted to plain ARGB32 before it is saved.
QImage render(const QString &svgPath, int size) {
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Stops at the first drawing exactly size units wide. With view boxes 16 and 48, size 16 takes the
// first and size 32 takes the 48-wide one. An unreadable drawing met before that stop makes the
// result null.
QImage render(const QStringList &svgPaths, int size) {
    QString chosen;
    qreal widest = 0;
    for (const QString &path : svgPaths) {
        const QSvgRenderer renderer(path);
        if (!renderer.isValid()) return {};
        const qreal width = renderer.viewBoxF().width();
        if (qRound(width) == size) return render(path, size);
        if (width > widest) {
            widest = width;
            chosen = path;
        }
    }
    return chosen.isEmpty() ? QImage() : render(chosen, size);
}

QByteArray icoFile(const QList<QImage> &images) {
    constexpr quint32 kHeader = 6, kEntry = 16;
    QByteArray directory, data;
    appendLittle16(directory, 0); // reserved
    appendLittle16(directory, 1); // an icon, not a cursor
    appendLittle16(directory, quint16(images.size()));
    // The first image's data begins after the 6-byte header and every 16-byte entry: with six
    // images, at 6 + 16 × 6 = 102.
    quint32 offset = kHeader + kEntry * quint32(images.size());
    for (const QImage &image : images) {
        Q_ASSERT(image.width() == image.height() && image.width() >= 1 && image.width() <= 256);
        const QByteArray bytes = png(image);
        directory.append(char(image.width() & 0xff)); // 256 is written as 0
        directory.append(char(image.height() & 0xff));
        directory.append(char(0)).append(char(0)); // no palette, reserved
        appendLittle16(directory, 1);              // colour planes
        appendLittle16(directory, 32);             // bits per pixel
        appendLittle32(directory, quint32(bytes.size()));
        appendLittle32(directory, offset);
        offset += quint32(bytes.size());
        data += bytes;
    }
    return directory + data;
}

QByteArray icnsFile(const QStringList &svgPaths) {
    QByteArray body;
    for (const IcnsType &entry : kIcnsTypes) {
        const QByteArray bytes = png(render(svgPaths, entry.size));
        body.append(entry.type, 4);
        // The length counts the chunk's own 8-byte type and length: a 500-byte PNG gives 508.
        appendBig32(body, quint32(8 + bytes.size()));
        body += bytes;
    }
    QByteArray file("icns", 4);
    // The file's length likewise includes its own 8-byte "icns" header.
    appendBig32(file, quint32(8 + body.size()));
    return file + body;
}

} // namespace icons
