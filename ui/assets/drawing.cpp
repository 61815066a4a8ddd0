#include "ui/assets/drawing.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE declares a function of the global namespace, so it cannot
// be expanded inside namespace assets.
static void registerAssetResources() { Q_INIT_RESOURCE(assets); }

namespace assets {

void registerResources() { registerAssetResources(); }

QString resourcePath(std::string_view file) {
    registerResources();
    return QStringLiteral(":/assets/") + QString::fromLatin1(file.data(), qsizetype(file.size()));
}

qreal renderRatio() { return qGuiApp ? qMax<qreal>(1.0, qGuiApp->devicePixelRatio()) : 1.0; }

QSize deviceSize(QSize logical, qreal ratio) {
    return QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
}

// Opaque pictures are drawn onto an image without an alpha channel, so that
// not even an anti-aliased edge pixel can let the window behind show through.
QImage renderSvg(const QString &path, QSize logical, qreal ratio, bool transparent) {
    QImage image(deviceSize(logical, ratio),
                 transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(transparent ? Qt::transparent : Qt::black);
    QSvgRenderer renderer(path);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

namespace {

QImage renderRaster(const QString &path, QSize logical, qreal ratio) {
    // The decoder scales while it decodes (a JPEG at half size costs a
    // quarter of the work), far cheaper than decoding whole and scaling after.
    QImageReader reader(path);
    const QSize target = deviceSize(logical, ratio);
    if (reader.size() != target) reader.setScaledSize(target);
    QImage source = reader.read();
    if (source.size() != target)
        source = source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return source.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage::Format formatOf(PictureId id) {
    return row(id).transparent && !isPhoto(id) ? QImage::Format_ARGB32_Premultiplied
                                               : QImage::Format_RGB32;
}

QImage draw(PictureId id, QSize device) {
    const PictureRow &r = row(id);
    const QString path = resourcePath(r.file);
    switch (r.source) {
    case Source::Svg:
        return renderSvg(path, device, 1.0, r.transparent);
    case Source::MirroredSvg:
        return renderSvg(path, device, 1.0, r.transparent).mirrored(true, false);
    case Source::Raster:
        return renderRaster(path, device, 1.0);
    }
    return {};
}

} // namespace assets
