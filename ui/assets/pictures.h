#pragma once

#include "toolkit/picture.h"
#include "ui/assets/catalogue.h"

#include <QByteArray>
#include <QCursor>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace assets {

// The program's pictures: their renderings in memory, the pictures kept on
// disk between starts (see picturestore.h), the workers that draw them ahead
// and the screens' cursors. The program makes one and hands it to whatever
// builds a screen; every picture it gives draws through it, so it outlives
// them all. Its destructor joins the workers, on every way out that destroys
// main's objects; for the one that does not (a lost display, see
// frameIsOut()) it leaves a hook.
class Pictures {
public:
    Pictures();
    ~Pictures();
    Pictures(const Pictures &) = delete;
    Pictures &operator=(const Pictures &) = delete;

    // Registers the compiled-in resources and the bundled fonts. Call once,
    // after the QGuiApplication exists, before any screen is built. Calling
    // it again does nothing.
    void setUp();
    // Families of the fonts that setUp() loaded from the program's own
    // resources; the layouts' font names resolve to these.
    QStringList bundledFontFamilies() const;

    // Pictures drawn ahead are written to `folder` once the first frame is
    // out, and read back from there by a later start of the same `build`
    // instead of being drawn again (see picturestore.h). An empty folder
    // keeps none, as before the first call.
    void keepPicturesIn(const QString &folder, const QByteArray &build);

    // Pictures that the program's package brings, drawn by the same `build`
    // (see keepEveryPicture()): read when this user has not kept them, so
    // that a profile wiped at every logout starts as fast as one that keeps
    // them. An empty folder reads none.
    void readShippedPicturesFrom(const QString &folder, const QByteArray &build);

    // Draws every picture as drawAheadAt() would at `zoom`, at once on this
    // thread, and keeps it in the folder of keepPicturesIn(): how the
    // package's pictures are made. How many were kept.
    int keepEveryPicture(double zoom, std::vector<ShownPicture> shown);

    // Draws pictures on the other cores (no more threads than cores, the GUI
    // thread's included, until the frame at this zoom is out), so that a
    // screen opened at this zoom finds them ready: first `shown`, in that
    // order (the pictures as the screens show them at this zoom, in the order
    // they are painted, the first screen's first), then every drawing (not a
    // photo) at its natural size at this zoom. Until frameIsOut(), only the
    // first `beforeTheFrame` of `shown` are drawn: the rest would take the
    // cores that frame needs, the program's first or F11's. A drawing at
    // another zoom still under way is abandoned; asking again at the zoom
    // being drawn changes nothing. Renderings of other sizes than this zoom's
    // are let go.
    void drawAheadAt(double zoom, std::vector<ShownPicture> shown = {},
                     std::size_t beforeTheFrame = SIZE_MAX);
    // The frame at the zoom last asked for has gone out: drawing ahead goes
    // on beyond it.
    void frameIsOut();

    // A fresh instance on every call: each control owns the picture it loads.
    tk::PicturePtr loadPicture(PictureId id);

    // A cursor of the screens as designed, drawn at a zoom factor of them.
    QCursor cursor(CursorId id, double zoom = 1.0);

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace assets
