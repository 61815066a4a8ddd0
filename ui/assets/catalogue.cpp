/*
 * Holds the fixed tables of every picture and cursor, with each row placed at the index of its
 * enumerator's value, and answers lookups by id. row(id) picks a row straight from its table, and
 * each of the other functions reads one field of that row, so every answer for an id comes from
 * the same row.
 */
#include "ui/assets/catalogue.h"

#include <array>
#include <cstddef>

namespace assets {
namespace {

// Rows must stay in the order of PictureId's enumerators, since row() indexes by the enumerator's
// value; more rows than kPictureCount fail to compile. A MirroredSvg row names the file of the row
// it mirrors, as lepreAvanti names lepreIndietro.svg.
constexpr std::array<PictureRow, kPictureCount> kPictures{{
    {PictureId::sfondoCampo, "sfondoCampo", {800, 600}, false, Source::Raster, "sfondoCampo.jpg"},
    {PictureId::lavagna, "lavagna", {324, 243}, false, Source::Svg, "lavagna.svg"},
    {PictureId::germoglio, "germoglio", {100, 100}, true, Source::Svg, "germoglio.svg"},
    {PictureId::carotaGrande, "carotaGrande", {100, 100}, true, Source::Svg, "carotaGrande.svg"},
    {PictureId::carotaPiccola, "carotaPiccola", {53, 93}, true, Source::Svg, "carotaPiccola.svg"},
    {PictureId::carotaPiccolaSpecchio, "carotaPiccolaSpecchio", {53, 93}, true, Source::MirroredSvg, "carotaPiccola.svg"},
    {PictureId::camion, "camion", {138, 75}, true, Source::Svg, "camion.svg"},
    {PictureId::lepreFiore, "lepreFiore", {65, 116}, true, Source::Svg, "lepreFiore.svg"},
    {PictureId::lepreInPiediDestra, "lepreInPiediDestra", {77, 142}, true, Source::Svg, "lepreInPiediDestra.svg"},
    {PictureId::lepreInPiediSinistra, "lepreInPiediSinistra", {83, 143}, true, Source::Svg, "lepreInPiediSinistra.svg"},
    {PictureId::lepreIndietro, "lepreIndietro", {93, 72}, true, Source::Svg, "lepreIndietro.svg"},
    {PictureId::lepreAvanti, "lepreAvanti", {93, 72}, true, Source::MirroredSvg, "lepreIndietro.svg"},
    {PictureId::lepreIndietroGrande, "lepreIndietroGrande", {98, 98}, true, Source::Svg, "lepreIndietroGrande.svg"},
    {PictureId::uccelloDestra, "uccelloDestra", {62, 55}, true, Source::Svg, "uccelloDestra.svg"},
    {PictureId::uccelloSinistra, "uccelloSinistra", {62, 55}, true, Source::MirroredSvg, "uccelloDestra.svg"},
    {PictureId::uccelloPalo, "uccelloPalo", {70, 90}, true, Source::Svg, "uccelloPalo.svg"},
    {PictureId::scrittaTitolo, "scrittaTitolo", {445, 59}, true, Source::Svg, "scrittaTitolo.svg"},
    {PictureId::scrittaSottotitolo, "scrittaSottotitolo", {406, 33}, true, Source::Svg, "scrittaSottotitolo.svg"},
    {PictureId::scrittaAutori, "scrittaAutori", {327, 35}, true, Source::Svg, "scrittaAutori.svg"},
    {PictureId::documentoMusica, "documentoMusica", {18, 22}, true, Source::Svg, "documentoMusica.svg"},
}};

// Hot spots: the hand's fingertip, and the middle of the trowel and of the pen.
constexpr std::array<CursorRow, kCursorCount> kCursors{{
    {CursorId::cursoreMano, "cursoreMano", {12, 1}},
    {CursorId::cursorePaletta, "cursorePaletta", {16, 16}},
    {CursorId::cursorePenna, "cursorePenna", {16, 16}},
}};

} // namespace

// The id must be one of the declared enumerators; its value is the array index, so uccelloDestra,
// the fourteenth, is kPictures[13].
const PictureRow &row(PictureId id) { return kPictures[static_cast<std::size_t>(id)]; }
const CursorRow &row(CursorId id) { return kCursors[static_cast<std::size_t>(id)]; }

std::string_view pictureName(PictureId id) { return row(id).name; }
QSize pictureSize(PictureId id) { return row(id).size; }
bool isTransparent(PictureId id) { return row(id).transparent; }
// Only the Raster rows count as photos; a mirrored drawing is still a drawing.
bool isPhoto(PictureId id) { return row(id).source == Source::Raster; }

// A cursor's name is also its drawing's file name, which Cursors reads.
std::string_view cursorName(CursorId id) { return row(id).name; }

} // namespace assets
