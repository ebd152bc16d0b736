// SPDX-License-Identifier: GPL-3.0-or-later
// Where the Sun and the Moon rise and set (DiaCalculado::azimutes,
// SucesoLuna::azimut) against PyEphem at the program's own instants over
// 2026 at Valparaíso, Punta Arenas and 70 N (tests/datos/azimutes.csv, made
// by tests/datos/genera_azimutes.py); a direction's text is cielo_test's.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <vector>

#include "dias/cielo.h"
#include "dias/dias.h"
#include "tabla_referencia.h"

namespace {

using namespace std::chrono;
using namespace Vespalba::Dias;
using Vespalba::ModuloVespalba::ClaseEvento;

// The places of genera_azimutes.py, in its order.
Consulta Lugar(int i) {
    Consulta c;
    c.desde = sys_days{2026y / January / 1};
    c.hasta = sys_days{2026y / December / 31};
    switch (i) {
        case 0:  // Valparaíso as the table places it
            c.latitud = -(33 + 16 / 60.0);
            c.longitud = 71 + 34 / 60.0;  // WEST positive
            c.zonaHoraria = QStringLiteral("America/Santiago");
            break;
        case 1:  // Punta Arenas
            c.latitud = -(53 + 10 / 60.0);
            c.longitud = 70 + 54 / 60.0;
            c.zonaHoraria = QStringLiteral("America/Punta_Arenas");
            break;
        default:  // 70 N 19 E
            c.latitud = 70.0;
            c.longitud = -19.0;
            c.zonaHoraria = QStringLiteral("Europe/Oslo");
            break;
    }
    return c;
}

// The smaller angle between two azimuths, degrees.
double Diferencia(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST(Direcciones, OrtosYOcasosContraPyEphem) {
    const std::vector<std::vector<double>> filas = PruebasReferencia::LeeTabla("azimutes.csv");
    ASSERT_GT(filas.size(), 1000u);
    std::map<int, std::vector<DiaCalculado>> dias;
    std::map<int, int> porLugar;
    double peorSol = 0.0, peorLuna = 0.0;
    for (const std::vector<double>& f : filas) {
        const int lugar = int(f[0]);
        if (!dias.count(lugar)) dias[lugar] = CalculaDias(Lugar(lugar));
        const year_month_day fecha{year(int(f[1])), month(unsigned(f[2])), day(unsigned(f[3]))};
        const DiaCalculado& d =
            dias[lugar][std::size_t((sys_days{fecha} - sys_days{2026y / January / 1}).count())];
        ASSERT_EQ(d.fecha, fecha);
        const bool luna = f[4] != 0.0, orto = f[5] != 0.0;
        const ClaseEvento clase = luna ? ClaseEvento::Luna : ClaseEvento::Sol;
        SCOPED_TRACE(testing::Message()
                     << "lugar " << lugar << ", " << int(f[1]) << '-' << int(f[2]) << '-'
                     << int(f[3]) << (luna ? " Luna" : " Sol") << (orto ? " orto" : " ocaso"));
        // The row's instant is still the day's event (within the second the
        // written instant truncates)...
        const Instante& t = d.instantes[std::size_t(static_cast<int>(clase) - 1)][orto ? 0u : 1u];
        ASSERT_TRUE(orto ? d.eventos[clase].hayOrto : d.eventos[clase].hayOcaso);
        EXPECT_NEAR(double(t.segundos), f[6], 1.0);
        // ... and its direction PyEphem's there.
        const std::optional<double> a = d.Azimut(luna ? Astro::Luna : Astro::Sol, orto);
        ASSERT_TRUE(a);
        EXPECT_GE(*a, 0.0);
        EXPECT_LT(*a, 360.0);
        const double error = Diferencia(*a, f[7]);
        EXPECT_LE(error, luna ? 0.3 : 0.2);
        (luna ? peorLuna : peorSol) = std::max(luna ? peorLuna : peorSol, error);
        ++porLugar[lugar];
    }
    // Every place is there, with both bodies' events.
    EXPECT_EQ(porLugar.size(), 3u);
    std::printf("peor diferencia con PyEphem: Sol %.3f°, Luna %.3f°\n", peorSol, peorLuna);
}

TEST(Direcciones, SinEventoNoHayDireccion) {
    // 70 N at the June solstice: the Sun neither rises nor sets.
    Consulta c = Lugar(2);
    c.desde = c.hasta = sys_days{2026y / June / 21};
    const DiaCalculado d = CalculaDia(c, c.desde);
    EXPECT_FALSE(d.Azimut(Astro::Sol, true));
    EXPECT_FALSE(d.Azimut(Astro::Sol, false));
    // At the equinox the Sun rises near the east and sets near the west,
    // north of them a little (the refraction's and radius's -50' lift the
    // rise before the Sun reaches the celestial equator's east point).
    c.desde = c.hasta = sys_days{2026y / March / 20};
    const DiaCalculado e = CalculaDia(c, c.desde);
    ASSERT_TRUE(e.Azimut(Astro::Sol, true) && e.Azimut(Astro::Sol, false));
    EXPECT_NEAR(*e.Azimut(Astro::Sol, true), 90.0, 3.0);
    EXPECT_NEAR(*e.Azimut(Astro::Sol, false), 270.0, 3.0);
    EXPECT_LT(*e.Azimut(Astro::Sol, true), 90.0);
    EXPECT_GT(*e.Azimut(Astro::Sol, false), 270.0);
}

TEST(Direcciones, SegundoOrtoDeLaLunaConSuDireccion) {
    // Tromsø, 2026-06-11: the Moon rises at 0:23 and again at 23:38, a
    // little further round each time (it rises ~50 min later each day and
    // moves north along its orbit then).
    Consulta c;
    c.latitud = 69.65;
    c.longitud = -18.96;
    c.zonaHoraria = QStringLiteral("Europe/Oslo");
    c.desde = c.hasta = sys_days{2026y / June / 11};
    const DiaCalculado d = CalculaDia(c, c.desde);
    const SucesoLuna* segundo = d.OtroLuna(true);
    ASSERT_TRUE(segundo);
    const double esperado = MuestraEn(c, segundo->instante.segundos, 0).luna.azimut;
    // The instant is truncated to the second: the Moon moves < 0.01° in it.
    EXPECT_LT(Diferencia(segundo->azimut, esperado), 0.01);
    const std::optional<double> primero = d.Azimut(Astro::Luna, true);
    ASSERT_TRUE(primero);
    EXPECT_GT(Diferencia(segundo->azimut, *primero), 0.5);
}

}  // namespace
