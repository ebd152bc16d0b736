// SPDX-License-Identifier: GPL-3.0-or-later
// Reading vespalba-avisos' command line: --agregar (a reminder, its place,
// civil time, margin, bounds, days, text and sound), --lista, --quitar,
// --help and --version; no option at all runs the service.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "lugares/guardado.h"
#include "recordatorios/recordatorios.h"

namespace Vespalba::Avisos {

enum class Accion {
    Servicio,  // no option: the service in the foreground
    Agregar,   // --agregar: nuevo holds the reminder (numero not yet given)
    Lista,     // --lista: json when --formato json
    Quitar,    // --quitar: numero
    Ayuda,     // --help
    Version,   // --version
    Error,     // bad input: mensaje holds the one-line reason
};

struct Orden {
    Accion accion = Accion::Error;
    Recordatorios::Recordatorio nuevo;
    int numero = 0;
    bool json = false;
    QString mensaje;  // Error: one line, without the program's name
    QString aviso;    // a line for standard error (which town of several), or empty
};

// The stored default place, for --agregar without a place.
struct LugarPorOmision {
    std::optional<LugarGuardado> lugar;
    QString archivo;   // the settings file, for the messages
    QString problema;  // why a stored place could not be used; empty when none is stored
};

// Reads the arguments (the first one is the program's name). `porOmision`
// is asked only when --agregar names no place; `favoritos` (the almanac's
// favourite places) only when --lugar names one: a favourite whose name or
// full name is the one given (compared as NombreComparable does) comes
// before the forty places and the gazetteer.
Orden LeeOrden(const QStringList& argumentos, const std::function<LugarPorOmision()>& porOmision,
               const std::function<std::vector<LugarGuardado>()>& favoritos = {});

// The text of --help.
QString TextoAyuda();

}  // namespace Vespalba::Avisos
