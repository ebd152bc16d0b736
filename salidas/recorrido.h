// SPDX-License-Identifier: GPL-3.0-or-later
// The sun-path diagram's data (dibujo/recorrido.h) from the day model: the
// Sun's and the Moon's sky through the civil day (dias/cielo.h), the
// clock's whole hours on the Sun's path, and the paths of the same year's
// June and December solstices and March equinox for reference.
#pragma once

#include <QString>

#include <chrono>

#include "dias/consulta.h"
#include "dias/dias.h"
#include "dibujo/recorrido.h"

class QIODevice;
class QTimeZone;

namespace Vespalba::Salidas {

struct Peticion;

// The step between two samples of a path, minutes: a path is drawn as
// straight lines between them (at 5 minutes the Sun moves at most 1.25
// degrees between two).
inline constexpr int PasoRecorrido = 5;

// The diagram of the civil day `dia` of the consulta (its place and zone;
// its dates are not read), computed as DiaCalculado `calculado` (for the
// title's offsets). The reference paths are those of the civil dates (in
// the consulta's zone) holding the instants of the June and December
// solstices and the March equinox of the day's year (astro's
// EstacionesEntre). `pasoMinutos`: the samples' step, 1 to 60; `zona`: the
// consulta's zone already made, or none. `conTitulo`: the title lines
// (place and date; coordinates and zone), or none.
Dibujo::Recorrido RecorridoDe(const Dias::Consulta& consulta, const Dias::DiaCalculado& calculado,
                              int pasoMinutos = PasoRecorrido, const QTimeZone* zona = nullptr,
                              bool conTitulo = true);

// vespalba-tabla --recorrido: the diagram of the request's day (peticion.desde)
// in its format (svg or png) of peticion.tamano, into `salida` (open for
// writing). False when drawing failed or the format does not draw.
bool DibujaRecorridoDe(const Peticion& peticion, const Dias::DiaCalculado& dia, QIODevice& salida);

}  // namespace Vespalba::Salidas
