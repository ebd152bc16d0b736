// SPDX-License-Identifier: GPL-3.0-or-later
#include "avisos/orden.h"

#include <QCommandLineParser>

#include <array>
#include <cmath>

#include "dias/lectura.h"
#include "dias/objetivo.h"
#include "lugares/lectura.h"
#include "lugares/lugares.h"
#include "lugares/nombres.h"
#include "lugares/zona_geo.h"
#include "lugares/zonas.h"

namespace Vespalba::Avisos {

namespace {

using Recordatorios::Recordatorio;

// Builds each rejection as "option «value»: problem; what is accepted". For example: "--quitar
// «x»: no es un número de aviso; se acepta el número de un aviso (vea --lista)".
QString Rechazo(const QString& opcion, const QString& valor, const QString& problema,
                const QString& rango) {
    return QStringLiteral("%1 «%2»: %3; %4").arg(opcion, valor, problema, rango);
}

// Event names in the order of Dias::TiposDeSuceso, joined by ", ". They are used both in
// rangoEvento and in the help text.
QString NombresDeSucesos() {
    QStringList nombres;
    for (const Dias::TipoSuceso t : Dias::TiposDeSuceso) nombres << Dias::NombreSuceso(t);
    return nombres.join(QStringLiteral(", "));
}

// Each range text is the second half of a rejection from Rechazo. Through opcionesConValor it also
// explains a missing value.
const QString rangoEvento = QStringLiteral("se acepta uno de ") + NombresDeSucesos() +
                            QStringLiteral(" (sube y baja con --altura GRADOS)");
const QString rangoLugar = QStringLiteral(
    "se acepta uno de los 40 lugares o un pueblo o ciudad del nomenclátor mundial, como "
    "«Concepción» o «Valparaíso, Chile» (vea vespalba-tabla --buscar)");
const QString rangoLat = QStringLiteral(
    "se acepta grados:minutos y hemisferio, como 33:16S, o grados decimales con el norte "
    "positivo, entre -75 y 75");
const QString rangoLon = QStringLiteral(
    "se acepta grados:minutos y hemisferio, como 71:36W, o grados decimales con el este "
    "positivo, entre -180 y 180");
const QString rangoTz = QStringLiteral(
    "se acepta un nombre de zona de la base tz, como America/Santiago o Pacific/Easter");
const QString rangoZona =
    QStringLiteral("se aceptan horas entre -12 y +14 en cuartos de hora, el este positivo");
const QString rangoAltura = QStringLiteral(
    "se aceptan los grados de altura del centro del Sol, de -18 a +60, como -4 o 12.5");
const QString rangoMargen = QStringLiteral(
    "se acepta una duración con signo, como -30m (antes del suceso), +1h15m (después) o 90s, "
    "de un día como mucho");
const QString rangoHora =
    QStringLiteral("se acepta una hora del reloj de 0:00 a 23:59, como 7:00 o 22:30");
const QString rangoDias = QStringLiteral(
    "se aceptan, separados por comas, lun, mar, mie, jue, vie, sab y dom (o «todos»)");
const QString rangoQuitar = QStringLiteral("se acepta el número de un aviso (vea --lista)");
const QString rangoFormato = QStringLiteral("se acepta texto o json");
// The limit in this text is MaximoTexto, the same value that LeeOrden checks.
const QString rangoTexto =
    QStringLiteral("se acepta un texto de una línea de %1 caracteres como mucho")
        .arg(Recordatorios::MaximoTexto);

// Ties each option that takes a value to its value name for the parser and to the range text shown
// when the value is missing.
struct OpcionConValor {
    const char* nombre;
    const char* valor;
    const QString* rango;
};
// The same table registers the options in LeeOrden and is searched when Qt reports a missing
// value.
const std::array<OpcionConValor, 14> opcionesConValor = {{
    {"agregar", "EVENTO", &rangoEvento},
    {"quitar", "N", &rangoQuitar},
    {"formato", "FORMATO", &rangoFormato},
    {"lugar", "NOMBRE", &rangoLugar},
    {"lat", "LATITUD", &rangoLat},
    {"lon", "LONGITUD", &rangoLon},
    {"tz", "ZONA", &rangoTz},
    {"zona", "HORAS", &rangoZona},
    {"altura", "GRADOS", &rangoAltura},
    {"margen", "DURACION", &rangoMargen},
    {"no-antes", "HH:MM", &rangoHora},
    {"no-despues", "HH:MM", &rangoHora},
    {"dias", "LISTA", &rangoDias},
    {"texto", "TEXTO", &rangoTexto},
}};
// Options without a value. "h" is registered together with "help", so that dada("help") covers
// both spellings.
const std::array<const char*, 3> opcionesSinValor = {{"lista", "sin-sonido", "h"}};

// --lugar: one of the forty places or a town of the gazetteer.
QString LeeNombre(const QString& nombre, LugarGuardado& l, QString& aviso) {
    const QString opcion = QStringLiteral("--lugar");
    const LugarPorNombre hallado = BuscaPorNombre(nombre, 5);
    const Encontrados& e = hallado.encontrados;
    switch (hallado.resultado) {
        // One of the forty places: the name is trimmed and doubles as the full name, and the zone
        // comes from the table's bytes as UTF-8.
        case LugarPorNombre::Resultado::DeLaTabla: {
            const Lugar& t = Lugares[hallado.tabla];
            const Coordenadas c = CoordenadasDe(t);
            l.nombre = NombreLugar(hallado.tabla).trimmed();
            l.nombreCompleto = l.nombre;
            l.latitud = c.latitud;
            l.longitud = c.longitud;  // east positive
            l.zona = QString::fromUtf8(t.Zona.data(), qsizetype(t.Zona.size()));
            return {};
        }
        case LugarPorNombre::Resultado::SinNomenclator:
            // Here the reason given by the search, hallado.motivo, takes the place of the range
            // text.
            return Rechazo(opcion, nombre, QStringLiteral("no es uno de los 40 lugares"),
                           hallado.motivo);
        case LugarPorNombre::Resultado::Desconocido:
            return Rechazo(opcion, nombre, QStringLiteral("lugar desconocido"), rangoLugar);
        case LugarPorNombre::Resultado::Ambiguo:
            return Rechazo(opcion, nombre,
                           QStringLiteral("lugar ambiguo, %1 nombres del nomenclátor lo contienen")
                               .arg(e.total),
                           QStringLiteral("precíselo con «Nombre, País» o «Nombre, Región»"));
        case LugarPorNombre::Resultado::FueraDeRango:
            return Rechazo(opcion, nombre,
                           QStringLiteral("%1 está a 75 grados de latitud o más")
                               .arg(e.poblados.front().NombreCompleto()),
                           rangoLat);
        // A gazetteer match falls through and uses the first town found.
        case LugarPorNombre::Resultado::DelNomenclator: break;
    }
    const Poblado& t = e.poblados.front();
    l.nombre = t.nombre;
    l.nombreCompleto = t.NombreCompleto();
    // Adding 0.0 turns a negative zero into a positive zero. Other coordinates keep their value.
    l.latitud = t.latitud + 0.0;
    l.longitud = t.longitud + 0.0;
    l.zona = t.zona;
    // The note names the town that was used and how many share the name, e.g. "se usó X, el más
    // poblado de los 3 con ese nombre".
    if (e.total > 1) {
        aviso = QStringLiteral("--lugar «%1»: se usó %2, el más poblado de los %3 con ese nombre")
                    .arg(nombre, t.NombreCompleto())
                    .arg(e.total);
    }
    return {};
}

}  // namespace

// %1 takes the event names and %2 the path of the reminders file.
QString TextoAyuda() {
    return QStringLiteral(
               "Uso: vespalba-avisos [--agregar EVENTO [opciones] | --lista [--formato json] | "
               "--quitar N]\n"
               "Avisos del escritorio en los sucesos del Sol y de la Luna.\n\n"
               "Sin opciones, el servicio: espera al próximo aviso y lo notifica al escritorio; "
               "sigue\n"
               "hasta SIGTERM o SIGINT (uno por sesión; sale enseguida si no hay avisos).\n\n"
               "  --agregar EVENTO     añade un aviso y escribe su número y su próximo instante;\n"
               "                       EVENTO: %1\n"
               "  --lugar NOMBRE       un favorito del almanaque, uno de los 40 lugares o un "
               "pueblo\n"
               "                       del nomenclátor mundial\n"
               "  --lat LAT --lon LON  coordenadas (33:16S 71:36W, o grados decimales, este "
               "positivo)\n"
               "                       sin lugar: el lugar guardado por omisión (vespalba-tabla\n"
               "                       --guardar-lugar o el almanaque)\n"
               "  --tz ZONA            hora civil de una zona (America/Santiago); --zona HORAS, "
               "un\n"
               "                       desfase fijo; sin ninguna, la zona del lugar\n"
               "  --altura GRADOS      para sube y baja: la altura del centro del Sol, -18 a 60\n"
               "  --margen DURACION    antes (-30m) o después (+1h) del suceso, un día como mucho\n"
               "  --no-antes HH:MM     no antes de esa hora del reloj del día del suceso\n"
               "  --no-despues HH:MM   no después de esa hora\n"
               "  --dias LISTA         los días de la semana del suceso: "
               "lun,mar,mie,jue,vie,sab,dom\n"
               "  --texto TEXTO        un texto propio para la notificación\n"
               "  --sin-sonido         la notificación sin sonido\n"
               "  --lista              los avisos: número, texto, suceso, margen, lugar y próximo\n"
               "                       instante; --formato json, en JSON\n"
               "  --quitar N           quita el aviso N\n"
               "  -h, --help           esta ayuda\n"
               "  -v, --version        la versión\n\n"
               "Los avisos se guardan en %2.\n"
               "Estado de salida: 0 bien; 1 no se pudo leer o escribir el archivo; 2 datos no "
               "válidos.\n")
        .arg(NombresDeSucesos(), Recordatorios::RutaDelArchivo());
}

// Turns argv into one Orden. The first problem returns at once with Accion::Error and a message in
// Spanish. favoritos is called only for --lugar, and porOmision only when --agregar has no place.
// Either callback may be empty. Checks run in a fixed order: parse errors, duplicates, help,
// version, conflicting actions, then the values.
Orden LeeOrden(const QStringList& argumentos, const std::function<LugarPorOmision()>& porOmision,
               const std::function<std::vector<LugarGuardado>()>& favoritos) {
    Orden o;
    // Returns a copy of o marked as an error, so that each check can return in one statement.
    auto error = [&o](const QString& m) {
        o.accion = Accion::Error;
        o.mensaje = m;
        return o;
    };
    QCommandLineParser parser;
    // A single dash before a word reads as a long option, so "-lista" works like "--lista", and
    // "-h" and "-v" still match their one-letter names.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OpcionConValor& op : opcionesConValor) {
        if (op.nombre == nullptr) continue;
        parser.addOption(
            QCommandLineOption(QLatin1String(op.nombre), QString(), QLatin1String(op.valor)));
    }
    for (const char* nombre : opcionesSinValor) {
        if (QLatin1String(nombre) == QLatin1String("h")) {
            parser.addOption(
                QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
        } else {
            parser.addOption(QCommandLineOption(QLatin1String(nombre)));
        }
    }
    parser.addOption(
        QCommandLineOption(QStringList{QStringLiteral("v"), QStringLiteral("version")}));
    if (!parser.parse(argumentos)) {
        // An unknown option is named with one dash when its name is one letter and with two
        // otherwise: "x" gives "-x", "foo" gives "--foo".
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString n = parser.unknownOptionNames().front();
            return error(QStringLiteral("opción desconocida «%1%2»; vea vespalba-avisos --help")
                             .arg(n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), n));
        }
        // Otherwise an option that takes a value came last, without it
        // (Qt's own text, in English, names it).
        const QString t = parser.errorText();
        // Each option is searched with quotes on both sides, as '--name', so one option's name
        // can't match inside another's. The first hit in table order gives the message; with no
        // hit, a general message follows.
        for (const OpcionConValor& op : opcionesConValor) {
            if (op.nombre != nullptr &&
                t.contains(QStringLiteral("'--%1'").arg(QLatin1String(op.nombre)))) {
                return error(QStringLiteral("falta el valor de --%1; %2")
                                 .arg(QLatin1String(op.nombre), *op.rango));
            }
        }
        return error(QStringLiteral("línea de órdenes no válida; vea vespalba-avisos --help"));
    }
    // QCommandLineParser takes the first argument as the program's name, so anything positional
    // after it is extra.
    if (!parser.positionalArguments().isEmpty()) {
        return error(QStringLiteral("argumento de más «%1»; vea vespalba-avisos --help")
                         .arg(parser.positionalArguments().front()));
    }
    auto dada = [&](const char* n) { return parser.isSet(QLatin1String(n)); };
    auto valor = [&](const char* n) { return parser.value(QLatin1String(n)); };
    // optionNames lists every occurrence, so "--lat 1 --lat 2" is rejected rather than one value
    // silently winning. "-h" and "--help" count as different names here.
    for (const QString& nombre : parser.optionNames()) {
        if (parser.optionNames().count(nombre) > 1) {
            return error(QStringLiteral("--%1 se dio más de una vez").arg(nombre));
        }
    }
    // Help and version come before any check of the actions, so "--help --lista --quitar 1" still
    // shows the help.
    if (dada("help")) {
        o.accion = Accion::Ayuda;
        return o;
    }
    if (dada("version")) {
        o.accion = Accion::Version;
        return o;
    }
    const int acciones = int(dada("agregar")) + int(dada("lista")) + int(dada("quitar"));
    if (acciones > 1) return error(QStringLiteral("--agregar, --lista y --quitar se excluyen"));
    // Options that belong to --agregar alone, and --formato to --lista.
    if (!dada("agregar")) {
        for (const char* n : {"lugar", "lat", "lon", "tz", "zona", "altura", "margen", "no-antes",
                              "no-despues", "dias", "texto", "sin-sonido"}) {
            if (dada(n))
                return error(QStringLiteral("--%1 solo vale con --agregar").arg(QLatin1String(n)));
        }
    }
    if (dada("formato") && !dada("lista"))
        return error(QStringLiteral("--formato solo vale con --lista"));
    if (dada("lista")) {
        o.accion = Accion::Lista;
        if (dada("formato")) {
            // Only "json" or "texto" are accepted after trimming, and "texto" keeps json false.
            // The message quotes the value as it was given.
            const QString f = valor("formato").trimmed();
            if (f == QLatin1String("json"))
                o.json = true;
            else if (f != QLatin1String("texto"))
                return error(Rechazo(QStringLiteral("--formato"), valor("formato"),
                                     QStringLiteral("formato desconocido"), rangoFormato));
        }
        return o;
    }
    if (dada("quitar")) {
        bool ok = false;
        const QString t = valor("quitar").trimmed();
        const int n = t.toInt(&ok);
        // toInt accepts a leading '+', which is rejected on purpose. So " 3 " gives 3, while "+3",
        // "0", "-1" and "3x" are refused.
        if (!ok || n < 1 || t.startsWith(QLatin1Char('+'))) {
            return error(Rechazo(QStringLiteral("--quitar"), valor("quitar"),
                                 QStringLiteral("no es un número de aviso"), rangoQuitar));
        }
        o.accion = Accion::Quitar;
        o.numero = n;
        return o;
    }
    // No action and no stray option means running as the service.
    if (!dada("agregar")) {
        o.accion = Accion::Servicio;
        return o;
    }

    // --agregar
    Recordatorio& r = o.nuevo;
    const std::optional<Dias::TipoSuceso> tipo = Dias::TipoDeNombre(valor("agregar").trimmed());
    if (!tipo) {
        return error(Rechazo(QStringLiteral("--agregar"), valor("agregar"),
                             QStringLiteral("suceso desconocido"), rangoEvento));
    }
    r.suceso.tipo = *tipo;
    // --altura is required for sube and baja and refused for every other event.
    const bool conAltura = *tipo == Dias::TipoSuceso::SolSube || *tipo == Dias::TipoSuceso::SolBaja;
    if (conAltura && !dada("altura")) {
        return error(QStringLiteral("--agregar %1 necesita --altura GRADOS; %2")
                         .arg(Dias::NombreSuceso(*tipo), rangoAltura));
    }
    if (!conAltura && dada("altura")) {
        return error(QStringLiteral("--altura solo vale con --agregar sube o baja"));
    }
    if (conAltura) {
        const std::optional<double> a = LeeDecimal(valor("altura").trimmed());
        // Out of range means below AlturaProximoMinima or above AlturaProximoMaxima. The message
        // tells a non-number apart from a number outside the range.
        if (!a || *a < Dias::AlturaProximoMinima || *a > Dias::AlturaProximoMaxima) {
            return error(
                Rechazo(QStringLiteral("--altura"), valor("altura"),
                        a ? QStringLiteral("fuera de rango") : QStringLiteral("no es un número"),
                        rangoAltura));
        }
        r.suceso.altura = *a;
    }
    if (dada("margen")) {
        const std::optional<qint64> m = Dias::LeeDuracion(valor("margen"), true);
        // Both signs are bounded: a margin of either -25h or +25h is over MargenMaximo if that is
        // one day, and it is rejected as more than a day.
        if (!m || std::llabs(*m) > Dias::MargenMaximo) {
            return error(
                Rechazo(QStringLiteral("--margen"), valor("margen"),
                        m ? QStringLiteral("más de un día") : QStringLiteral("no es una duración"),
                        rangoMargen));
        }
        r.ajuste.margen = *m;
    }
    // The same parsing serves both bounds, and the conditional expression picks which field
    // receives the value.
    for (const char* cota : {"no-antes", "no-despues"}) {
        if (!dada(cota)) continue;
        const std::optional<int> m = Dias::LeeHoraDelDia(valor(cota).trimmed());
        if (!m) {
            return error(Rechazo(QStringLiteral("--") + QLatin1String(cota), valor(cota),
                                 QStringLiteral("no es una hora del reloj"), rangoHora));
        }
        (QLatin1String(cota) == QLatin1String("no-antes") ? r.ajuste.noAntes : r.ajuste.noDespues) =
            m;
    }
    // Equal bounds are accepted. Only a lower bound later than the upper one is refused, and the
    // message quotes both as they were given.
    if (r.ajuste.noAntes && r.ajuste.noDespues && *r.ajuste.noAntes > *r.ajuste.noDespues) {
        return error(QStringLiteral("--no-antes %1 es más tarde que --no-despues %2: ningún "
                                    "instante del día cumple las dos")
                         .arg(valor("no-antes").trimmed(), valor("no-despues").trimmed()));
    }
    if (dada("dias")) {
        const std::optional<unsigned> d = Recordatorios::LeeDias(valor("dias"));
        if (!d) {
            return error(Rechazo(QStringLiteral("--dias"), valor("dias"),
                                 QStringLiteral("no es una lista de días"), rangoDias));
        }
        r.dias = *d;
    }
    if (dada("texto")) {
        const QString t = valor("texto");
        // Control characters below U+0020 and DEL are refused before the length is checked. The
        // text is shown through UnaLinea in the message.
        for (const QChar c : t) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
                return error(Rechazo(QStringLiteral("--texto"), UnaLinea(t),
                                     QStringLiteral("lleva caracteres de control"), rangoTexto));
            }
        }
        // The length is measured before trimming, in UTF-16 units, so leading and trailing spaces
        // count toward MaximoTexto.
        if (t.size() > Recordatorios::MaximoTexto) {
            return error(QStringLiteral("--texto: %1 caracteres, demasiado largo; %2")
                             .arg(t.size())
                             .arg(rangoTexto));
        }
        r.texto = t.trimmed();
    }
    // Sound is on unless --sin-sonido is given.
    r.sonido = !dada("sin-sonido");

    // The place.
    if (dada("lugar") && (dada("lat") || dada("lon"))) {
        return error(
            QStringLiteral("--lugar no puede ir junto con --lat y --lon: un lugar ya "
                           "trae sus coordenadas"));
    }
    if (dada("lugar")) {
        // The almanac's favourites are tried first, by comparable name or full name, and the first
        // match wins. A name that compares as empty skips them and goes straight to LeeNombre.
        std::optional<LugarGuardado> favorito;
        const QString buscado = NombreComparable(valor("lugar"));
        if (favoritos && !buscado.isEmpty()) {
            for (const LugarGuardado& f : favoritos()) {
                if (NombreComparable(f.nombre) == buscado ||
                    NombreComparable(f.nombreCompleto) == buscado) {
                    favorito = f;
                    break;
                }
            }
        }
        if (favorito) {
            r.lugar = *favorito;
        } else if (const QString p = LeeNombre(valor("lugar"), r.lugar, o.aviso); !p.isEmpty()) {
            return error(p);
        }
    } else if (dada("lat") || dada("lon")) {
        // Coordinates need both halves. The message names the missing one and what it accepts.
        if (!dada("lat") || !dada("lon")) {
            return error(dada("lat") ? QStringLiteral("--lat necesita también --lon; ") + rangoLon
                                     : QStringLiteral("--lon necesita también --lat; ") + rangoLat);
        }
        const Lectura lat = LeeLatitud(valor("lat"));
        if (!lat.valor)
            return error(Rechazo(QStringLiteral("--lat"), valor("lat"), lat.problema, rangoLat));
        const Lectura lon = LeeLongitud(valor("lon"));
        if (!lon.valor)
            return error(Rechazo(QStringLiteral("--lon"), valor("lon"), lon.problema, rangoLon));
        r.lugar.latitud = *lat.valor;
        // The + 0.0 also keeps a longitude of zero from becoming negative zero after the sign
        // change.
        r.lugar.longitud = -*lon.valor + 0.0;  // LeeLongitud gives west positive
    } else {
        // Without --lugar, --lat or --lon, the saved default place is used. An unreadable or
        // invalid entry and a missing entry give different hints.
        const QString falta = QStringLiteral("falta el lugar: --lugar NOMBRE, o --lat y --lon");
        if (!porOmision) return error(falta);
        const LugarPorOmision omision = porOmision();
        if (!omision.problema.isEmpty()) {
            return error(falta + QStringLiteral("; el lugar guardado en %1 no se pudo usar (%2)")
                                     .arg(omision.archivo, omision.problema));
        }
        if (!omision.lugar) {
            return error(falta +
                         QStringLiteral("; o guarde uno por omisión: vespalba-tabla --lugar "
                                        "NOMBRE --guardar-lugar"));
        }
        r.lugar = *omision.lugar;
    }

    // The civil time, as vespalba-tabla reads it.
    if (dada("tz") && dada("zona")) {
        return error(
            QStringLiteral("--tz y --zona se excluyen: --tz da la hora civil de una zona, "
                           "con sus cambios de hora; --zona, un desfase fijo"));
    }
    // Precedence: --zona, then --tz, then the place's own zone, then the zone found from the
    // coordinates. Each branch sets only one of r.zona and r.zonaHoraria.
    if (dada("zona")) {
        const Lectura z = LeeDesfase(valor("zona"));
        if (!z.valor)
            return error(Rechazo(QStringLiteral("--zona"), valor("zona"), z.problema, rangoZona));
        r.zona = *z.valor;
    } else if (dada("tz")) {
        const QString nombre = valor("tz").trimmed();
        // The tz name is stored trimmed, and only after ZonaConocida accepts it.
        if (!ZonaConocida(nombre)) {
            return error(Rechazo(QStringLiteral("--tz"), valor("tz"),
                                 QStringLiteral("zona desconocida"), rangoTz));
        }
        r.zonaHoraria = nombre;
    } else if (!r.lugar.zona.isEmpty()) {
        r.zonaHoraria = r.lugar.zona;
    } else {
        QString motivo;
        const std::optional<ZonaDeCoordenadas> z =
            ZonaEn(r.lugar.latitud, r.lugar.longitud, &motivo);
        if (!z) {
            return error(
                QStringLiteral("falta la zona: la de las coordenadas no se pudo hallar (%1); "
                               "dé --tz ZONA o --zona HORAS")
                    .arg(motivo));
        }
        // A nautical zone has no tz name, so its fixed hours go to r.zona. Otherwise the zone's
        // name is stored.
        if (z->nautica)
            r.zona = z->horasNauticas;
        else
            r.zonaHoraria = z->zona;
    }
    // Agregar is reached only once every value and the place have passed their checks.
    o.accion = Accion::Agregar;
    return o;
}

}  // namespace Vespalba::Avisos
