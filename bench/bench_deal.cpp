// The deal: the pure draws with their mean attempts, and the whole "carote"
// handler with its widget updates.
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_deal
#include "app/startup.h"
#include "game/deal.h"
#include "game/form1.h"
#include "music/player.h"
#include "toolkit/pushbutton.h"
#include "toolkit/random.h"
#include "ui/assets/pictures.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void drawBenchmark(benchmark::State &state, int count, game::DrawRule rule) {
    tk::Random random;
    game::Table<game::kCells> values{};
    double attempts = 0;
    for (auto _ : state) {
        attempts += game::drawDistinct(random, values.data(), count, rule);
        benchmark::DoNotOptimize(values);
    }
    state.counters["attempts"] =
        benchmark::Counter(attempts, benchmark::Counter::kAvgIterations);
}

void BM_DrawColumns(benchmark::State &state) { drawBenchmark(state, 6, game::kAddends); }
void BM_DrawRows(benchmark::State &state) { drawBenchmark(state, 4, game::kAddends); }
void BM_DrawCarrotCells(benchmark::State &state) {
    drawBenchmark(state, 6, game::kCarrotCells);
}

// What the screens draw from, made once for every benchmark, as the program
// makes one for every screen.
assets::Pictures *g_pictures = nullptr;

void BM_CaroteHandler(benchmark::State &state) {
    tk::Random random;
    music::Players players; // silent: no engine
    game::Form1 form({.random = random,
                      .players = players,
                      .backToTitle = {},
                      .endProgram = {},
                      .pictures = *g_pictures});
    form.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        form.carote();
        state.PauseTiming();
        QCoreApplication::processEvents(); // paint outside the measured handler
        form.Command1->setEnabled(true);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_DrawColumns);
BENCHMARK(BM_DrawRows);
BENCHMARK(BM_DrawCarrotCells);
BENCHMARK(BM_CaroteHandler)->Repetitions(10)->ReportAggregatesOnly(true);

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    assets::Pictures pictures;
    g_pictures = &pictures;
    app::initialise(pictures);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
