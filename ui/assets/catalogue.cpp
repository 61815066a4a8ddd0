#include "ui/assets/catalogue.h"

#include "toolkit/files.h"
#include "toolkit/tooltip.h"
#include "toolkit/units.h"
#include "ui/assets/picturestore.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <memory>

#if defined(TANABRILLA_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

// Q_INIT_RESOURCE declares a function of the global namespace, so it cannot
// be expanded inside namespace assets.
static void registerAssetResources() { Q_INIT_RESOURCE(assets); }

namespace assets {
namespace {

Q_LOGGING_CATEGORY(lcAssets, "tanabrilla.assets", QtWarningMsg)

// Where a picture's pixels come from: its own drawing, the mirror image of
// another picture's drawing, or a generated raster texture.
enum class Source { Svg, MirroredSvg, Raster };

struct PictureRow {
    PictureId id;
    std::string_view name;
    QSize size;
    bool transparent;
    Source source;
    std::string_view file;   // resource path below :/assets/
};

// Natural sizes in pixels; the layouts' twips follow from them.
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

struct CursorRow {
    CursorId id;
    std::string_view name;
    QPoint hotSpot;
};

// Hot spots in logical pixels of the 32 x 32 drawing: the hand's fingertip,
// and the middle of the trowel and of the pen.
constexpr std::array<CursorRow, kCursorCount> kCursors{{
    {CursorId::cursoreMano, "cursoreMano", {12, 1}},
    {CursorId::cursorePaletta, "cursorePaletta", {16, 16}},
    {CursorId::cursorePenna, "cursorePenna", {16, 16}},
}};
constexpr QSize kCursorSize{32, 32};

// Tahoma comes without its bold file: the free one is barely heavier than the
// regular face, and the bold that Qt draws from the regular one reads better
// from a child's chair.
constexpr std::array<std::string_view, 3> kFontFiles{
    "LiberationMono-Regular.ttf",
    "LiberationMono-Bold.ttf",
    "tahoma.ttf",
};

// The layouts name Windows fonts; each maps to a metric-compatible bundled
// family so that texts fill their boxes as the layouts expect.
struct FontAlias {
    const char *layoutName;
    const char *bundledFamily;
};
// The bundled face of dialogs.
constexpr char kDialogFamily[] = "Tahoma";
constexpr std::array<FontAlias, 2> kFontAliases{{
    {"Courier New", "Liberation Mono"},
    // The free MS Sans Serif is a traced bitmap font that breaks up when
    // scaled; Tahoma is the face that took its place in dialogs.
    {"MS Sans Serif", kDialogFamily},
}};

// The screens show the bundled fonts only, and reading the list of the
// system's fonts costs more than anything else before the first frame, the
// more so the more fonts a machine has: where Qt takes its fonts from
// fontconfig, it is handed a configuration without the system's fonts,
// before it first asks for one. The system's rules for drawing text
// (hinting, smoothing, the bold drawn from a regular face) still apply, so
// that the text looks as it does on the rest of the desktop.
bool showOnlyBundledFonts() {
#if defined(TANABRILLA_FONTCONFIG)
    FcConfig *config = FcConfigCreate();
    if (!config) return false;
    const QString root = qEnvironmentVariableIsEmpty("FONTCONFIG_PATH")
                             ? QStringLiteral("/etc/fonts")
                             : qEnvironmentVariable("FONTCONFIG_PATH");
    // Files 10 to 19 hold the choices for drawing; 90-synthetic the slanted
    // and bold faces drawn from the regular one.
    const QStringList rules =
        QDir(root + QStringLiteral("/conf.d"))
            .entryList({QStringLiteral("1?-*.conf"), QStringLiteral("90-synthetic.conf")},
                       QDir::Files, QDir::Name);
    for (const QString &rule : rules)
        FcConfigParseAndLoad(
            config,
            reinterpret_cast<const FcChar8 *>(
                QFile::encodeName(root + QStringLiteral("/conf.d/") + rule).constData()),
            FcFalse);
    // Kept for the life of the process: older fontconfig releases do not
    // take a reference of their own.
    return FcConfigSetCurrent(config);
#else
    return false;
#endif
}

QStringList &loadedFamilies() {
    static QStringList families;
    return families;
}

const PictureRow &row(PictureId id) { return kPictures[static_cast<size_t>(id)]; }

// The resources live in a static library, so they must be registered
// explicitly; doing it on first use too keeps a forgotten initialise() from
// turning every picture blank.
void ensureResources() {
    static const bool registered = [] {
        registerAssetResources();
        return true;
    }();
    Q_UNUSED(registered);
}

QString resourcePath(std::string_view file) {
    ensureResources();
    return QStringLiteral(":/assets/") + QString::fromLatin1(file.data(), qsizetype(file.size()));
}

qreal renderRatio() {
    return qGuiApp ? qMax<qreal>(1.0, qGuiApp->devicePixelRatio()) : 1.0;
}

// Rounded to the nearest pixel, not up, so that dividing by the ratio again
// gives back the logical size even on fractional ratios such as 1.25.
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

QImage renderRaster(const QString &path, QSize logical, qreal ratio) {
    // The decoder scales while it decodes (a JPEG at half size costs a
    // quarter of the work), far cheaper than decoding whole and scaling after.
    QImageReader reader(path);
    const QSize target = deviceSize(logical, ratio);
    if (reader.size() != target)
        reader.setScaledSize(target);
    QImage source = reader.read();
    if (source.size() != target)
        source = source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return source.convertToFormat(QImage::Format_RGB32);
}

// The pixel format every drawing of the picture has: one kept in another
// would show black where the picture is transparent.
QImage::Format formatOf(const PictureRow &r) {
    return r.transparent && r.source != Source::Raster ? QImage::Format_ARGB32_Premultiplied
                                                       : QImage::Format_RGB32;
}

QImage render(const PictureRow &r, QSize device) {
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

QPixmap renderCursor(const CursorRow &c, double zoom) {
    // The play screen sets a cursor on some fifty controls each time it is
    // built or zoomed; drawing the SVG once per size, not per control, takes
    // most of that work out of the screen switch. Images, not pixmaps, for
    // the same reason as the picture cache.
    struct Rendered {
        QImage image;
        qreal ratio = 0;
        double zoom = 0;
    };
    static std::array<Rendered, kCursorCount> rendered;
    Rendered &slot = rendered[static_cast<size_t>(c.id)];
    const qreal ratio = renderRatio();
    if (slot.image.isNull() || slot.ratio != ratio || slot.zoom != zoom) {
        slot.image = renderSvg(resourcePath(std::string(c.name) + ".svg"),
                               tk::scaled(kCursorSize, zoom), ratio, true);
        slot.ratio = ratio;
        slot.zoom = zoom;
    }
    QPixmap pm = QPixmap::fromImage(slot.image);
    pm.setDevicePixelRatio(ratio);
    return pm;
}

// Each asset is rendered once per size in device pixels. A few sizes are
// kept, so that going back to a size just left (a screen switch) costs
// nothing, while a window dragged through a hundred sizes does not keep a
// hundred renderings; a new zoom the window jumps to (full screen, opening)
// lets go of the sizes of the old one (see drawAheadAt()), which a 4K
// display would otherwise hold twice. The cache keeps images, not pixmaps,
// because images may be made on another thread and the cache outlives the
// application object, which a pixmap must not.
constexpr int kSizesKept = 4;

struct Rendering {
    QImage image;
    bool kept = false; // in the picture store, as this build wrote it
};

struct Slot {
    std::mutex lock;
    std::array<Rendering, kSizesKept> renderings; // most recently used first
};

Slot &slotOf(PictureId id);
PictureStore store();
PictureStore shippedStore();

QImage renderedImage(PictureId id, QSize device) {
    Slot &slot = slotOf(id);
    const std::lock_guard<std::mutex> guard(slot.lock);
    auto hit = std::find_if(slot.renderings.begin(), slot.renderings.end(),
                            [&](const Rendering &r) { return r.image.size() == device; });
    if (hit == slot.renderings.end()) {
        hit = slot.renderings.end() - 1;
        hit->image = store().load(row(id).name, device, formatOf(row(id)));
        // What the package brings is not kept again for each user.
        if (hit->image.isNull())
            hit->image = shippedStore().load(row(id).name, device, formatOf(row(id)));
        hit->kept = !hit->image.isNull();
        if (!hit->kept) hit->image = render(row(id), device);
    }
    std::rotate(slot.renderings.begin(), hit, hit + 1);
    return slot.renderings.front().image;
}

// Writes a rendering to the store unless it came from there. The writing
// is done outside the slot's lock: a paint may want the picture meanwhile.
void keepRendering(PictureId id, QSize device) {
    const PictureStore where = store();
    if (!where.isOn()) return;
    Slot &slot = slotOf(id);
    QImage image;
    {
        const std::lock_guard<std::mutex> guard(slot.lock);
        for (const Rendering &r : slot.renderings)
            if (r.image.size() == device && !r.kept) image = r.image;
    }
    if (image.isNull() || !where.keep(row(id).name, image)) return;
    const std::lock_guard<std::mutex> guard(slot.lock);
    for (Rendering &r : slot.renderings)
        if (r.image.cacheKey() == image.cacheKey()) r.kept = true;
}

// Only the sizes in `wanted` stay.
void forgetAllBut(PictureId id, const std::vector<QSize> &wanted) {
    Slot &slot = slotOf(id);
    const std::lock_guard<std::mutex> guard(slot.lock);
    for (Rendering &r : slot.renderings)
        if (std::find(wanted.begin(), wanted.end(), r.image.size()) == wanted.end()) r = {};
    std::stable_partition(slot.renderings.begin(), slot.renderings.end(),
                          [](const Rendering &r) { return !r.image.isNull(); });
}

// Drawing the pictures is most of what stands between start and the first
// frame. Workers draw them, as the screens show them and in the order they
// are painted, while the GUI thread loads fonts and builds the title
// screen; then they draw the other sizes for later, and write what they drew
// to the store for the next start. Before the first frame there are no more
// threads than cores, the GUI thread's included: on a single core the GUI
// thread draws what its paint needs itself, which costs less than handing it
// to a thread that could only run in its place.

struct RenderAhead {
    std::vector<std::unique_ptr<QThread>> workers;
    std::atomic<bool> stop{false};
    double zoom = 0; // what the workers draw, or drew
    std::vector<ShownPicture> shown;
    std::size_t beforeFirstFrame = 0; // how many of `shown` the first frame needs
    std::atomic<std::size_t> next{0}; // the first of `shown` no worker has taken
    std::atomic<std::size_t> nextKept{0}; // the same, for writing to the store
    std::atomic<int> stillKeeping{0};     // workers not yet done writing to the store

    std::mutex lock;
    std::condition_variable changed;
    bool frameOut = false; // the program's first frame has gone out

    // Once the frame is out what is left is for later screens and later
    // starts: on a slow core it must not take the time of the title tune,
    // which begins then, so the worker runs only when nothing else would.
    bool waitForTheFrame() {
        {
            std::unique_lock guard(lock);
            changed.wait(guard, [this] { return frameOut || stop; });
        }
        if (stop) return false;
        QThread::currentThread()->setPriority(QThread::IdlePriority);
        return true;
    }

    // Until the first frame is out, the pictures it does not need would only
    // take the cores it needs.
    bool mayDraw(std::size_t i) {
        if (i < beforeFirstFrame) return !stop;
        return waitForTheFrame();
    }

    void finish() {
        {
            std::lock_guard guard(lock);
            stop = true;
        }
        changed.notify_all();
        // A worker left at idle priority on a busy machine could take
        // seconds to finish its picture, and the program's end, or the new
        // zoom, would wait for it.
        for (const auto &worker : workers)
            if (worker->isRunning()) worker->setPriority(QThread::NormalPriority);
        for (const auto &worker : workers)
            worker->wait();
        workers.clear();
    }
};

// The renderings and the workers that draw them ahead, as one object: the
// workers are joined before the renderings they write go, on every way out.
// When the display goes, Qt ends the process with exit(), which runs no post
// routine and leaves main's objects standing but destroys this one; a
// thread destroyed there while it runs would abort the process.
struct Pictures {
    std::array<Slot, kPictureCount> cache;
    RenderAhead ahead;
    std::mutex storeLock;
    PictureStore store;
    PictureStore shipped;

    Pictures() = default;
    ~Pictures() { ahead.finish(); }
    Pictures(const Pictures &) = delete;
    Pictures &operator=(const Pictures &) = delete;
};

Pictures &pictures() {
    static Pictures all;
    return all;
}

Slot &slotOf(PictureId id) { return pictures().cache[static_cast<size_t>(id)]; }

PictureStore store() {
    Pictures &all = pictures();
    const std::lock_guard guard(all.storeLock);
    return all.store;
}

PictureStore shippedStore() {
    Pictures &all = pictures();
    const std::lock_guard guard(all.storeLock);
    return all.shipped;
}

RenderAhead &renderAhead() { return pictures().ahead; }

// The screens show the drawings at their natural size too (the play
// screen's sprites); a photo only as placed, which the painter may stretch:
// drawn at its natural size on a whiteboard it would take 28 MB for nothing.
void addEveryDrawing(std::vector<ShownPicture> &shown, double zoom) {
    for (const PictureRow &r : kPictures)
        if (r.source != Source::Raster) shown.push_back({r.id, tk::scaled(r.size, zoom)});
}

} // namespace

void keepPicturesIn(const QString &folder, const QByteArray &build) {
    // A folder that leads somewhere this user does not own could be
    // anybody's: the pictures are drawn at every start instead.
    const bool usable = !folder.isEmpty() && tk::files::isOwnFolder(folder);
    if (!folder.isEmpty() && !usable)
        qCWarning(lcAssets, "Tanabrilla keeps no pictures in %s: it is not a folder of this user's; "
                            "they are drawn at every start.",
                  qUtf8Printable(QDir::toNativeSeparators(folder)));
    Pictures &all = pictures();
    const std::lock_guard guard(all.storeLock);
    all.store = usable ? PictureStore(folder, build) : PictureStore();
}

void readShippedPicturesFrom(const QString &folder, const QByteArray &build) {
    Pictures &all = pictures();
    const std::lock_guard guard(all.storeLock);
    all.shipped = folder.isEmpty() ? PictureStore() : PictureStore::shipped(folder, build);
}

int keepEveryPicture(double zoom, std::vector<ShownPicture> shown) {
    addEveryDrawing(shown, zoom);
    const qreal ratio = renderRatio();
    std::vector<std::pair<PictureId, QSize>> done;
    for (const ShownPicture &s : shown) {
        const QSize device = deviceSize(s.size, ratio);
        // Several controls show the same picture at the same size.
        if (std::find(done.begin(), done.end(), std::pair(s.id, device)) != done.end()) continue;
        if (store().keep(row(s.id).name, render(row(s.id), device))) done.emplace_back(s.id, device);
    }
    return int(done.size());
}

void drawAheadAt(double zoom, std::vector<ShownPicture> shown, std::size_t beforeFirstFrame) {
    RenderAhead &ahead = renderAhead();
    if (!qGuiApp) return;
    static const bool joinedAtExit = [] {
        // Joined while the application object still exists, before anything
        // the workers draw with is torn down.
        qAddPostRoutine([] { renderAhead().finish(); });
        return true;
    }();
    Q_UNUSED(joinedAtExit);
    // The window usually opens at the zoom the start already draws at:
    // joining that drawing only to begin it again would hold up the first
    // frame.
    if (!ahead.workers.empty() && ahead.zoom == zoom) return;
    ahead.finish(); // a drawing at the old zoom is of no more use
    ahead.stop = false;
    ahead.zoom = zoom;
    ahead.beforeFirstFrame = std::min(beforeFirstFrame, shown.size());
    addEveryDrawing(shown, zoom);
    const qreal ratio = renderRatio();
    for (const PictureRow &r : kPictures) {
        std::vector<QSize> wanted;
        for (const ShownPicture &s : shown)
            if (s.id == r.id) wanted.push_back(deviceSize(s.size, ratio));
        forgetAllBut(r.id, wanted);
    }
    ahead.shown = std::move(shown);
    ahead.next = 0;
    ahead.nextKept = 0;
    const int cores = std::max(1, QThread::idealThreadCount());
    ahead.stillKeeping = cores;
    for (int w = 0; w < cores; ++w) {
        // One core is the GUI thread's until its frame is out.
        const bool beforeTheFrame = w < cores - 1;
        ahead.workers.emplace_back(QThread::create([ratio, beforeTheFrame, &ahead] {
            if (!beforeTheFrame && !ahead.waitForTheFrame()) return;
            for (std::size_t i = ahead.next++; i < ahead.shown.size() && ahead.mayDraw(i);
                 i = ahead.next++)
                renderedImage(ahead.shown[i].id, deviceSize(ahead.shown[i].size, ratio));
            if (!ahead.waitForTheFrame()) return;
            for (std::size_t i = ahead.nextKept++; i < ahead.shown.size() && !ahead.stop;
                 i = ahead.nextKept++)
                keepRendering(ahead.shown[i].id, deviceSize(ahead.shown[i].size, ratio));
            // Every zoom adds its pictures: once they are all written, what
            // was used longest ago goes, by the last worker to finish.
            if (--ahead.stillKeeping == 0 && !ahead.stop) store().prune();
        }));
        ahead.workers.back()->start();
    }
}

void initialise() {
    static bool done = false;
    if (done)
        return;
    done = true;
    ensureResources();
    const bool onlyBundled = showOnlyBundledFonts();
    for (std::string_view file : kFontFiles) {
        const int fontId = QFontDatabase::addApplicationFont(resourcePath(std::string("fonts/") + std::string(file)));
        for (const QString &family : QFontDatabase::applicationFontFamilies(fontId)) {
            if (!loadedFamilies().contains(family))
                loadedFamilies().append(family);
        }
    }
    for (const FontAlias &alias : kFontAliases)
        QFont::insertSubstitution(QString::fromLatin1(alias.layoutName), QString::fromLatin1(alias.bundledFamily));
    if (onlyBundled) {
        // Tool tips and whatever else takes the desktop's font would fall
        // back to the first bundled family, a typewriter face: they get the
        // dialog face the screens use, at the desktop's size.
        QFont font = QGuiApplication::font();
        font.setFamilies({QString::fromLatin1(kDialogFamily)});
        QGuiApplication::setFont(font);
    }
    // The era's tool tips: the dialog face at 8.25 points, grown with the zoom.
    tk::setToolTipFace({kDialogFamily, 8.25, false});
}

void firstFrameIsOut() {
    RenderAhead &ahead = renderAhead();
    // A lost display ends the process with exit(), which destroys Qt's own
    // drawing globals before the catalogue joins its workers, for they were
    // made after it: a worker still drawing would draw with them gone. Handlers
    // run in the reverse order of their making, so one made now, once the
    // frame has made those globals, joins the workers before they go.
    static const bool joinedBeforeQtsGlobals = [] {
        std::atexit([] { renderAhead().finish(); });
        return true;
    }();
    Q_UNUSED(joinedBeforeQtsGlobals);
    {
        std::lock_guard guard(ahead.lock);
        ahead.frameOut = true;
    }
    ahead.changed.notify_all();
}

tk::PicturePtr loadPicture(PictureId id) {
    return std::make_shared<const tk::Picture>(
        row(id).size, [id](QSize device) { return renderedImage(id, device); },
        row(id).source == Source::Raster);
}

std::string_view pictureName(PictureId id) { return row(id).name; }
QSize pictureSize(PictureId id) { return row(id).size; }
bool isTransparent(PictureId id) { return row(id).transparent; }

QCursor cursor(CursorId id, double zoom) {
    // One cursor per look and size, shared by every control that shows it:
    // the window system then makes one pointer of it, not one per control.
    struct Made {
        QCursor cursor;
        qreal ratio = 0;
        double zoom = 0;
    };
    static std::array<Made, kCursorCount> made;
    // A cursor holds a pixmap, which must go before the application does.
    static const bool released = [] {
        qAddPostRoutine([] { made.fill({}); });
        return true;
    }();
    Q_UNUSED(released);
    Made &slot = made[static_cast<size_t>(id)];
    if (slot.ratio != renderRatio() || slot.zoom != zoom) {
        const CursorRow &c = kCursors[static_cast<size_t>(id)];
        slot.cursor = QCursor(renderCursor(c, zoom), tk::scaled(c.hotSpot.x(), zoom),
                              tk::scaled(c.hotSpot.y(), zoom));
        slot.ratio = renderRatio();
        slot.zoom = zoom;
    }
    return slot.cursor;
}

std::string_view cursorName(CursorId id) { return kCursors[static_cast<size_t>(id)].name; }

QIcon programIcon() {
    QIcon icon;
    const QString path = resourcePath("iconaProgramma.svg");
    // One drawing for every size: small sizes are rendered afresh rather than
    // scaled down from a big bitmap, so their lines stay sharp.
    for (int side : {16, 32, 48, 256}) {
        const QSize size(side, side);
        icon.addPixmap(QPixmap::fromImage(renderSvg(path, size, 1.0, true)));
    }
    return icon;
}

QStringList bundledFontFamilies() { return loadedFamilies(); }

} // namespace assets
