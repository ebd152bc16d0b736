// SPDX-License-Identifier: GPL-3.0-or-later
#include "almanaque/argumentos.h"

#include <QCommandLineParser>

#include <chrono>

#include "dias/lectura.h"
#include "lugares/lectura.h"
#include "lugares/zonas.h"

namespace Vespalba::Almanaque {

// Parses the command line into an Argumentos and stops at the first refusal, putting a one-line
// Spanish reason in problema while the fields filled so far stay as they are. Each of the five
// options takes a value, and both unknown options and positional arguments are refused. --lat and
// --lon must come together, and --nombre needs them. The name is flattened to one line and cut to
// 200 characters, and the parsed longitude is negated (adding 0.0 turns -0.0 into 0.0). --tz must
// be a known zone and becomes the place's zone when a place was given, otherwise a plain IANA
// choice. --fecha is read by Dias::LeeFecha and converted to a QDate.
Argumentos LeeArgumentos(const QStringList& argumentos) {
    Argumentos a;
    QCommandLineParser p;
    for (const char* nombre : {"lat", "lon", "nombre", "tz", "fecha"}) {
        p.addOption(QCommandLineOption(QLatin1String(nombre), QString(), QStringLiteral("VALOR")));
    }
    if (!p.parse(argumentos)) {
        a.problema = QStringLiteral(
                         "línea de órdenes no válida (%1); se aceptan --lat, --lon, "
                         "--nombre, --tz y --fecha")
                         .arg(p.errorText());
        return a;
    }
    if (!p.positionalArguments().isEmpty()) {
        a.problema = QStringLiteral("argumento de más «%1»").arg(p.positionalArguments().front());
        return a;
    }
    auto dada = [&](const char* n) { return p.isSet(QLatin1String(n)); };
    auto valor = [&](const char* n) { return p.value(QLatin1String(n)); };
    if (dada("lat") != dada("lon")) {
        a.problema = QStringLiteral("--lat y --lon van juntas");
        return a;
    }
    if (dada("nombre") && !dada("lat")) {
        a.problema = QStringLiteral("--nombre necesita --lat y --lon");
        return a;
    }
    if (dada("lat")) {
        const Lectura lat = LeeLatitud(valor("lat"));
        const Lectura lon = LeeLongitud(valor("lon"));
        if (!lat.valor || !lon.valor) {
            a.problema = lat.valor
                             ? QStringLiteral("--lon «%1»: %2").arg(valor("lon"), lon.problema)
                             : QStringLiteral("--lat «%1»: %2").arg(valor("lat"), lat.problema);
            return a;
        }
        Sitio s;
        s.nombre = UnaLinea(valor("nombre")).left(200);
        s.latitud = *lat.valor;
        s.longitud = -*lon.valor + 0.0;  // LeeLongitud gives west positive
        a.sitio = s;
    }
    if (dada("tz")) {
        const QString zona = valor("tz").trimmed();
        if (!ZonaConocida(zona)) {
            a.problema = QStringLiteral("--tz «%1»: zona desconocida").arg(valor("tz"));
            return a;
        }
        if (a.sitio) a.sitio->zona = zona;
        EleccionZona z;
        z.tipo = a.sitio ? EleccionZona::Tipo::DelLugar : EleccionZona::Tipo::Iana;
        z.iana = zona;
        a.zona = z;
    }
    if (dada("fecha")) {
        const Dias::LecturaFecha f = Dias::LeeFecha(valor("fecha"));
        if (!f.fecha) {
            a.problema = QStringLiteral("--fecha «%1»: %2").arg(valor("fecha"), f.problema);
            return a;
        }
        a.fecha = QDate(int(f.fecha->year()), int(unsigned(f.fecha->month())),
                        int(unsigned(f.fecha->day())));
    }
    return a;
}

}  // namespace Vespalba::Almanaque
