// The title screen's three letterings drawn from their files, as the
// picture cache draws them at start: read, parsed and painted onto a
// transparent image, at pixel ratios 1 and 2.
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_lettering
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <benchmark/benchmark.h>

#include <array>

namespace {

struct Lettering {
    const char *file;
    QSize size; // natural size, in pixels
};

constexpr std::array<Lettering, 3> kLetterings{{
    {":/assets/scrittaTitolo.svg", {445, 59}},
    {":/assets/scrittaSottotitolo.svg", {406, 33}},
    {":/assets/scrittaAutori.svg", {327, 35}},
}};

void BM_Lettering(benchmark::State &state) {
    const Lettering &l = kLetterings[static_cast<size_t>(state.range(0))];
    const int ratio = static_cast<int>(state.range(1));
    state.SetLabel(QString::fromLatin1(l.file).section(u'/', -1).toStdString());
    for (auto _ : state) {
        QImage image(l.size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QSvgRenderer renderer(QString::fromLatin1(l.file));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(image.rect()));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_Lettering)
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv) {
    QGuiApplication application(argc, argv);
    Q_INIT_RESOURCE(assets);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
