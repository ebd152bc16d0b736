// SPDX-License-Identifier: GPL-3.0-or-later
// Every moonrise and moonset of a civil day (DiaCalculado::lunaOtros,
// SucesosLuna): at high latitudes a day can hold two rises or two sets, of
// which the search's Luna class keeps one of each direction. Tromsø on
// 2026-06-11; every day of 2026 at 70 N and 74 S against PyEphem's events
// (tests/datos/lunas_polares.csv, made by tests/datos/genera_lunas_polares.py);
// the search's kept events and its other crossings; the next moonrise after
// the first one of such a day.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "astro/eventos.h"
#include "astro/tiempo.h"
#include "dias/dias.h"
#include "dias/proximo.h"
#include "tabla_referencia.h"

namespace {

using namespace std::chrono;
using namespace Vespalba::Dias;
using Vespalba::ModuloVespalba::ClaseEvento;

// How far the day model's moonrise or moonset may lie from PyEphem's: the
// series' error and the hourly parabola's, at high latitudes where the
// Moon crosses the horizon slowly.
constexpr qint64 ToleranciaS = 120;

// The largest difference between the series' Moon altitude and PyEphem's
// at PyEphem's 654 events of tests/datos/lunas_polares.csv is 2.41'
// (minutes of arc; the series' error, and universal time taken as
// dynamical time).
constexpr double ErrorAlturaMaxMinutos = 2.5;

constexpr double MjdUnix = 40587.0;  // 1970-01-01 00:00 UT

// The series' geocentric altitude of the Moon's centre, minutes of arc, at
// `segundos` (since 1970 UT); longitude WEST positive.
double AlturaLunaMinutos(double latitud, double longitud, double segundos) {
    namespace MV = Vespalba::ModuloVespalba;
    const double sen = MV::SenAltura(ClaseEvento::Luna, MjdUnix + segundos / 86400.0, 0.0, longitud,
                                     MV::CosGrad(latitud), MV::SenGrad(latitud));
    return std::asin(sen) / MV::GradoEnRadianes * 60.0;
}

Consulta Tromso() {
    Consulta c;
    c.latitud = 69.65;
    c.longitud = -18.96;  // WEST positive
    c.zonaHoraria = QStringLiteral("Europe/Oslo");
    return c;
}

// Seconds since 1970 UT of a wall-clock time in Europe/Oslo.
qint64 EnOslo(int anio, int mes, int dia, int h, int m, int s) {
    return QDateTime(QDate(anio, mes, dia), QTime(h, m, s), QTimeZone("Europe/Oslo"))
        .toSecsSinceEpoch();
}

// Tromsø, 2026-06-11: the Moon rises at 0:23, sets at 18:48 and rises again
// at 23:38 (PyEphem: 00:23:49, 18:48:12 and 23:38:00, +02, the centre at
// +8' of geocentric altitude). The first rise and the set stay in the
// search's fields; the second rise is the day's other event, read on the
// day's clock.
TEST(LunasDelDia, TromsoSaleDosVeces) {
    const DiaCalculado d = CalculaDia(Tromso(), sys_days{2026y / June / 11});
    const auto& luna = d.eventos[ClaseEvento::Luna];
    const auto& il = d.instantes[std::size_t(static_cast<int>(ClaseEvento::Luna) - 1)];
    ASSERT_TRUE(luna.hayOrto);
    ASSERT_TRUE(luna.hayOcaso);
    EXPECT_NEAR(double(il[0].segundos), double(EnOslo(2026, 6, 11, 0, 23, 49)), ToleranciaS);
    EXPECT_NEAR(double(il[1].segundos), double(EnOslo(2026, 6, 11, 18, 48, 12)), ToleranciaS);
    ASSERT_EQ(d.lunaOtros.size(), 1u);
    const SucesoLuna* segundo = d.OtroLuna(true);
    ASSERT_NE(segundo, nullptr);
    EXPECT_EQ(d.OtroLuna(false), nullptr);
    EXPECT_NEAR(double(segundo->instante.segundos), double(EnOslo(2026, 6, 11, 23, 38, 0)),
                ToleranciaS);
    EXPECT_EQ(segundo->instante.desfase, 7200);
    // The wall-clock hours and the instant agree to the truncated second.
    EXPECT_EQ(qint64(std::floor(segundo->hora * 3600.0)),
              segundo->instante.segundos - EnOslo(2026, 6, 11, 0, 0, 0));
    const std::vector<SucesoLuna> todos = SucesosLuna(d);
    ASSERT_EQ(todos.size(), 3u);
    EXPECT_TRUE(todos[0].orto);
    EXPECT_FALSE(todos[1].orto);
    EXPECT_TRUE(todos[2].orto);
    EXPECT_EQ(todos[2].instante.segundos, segundo->instante.segundos);
}

// The next moonrise after the day's first one is its second, the same
// evening, not the next day's.
TEST(LunasDelDia, ElProximoOrtoEsElSegundoDelDia) {
    const Consulta c = Tromso();
    const Proximo p = BuscaProximo(c, {TipoSuceso::LunaOrto, 0.0}, EnOslo(2026, 6, 11, 1, 0, 0));
    ASSERT_EQ(p.estado, EstadoProximo::Hallado);
    ASSERT_TRUE(p.instante);
    EXPECT_NEAR(double(p.instante->segundos), double(EnOslo(2026, 6, 11, 23, 38, 0)), ToleranciaS);
    EXPECT_EQ(p.fecha, sys_days{2026y / June / 11});
    // And before the first, the first.
    const Proximo antes =
        BuscaProximo(c, {TipoSuceso::LunaOrto, 0.0}, EnOslo(2026, 6, 10, 23, 0, 0));
    ASSERT_TRUE(antes.instante);
    EXPECT_NEAR(double(antes.instante->segundos), double(EnOslo(2026, 6, 11, 0, 23, 49)),
                ToleranciaS);
}

// The search with every crossing gives the search's result to the bit, and
// its crossings hold the kept events; over a year at latitudes from the
// tropics to 74 degrees, on ordinary days and on a civil day as an interval.
TEST(LunasDelDia, LaBusquedaConTodosLosCrucesGuardaLosMismosSucesos) {
    namespace MV = Vespalba::ModuloVespalba;
    for (const double latitud : {-74.0, -45.0, 0.0, 23.0, 60.0, 69.65, 74.0}) {
        for (int dia = 0; dia < 365; dia += 3) {
            const year_month_day f{sys_days{2026y / January / 1} + days{dia}};
            MV::DatosCalculo datos;
            datos.Dia = unsigned(f.day());
            datos.Mes = unsigned(f.month());
            datos.Anio = int(f.year());
            datos.Fecha = f;
            datos.Latitud = latitud;
            datos.Longitud = -18.96;
            datos.Zona = 1.0;
            MV::CrucesLuna cruces;
            const MV::EventosDia con = MV::BuscaEventos(datos, cruces);
            const MV::EventosDia sin = MV::BuscaEventos(datos);
            MV::DiaIntervalo intervalo;
            intervalo.Latitud = latitud;
            intervalo.Longitud = datos.Longitud;
            intervalo.MjdOrigen =
                40587.0 + double(sys_days{f}.time_since_epoch().count()) - 1.0 / 24;
            intervalo.Desde = 1.0;
            intervalo.Hasta = 24.0;  // a 23-hour day from 1:00
            MV::CrucesLuna crucesIntervalo;
            const MV::EventosDia conIntervalo =
                MV::BuscaEventosIntervalo(intervalo, crucesIntervalo);
            const MV::EventosDia sinIntervalo = MV::BuscaEventosIntervalo(intervalo);
            for (const auto& [a, b, c] :
                 {std::tuple{&con, &sin, &cruces},
                  std::tuple{&conIntervalo, &sinIntervalo, &crucesIntervalo}}) {
                for (std::size_t k = 0; k < a->clases.size(); ++k) {
                    const MV::EventoClase& x = a->clases[k];
                    const MV::EventoClase& y = b->clases[k];
                    ASSERT_EQ(x.estado, y.estado) << latitud << " " << dia << " " << k;
                    ASSERT_EQ(x.hayOrto, y.hayOrto);
                    ASSERT_EQ(x.hayOcaso, y.hayOcaso);
                    if (x.hayOrto) {
                        ASSERT_EQ(x.horaOrto, y.horaOrto);
                    }
                    if (x.hayOcaso) {
                        ASSERT_EQ(x.horaOcaso, y.horaOcaso);
                    }
                }
                const MV::EventoClase& luna = (*a)[ClaseEvento::Luna];
                int ortos = 0, ocasos = 0;
                for (int i = 0; i < c->n; ++i) {
                    const auto& cruce = c->cruces[std::size_t(i)];
                    if (i > 0) {
                        ASSERT_LT(c->cruces[std::size_t(i - 1)].hora, cruce.hora);
                    }
                    ortos += cruce.sube && luna.hayOrto && cruce.hora == luna.horaOrto;
                    ocasos += !cruce.sube && luna.hayOcaso && cruce.hora == luna.horaOcaso;
                }
                EXPECT_EQ(ortos, luna.hayOrto ? 1 : 0) << latitud << " " << dia;
                EXPECT_EQ(ocasos, luna.hayOcaso ? 1 : 0) << latitud << " " << dia;
                EXPECT_EQ(c->n == 0, luna.estado != MV::EstadoClase::ConEventos);
            }
        }
    }
}

// Every civil day of 2026 at 70 N 25 E (Europe/Oslo, with its 23- and
// 25-hour days) and 74 S 0 E (UTC): each of PyEphem's moonrises and
// moonsets of the day is one of the day model's, and the model finds none
// that PyEphem does not. Each is within two minutes of PyEphem's, besides
// what the series' own error moves it: at PyEphem's instant the series'
// Moon is not exactly at the threshold (up to 2.4' off), and a Moon that
// barely rises (74 S, 2026-10-06: up for 51 minutes, its altitude changing
// 0.41' a minute at the horizon) reaches it that much later or earlier
// (229 s there). The three events beyond two minutes belong to two such
// grazing pairs (74 S, 2026-10-06 and 2026-12-27).
TEST(LunasDelDia, UnAnioPolarComoPyEphem) {
    const std::vector<std::vector<double>> filas = PruebasReferencia::LeeTabla("lunas_polares.csv");
    ASSERT_GT(filas.size(), 600u);
    struct Lugar {
        double latitud, longitud;  // longitude WEST positive
        const char* zona;
    };
    // As tests/datos/genera_lunas_polares.py's LUGARES, in its order.
    const Lugar lugares[] = {{70.0, -25.0, "Europe/Oslo"}, {-74.0, 0.0, ""}};
    int dosEnUnDia = 0, comparados = 0, rasantes = 0;
    for (std::size_t l = 0; l < std::size(lugares); ++l) {
        Consulta c;
        c.latitud = lugares[l].latitud;
        c.longitud = lugares[l].longitud;
        c.zonaHoraria = QString::fromLatin1(lugares[l].zona);
        c.zona = 0.0;
        const sys_days primero = 2026y / January / 1;
        const std::vector<DiaCalculado> dias = CalculaDias(c, primero, 2026y / December / 31);
        ASSERT_EQ(dias.size(), 365u);
        // PyEphem's events per day of the year.
        std::vector<std::vector<SucesoLuna>> referencia(365);
        for (const auto& f : filas) {
            ASSERT_EQ(f.size(), 7u);
            if (std::size_t(f[0]) != l) continue;
            const sys_days fecha = year{int(f[1])} / month{unsigned(f[2])} / day{unsigned(f[3])};
            SucesoLuna s;
            s.orto = f[4] != 0.0;
            s.instante.segundos = qint64(std::llround(f[5]));
            referencia[std::size_t((fecha - primero).count())].push_back(s);
        }
        for (std::size_t i = 0; i < dias.size(); ++i) {
            const std::vector<SucesoLuna> modelo = SucesosLuna(dias[i]);
            const std::vector<SucesoLuna>& ref = referencia[i];
            const year_month_day f = dias[i].fecha;
            std::string texto = "lugar " + std::to_string(l) + ", " +
                                std::to_string(int(f.year())) + "-" +
                                std::to_string(unsigned(f.month())) + "-" +
                                std::to_string(unsigned(f.day())) + ": PyEphem";
            for (const SucesoLuna& s : ref) {
                texto += (s.orto ? " orto " : " ocaso ") + std::to_string(s.instante.segundos);
            }
            texto += "; modelo";
            for (const SucesoLuna& s : modelo) {
                texto += (s.orto ? " orto " : " ocaso ") + std::to_string(s.instante.segundos);
            }
            SCOPED_TRACE(texto);
            // Both in time order: paired one by one.
            ASSERT_EQ(modelo.size(), ref.size());
            for (std::size_t k = 0; k < ref.size(); ++k) {
                EXPECT_EQ(modelo[k].orto, ref[k].orto);
                // The series' altitude at PyEphem's instant, less the
                // threshold, and its rate there (minutes of arc a second).
                const double t = double(ref[k].instante.segundos);
                const auto altura = [&](double s) {
                    return AlturaLunaMinutos(c.latitud, c.longitud, s) - 8.0;
                };
                const double error = altura(t);
                const double ritmo = (altura(t + 60.0) - altura(t - 60.0)) / 120.0;
                EXPECT_LE(std::fabs(error), ErrorAlturaMaxMinutos);
                const double debidoALaSerie = std::fabs(error / ritmo);
                const qint64 diferencia =
                    std::llabs(modelo[k].instante.segundos - ref[k].instante.segundos);
                EXPECT_LE(double(diferencia), double(ToleranciaS) + debidoALaSerie)
                    << "error de altura " << error << "', " << ritmo * 60 << "'/min";
                if (diferencia > ToleranciaS) {
                    ++rasantes;
                    // Only where the Moon barely clears the horizon.
                    EXPECT_LT(std::fabs(ritmo) * 60.0, 1.0);
                    std::printf(
                        "%s: %lld s de PyEphem, %.0f s por la altura de la serie "
                        "(%.2f', %.2f'/min)\n",
                        texto.c_str(), diferencia, debidoALaSerie, error, ritmo * 60);
                }
                ++comparados;
            }
            int ortos = 0, ocasos = 0;
            for (const SucesoLuna& s : ref) (s.orto ? ortos : ocasos)++;
            dosEnUnDia += ortos > 1 || ocasos > 1;
        }
    }
    // The table holds days with two rises or two sets, the case under test.
    EXPECT_GT(dosEnUnDia, 10);
    EXPECT_LE(rasantes, 4) << "a handful of grazing events at most";
    std::printf("%d sucesos comparados, %d días con dos ortos u ocasos, %d más allá de %lld s\n",
                comparados, dosEnUnDia, rasantes, ToleranciaS);
}

}  // namespace
