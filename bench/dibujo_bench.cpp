// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the drawings for a year at one place (Valparaíso, 2023, in
// America/Santiago's civil time): the chart as SVG and as PNG of 1600 x 900,
// the PDF of the chart and twelve months, each into memory, with the bytes
// written as a counter; and the year's computation the drawings start from.
// The sun-path diagram of one day: its data (four days of the Sun and the
// Moon: the day and the year's solstices and March equinox) at the
// almanac's step and at vespalba-tabla's, and its picture.
// The world's day and night map: a widget's redraw at a new instant with its
// cache (1920 x 1080 at scale 1 and 2), with the 95th percentile of the
// redraws as a counter, and the whole picture without a cache as a file
// gets it.
// Run: build/bench/dibujo_bench (no display needed: offscreen platform).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <vector>

#include "dibujo/grafico.h"
#include "dibujo/mapa.h"
#include "dibujo/paginas.h"
#include "dibujo/recorrido.h"
#include "dibujo_almanaque.h"
#include "salidas/mapa.h"
#include "salidas/recorrido.h"

using namespace Vespalba::Dibujo;

namespace {

const QStringList anio = {"--lugar", "valparaiso", "--tz", "America/Santiago", "--anio", "2023"};

const Almanaque& Anio() {
    static const Almanaque a = Vespalba::Pruebas::AlmanaqueDe(anio);
    return a;
}

template <class F>
void Escribe(benchmark::State& state, F&& escribe) {
    const Almanaque& a = Anio();
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!escribe(buffer, a)) state.SkipWithError("no se escribió");
        bytes = buffer.size();
        benchmark::DoNotOptimize(buffer.data().constData());
    }
    state.counters["bytes"] = double(bytes);
}

void GraficoSvgAnio(benchmark::State& state) {
    Escribe(state,
            [](QBuffer& b, const Almanaque& a) { return EscribeSvg(b, a, TamanoPorDefecto, {}); });
}
BENCHMARK(GraficoSvgAnio)->Unit(benchmark::kMillisecond);

void GraficoPngAnio(benchmark::State& state) {
    Escribe(state,
            [](QBuffer& b, const Almanaque& a) { return EscribePng(b, a, TamanoPorDefecto, {}); });
}
BENCHMARK(GraficoPngAnio)->Unit(benchmark::kMillisecond);

// The picture alone, without the PNG encoding.
void GraficoImagenAnio(benchmark::State& state) {
    const Almanaque& a = Anio();
    for (auto _ : state) {
        QImage imagen = GraficoImagen(a, TamanoPorDefecto, {});
        benchmark::DoNotOptimize(imagen.constBits());
    }
}
BENCHMARK(GraficoImagenAnio)->Unit(benchmark::kMillisecond);

void PdfAnio(benchmark::State& state) {
    OpcionesDocumento o;
    o.programa = QStringLiteral("vespalba-tabla");
    o.grafico = true;
    Escribe(state, [&](QBuffer& b, const Almanaque& a) { return EscribePdf(b, a, o); });
}
BENCHMARK(PdfAnio)->Unit(benchmark::kMillisecond);

// What the drawings start from: the year's days computed and copied into
// an Almanaque.
void CalculoAnio(benchmark::State& state) {
    const Vespalba::Tabla::Peticion peticion = Vespalba::Pruebas::PeticionDe(anio);
    for (auto _ : state) {
        Almanaque a =
            Vespalba::Pruebas::AlmanaqueDe(peticion, Vespalba::Dias::CalculaDias(peticion));
        benchmark::DoNotOptimize(a.dias.data());
    }
}
BENCHMARK(CalculoAnio)->Unit(benchmark::kMillisecond);

// Valparaíso on 2026-04-04 (25 hours in America/Santiago), computed.
const Vespalba::Tabla::Peticion& DiaRecorrido() {
    static const Vespalba::Tabla::Peticion p = Vespalba::Pruebas::PeticionDe(
        {"--lugar", "valparaiso", "--tz", "America/Santiago", "--fecha", "2026-04-04"});
    return p;
}

// The diagram's data at a step of state.range(0) minutes (15: the almanac's,
// 5: vespalba-tabla's), from the day already computed.
void DatosRecorrido(benchmark::State& state) {
    const Vespalba::Dias::DiaCalculado dia = Vespalba::Dias::CalculaDias(DiaRecorrido()).front();
    for (auto _ : state) {
        Recorrido r = Vespalba::Salidas::RecorridoDe(DiaRecorrido(), dia, int(state.range(0)));
        benchmark::DoNotOptimize(r.sol.puntos.data());
    }
}
BENCHMARK(DatosRecorrido)->Arg(15)->Arg(5)->Unit(benchmark::kMicrosecond);

// Its picture of state.range(0) pixels square (1000: vespalba-tabla's; 400:
// about the almanac's), without the PNG encoding.
void ImagenRecorrido(benchmark::State& state) {
    const Vespalba::Dias::DiaCalculado dia = Vespalba::Dias::CalculaDias(DiaRecorrido()).front();
    const Recorrido r = Vespalba::Salidas::RecorridoDe(DiaRecorrido(), dia);
    const QSize tamano(int(state.range(0)), int(state.range(0)));
    for (auto _ : state) {
        QImage imagen = RecorridoImagen(r, tamano);
        benchmark::DoNotOptimize(imagen.constBits());
    }
}
BENCHMARK(ImagenRecorrido)->Arg(1000)->Arg(400)->Unit(benchmark::kMillisecond);

// The map redrawn into a 1920 x 1080 picture at scale state.range(0) (its
// device pixels: 1920 x 1080 times the scale squared), each time at an
// instant a minute later, the land, sea and borders kept in a CacheMapa as
// a widget keeps them; the subsolar point's computation included. Counter
// p95_ms: the 95th percentile of the redraws.
void RedibujoMapa(benchmark::State& state) {
    const ContornosMapa* contornos = ContornosDelPrograma();
    if (contornos == nullptr) {
        state.SkipWithError("sin mundo.map");
        return;
    }
    const double escala = double(state.range(0));
    QImage imagen(QSize(1920, 1080) * escala, QImage::Format_RGB32);
    imagen.setDevicePixelRatio(escala);
    const QRectF marco(0, 0, 1920, 1080);
    CacheMapa cache;
    qint64 segundos = 1781870400;  // 2026-06-19 12:00 UT
    {
        QPainter pintor(&imagen);
        DibujaMapa(pintor, marco, Vespalba::Salidas::MapaEn(segundos), contornos, {}, &cache);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        segundos += 60;
        QPainter pintor(&imagen);
        DibujaMapa(pintor, marco, Vespalba::Salidas::MapaEn(segundos), contornos, {}, &cache);
        pintor.end();
        benchmark::DoNotOptimize(imagen.constBits());
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}
BENCHMARK(RedibujoMapa)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The map of 1920 x 1080 as a file gets it: no cache (the outlines' paths
// built and filled each time), no PNG encoding.
void ImagenMapa(benchmark::State& state) {
    const ContornosMapa* contornos = ContornosDelPrograma();
    if (contornos == nullptr) {
        state.SkipWithError("sin mundo.map");
        return;
    }
    const Mapa mapa = Vespalba::Salidas::MapaEn(1781870400);
    for (auto _ : state) {
        QImage imagen = MapaImagen(mapa, contornos, QSize(1920, 1080));
        benchmark::DoNotOptimize(imagen.constBits());
    }
}
BENCHMARK(ImagenMapa)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
