// SPDX-License-Identifier: GPL-3.0-or-later
// The world's day and night map's data (dibujo/mapa.h) at an instant: the
// subsolar and sublunar points from the project's own Sun and Moon series
// and sidereal time (astro/solluna.h, astro/tiempo.h), the Moon's phase, the
// title, and the request's place as a mark.
#pragma once

#include <QString>

#include "dibujo/mapa.h"

class QIODevice;

namespace Vespalba::Salidas {

struct Peticion;

// Where a body with right ascension `ra` (hours) and declination `dec`
// (degrees) stands at the zenith at the instant `mjd` (universal time,
// modified Julian date): latitude dec, longitude east ra - GMST, in degrees,
// [-180, 180).
Dibujo::PuntoTierra PuntoCenital(double mjd, double ra, double dec);

// The subsolar point at `mjd`: the Sun's apparent direction of the series
// (PosSol) and the Greenwich mean sidereal time (TiempoSidereo at longitude
// 0), as PosicionSol forms the altitude, which is 90 degrees there.
Dibujo::PuntoTierra PuntoSubsolar(double mjd);

// The sublunar point at `mjd`: the Moon's geocentric direction (PosLuna),
// not the topocentric one of PosicionLuna.
Dibujo::PuntoTierra PuntoSublunar(double mjd);

// The map at `segundos` (since 1970-01-01 00:00 UT): its title ("Día y
// noche el 21 de junio de 2026 a las 12:00 UTC"), the two points, the
// Moon's lit fraction (from its elongation from the Sun) and whether it is
// waxing; no marks.
Dibujo::Mapa MapaEn(qint64 segundos);

// vespalba-tabla --mapa: the map at peticion.mapa with the request's place
// marked when peticion.mapaConLugar, in its format (svg or png) of
// peticion.tamano, into `salida` (open for writing). False with the reason
// in `problema` when the world's outlines cannot be read or drawing failed.
bool DibujaMapaDe(const Peticion& peticion, QIODevice& salida, QString& problema);

}  // namespace Vespalba::Salidas
