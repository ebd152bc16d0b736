// SPDX-License-Identifier: GPL-3.0-or-later
// The Sun's and the Moon's place in the sky through a civil day: their
// altitude and azimuth sampled from the day's first instant to its last
// (23, 24 or 25 hours on the days the clocks change), and the clock's whole
// hours on that span. The day view's altitude curve and the sun-path
// diagram draw from it; the positions are those of --ahora
// (astro/posicion.h: geometric altitudes, the Moon seen from the surface).
#pragma once

#include <QString>
#include <QTimeZone>

#include <chrono>
#include <vector>

#include "astro/posicion.h"
#include "dias/consulta.h"
#include "dias/dias.h"

namespace Vespalba::Dias {

// Where the Sun and the Moon are at one instant of the day.
struct MuestraCielo {
    double t = 0.0;     // hours since the civil day's first instant, [0, duracion]
    Instante instante;  // the instant (truncated to the second) and the offset in force
    // Wall-clock hours after the date's 0 h on the clock in force then, as
    // the events' (a sample at the day's very end reads 24).
    double hora = 0.0;
    ModuloVespalba::PosicionHorizontal sol;
    ModuloVespalba::PosicionHorizontal luna;
};

// A whole hour of the day's clock: where it falls and what the clock reads.
struct MarcaHora {
    double t = 0.0;  // hours since the civil day's first instant
    int hora = 0;    // the clock's hour, 0 to 23
    // Seconds since 1970 UT of that whole hour.
    qint64 segundos = 0;
};

struct CieloDia {
    std::chrono::sys_days fecha{};
    // False when the zone skips the date: nothing else holds.
    bool existe = true;
    qint64 inicio = 0;       // the civil day's first instant, seconds since 1970 UT
    double duracion = 24.0;  // its length, hours (23, 24 or 25 around a change of one hour)
    // From inicio to the day's end, every pasoMinutos and the end itself,
    // in time order.
    std::vector<MuestraCielo> muestras;
    // The clock's whole hours within the day, in time order (on a day the
    // clock goes back an hour is shown twice, one that is skipped not at all).
    std::vector<MarcaHora> horas;
};

// A direction as the day's tables write it: the azimuth in whole degrees
// and the nearest of the compass's sixteen points, west written W as in the
// coordinates: "119° ESE", "0° N", "247° WSW". An azimuth that is not a
// number gives "—".
QString TextoDireccion(double azimut);

// The Sun and the Moon at an instant, seconds since 1970 UT, at the
// consulta's place (of consulta only the place is read).
MuestraCielo MuestraEn(const Consulta& consulta, qint64 segundos, int desfase);

// The day `dia` of the consulta's place and civil time, sampled every
// `pasoMinutos` minutes (1 to 60). `zona`: consulta.zonaHoraria already made
// (a valid zone), or none to make it; a fixed offset needs none.
CieloDia CalculaCielo(const Consulta& consulta, std::chrono::sys_days dia, int pasoMinutos = 10,
                      const QTimeZone* zona = nullptr);

}  // namespace Vespalba::Dias
