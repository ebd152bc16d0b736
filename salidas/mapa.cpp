// SPDX-License-Identifier: GPL-3.0-or-later
#include "salidas/mapa.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

#include "astro/solluna.h"
#include "astro/tiempo.h"
#include "dias/celdas.h"
#include "salidas/peticion.h"

namespace Vespalba::Salidas {

namespace {

constexpr double MjdUnix = 40587.0;  // 1970-01-01 00:00 UT, modified Julian date

// The series' time: Julian centuries from 2000-01-01 12:00.
double Siglos(double mjd) {
    // A 36525-day Julian century from MJDEpoca2000 is assumed here, so noon of 2000-01-01 gives 0.
    return (mjd - ModuloVespalba::MJDEpoca2000) / ModuloVespalba::DiasSigloJuliano;
}

// Degrees into [-180, 180).
double Envuelve(double grados) {
    // Shifting by 180 before fmod and back after maps 190 to -170 and -190 to 170; exactly 180
    // becomes -180, keeping the upper end open.
    grados = std::fmod(grados + 180.0, 360.0);
    // std::fmod keeps the dividend's sign, so negative inputs need this extra turn.
    if (grados < 0) grados += 360.0;
    return grados - 180.0;
}

}  // namespace

Dibujo::PuntoTierra PuntoCenital(double mjd, double ra, double dec) {
    const double gmst = ModuloVespalba::TiempoSidereo(mjd, 0.0);
    // Right ascension and sidereal time are both in hours, and 15 turns hours into degrees: ra 6 h
    // at GMST 18 h gives -180.
    return {dec, Envuelve(15.0 * (ra - gmst))};
}

Dibujo::PuntoTierra PuntoSubsolar(double mjd) {
    const ModuloVespalba::PosicionEcuatorial p = ModuloVespalba::PosSol(Siglos(mjd));
    return PuntoCenital(mjd, p.ra, p.dec);
}

Dibujo::PuntoTierra PuntoSublunar(double mjd) {
    const ModuloVespalba::PosicionEcuatorial p = ModuloVespalba::PosLuna(Siglos(mjd));
    return PuntoCenital(mjd, p.ra, p.dec);
}

Dibujo::Mapa MapaEn(qint64 segundos) {
    // One day is 86400 s, so segundos 86400 gives MJD 40588; negative seconds reach dates before
    // 1970.
    const double mjd = MjdUnix + double(segundos) / 86400.0;
    Dibujo::Mapa m;
    m.subsolar = PuntoSubsolar(mjd);
    m.sublunar = PuntoSublunar(mjd);
    // The elongation: the angle between the two directions, seen from the
    // Earth's centre; the lit fraction (1 - cos E) / 2.
    const double g = M_PI / 180.0;
    const double cosE = std::sin(m.subsolar.latitud * g) * std::sin(m.sublunar.latitud * g) +
                        std::cos(m.subsolar.latitud * g) * std::cos(m.sublunar.latitud * g) *
                            std::cos((m.subsolar.longitud - m.sublunar.longitud) * g);
    // Clamping keeps rounding from pushing cosE past ±1; an elongation of 90 degrees gives cosE 0
    // and a fraction of 0.5.
    m.faseLuna = (1.0 - std::fmax(-1.0, std::fmin(1.0, cosE))) / 2.0;
    // Waxing while the Moon's ecliptic longitude is 0 to 180 degrees ahead
    // of the Sun's.
    const double t = Siglos(mjd);
    // Adding 2·P2 before fmod keeps the dividend positive for differences down to -2·P2, so the
    // result falls in [0, P2).
    const double delante =
        std::fmod(ModuloVespalba::EclipticaLuna(t).lon - ModuloVespalba::EclipticaSol(t).lon +
                      2 * ModuloVespalba::P2,
                  ModuloVespalba::P2);
    // Half of P2 is the 180 degrees of the comment above; exactly half counts as waning.
    m.lunaCreciente = delante < ModuloVespalba::P2 / 2;
    const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(segundos, Qt::UTC);
    m.titulo = QStringLiteral("Día y noche el %1 de %2 de %3 a las %4 UTC")
                   .arg(utc.date().day())
                   .arg(espanol.monthName(utc.date().month()))
                   .arg(utc.date().year())
                   .arg(utc.time().toString(QStringLiteral("HH:mm")));
    return m;
}

bool DibujaMapaDe(const Peticion& peticion, QIODevice& salida, QString& problema) {
    if (!peticion.mapa) {
        problema = QStringLiteral("no se pidió el mapa");
        return false;
    }
    // On failure the reason is whatever ContornosDelPrograma left in problema.
    const Dibujo::ContornosMapa* contornos = Dibujo::ContornosDelPrograma(&problema);
    if (contornos == nullptr) return false;
    Dibujo::Mapa mapa = MapaEn(*peticion.mapa);
    if (peticion.mapaConLugar) {
        Dibujo::MarcaMapa marca;
        marca.nombre =
            !peticion.lugar.isEmpty() ? peticion.lugar : Dias::TextoCoordenadas(peticion);
        // The request's longitude is negated to fit the map's east-positive longitude, so 3.7
        // becomes -3.7.
        marca.punto = {peticion.latitud, Envuelve(-peticion.longitud)};
        marca.principal = true;
        mapa.marcas.push_back(marca);
    }
    bool escrito = false;
    switch (peticion.formato->lamina) {
        case Lamina::Vectorial:
            escrito = Dibujo::EscribeMapaSvg(salida, mapa, contornos, peticion.tamano);
            break;
        case Lamina::Imagen:
            escrito = Dibujo::EscribeMapaPng(salida, mapa, contornos, peticion.tamano);
            break;
        case Lamina::Paginas:
        // Formats that do not draw leave escrito false, so they are reported below as a drawing
        // failure naming the format.
        case Lamina::Ninguna: break;
    }
    if (!escrito) {
        problema = QStringLiteral("no se pudo dibujar el mapa en %1")
                       .arg(QLatin1String(peticion.formato->nombre));
    }
    return escrito;
}

}  // namespace Vespalba::Salidas
