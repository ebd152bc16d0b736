// SPDX-License-Identifier: GPL-3.0-or-later
// The day model's sky (dias/cielo.h): the Sun's and the Moon's altitude and
// azimuth at instants of seven civil days against PyEphem's
// (tests/datos/cielo_pyephem.csv, made by tests/datos/genera_cielo.py:
// Valparaíso on its 25- and 23-hour days, Punta Arenas, 70 N in its polar
// day and night and on its clock-change day), the days' samples at the
// instants the zone's clock gives independently (Python's zoneinfo), the
// clock's whole hours on the days the clocks change, and a direction's text.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dias/cielo.h"

using namespace std::chrono;
using Vespalba::Dias::CalculaCielo;
using Vespalba::Dias::CieloDia;
using Vespalba::Dias::Consulta;
using Vespalba::Dias::MuestraEn;
using Vespalba::Dias::TextoDireccion;

namespace {

struct FilaCielo {
    std::string zona;
    double latitud = 0, longitud = 0;
    std::string fecha;
    double horas = 0;
    qint64 segundos = 0;
    double solAltura = 0, solAzimut = 0, lunaAltura = 0, lunaAzimut = 0;
};

std::vector<FilaCielo> LeeCielo() {
    std::ifstream f(std::string(VESPALBA_DATOS) + "/cielo_pyephem.csv");
    std::vector<FilaCielo> filas;
    std::string linea;
    bool cabecera = true;
    while (std::getline(f, linea)) {
        if (linea.empty() || linea[0] == '#') continue;
        if (cabecera) {
            cabecera = false;
            continue;
        }
        std::vector<std::string> campos;
        std::stringstream ss(linea);
        for (std::string campo; std::getline(ss, campo, ',');) campos.push_back(campo);
        if (campos.size() != 10) continue;
        FilaCielo r;
        r.zona = campos[0];
        r.latitud = std::stod(campos[1]);
        r.longitud = std::stod(campos[2]);
        r.fecha = campos[3];
        r.horas = std::stod(campos[4]);
        r.segundos = std::stoll(campos[5]);
        r.solAltura = std::stod(campos[6]);
        r.solAzimut = std::stod(campos[7]);
        r.lunaAltura = std::stod(campos[8]);
        r.lunaAzimut = std::stod(campos[9]);
        filas.push_back(r);
    }
    return filas;
}

Consulta ConsultaDe(const std::string& zona, double latitud, double longitud) {
    Consulta c;
    c.latitud = latitud;
    c.longitud = longitud;
    c.zonaHoraria = QString::fromStdString(zona);
    return c;
}

sys_days Fecha(const std::string& iso) {
    int a = 0;
    unsigned m = 0, d = 0;
    char guion = 0;
    std::stringstream(iso) >> a >> guion >> m >> guion >> d;
    return sys_days{year{a} / month{m} / day{d}};
}

// The difference of two azimuths, degrees, [0, 180].
double DiferenciaAzimut(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

}  // namespace

TEST(Cielo, PosicionesComoLasDePyEphem) {
    const std::vector<FilaCielo> filas = LeeCielo();
    ASSERT_EQ(filas.size(), 120u);  // the file's rows: a damaged or missing file fails here
    for (const FilaCielo& r : filas) {
        SCOPED_TRACE(r.zona + " " + r.fecha + " +" + std::to_string(r.horas) + " h");
        const auto m = MuestraEn(ConsultaDe(r.zona, r.latitud, r.longitud), r.segundos, 0);
        EXPECT_EQ(m.instante.segundos, r.segundos);
        EXPECT_NEAR(m.sol.altura, r.solAltura, 0.05);
        EXPECT_NEAR(m.luna.altura, r.lunaAltura, 0.15);
        // The azimuth turns fast near the zenith and the nadir (the Moon
        // at -81.8 degrees here differs by 0.31 degrees of azimuth, 0.04
        // of arc): checked away from them.
        if (std::fabs(r.solAltura) < 80) {
            EXPECT_LT(DiferenciaAzimut(m.sol.azimut, r.solAzimut), 0.2);
        }
        if (std::fabs(r.lunaAltura) < 80) {
            EXPECT_LT(DiferenciaAzimut(m.luna.azimut, r.lunaAzimut), 0.3);
        }
    }
}

// CalculaCielo's day starts and ends where the zone's clock says (the
// file's instants, from another reading of tzdata) and its samples are
// MuestraEn's at their instants: every 90 minutes of the file is a sample
// at a step of 30, and the day's last instant is the last sample.
TEST(Cielo, MuestrasDelDiaEnSusInstantes) {
    std::map<std::string, std::vector<FilaCielo>> dias;
    for (const FilaCielo& r : LeeCielo()) dias[r.zona + " " + r.fecha].push_back(r);
    ASSERT_EQ(dias.size(), 7u);
    for (const auto& [nombre, filas] : dias) {
        SCOPED_TRACE(nombre);
        const FilaCielo& primera = filas.front();
        const Consulta c = ConsultaDe(primera.zona, primera.latitud, primera.longitud);
        const CieloDia cielo = CalculaCielo(c, Fecha(primera.fecha), 30);
        ASSERT_TRUE(cielo.existe);
        EXPECT_EQ(cielo.inicio, primera.segundos);
        EXPECT_DOUBLE_EQ(cielo.duracion, filas.back().horas);
        ASSERT_EQ(cielo.muestras.size(), std::size_t(std::lround(cielo.duracion * 2)) + 1);
        EXPECT_DOUBLE_EQ(cielo.muestras.back().t, cielo.duracion);
        for (const FilaCielo& r : filas) {
            const auto& m = cielo.muestras[std::size_t(std::lround(r.horas * 2))];
            EXPECT_EQ(m.instante.segundos, r.segundos);
            EXPECT_NEAR(m.t, r.horas, 1e-9);
            EXPECT_NEAR(m.sol.altura, r.solAltura, 0.05);
            EXPECT_NEAR(m.luna.altura, r.lunaAltura, 0.15);
        }
    }
}

// The days the clocks change: their length, and the clock's whole hours
// as the zone's clock reads them (Qt's reading of tzdata) at instants an
// hour apart of universal time.
TEST(Cielo, HorasDelRelojLosDiasDeCambio) {
    struct Caso {
        const char* zona;
        sys_days fecha;
        double duracion;
        std::vector<int> horas;
    };
    std::vector<int> todas(24);
    for (int h = 0; h < 24; ++h) todas[std::size_t(h)] = h;
    std::vector<int> repetida = todas;  // back from -03 to -04 at 24:00
    repetida.push_back(23);
    std::vector<int> sinCero(todas.begin() + 1, todas.end());  // forward at 0:00 to 1:00
    std::vector<int> sinDos = todas;                           // forward at 2:00 to 3:00
    sinDos.erase(sinDos.begin() + 2);
    const std::vector<Caso> casos = {
        {"America/Santiago", sys_days{2026y / April / 4}, 25.0, repetida},
        {"America/Santiago", sys_days{2026y / September / 6}, 23.0, sinCero},
        {"America/Santiago", sys_days{2026y / December / 21}, 24.0, todas},
        {"Europe/Oslo", sys_days{2026y / March / 29}, 23.0, sinDos},
        {"Europe/Oslo", sys_days{2026y / October / 25}, 25.0, {0,  1,  2,  2,  3,  4,  5,  6,  7,
                                                               8,  9,  10, 11, 12, 13, 14, 15, 16,
                                                               17, 18, 19, 20, 21, 22, 23}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.zona) + " " + std::to_string(k.duracion));
        const Consulta c = ConsultaDe(k.zona, -33.0, 71.6);
        const CieloDia cielo = CalculaCielo(c, k.fecha, 10);
        EXPECT_DOUBLE_EQ(cielo.duracion, k.duracion);
        EXPECT_EQ(cielo.muestras.size(), std::size_t(k.duracion * 6) + 1);
        std::vector<int> horas;
        const QTimeZone zona(k.zona);
        for (const auto& h : cielo.horas) {
            horas.push_back(h.hora);
            EXPECT_NEAR(h.t, double(h.segundos - cielo.inicio) / 3600.0, 1e-9);
            const QDateTime reloj =
                QDateTime::fromSecsSinceEpoch(h.segundos, Qt::UTC).toTimeZone(zona);
            EXPECT_EQ(reloj.time().hour(), h.hora);
            EXPECT_EQ(reloj.time().minute(), 0);
            EXPECT_EQ(reloj.time().second(), 0);
        }
        EXPECT_EQ(horas, k.horas);
    }
}

TEST(Cielo, TextoDireccion) {
    const std::vector<std::pair<double, const char*>> casos = {
        {0.0, "0° N"},        {359.7, "0° N"},     {-0.4, "0° N"},    {11.2, "11° N"},
        {11.3, "11° NNE"},    {45.0, "45° NE"},    {90.0, "90° E"},   {119.0, "119° ESE"},
        {180.0, "180° S"},    {247.5, "248° WSW"}, {270.0, "270° W"}, {292.4, "292° WNW"},
        {348.74, "349° NNW"}, {348.76, "349° N"},  {720.0, "0° N"},   {NAN, "—"},
    };
    for (const auto& [azimut, texto] : casos) {
        EXPECT_EQ(TextoDireccion(azimut), QString::fromUtf8(texto)) << azimut;
    }
}
