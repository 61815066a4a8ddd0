#pragma once

#include "toolkit/picture.h"

#include <QCursor>
#include <QIcon>
#include <QSize>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The one place every picture, cursor, icon and font of the game is looked up,
// so that a missing or misnamed asset fails here and nowhere else.
namespace assets {

enum class PictureId {
    sfondoCampo,
    lavagna,
    germoglio,
    carotaGrande,
    carotaPiccola,
    carotaPiccolaSpecchio,
    camion,
    lepreFiore,
    lepreInPiediDestra,
    lepreInPiediSinistra,
    lepreIndietro,
    lepreAvanti,
    lepreIndietroGrande,
    uccelloDestra,
    uccelloSinistra,
    uccelloPalo,
    scrittaTitolo,
    scrittaSottotitolo,
    scrittaAutori,
    documentoMusica,
};
inline constexpr int kPictureCount = 20;

enum class CursorId { cursoreMano, cursorePaletta, cursorePenna };
inline constexpr int kCursorCount = 3;

// Registers the compiled-in resources and the bundled fonts. Call once, after
// the QGuiApplication exists, before any screen is built. Calling it again
// does nothing.
void initialise();

// Pictures drawn ahead are written to `folder` once the first frame is out,
// and read back from there by a later start of the same `build` instead of
// being drawn again (see picturestore.h). An empty folder keeps none, as
// before the first call.
void keepPicturesIn(const QString &folder, const QByteArray &build);

// A picture at the size, in logical pixels, at which a screen shows it.
struct ShownPicture {
    PictureId id;
    QSize size;
};

// Pictures that the program's package brings, drawn by the same `build`
// (see keepEveryPicture()): read when this user has not kept them, so that a
// profile wiped at every logout starts as fast as one that keeps them. An
// empty folder reads none.
void readShippedPicturesFrom(const QString &folder, const QByteArray &build);

// Draws every picture as drawAheadAt() would at `zoom`, at once on this
// thread, and keeps it in the folder of keepPicturesIn(): how the package's
// pictures are made. How many were kept.
int keepEveryPicture(double zoom, std::vector<ShownPicture> shown);

// Draws pictures on the other cores (no more threads than cores, the GUI
// thread's included, until the first frame is out), so that a screen opened at this zoom
// finds them ready: first `shown`, in that order (the pictures as the screens
// show them at this zoom, in the order they are painted, the first screen's
// first), then every drawing (not a photo) at its natural size at this zoom. Until
// firstFrameIsOut(), only the first `beforeFirstFrame` of `shown` are drawn:
// the rest would take the cores the first frame needs. A drawing at another
// zoom still under way is abandoned; asking again at the zoom being drawn
// changes nothing. Renderings of other sizes than this zoom's are let go.
void drawAheadAt(double zoom, std::vector<ShownPicture> shown = {},
                 std::size_t beforeFirstFrame = SIZE_MAX);
// The program's first frame has gone out: drawing ahead goes on beyond it.
void firstFrameIsOut();

// A fresh instance on every call: each control owns the picture it loads.
tk::PicturePtr loadPicture(PictureId id);

std::string_view pictureName(PictureId id);
QSize pictureSize(PictureId id);   // natural size in pixels
bool isTransparent(PictureId id);

// A cursor of the screens as designed, drawn at a zoom factor of them.
QCursor cursor(CursorId id, double zoom = 1.0);
std::string_view cursorName(CursorId id);

// The program icon drawn at 16, 32, 48 and 256 pixels.
QIcon programIcon();

// Families of the fonts that initialise() loaded from the program's own
// resources; the layouts' font names resolve to these.
QStringList bundledFontFamilies();

} // namespace assets
