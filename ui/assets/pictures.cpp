#include "ui/assets/pictures.h"

#include "toolkit/files.h"
#include "toolkit/units.h"
#include "ui/assets/cursors.h"
#include "ui/assets/drawing.h"
#include "ui/assets/fonts.h"
#include "ui/assets/picturestore.h"

#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace assets {
namespace {

Q_LOGGING_CATEGORY(lcAssets, "tanabrilla.assets", QtWarningMsg)

// Each asset is rendered once per size in device pixels. A few sizes are
// kept, so that going back to a size just left (a screen switch) costs
// nothing, while a window dragged through a hundred sizes does not keep a
// hundred renderings; a new zoom the window jumps to (full screen, opening)
// lets go of the sizes of the old one (see drawAheadAt()), which a 4K
// display would otherwise hold twice. The cache keeps images, not pixmaps,
// because images may be made on another thread.
constexpr int kSizesKept = 4;

struct Rendering {
    QImage image;
    bool kept = false; // in the picture store, as this build wrote it
};

struct Slot {
    std::mutex lock;
    std::array<Rendering, kSizesKept> renderings; // most recently used first
};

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
    std::size_t beforeTheFrame = 0;       // how many of `shown` the frame needs
    std::atomic<std::size_t> next{0};     // the first of `shown` no worker has taken
    std::atomic<std::size_t> nextKept{0}; // the same, for writing to the store
    std::atomic<int> stillKeeping{0};     // workers not yet done writing to the store

    std::mutex lock;
    std::condition_variable changed;
    bool frameOut = false; // the frame at this zoom has gone out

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

    // Until the frame is out, the pictures it does not need would only take
    // the cores it needs.
    bool mayDraw(std::size_t i) {
        if (i < beforeTheFrame) return !stop;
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

// The one static of the pictures, and why it must be one. A lost display
// ends the process with exit(), which leaves main's objects standing, the
// pictures service among them, and destroys Qt's own drawing globals: a
// worker still drawing would draw with them gone, and a thread destroyed
// while it runs would abort the process. exit() runs only what was handed
// to std::atexit(), which takes no object: so the live workers are named
// here, and the handler joins them.
struct ExitHook {
    std::mutex lock;
    RenderAhead *drawing = nullptr; // the workers of the live service
    bool registered = false;
};

ExitHook &exitHook() {
    static ExitHook hook;
    return hook;
}

} // namespace

// The renderings and the workers that draw them ahead, as one object: the
// workers are joined before the renderings they write go.
struct Pictures::State {
    std::array<Slot, kPictureCount> cache;
    RenderAhead ahead;
    std::mutex storeLock;
    PictureStore store;
    PictureStore shipped;
    Cursors cursors;
    bool setUp = false;
    QStringList fontFamilies;

    ~State() {
        {
            ExitHook &hook = exitHook();
            const std::lock_guard guard(hook.lock);
            if (hook.drawing == &ahead) hook.drawing = nullptr;
        }
        ahead.finish();
    }

    Slot &slotOf(PictureId id) { return cache[static_cast<std::size_t>(id)]; }

    PictureStore kept() {
        const std::lock_guard guard(storeLock);
        return store;
    }

    PictureStore fromThePackage() {
        const std::lock_guard guard(storeLock);
        return shipped;
    }

    QImage renderedImage(PictureId id, QSize device) {
        Slot &slot = slotOf(id);
        const std::lock_guard<std::mutex> guard(slot.lock);
        auto hit = std::find_if(slot.renderings.begin(), slot.renderings.end(),
                                [&](const Rendering &r) { return r.image.size() == device; });
        if (hit == slot.renderings.end()) {
            hit = slot.renderings.end() - 1;
            hit->image = kept().load(row(id).name, device, formatOf(id));
            // What the package brings is not kept again for each user.
            if (hit->image.isNull())
                hit->image = fromThePackage().load(row(id).name, device, formatOf(id));
            hit->kept = !hit->image.isNull();
            if (!hit->kept) hit->image = draw(id, device);
        }
        std::rotate(slot.renderings.begin(), hit, hit + 1);
        return slot.renderings.front().image;
    }

    // Writes a rendering to the store unless it came from there. The writing
    // is done outside the slot's lock: a paint may want the picture meanwhile.
    void keepRendering(PictureId id, QSize device) {
        const PictureStore where = kept();
        if (!where.isOn()) return;
        Slot &slot = slotOf(id);
        // Asked for, not looked up: another worker may have taken this
        // picture to draw and not begun (an idle-priority thread on a busy
        // machine can wait long there); asking waits for its drawing, or
        // draws it, where a look would find nothing and keep nothing.
        const QImage image = renderedImage(id, device);
        {
            const std::lock_guard<std::mutex> guard(slot.lock);
            for (const Rendering &r : slot.renderings)
                if (r.image.cacheKey() == image.cacheKey() && r.kept) return;
        }
        if (!where.keep(row(id).name, image)) return;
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
};

namespace {

// The screens show the drawings at their natural size too (the play
// screen's sprites); a photo only as placed, which the painter may stretch:
// drawn at its natural size on a whiteboard it would take 28 MB for nothing.
void addEveryDrawing(std::vector<ShownPicture> &shown, double zoom) {
    for (int i = 0; i < kPictureCount; ++i) {
        const auto id = static_cast<PictureId>(i);
        if (!isPhoto(id)) shown.push_back({id, tk::scaled(pictureSize(id), zoom)});
    }
}

} // namespace

Pictures::Pictures() : m(std::make_unique<State>()) {}

Pictures::~Pictures() = default;

void Pictures::setUp() {
    registerResources();
    if (std::exchange(m->setUp, true)) return;
    m->fontFamilies = loadBundledFonts();
}

QStringList Pictures::bundledFontFamilies() const { return m->fontFamilies; }

void Pictures::keepPicturesIn(const QString &folder, const QByteArray &build) {
    // A folder that leads somewhere this user does not own could be
    // anybody's: the pictures are drawn at every start instead.
    const bool usable = !folder.isEmpty() && tk::files::isOwnFolder(folder);
    if (!folder.isEmpty() && !usable)
        qCWarning(lcAssets,
                  "Tanabrilla keeps no pictures in %s: it is not a folder of this user's; "
                  "they are drawn at every start.",
                  qUtf8Printable(QDir::toNativeSeparators(folder)));
    const std::lock_guard guard(m->storeLock);
    m->store = usable ? PictureStore(folder, build) : PictureStore();
}

void Pictures::readShippedPicturesFrom(const QString &folder, const QByteArray &build) {
    const std::lock_guard guard(m->storeLock);
    m->shipped = folder.isEmpty() ? PictureStore() : PictureStore::shipped(folder, build);
}

int Pictures::keepEveryPicture(double zoom, std::vector<ShownPicture> shown) {
    addEveryDrawing(shown, zoom);
    const qreal ratio = renderRatio();
    std::vector<std::pair<PictureId, QSize>> done;
    for (const ShownPicture &s : shown) {
        const QSize device = deviceSize(s.size, ratio);
        // Several controls show the same picture at the same size.
        if (std::find(done.begin(), done.end(), std::pair(s.id, device)) != done.end()) continue;
        if (m->kept().keep(row(s.id).name, draw(s.id, device))) done.emplace_back(s.id, device);
    }
    return int(done.size());
}

void Pictures::drawAheadAt(double zoom, std::vector<ShownPicture> shown,
                           std::size_t beforeTheFrame) {
    RenderAhead &ahead = m->ahead;
    if (!qGuiApp) return;
    // The window usually opens at the zoom the start already draws at:
    // joining that drawing only to begin it again would hold up the first
    // frame.
    if (!ahead.workers.empty() && ahead.zoom == zoom) return;
    ahead.finish(); // a drawing at the old zoom is of no more use
    ahead.stop = false;
    // A new zoom's frame (F11's) is as urgent as the first: what it does not
    // show waits for it again.
    {
        const std::lock_guard guard(ahead.lock);
        ahead.frameOut = false;
    }
    ahead.zoom = zoom;
    ahead.beforeTheFrame = std::min(beforeTheFrame, shown.size());
    addEveryDrawing(shown, zoom);
    const qreal ratio = renderRatio();
    for (int i = 0; i < kPictureCount; ++i) {
        const auto id = static_cast<PictureId>(i);
        std::vector<QSize> wanted;
        for (const ShownPicture &s : shown)
            if (s.id == id) wanted.push_back(deviceSize(s.size, ratio));
        m->forgetAllBut(id, wanted);
    }
    ahead.shown = std::move(shown);
    ahead.next = 0;
    ahead.nextKept = 0;
    const int cores = std::max(1, QThread::idealThreadCount());
    ahead.stillKeeping = cores;
    State *state = m.get();
    for (int w = 0; w < cores; ++w) {
        // One core is the GUI thread's until its frame is out.
        const bool beforeTheFrame = w < cores - 1;
        ahead.workers.emplace_back(QThread::create([ratio, beforeTheFrame, state, &ahead] {
            if (!beforeTheFrame && !ahead.waitForTheFrame()) return;
            for (std::size_t i = ahead.next++; i < ahead.shown.size() && ahead.mayDraw(i);
                 i = ahead.next++)
                state->renderedImage(ahead.shown[i].id, deviceSize(ahead.shown[i].size, ratio));
            if (!ahead.waitForTheFrame()) return;
            for (std::size_t i = ahead.nextKept++; i < ahead.shown.size() && !ahead.stop;
                 i = ahead.nextKept++)
                state->keepRendering(ahead.shown[i].id, deviceSize(ahead.shown[i].size, ratio));
            // Every zoom adds its pictures: once they are all written, what
            // was used longest ago goes, by the last worker to finish.
            if (--ahead.stillKeeping == 0 && !ahead.stop) state->kept().prune();
        }));
        ahead.workers.back()->start();
    }
}

void Pictures::frameIsOut() {
    RenderAhead &ahead = m->ahead;
    {
        // Handlers run in the reverse order of their making, so one made
        // now, once the frame has made Qt's drawing globals, joins the
        // workers before those go.
        ExitHook &hook = exitHook();
        const std::lock_guard guard(hook.lock);
        hook.drawing = &ahead;
        if (!std::exchange(hook.registered, true))
            std::atexit([] {
                ExitHook &live = exitHook();
                const std::lock_guard guard(live.lock);
                if (live.drawing) live.drawing->finish();
            });
    }
    {
        std::lock_guard guard(ahead.lock);
        ahead.frameOut = true;
    }
    ahead.changed.notify_all();
}

tk::PicturePtr Pictures::loadPicture(PictureId id) {
    return std::make_shared<const tk::Picture>(
        pictureSize(id),
        [id, state = m.get()](QSize device) { return state->renderedImage(id, device); },
        isPhoto(id));
}

QCursor Pictures::cursor(CursorId id, double zoom) { return m->cursors.cursor(id, zoom); }

} // namespace assets
