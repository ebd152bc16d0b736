// SPDX-License-Identifier: GPL-3.0-or-later
// The next event after an instant (dias/proximo.h): the same instants as the
// almanac's days, an event already past taken the next day, polar days and
// nights, a Sun altitude never reached, the end of the computed years, the
// principal phases against PyEphem's, and America/Santiago's clock-change
// days (the offset in force at each event, and the golden and blue hours'
// crossings against a bisection of the series' altitude on those days).
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "astro/eventos.h"
#include "astro/posicion.h"
#include "astro/solluna.h"
#include "astro/tiempo.h"
#include "dias/dias.h"
#include "dias/proximo.h"
#include "tabla_referencia.h"

namespace {

using namespace std::chrono;
using namespace Vespalba::Dias;
using Vespalba::DescribeDia;
using Vespalba::ModuloVespalba::ClaseEvento;

constexpr double MjdUnix = 40587.0;  // 1970-01-01 00:00 UT

// Seconds since 1970 UT of a date's 00:00 at an offset east of UT, hours.
qint64 Medianoche(sys_days d, double desfaseHoras) {
    return qint64(d.time_since_epoch().count()) * 86400 - qint64(std::lround(desfaseHoras * 3600));
}

Consulta Lugar(double lat, double lonOeste, const char* zona, double fija = 0.0) {
    Consulta c;
    c.latitud = lat;
    c.longitud = lonOeste;
    c.zonaHoraria = QString::fromLatin1(zona);
    c.zona = fija;
    return c;
}

const Consulta Santiago = Lugar(-33.45, 70.67, "America/Santiago");
const Consulta Madrid = Lugar(40.4168, 3.7038, "Europe/Madrid");
const Consulta Valparaiso = Lugar(-33.0472, 71.6127, "", -4.0);
const Consulta Tokio = Lugar(35.6762, -139.6503, "Asia/Tokyo");

// The kinds CalculaDia gives, with their class and direction.
struct DeClase {
    TipoSuceso tipo;
    ClaseEvento clase;
    int direccion;  // 0 rise, 1 set
};
constexpr DeClase SucesosDeClase[] = {
    {TipoSuceso::Orto, ClaseEvento::Sol, 0},
    {TipoSuceso::Ocaso, ClaseEvento::Sol, 1},
    {TipoSuceso::AuroraCivil, ClaseEvento::Civil, 0},
    {TipoSuceso::FinCivil, ClaseEvento::Civil, 1},
    {TipoSuceso::AuroraNautica, ClaseEvento::Nautico, 0},
    {TipoSuceso::FinNautico, ClaseEvento::Nautico, 1},
    {TipoSuceso::AuroraAstronomica, ClaseEvento::Astronomico, 0},
    {TipoSuceso::FinAstronomico, ClaseEvento::Astronomico, 1},
    {TipoSuceso::LunaOrto, ClaseEvento::Luna, 0},
    {TipoSuceso::LunaOcaso, ClaseEvento::Luna, 1},
};

bool HayEvento(const DiaCalculado& d, ClaseEvento c, int direccion) {
    const auto& e = d.eventos[c];
    return direccion == 0 ? e.hayOrto : e.hayOcaso;
}

const Instante& InstanteDe(const DiaCalculado& d, ClaseEvento c, int direccion) {
    return d.instantes[std::size_t(static_cast<int>(c) - 1)][std::size_t(direccion)];
}

// ------------------------------------------------------------------- names

TEST(Proximo, NombresDeLosSucesos) {
    const struct {
        TipoSuceso tipo;
        const char* nombre;
    } casos[] = {
        {TipoSuceso::Orto, "orto"},
        {TipoSuceso::Ocaso, "ocaso"},
        {TipoSuceso::Mediodia, "mediodia"},
        {TipoSuceso::AuroraCivil, "aurora-civil"},
        {TipoSuceso::FinCivil, "fin-civil"},
        {TipoSuceso::AuroraNautica, "aurora-nautica"},
        {TipoSuceso::FinNautico, "fin-nautico"},
        {TipoSuceso::AuroraAstronomica, "aurora-astronomica"},
        {TipoSuceso::FinAstronomico, "fin-astronomico"},
        {TipoSuceso::LunaOrto, "luna-orto"},
        {TipoSuceso::LunaOcaso, "luna-ocaso"},
        {TipoSuceso::LunaNueva, "luna-nueva"},
        {TipoSuceso::CuartoCreciente, "cuarto-creciente"},
        {TipoSuceso::LunaLlena, "luna-llena"},
        {TipoSuceso::CuartoMenguante, "cuarto-menguante"},
        {TipoSuceso::InicioAzulManana, "inicio-azul-manana"},
        {TipoSuceso::InicioDoradaManana, "inicio-dorada-manana"},
        {TipoSuceso::FinDoradaManana, "fin-dorada-manana"},
        {TipoSuceso::InicioDoradaTarde, "inicio-dorada-tarde"},
        {TipoSuceso::InicioAzulTarde, "inicio-azul-tarde"},
        {TipoSuceso::FinAzulTarde, "fin-azul-tarde"},
        {TipoSuceso::SolSube, "sube"},
        {TipoSuceso::SolBaja, "baja"},
    };
    ASSERT_EQ(std::size(casos), TiposDeSuceso.size());
    std::set<QString> vistos;
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].nombre);
        EXPECT_EQ(TiposDeSuceso[i], casos[i].tipo);
        EXPECT_EQ(NombreSuceso(casos[i].tipo), QString::fromLatin1(casos[i].nombre));
        EXPECT_EQ(TipoDeNombre(QString::fromLatin1(casos[i].nombre)), casos[i].tipo);
        vistos.insert(NombreSuceso(casos[i].tipo));
    }
    EXPECT_EQ(vistos.size(), std::size(casos));
    for (const char* otro : {"", "Orto", "orto ", "dorada", "inicio-dorada-mañana", "sube:10"}) {
        EXPECT_FALSE(TipoDeNombre(QString::fromUtf8(otro))) << otro;
    }
}

// --------------------------------------------- the almanac's own instants

// From just before a civil day, the next event of each kind the day holds
// is the day's own, as CalculaDia gives it: the search's classes, solar
// noon and the principal phase; at a fixed offset and in zones.
TEST(Proximo, IgualQueLosDiasDelAlmanaque) {
    int comparados = 0, fases = 0;
    for (const Consulta* c : {&Valparaiso, &Santiago, &Madrid, &Tokio}) {
        const QTimeZone zona =
            c->zonaHoraria.isEmpty() ? QTimeZone() : QTimeZone(c->zonaHoraria.toLatin1());
        for (sys_days dia = sys_days{1980y / 1 / 3}; dia < sys_days{2040y / 12 / 1};
             dia += days{173}) {
            const DiaCalculado d = CalculaDia(*c, dia, zona.isValid() ? &zona : nullptr);
            const qint64 antes =
                DescribeDiaDeBusqueda(*c, dia, zona.isValid() ? &zona : nullptr).inicio - 1;
            for (const DeClase& s : SucesosDeClase) {
                if (!HayEvento(d, s.clase, s.direccion)) continue;
                const Proximo p = BuscaProximo(*c, {s.tipo}, antes);
                ASSERT_EQ(p.estado, EstadoProximo::Hallado);
                const Instante& esperado = InstanteDe(d, s.clase, s.direccion);
                EXPECT_EQ(p.instante->segundos, esperado.segundos)
                    << NombreSuceso(s.tipo).toStdString();
                EXPECT_EQ(p.instante->desfase, esperado.desfase);
                EXPECT_EQ(p.fecha, dia);
                ++comparados;
            }
            if (d.almanaque.horaMediodia) {
                const auto p = ProximoSuceso(*c, {TipoSuceso::Mediodia}, antes);
                ASSERT_TRUE(p);
                EXPECT_EQ(p->segundos, d.almanaque.mediodia.segundos);
                EXPECT_EQ(p->desfase, d.almanaque.mediodia.desfase);
                ++comparados;
            }
            // The day's phase, when it has one; the next day's otherwise.
            for (sys_days f = dia; f < dia + days{8}; f += days{1}) {
                const DiaCalculado df = CalculaDia(*c, f, zona.isValid() ? &zona : nullptr);
                if (!df.almanaque.fase) continue;
                const auto tipo =
                    static_cast<TipoSuceso>(static_cast<int>(TipoSuceso::LunaNueva) +
                                            static_cast<int>(df.almanaque.fase->fase));
                const Proximo p = BuscaProximo(*c, {tipo}, antes);
                ASSERT_EQ(p.estado, EstadoProximo::Hallado);
                EXPECT_EQ(p.instante->segundos, df.almanaque.fase->instante.segundos);
                EXPECT_EQ(p.instante->desfase, df.almanaque.fase->instante.desfase);
                EXPECT_EQ(p.fecha, f);
                ++fases;
                break;
            }
        }
    }
    EXPECT_GT(comparados, 1000);
    EXPECT_GT(fases, 400);
}

// The golden and blue hours' -6 degrees are the civil twilight's: found
// through the altitude search, the same instants as found through the day's
// classes; so is any altitude given as the civil twilight's.
TEST(Proximo, AzulEnLosBordesDelCrepusculoCivil) {
    int comparados = 0;
    for (const Consulta* c : {&Valparaiso, &Santiago, &Madrid}) {
        for (qint64 t = Medianoche(sys_days{1981y / 2 / 5}, 0);
             t < Medianoche(sys_days{2040y / 6 / 1}, 0); t += 86400 * 61 + 3607) {
            const auto aurora = ProximoSuceso(*c, {TipoSuceso::AuroraCivil}, t);
            const auto fin = ProximoSuceso(*c, {TipoSuceso::FinCivil}, t);
            ASSERT_TRUE(aurora && fin);
            const auto azul = ProximoSuceso(*c, {TipoSuceso::InicioAzulManana}, t);
            const auto finAzul = ProximoSuceso(*c, {TipoSuceso::FinAzulTarde}, t);
            const auto sube = ProximoSuceso(*c, {TipoSuceso::SolSube, -6.0}, t);
            const auto baja = ProximoSuceso(*c, {TipoSuceso::SolBaja, -6.0}, t);
            ASSERT_TRUE(azul && finAzul && sube && baja);
            EXPECT_EQ(azul->segundos, aurora->segundos);
            EXPECT_EQ(sube->segundos, aurora->segundos);
            EXPECT_EQ(finAzul->segundos, fin->segundos);
            EXPECT_EQ(baja->segundos, fin->segundos);
            EXPECT_EQ(azul->desfase, aurora->desfase);
            EXPECT_EQ(finAzul->desfase, fin->desfase);
            ++comparados;
        }
    }
    EXPECT_GT(comparados, 300);
}

// An event already past today is tomorrow's; from its own instant the next
// is the following day's, so that asking again from each answer walks the
// days one by one.
TEST(Proximo, UnSucesoYaPasadoSeTomaManana) {
    const QTimeZone zona("Europe/Madrid");
    const sys_days hoy = sys_days{2024y / 3 / 27};  // the clocks change on the 31st
    for (TipoSuceso tipo : {TipoSuceso::Orto, TipoSuceso::InicioDoradaTarde, TipoSuceso::Mediodia,
                            TipoSuceso::FinAstronomico}) {
        SCOPED_TRACE(NombreSuceso(tipo).toStdString());
        // Today's, from the day's start.
        const Proximo primero = BuscaProximo(Madrid, {tipo}, Medianoche(hoy, 1.0));
        ASSERT_EQ(primero.estado, EstadoProximo::Hallado);
        EXPECT_EQ(primero.fecha, hoy);
        qint64 t = primero.instante->segundos;
        // One second before it: the same one.
        EXPECT_EQ(ProximoSuceso(Madrid, {tipo}, t - 1)->segundos, t);
        for (int i = 1; i <= 8; ++i) {
            const Proximo p = BuscaProximo(Madrid, {tipo}, t);
            ASSERT_EQ(p.estado, EstadoProximo::Hallado);
            EXPECT_EQ(p.fecha, hoy + days{i});
            EXPECT_GT(p.instante->segundos, t);
            // A day later, give or take the clock change's hour and the
            // day's few minutes.
            EXPECT_NEAR(double(p.instante->segundos - t), 86400.0, 3600.0 + 600.0);
            EXPECT_EQ(p.instante->desfase, zona.offsetFromUtc(QDateTime::fromSecsSinceEpoch(
                                               p.instante->segundos, Qt::UTC)));
            t = p.instante->segundos;
        }
    }
}

// ------------------------------------------------ polar days and the limits

// At 70 N the Sun does not set from late May: from 1 June the next sunset
// is in late July, and every day before it has the Sun always up.
TEST(Proximo, SolDeMedianocheA70Norte) {
    const Consulta polar = Lugar(70.0, 0.0, "", 1.0);
    for (int anio : {1985, 2024, 2039}) {
        const sys_days junio = sys_days{year{anio} / 6 / 1};
        const Proximo p = BuscaProximo(polar, {TipoSuceso::Ocaso}, Medianoche(junio, 1.0));
        ASSERT_EQ(p.estado, EstadoProximo::Hallado) << anio;
        EXPECT_GE(p.fecha, sys_days{year{anio} / 7 / 15}) << anio;
        EXPECT_LE(p.fecha, sys_days{year{anio} / 7 / 31}) << anio;
        for (sys_days d = junio; d < p.fecha; d += days{1}) {
            EXPECT_EQ(CalculaDia(polar, d).eventos[ClaseEvento::Sol].estado,
                      Vespalba::ModuloVespalba::EstadoClase::SiempreSobre);
        }
        // The day it sets, the almanac's sunset.
        const DiaCalculado dia = CalculaDia(polar, p.fecha);
        EXPECT_EQ(p.instante->segundos, dia.instantes[1][1].segundos);
        // And the midnight sun shows in the part of the day: day at midnight.
        const double mjdMedianoche =
            MjdUnix + double(Medianoche(sys_days{year{anio} / 6 / 21}, 1.0)) / 86400.0;
        EXPECT_EQ(Vespalba::ModuloVespalba::MomentoDelDiaEn(mjdMedianoche, 70.0, 0.0).parte,
                  Vespalba::ModuloVespalba::ParteDelDia::Dia);
    }
}

// Every kind searched at once from one instant finds what each search alone
// finds, whatever the days they share: a polar summer (no sunset for weeks,
// while the Moon and the twilights come daily), a clock change, a fixed
// offset, and the end of 2040.
TEST(Proximo, VariosALaVezComoUnoAUno) {
    std::vector<Suceso> sucesos;
    for (TipoSuceso tipo : TiposDeSuceso) sucesos.push_back({tipo, 10.0});
    const struct {
        const char* nombre;
        Consulta consulta;
        qint64 instante;
    } casos[] = {
        {"70 N en junio", Lugar(70.0, 0.0, "", 1.0), Medianoche(sys_days{2024y / 6 / 1}, 1.0)},
        {"Santiago, cambio de hora", Santiago, Medianoche(sys_days{2023y / 9 / 2}, -4.0) + 79000},
        {"Valparaíso a -4", Valparaiso, Medianoche(sys_days{1999y / 12 / 31}, -4.0) + 43210},
        {"Tokio a fines de 2040", Tokio, Medianoche(sys_days{2040y / 12 / 28}, 9.0)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::vector<Proximo> juntos = BuscaProximos(c.consulta, sucesos, c.instante);
        ASSERT_EQ(juntos.size(), sucesos.size());
        for (std::size_t i = 0; i < sucesos.size(); ++i) {
            SCOPED_TRACE(NombreSuceso(sucesos[i].tipo).toStdString());
            const Proximo solo = BuscaProximo(c.consulta, sucesos[i], c.instante);
            EXPECT_EQ(juntos[i].estado, solo.estado);
            EXPECT_EQ(juntos[i].fecha, solo.fecha);
            ASSERT_EQ(juntos[i].instante.has_value(), solo.instante.has_value());
            if (solo.instante) {
                EXPECT_EQ(juntos[i].instante->segundos, solo.instante->segundos);
                EXPECT_EQ(juntos[i].instante->desfase, solo.instante->desfase);
            }
        }
    }
}

// At 74.9 N the Sun culminates at 38.5 degrees at most: 40 is never
// reached, and a year's search says so; near the end of 2040 the search
// says it stopped there. Dates outside 1980-2040 and inputs out of range
// are refused.
TEST(Proximo, NingunoEnUnAnioYLimites) {
    const Consulta norte = Lugar(74.9, -20.0, "", 1.0);
    const sys_days inicio = sys_days{2010y / 3 / 1};
    for (TipoSuceso tipo : {TipoSuceso::SolSube, TipoSuceso::SolBaja}) {
        const Proximo p = BuscaProximo(norte, {tipo, 40.0}, Medianoche(inicio, 1.0) + 5);
        EXPECT_EQ(p.estado, EstadoProximo::NingunoEnUnAnio);
        EXPECT_FALSE(p.instante);
        EXPECT_EQ(p.fecha, inicio + days{DiasDeBusqueda});
        // 38 degrees is reached, around the June solstice.
        const Proximo q = BuscaProximo(norte, {tipo, 38.0}, Medianoche(inicio, 1.0) + 5);
        ASSERT_EQ(q.estado, EstadoProximo::Hallado);
        EXPECT_GE(q.fecha, sys_days{2010y / 6 / 1});
        EXPECT_LE(q.fecha, sys_days{2010y / 7 / 15});
    }
    const sys_days tarde = sys_days{2040y / 6 / 1};
    const Proximo fin = BuscaProximo(norte, {TipoSuceso::SolSube, 40.0}, Medianoche(tarde, 1.0));
    EXPECT_EQ(fin.estado, EstadoProximo::FinDelDominio);
    EXPECT_EQ(fin.fecha, sys_days{2040y / 12 / 31});
    // A sunset after the last sunset of 2040 at Valparaíso: none computed.
    const Proximo ultimo = BuscaProximo(Valparaiso, {TipoSuceso::Ocaso},
                                        Medianoche(sys_days{2040y / 12 / 31}, -4.0) + 86399);
    EXPECT_EQ(ultimo.estado, EstadoProximo::FinDelDominio);
    // And the last phase of 2040 is found, the first of 2041 is not.
    EXPECT_EQ(BuscaProximo(Valparaiso, {TipoSuceso::LunaLlena},
                           Medianoche(sys_days{2040y / 12 / 31}, -4.0) + 86399)
                  .estado,
              EstadoProximo::FinDelDominio);

    for (qint64 fuera : {Medianoche(sys_days{1979y / 12 / 31}, -4.0) + 86399,
                         Medianoche(sys_days{2041y / 1 / 1}, -4.0)}) {
        EXPECT_EQ(BuscaProximo(Valparaiso, {TipoSuceso::Orto}, fuera).estado,
                  EstadoProximo::FueraDelDominio);
    }
    // The first instant of 1980 in its civil time is in.
    EXPECT_EQ(
        BuscaProximo(Valparaiso, {TipoSuceso::Orto}, Medianoche(sys_days{1980y / 1 / 1}, -4.0))
            .estado,
        EstadoProximo::Hallado);

    const qint64 t = Medianoche(inicio, 0.0);
    EXPECT_EQ(BuscaProximo(norte, {TipoSuceso::SolSube, 60.5}, t).estado,
              EstadoProximo::DatosNoValidos);
    EXPECT_EQ(BuscaProximo(norte, {TipoSuceso::SolBaja, -18.5}, t).estado,
              EstadoProximo::DatosNoValidos);
    EXPECT_EQ(BuscaProximo(norte, {TipoSuceso::SolBaja, std::nan("")}, t).estado,
              EstadoProximo::DatosNoValidos);
    EXPECT_EQ(BuscaProximo(Lugar(75.0, 0, "", 0), {TipoSuceso::Orto}, t).estado,
              EstadoProximo::DatosNoValidos);
    EXPECT_EQ(BuscaProximo(Lugar(40, 0, "Marte/Olimpo"), {TipoSuceso::Orto}, t).estado,
              EstadoProximo::DatosNoValidos);
    EXPECT_FALSE(ProximoSuceso(Lugar(40, 0, "Marte/Olimpo"), {TipoSuceso::Orto}, t));
    // The altitude's bounds themselves are in.
    EXPECT_EQ(BuscaProximo(Madrid, {TipoSuceso::SolBaja, -18.0}, t).estado, EstadoProximo::Hallado);
    EXPECT_EQ(BuscaProximo(Lugar(10, 0, "", 0), {TipoSuceso::SolSube, 60.0}, t).estado,
              EstadoProximo::Hallado);
}

// ------------------------------------------------------------ the phases

using PruebasReferencia::LeeTabla;

// The next principal phase of each kind from six days before PyEphem's
// instant of it (tests/datos/fases.csv, by tests/datos/genera_referencias.py)
// is that one, within the phases' 10 minutes: none skipped, none taken early.
TEST(Proximo, SiguienteFaseComoPyEphem) {
    const auto filas = LeeTabla("fases.csv");
    ASSERT_GT(filas.size(), 100u);
    int llenas = 0;
    for (const auto& r : filas) {
        const auto tipo =
            static_cast<TipoSuceso>(static_cast<int>(TipoSuceso::LunaNueva) + int(r[0]));
        const qint64 referencia = qint64(std::floor((r[1] - MjdUnix) * 86400.0));
        const Proximo p = BuscaProximo(Santiago, {tipo}, referencia - 6 * 86400);
        if (r[1] < 44239.0 + 7.0) {  // asked from 1979
            EXPECT_EQ(p.estado, EstadoProximo::FueraDelDominio);
            continue;
        }
        ASSERT_EQ(p.estado, EstadoProximo::Hallado) << r[1];
        EXPECT_NEAR(double(p.instante->segundos - referencia), 0.0, 600.0) << r[1];
        llenas += tipo == TipoSuceso::LunaLlena;
    }
    EXPECT_GT(llenas, 20);
}

// ---------------------------------------- America/Santiago's clock changes

// The civil dates of America/Santiago whose clock changes, 1980-2040.
std::vector<sys_days> DiasDeCambio(const QTimeZone& zona) {
    std::vector<sys_days> dias;
    const QDateTime desde(QDate(1980, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime hasta(QDate(2040, 12, 31), QTime(0, 0), Qt::UTC);
    for (const QTimeZone::OffsetData& t : zona.transitions(desde, hasta)) {
        // The local date just after the change, and the one before it.
        const QDate despues = t.atUtc.toTimeZone(zona).date();
        const QDate antes = t.atUtc.addSecs(-1).toTimeZone(zona).date();
        for (QDate f : {antes, despues}) {
            const Vespalba::DiaCivil civil = DescribeDia(zona, f);
            if (civil.existe && !civil.ordinario) {
                dias.push_back(
                    sys_days{year{f.year()} / month{unsigned(f.month())} / day{unsigned(f.day())}});
            }
        }
    }
    std::sort(dias.begin(), dias.end());
    dias.erase(std::unique(dias.begin(), dias.end()), dias.end());
    return dias;
}

// Every event found on a clock-change day carries the offset in force at
// its instant, lies in the civil day, and is the almanac's for that day.
TEST(Proximo, DiasDeCambioDeHoraEnSantiago) {
    const QTimeZone zona("America/Santiago");
    const std::vector<sys_days> dias = DiasDeCambio(zona);
    ASSERT_GT(dias.size(), 60u);
    int sucesos = 0, trasElCambio = 0;
    for (sys_days dia : dias) {
        const DiaDeBusqueda db = DescribeDiaDeBusqueda(Santiago, dia, &zona);
        ASSERT_FALSE(db.ordinario);
        const DiaCalculado d = CalculaDia(Santiago, dia, &zona);
        for (TipoSuceso tipo : TiposDeSuceso) {
            if (tipo == TipoSuceso::SolSube || tipo == TipoSuceso::SolBaja) continue;
            const Proximo p = BuscaProximo(Santiago, {tipo}, db.inicio - 1);
            if (p.estado != EstadoProximo::Hallado || p.fecha != dia) continue;
            SCOPED_TRACE(NombreSuceso(tipo).toStdString());
            const qint64 s = p.instante->segundos;
            EXPECT_GE(s, db.inicio);
            EXPECT_LT(s, db.fin);
            EXPECT_EQ(p.instante->desfase,
                      zona.offsetFromUtc(QDateTime::fromSecsSinceEpoch(s, Qt::UTC)));
            trasElCambio += p.instante->desfase != db.desfase;
            for (const DeClase& c : SucesosDeClase) {
                if (c.tipo == tipo) {
                    EXPECT_EQ(s, InstanteDe(d, c.clase, c.direccion).segundos);
                }
            }
            ++sucesos;
        }
    }
    EXPECT_GT(sucesos, 500);
    // The 25-hour days hold events after their change, in the hour lived
    // twice.
    EXPECT_GT(trasElCambio, 0);
}

// 2023-09-03 starts at 01:00, -03 (the clock skipped from 24:00 on the 2nd,
// -04): that day's golden hour begins at -03, the day before's at -04, both
// at the instant the day's own search gives.
TEST(Proximo, DoradaElDiaQueSeAdelantaLaHora) {
    const QTimeZone zona("America/Santiago");
    const sys_days antes = sys_days{2023y / 9 / 2}, dia = sys_days{2023y / 9 / 3};
    const DiaDeBusqueda db = DescribeDiaDeBusqueda(Santiago, dia, &zona);
    EXPECT_FALSE(db.ordinario);
    EXPECT_EQ(db.desfase, -3 * 3600);
    EXPECT_EQ(db.intervalo.Desde, 1.0);
    EXPECT_EQ(db.intervalo.Hasta, 24.0);
    const Proximo p =
        BuscaProximo(Santiago, {TipoSuceso::InicioDoradaManana}, Medianoche(antes, -4.0));
    ASSERT_EQ(p.estado, EstadoProximo::Hallado);
    EXPECT_EQ(p.fecha, antes);
    EXPECT_EQ(p.instante->desfase, -4 * 3600);
    const Proximo q =
        BuscaProximo(Santiago, {TipoSuceso::InicioDoradaManana}, p.instante->segundos);
    ASSERT_EQ(q.estado, EstadoProximo::Hallado);
    EXPECT_EQ(q.fecha, dia);
    EXPECT_EQ(q.instante->desfase, -3 * 3600);
    const auto e = Vespalba::ModuloVespalba::BuscaAlturaSolIntervalo(db.intervalo, -4.0);
    ASSERT_TRUE(e.hayOrto);
    EXPECT_EQ(q.instante->segundos, db.origen + qint64(std::floor(e.horaOrto * 3600.0)));
    // The Sun's altitude is -4 then, within the search's seconds: the blue
    // hour a minute before, the golden hour a minute after.
    using Vespalba::ModuloVespalba::LuzEspecial;
    using Vespalba::ModuloVespalba::MomentoDelDiaEn;
    const double mjd = MjdUnix + double(q.instante->segundos) / 86400.0;
    EXPECT_EQ(MomentoDelDiaEn(mjd - 60.0 / 86400, -33.45, 70.67).luz, LuzEspecial::Azul);
    EXPECT_EQ(MomentoDelDiaEn(mjd + 60.0 / 86400, -33.45, 70.67).luz, LuzEspecial::Dorada);
    EXPECT_TRUE(MomentoDelDiaEn(mjd, -33.45, 70.67).manana);
}

// The golden and blue hours' crossings on every clock-change day of
// America/Santiago, against the instants at which the series' altitude
// crosses the threshold (bisection), and the twilights' and sunrise's the
// same way: the interval form costs nothing in accuracy.
TEST(Proximo, DoradaYAzulFrenteABiseccionEnSantiago) {
    using namespace Vespalba::ModuloVespalba;
    const QTimeZone zona("America/Santiago");
    const double cosLat = CosGrad(Santiago.latitud), senLat = SenGrad(Santiago.latitud);
    double maxNuevas = 0, maxViejas = 0, sumaNuevas = 0, sumaViejas = 0;
    int nNuevas = 0, nViejas = 0;
    for (sys_days dia : DiasDeCambio(zona)) {
        const DiaDeBusqueda db = DescribeDiaDeBusqueda(Santiago, dia, &zona);
        const DiaIntervalo& iv = db.intervalo;
        for (double h :
             {AlturaAzulDesde, AlturaDoradaDesde, AlturaDoradaHasta, -50.0 / 60.0, -12.0, -18.0}) {
            const bool nueva = h == AlturaDoradaDesde || h == AlturaDoradaHasta;
            const EventoClase e = BuscaAlturaSolIntervalo(iv, h);
            const auto cruces = CrucesAlturaSol(db, h, &zona);
            auto f = [&](double hora) {
                return SenAltura(ClaseEvento::Sol, iv.MjdOrigen, hora, Santiago.longitud, cosLat,
                                 senLat) -
                       SenGrad(h);
            };
            for (int dir = 0; dir < 2; ++dir) {
                const bool hay = dir == 0 ? e.hayOrto : e.hayOcaso;
                ASSERT_EQ(hay, cruces[std::size_t(dir)].has_value());
                if (!hay) continue;
                const double t = dir == 0 ? e.horaOrto : e.horaOcaso;
                ASSERT_GE(t, iv.Desde);
                ASSERT_LT(t, iv.Hasta);
                // Bracket within 20 minutes either side, then bisect.
                double a = t - 1.0 / 3.0, b = t + 1.0 / 3.0;
                ASSERT_NE(f(a) > 0, f(b) > 0) << "no crossing near the event";
                ASSERT_EQ(f(b) > 0, dir == 0);
                while (b - a > 1e-8) {
                    const double m = 0.5 * (a + b);
                    ((f(m) > 0) == (f(a) > 0) ? a : b) = m;
                }
                const double err = std::fabs(t - 0.5 * (a + b)) * 3600.0;
                (nueva ? maxNuevas : maxViejas) = std::max(nueva ? maxNuevas : maxViejas, err);
                (nueva ? sumaNuevas : sumaViejas) += err;
                ++(nueva ? nNuevas : nViejas);
            }
        }
    }
    ASSERT_GT(nNuevas, 200);
    ASSERT_GT(nViejas, 400);
    std::printf(
        "Santiago, días con cambio de hora: -4° y +6°: %d cruces, error máximo %.1f s, medio "
        "%.2f s; crepúsculos y orto/ocaso: %d cruces, máximo %.1f s, medio %.2f s\n",
        nNuevas, maxNuevas, sumaNuevas / nNuevas, nViejas, maxViejas, sumaViejas / nViejas);
    // Santiago's Sun never grazes these altitudes: the clear-margin bound.
    EXPECT_LE(maxNuevas, 30.0);
    EXPECT_LE(maxViejas, 30.0);
}

}  // namespace
