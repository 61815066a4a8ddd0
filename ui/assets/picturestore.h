#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <string_view>

namespace assets {

// Rendered pictures kept in a folder between runs, so that a later start
// reads them back instead of drawing every SVG again: on a slow single core
// the drawing is most of the work before the first frame.
//
// A picture is kept under its name and size in device pixels, and every file
// carries the build that wrote it and a digest of its pixels. What is read
// is taken as from a stranger: a file of another build (other drawings,
// another Qt that draws them otherwise), one cut short, damaged or of a
// pixel format the picture does not have, a link, a FIFO or anything but a
// plain file is not shown; the caller then draws the picture and keeps it
// again, in the place of what was there. Nothing here ever fails the
// program: a folder that cannot be written only means the pictures are
// drawn at every start.
//
// The folder stays within a bound: the pictures used last are kept, the
// others deleted as new ones are written, and a picture too large to be
// worth a file is never kept.
struct StoreBounds {
    qint64 largestPicture = 16 << 20; // bytes of pixels
    qint64 wholeFolder = 64 << 20;    // bytes of every kept file
};

class PictureStore {
public:
    using Bounds = StoreBounds;

    PictureStore() = default; // keeps nothing
    PictureStore(QString folder, QByteArray build, Bounds bounds = {});
    // Pictures that the program's package brings: read, checked as any
    // others, never written, pruned or marked as used.
    static PictureStore shipped(QString folder, QByteArray build);

    bool isOn() const { return !m_folder.isEmpty(); }

    // The picture as kept, in `format`, or a null image if it is not there
    // as this build wrote it. A picture read counts as used.
    QImage load(std::string_view name, QSize device, QImage::Format format) const;
    // False if it was not written.
    bool keep(std::string_view name, const QImage &image) const;
    // Deletes the pictures used longest ago until the folder is within its
    // bound, and what no picture of it should be.
    void prune() const;

    QString fileOf(std::string_view name, QSize device) const;

private:
    QString m_folder;
    QByteArray m_build;
    Bounds m_bounds;
    bool m_readOnly = false;
};

} // namespace assets
