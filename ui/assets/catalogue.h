#pragma once

#include <QPoint>
#include <QSize>

#include <string_view>

// The names and sizes of every picture and cursor of the game, so that a
// missing or misnamed asset fails here and nowhere else. What draws them is
// the program's pictures service (pictures.h).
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

// A picture at the size, in logical pixels, at which a screen shows it.
struct ShownPicture {
    PictureId id;
    QSize size;
};

// Where a picture's pixels come from: its own drawing, the mirror image of
// another picture's drawing, or a generated raster texture.
enum class Source { Svg, MirroredSvg, Raster };

struct PictureRow {
    PictureId id;
    std::string_view name;
    QSize size; // natural size in pixels; the layouts' twips follow from it
    bool transparent;
    Source source;
    std::string_view file; // resource path below :/assets/
};

struct CursorRow {
    CursorId id;
    std::string_view name; // also its drawing, name.svg below :/assets/
    QPoint hotSpot;        // in logical pixels of the kCursorSize drawing
};
inline constexpr QSize kCursorSize{32, 32};

const PictureRow &row(PictureId id);
const CursorRow &row(CursorId id);

std::string_view pictureName(PictureId id);
QSize pictureSize(PictureId id); // natural size in pixels
bool isTransparent(PictureId id);
// A photo, not a drawing: it has pixels of its own and is stretched as it
// is painted rather than drawn afresh at each size.
bool isPhoto(PictureId id);

std::string_view cursorName(CursorId id);

} // namespace assets
