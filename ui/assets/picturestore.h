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
// carries the build that wrote it: a file of another build (other drawings,
// another Qt that draws them otherwise) is ignored, as is one that is cut
// short or otherwise unreadable; the caller then draws the picture, and may
// keep it again. Nothing here ever fails the program: a folder that cannot
// be written only means the pictures are drawn at every start.
class PictureStore {
public:
    PictureStore() = default; // keeps nothing
    PictureStore(QString folder, QByteArray build);

    bool isOn() const { return !m_folder.isEmpty(); }

    // The picture as kept, or a null image if it is not there as this build
    // wrote it.
    QImage load(std::string_view name, QSize device) const;
    // False if it could not be written; a half-written file never replaces
    // a whole one.
    bool keep(std::string_view name, const QImage &image) const;

    QString fileOf(std::string_view name, QSize device) const;

private:
    QString m_folder;
    QByteArray m_build;
};

} // namespace assets
