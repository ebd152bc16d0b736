// SPDX-License-Identifier: GPL-3.0-or-later
// vespalba-almanaque's command line: the place, zone and date to open on,
// as another program asks for them (vespalba-avisos' "Abrir el almanaque"):
//   --lat LAT --lon LON [--nombre NOMBRE] [--tz ZONA] [--fecha AAAA-MM-DD]
// Each is optional; without them the window opens as always.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

#include "almanaque/modelo.h"

namespace Vespalba::Almanaque {

struct Argumentos {
    std::optional<Sitio> sitio;        // --lat and --lon (and --nombre)
    std::optional<EleccionZona> zona;  // --tz: an IANA zone of tzdata
    std::optional<QDate> fecha;        // --fecha, 1980 to 2040
    QString problema;                  // one Spanish line when something was refused
};

// Reads the arguments (the first is the program's name). --lat and --lon
// as the place box takes coordinates (33:16S or decimal degrees, north and
// EAST positive); --nombre names them; --tz a zone name; --fecha a date.
Argumentos LeeArgumentos(const QStringList& argumentos);

}  // namespace Vespalba::Almanaque
