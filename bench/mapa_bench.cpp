// SPDX-License-Identifier: GPL-3.0-or-later
// The almanac's map view (almanaque/mapa.h) redrawn as a user makes it
// redraw: the LienzoMapa widget of 1920 x 1080 painted (QWidget::render,
// its paintEvent on an image of that size at 1x or 2x device pixels) after
//   Mapa/paso:     an arrow key's pan (an eighth of the frame) at zoom 4:
//                  the last frame drawn moved, as while the view moves;
//   Mapa/reposo:   the same pan as the first of a move (the reduced preview
//                  made from the cache) then drawn in full, as when the view
//                  rests (LienzoMapa::Asienta: land, sea and borders
//                  rasterized for the new view);
//   Mapa/instante: the next minute's instant (the subsolar and sublunar
//                  points computed, the shading drawn again).
// Wall-clock milliseconds of each redraw; counters p50_ms, p95_ms, max_ms.
// The goal: p95 within 16 ms (one frame at 60 Hz).
//
// Run: build/bench/mapa_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <vector>

#include "almanaque/mapa.h"
#include "salidas/mapa.h"

namespace {

using Vespalba::Almanaque::LienzoMapa;

void Cifras(benchmark::State& state, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["max_ms"] = ms.back();
}

enum class Cambio { Paso, Reposo, Instante };

void Mide(benchmark::State& state, Cambio cambio) {
    const double escala = double(state.range(0));
    LienzoMapa lienzo;
    lienzo.resize(1920, 1080);
    qint64 segundos = 1781870400;  // 2026-06-19 12:00 UT
    lienzo.Muestra(Vespalba::Salidas::MapaEn(segundos), segundos);
    lienzo.PonVista({{10.0, 0.0}, 4.0});
    QImage imagen(QSize(1920, 1080) * escala, QImage::Format_RGB32);
    imagen.setDevicePixelRatio(escala);
    lienzo.render(&imagen);  // the outlines read, the cache filled
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        if (cambio != Cambio::Instante) {
            // Right four times, then Left four times: the view stays near.
            QKeyEvent tecla(QEvent::KeyPress, (i++ / 4) % 2 ? Qt::Key_Left : Qt::Key_Right,
                            Qt::NoModifier);
            QApplication::sendEvent(&lienzo, &tecla);
            if (cambio == Cambio::Reposo) lienzo.Asienta();
        } else {
            segundos += 60;
            lienzo.Muestra(Vespalba::Salidas::MapaEn(segundos), segundos);
        }
        lienzo.render(&imagen);
        benchmark::DoNotOptimize(imagen.constBits());
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio)
                .count());
    }
    Cifras(state, ms);
}

void MapaPaso(benchmark::State& state) { Mide(state, Cambio::Paso); }
void MapaReposo(benchmark::State& state) { Mide(state, Cambio::Reposo); }
void MapaInstante(benchmark::State& state) { Mide(state, Cambio::Instante); }
BENCHMARK(MapaPaso)
    ->Name("Mapa/paso")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(MapaReposo)
    ->Name("Mapa/reposo")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(MapaInstante)
    ->Name("Mapa/instante")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
