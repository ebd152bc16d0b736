// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabla/orden.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cmath>

#include "astro/dominio.h"
#include "dias/lectura.h"
#include "lugares/lectura.h"
#include "lugares/lugares.h"
#include "lugares/nombres.h"
#include "lugares/zona_geo.h"
#include "lugares/zonas.h"
#include "rechazos.h"
#include "salidas/formatos.h"
#include "tabla/lugares.h"

namespace Vespalba::Tabla {

using namespace Salidas;
using namespace Dias;

namespace {

using namespace std::chrono;

// The years and places the computation accepts, as the window does.
using ModuloVespalba::AnioMaximo;
using ModuloVespalba::AnioMinimo;
// The limit is excluded, so the largest whole degree shown in rangoLon is one less than it: with
// minutes added, the degree part may only reach that value.
constexpr double LongitudMaxima = ModuloVespalba::LongitudLimite;  // degrees, excluded
constexpr double MinutosMaximos = ModuloVespalba::MinutosLimite;   // excluded

// What each option accepts, said after the reason of a refusal.
const QString rangoBuscar = QStringLiteral(
    "se acepta el nombre o parte del nombre de un lugar, como «concep» o «Valparaíso, Chile»");
// QString::arg fills the lowest-numbered placeholder still present, and both occurrences of it, so
// the chained calls give %1 the largest degree, %2 the minutes' limit, and both copies of %3 the
// longitude limit.
const QString rangoLon =
    QStringLiteral(
        "se acepta grados:minutos y hemisferio, como 71:36W (grados de 0 a %1, minutos "
        "menores que %2), o grados decimales con el este positivo, mayores que -%3 y "
        "menores que %3")
        .arg(LongitudMaxima - 1)
        .arg(MinutosMaximos)
        .arg(LongitudMaxima);
// The minimum is printed as the number itself, while the maximum gets a literal "+" in front of
// it.
const QString rangoZona =
    QStringLiteral(
        "se aceptan horas entre %1 y +%2 en cuartos de hora, el este positivo (hora local = "
        "hora universal + zona; en el mar, la hora del huso: -5 a 75 W)")
        .arg(DesfaseMinimo)
        .arg(DesfaseMaximo);
// Used for the general hint only; an unknown --tz gives close zone names instead when
// ZonasParecidas finds any.
const QString rangoTz = QStringLiteral(
    "se acepta un nombre de zona de la base tz, como America/Santiago, Pacific/Easter o "
    "America/Punta_Arenas");
// Every bound shown is built from AnioMinimo and AnioMaximo, so these texts follow the computed
// years without being edited.
const QString rangoFecha =
    QStringLiteral("se acepta una fecha del calendario AAAA-MM-DD entre %1-01-01 y %2-12-31")
        .arg(AnioMinimo)
        .arg(AnioMaximo);
const QString rangoMes =
    QStringLiteral("se acepta AAAA-MM entre %1-01 y %2-12").arg(AnioMinimo).arg(AnioMaximo);
const QString rangoAnio =
    QStringLiteral("se acepta un año AAAA entre %1 y %2").arg(AnioMinimo).arg(AnioMaximo);
// Built once, when the program starts, from the list of formats, so a new format shows up in the
// refusal without this text being touched.
const QString rangoFormato = QStringLiteral("se acepta ") + NombresDeFormatos();
const QString rangoPapel = QStringLiteral("se acepta a4 o carta");
const QString rangoTamano =
    QStringLiteral("se acepta ANCHOxALTO en píxeles, de %1x%2 a %3x%4, como %5x%6")
        .arg(TamanoMinimo.width())
        .arg(TamanoMinimo.height())
        .arg(TamanoMaximo.width())
        .arg(TamanoMaximo.height())
        .arg(TamanoPorDefecto.width())
        .arg(TamanoPorDefecto.height());
const QString rangoSalida = QStringLiteral("se acepta la ruta de un archivo");
const QString rangoInstante =
    QStringLiteral(
        "se acepta AAAA-MM-DDTHH:MM[:SS] con Z (hora universal) o el desfase ±HH:MM, como "
        "2026-06-21T12:00Z o 2026-06-21T08:00-04:00, entre los años %1 y %2")
        .arg(AnioMinimo)
        .arg(AnioMaximo);

// The event names are joined with " y " before the last one, matching the Spanish list of the
// other texts.
const QString rangoEventos =
    QStringLiteral("se aceptan, separados por comas, ") + NombresDeEventos(QStringLiteral(" y "));

// "dia, noche, ... o azul": the conditions of --si.
QString NombresDeCondiciones() {
    // The list starts empty, and each name after the first is joined with ", ", or with " o "
    // before the last one: three conditions a, b, c give "a, b o c"; a single one gives just its
    // name.
    QString lista;
    const std::size_t n = std::size(Condiciones);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) lista += i + 1 == n ? QStringLiteral(" o ") : QStringLiteral(", ");
        lista += QLatin1String(Condiciones[i].nombre);
    }
    return lista;
}
// "orto, ocaso, ... sube o baja": the events of --proximo.
QString NombresDeSucesos() {
    QString lista;
    // The same joining as NombresDeCondiciones, over the event types, with each name taken from
    // Dias::NombreSuceso.
    const std::size_t n = Dias::TiposDeSuceso.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) lista += i + 1 == n ? QStringLiteral(" o ") : QStringLiteral(", ");
        lista += Dias::NombreSuceso(Dias::TiposDeSuceso[i]);
    }
    return lista;
}
// These build on the two functions above, which are defined earlier in this file, so they are
// ready when these globals are made.
const QString rangoSi = QStringLiteral("se acepta ") + NombresDeCondiciones();
// The note in brackets refers to the two events that need --altura, SolSube and SolBaja, as
// LeeModoPedido enforces.
const QString rangoProximo = QStringLiteral("se acepta ") + NombresDeSucesos() +
                             QStringLiteral(" (estos dos con --altura GRADOS)");
// LeeModoPedido applies the one-day bound through MargenMaximo, and it is the only place that
// reads --margen.
const QString rangoMargen = QStringLiteral(
    "se acepta una duración con signo, como -30m (antes del suceso), +1h15m (después) o 90s, "
    "de un día como mucho");
const QString rangoHoraDelDia =
    QStringLiteral("se acepta una hora del reloj de 0:00 a 23:59, como 7:00 o 22:30");
// LeeModoPedido applies the one-year bound through ToleranciaMaxima, and only accepts it with
// --esperar.
const QString rangoTolerancia =
    QStringLiteral("se acepta una duración, como 10m, 2h o 1d, de un año como mucho");
// The range is inclusive at both ends, as the check in LeeModoPedido compares with < and >.
const QString rangoAltura =
    QStringLiteral(
        "se aceptan los grados de altura del centro del Sol, de %1 a +%2, como -4 o 12.5")
        .arg(AlturaProximoMinima)
        .arg(AlturaProximoMaxima);

// The options that take a value, with what they accept.
struct OpcionConValor {
    // The long name without dashes, compared exactly against what follows "--" on the command
    // line.
    const char* nombre;
    const char* valor;  // name of the value in --help
    // Points at one of the texts above, so several options can share one text: --desde and --hasta
    // use rangoFecha, --proximo and --esperar use rangoProximo.
    const QString* rango;
};
// Every entry here is registered with the parser as taking a value, is looked up by the check that
// runs before the parser, and is checked afterwards for a missing value; an option that is left
// out is reported as unknown.
const std::array<OpcionConValor, 25> opcionesConValor = {{
    {"lugar", "NOMBRE", &rangoLugar},
    {"buscar", "TEXTO", &rangoBuscar},
    {"lat", "LATITUD", &rangoLat},
    {"lon", "LONGITUD", &rangoLon},
    {"tz", "ZONA", &rangoTz},
    {"zona", "HORAS", &rangoZona},
    {"fecha", "AAAA-MM-DD", &rangoFecha},
    {"mes", "AAAA-MM", &rangoMes},
    {"anio", "AAAA", &rangoAnio},
    {"desde", "AAAA-MM-DD", &rangoFecha},
    {"hasta", "AAAA-MM-DD", &rangoFecha},
    {"formato", "FORMATO", &rangoFormato},
    {"eventos", "LISTA", &rangoEventos},
    {"papel", "PAPEL", &rangoPapel},
    {"tamano", "ANCHOxALTO", &rangoTamano},
    {"salida", "ARCHIVO", &rangoSalida},
    {"instante", "INSTANTE", &rangoInstante},
    {"si", "CONDICION", &rangoSi},
    {"proximo", "EVENTO", &rangoProximo},
    {"esperar", "EVENTO", &rangoProximo},
    {"altura", "GRADOS", &rangoAltura},
    {"margen", "DURACION", &rangoMargen},
    {"no-antes", "HH:MM", &rangoHoraDelDia},
    {"no-despues", "HH:MM", &rangoHoraDelDia},
    {"tolerancia", "DURACION", &rangoTolerancia},
}};

// A linear search by exact long name. It returns null for an option that takes no value or is
// unknown, and the check that runs before the parser then leaves that argument alone.
const OpcionConValor* BuscaOpcionConValor(const QString& nombre) {
    for (const OpcionConValor& o : opcionesConValor) {
        if (nombre == QLatin1String(o.nombre)) {
            return &o;
        }
    }
    return nullptr;
}

// The options without a value.
const std::array<QStringList, 10> opcionesSinValor = {{
    {QStringLiteral("hoy")},
    {QStringLiteral("recorrido")},
    {QStringLiteral("mapa")},
    {QStringLiteral("guardar-lugar")},
    {QStringLiteral("ahora")},
    {QStringLiteral("luna")},
    {QStringLiteral("dorada")},
    {QStringLiteral("lugares")},
    {QStringLiteral("h"), QStringLiteral("help")},
    {QStringLiteral("v"), QStringLiteral("version")},
}};

// A one-letter name gets a single dash and any longer name gets two: "h" gives "-h", "zona" gives
// "--zona".
QString ConGuiones(const QString& nombre) {
    return (nombre.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nombre;
}

// Used both by the check before the parser and by the later check for a blank value, so both
// refusals read the same.
QString FaltaValor(const OpcionConValor& o) {
    return QStringLiteral("falta el valor de --%1; %2").arg(QLatin1String(o.nombre), *o.rango);
}

}  // namespace

// ------------------------------------------------------------ command line

namespace {

// Each of the following reads one part of the request into p and gives
// the reason of a refusal, or an empty text when the part is good.

// --lugar, or --lat and --lon.
QString LeeLugarPedido(const QCommandLineParser& parser, Peticion& p, QString& aviso,
                       const std::function<LugarPorOmision()>& porOmision) {
    // Both helpers look up the long name in the parser that has already run. parser.value gives an
    // empty text for an option that was not given.
    auto valor = [&](const char* nombre) { return parser.value(QLatin1String(nombre)); };
    auto dada = [&](const char* nombre) { return parser.isSet(QLatin1String(nombre)); };
    // Checked before anything is read, so a bad --lat is not reported when the combination is
    // itself refused.
    if (dada("lugar") && (dada("lat") || dada("lon"))) {
        return QStringLiteral(
            "--lugar no puede ir junto con --lat y --lon: un lugar ya "
            "trae sus coordenadas");
    }
    if (dada("lugar")) {
        // LeeNombreDeLugar fills the name, coordinates, zone and full name in p, and may leave a
        // note in aviso even when it succeeds.
        const QString problema = LeeNombreDeLugar(valor("lugar"), p, aviso);
        if (!problema.isEmpty()) {
            return problema;
        }
    } else if (dada("lat") || dada("lon")) {
        // One of the two is missing. The refusal names the missing option and shows its range:
        // only --lat gives the text about --lon followed by rangoLon.
        if (!dada("lat") || !dada("lon")) {
            return dada("lat") ? QStringLiteral("--lat necesita también --lon; ") + rangoLon
                               : QStringLiteral("--lon necesita también --lat; ") + rangoLat;
        }
        // Latitude is read before longitude and p is written only after both are read, so a
        // refusal leaves p's coordinates as they were.
        const Lectura lat = LeeLatitud(valor("lat"));
        if (!lat.valor) {
            return Rechazo(QStringLiteral("--lat"), valor("lat"), lat.problema, rangoLat);
        }
        const Lectura lon = LeeLongitud(valor("lon"));
        if (!lon.valor) {
            return Rechazo(QStringLiteral("--lon"), valor("lon"), lon.problema, rangoLon);
        }
        p.latitud = *lat.valor;
        p.longitud = *lon.valor;
    } else {
        const QString falta =
            QStringLiteral("falta el lugar: --lugar NOMBRE (vea --lugares), o --lat y --lon");
        // An empty callback means a stored place must not be used. --mapa and --guardar-lugar pass
        // one, so leaving out the place is refused there with no mention of a stored one.
        if (!porOmision) return falta;
        // The callback is only called here, so the stored settings are read only when the command
        // line names no place.
        const LugarPorOmision omision = porOmision();
        // A settings file that exists but cannot be used is reported together with its path,
        // instead of being passed over as if no place were stored.
        if (!omision.problema.isEmpty()) {
            return falta + QStringLiteral(
                               "; el lugar guardado en %1 no se pudo usar (%2): "
                               "corrija o borre ese archivo y guarde el lugar con --guardar-lugar")
                               .arg(omision.archivo, omision.problema);
        }
        if (!omision.lugar) {
            return falta + QStringLiteral(
                               "; o guarde uno para cuando no se dé ninguno: vespalba-tabla "
                               "--lugar NOMBRE --guardar-lugar");
        }
        const LugarGuardado& l = *omision.lugar;
        p.lugar = l.nombre;
        p.latitud = l.latitud;
        // The stored longitude is east-positive and p.longitud is west-positive. Adding 0.0 turns
        // the -0.0 that negating a stored 0 gives into +0.0, so a zero longitude never prints as
        // "-0".
        p.longitud = -l.longitud + 0.0;  // west positive for the search
        // Kept apart from zonaHoraria so that LeeZonaPedida can let --tz or --zona take precedence
        // over the place's own zone.
        p.zonaDelLugar = l.zona;
        p.nombreCompleto = l.nombreCompleto;
    }

    return {};
}

// The days' time: --tz (a zone's civil time), --zona (a fixed offset), or
// the place's own zone when neither is given.
QString LeeZonaPedida(const QCommandLineParser& parser, Peticion& p) {
    auto valor = [&](const char* nombre) { return parser.value(QLatin1String(nombre)); };
    auto dada = [&](const char* nombre) { return parser.isSet(QLatin1String(nombre)); };
    // Only one kind of time can rule the days, so giving both is refused before either value is
    // read.
    if (dada("tz") && dada("zona")) {
        return QStringLiteral(
            "--tz y --zona se excluyen: --tz da la hora civil de una zona, con sus cambios de "
            "hora; --zona, un desfase fijo");
    }
    if (dada("zona")) {
        const Lectura zona = LeeDesfase(valor("zona"));
        if (!zona.valor) {
            return Rechazo(QStringLiteral("--zona"), valor("zona"), zona.problema, rangoZona);
        }
        // A fixed offset in hours, with zonaHoraria left empty; LeeHoy and LeeInstantePedido
        // choose their date arithmetic by whether zonaHoraria is empty.
        p.zona = *zona.valor;
        return {};
    }
    if (dada("tz")) {
        // The trimmed name is what gets checked and stored, while the refusal quotes the value as
        // it was typed.
        const QString nombre = valor("tz").trimmed();
        if (!ZonaConocida(nombre)) {
            // Close names are offered only when there are some; otherwise the refusal ends with
            // the general example zones.
            const QStringList parecidas = ZonasParecidas(nombre);
            return Rechazo(QStringLiteral("--tz"), valor("tz"), QStringLiteral("zona desconocida"),
                           parecidas.isEmpty() ? rangoTz
                                               : QStringLiteral("parecidas: ") +
                                                     parecidas.join(QStringLiteral(", ")));
        }
        p.zonaHoraria = nombre;
        return {};
    }
    // Relies on LeeLugarPedido having run first, since a named or stored place leaves its zone
    // here.
    if (!p.zonaDelLugar.isEmpty()) {
        p.zonaHoraria = p.zonaDelLugar;
        return {};
    }
    // Coordinates (given, or a stored place without a zone): the zone of the
    // time-zone boundaries at that point, or at sea the longitude's
    // nautical zone.
    QString motivo;
    // ZonaEn takes an east-positive longitude, so the sign of p.longitud is flipped. When nothing
    // is found, motivo holds the reason that goes into the refusal below.
    if (const std::optional<ZonaDeCoordenadas> z = ZonaEn(p.latitud, -p.longitud, &motivo)) {
        // At sea the result is a fixed offset in p.zona rather than a zone name, so a place stored
        // at sea keeps an empty zone (see LugarParaGuardar).
        if (z->nautica) {
            p.zona = z->horasNauticas;
            p.origenZona = QStringLiteral("zona náutica de la longitud, en el mar");
        } else {
            p.zonaHoraria = z->zona;
            p.origenZona = QStringLiteral(
                "según las coordenadas, en los límites de zonas de timezone-boundary-builder");
            // Only one of the two notes is added: when both flags are set, being near a boundary
            // is mentioned in place of the overlapping claim.
            if (z->dudosa && !z->otra.isEmpty()) {
                p.origenZona += QStringLiteral(", a menos de 1 km del límite con %1").arg(z->otra);
            } else if (z->solapadas && !z->otra.isEmpty()) {
                p.origenZona += QStringLiteral(" (también reclamada por %1)").arg(z->otra);
            }
            if (!z->nota.isEmpty()) p.origenZona += QStringLiteral("; ") + z->nota;
        }
        return {};
    }
    // Reached only when no zone was given, the place brought none, and the boundary lookup failed,
    // so the user is asked to give one of the two options.
    return QStringLiteral("falta la zona: la de las coordenadas no se pudo hallar (") + motivo +
           QStringLiteral(
               "); dé --tz ZONA (hora civil, como America/Santiago) o --zona HORAS (desfase "
               "fijo); ") +
           rangoZona;
}

// --hoy: today in the request's zone, not the machine's.
QString LeeHoy(qint64 ahora, Peticion& p) {
    // With a fixed offset, the offset is added to the UTC instant and the date read in UTC. For
    // example, zona -4 at 02:00Z on 2026-06-21 gives 22:00, so the date is 2026-06-20. lround
    // keeps quarter hours exact: 5.75 h gives 20700 s.
    const QDate fechaHoy =
        p.zonaHoraria.isEmpty()
            ? QDateTime::fromSecsSinceEpoch(ahora + qint64(std::lround(p.zona * 3600.0)), Qt::UTC)
                  .date()
            : QDateTime::fromSecsSinceEpoch(ahora, QTimeZone(p.zonaHoraria.toLatin1())).date();
    // A QDate that is not valid reports month 0, which fails hoy.ok(), so an impossible date is
    // refused together with the out-of-range years.
    const year_month_day hoy{year{fechaHoy.year()}, month{unsigned(fechaHoy.month())},
                             day{unsigned(fechaHoy.day())}};
    if (!hoy.ok() || int(hoy.year()) < AnioMinimo || int(hoy.year()) > AnioMaximo) {
        return QStringLiteral("--hoy: la fecha de hoy queda fuera de los años %1 a %2; ")
                   .arg(AnioMinimo)
                   .arg(AnioMaximo) +
               rangoFecha;
    }
    // --hoy is a range of one day, like --fecha.
    p.desde = p.hasta = sys_days{hoy};
    return {};
}

// One of --fecha, --mes, --anio, --desde and --hasta, --hoy.
QString LeeFechasPedidas(const QCommandLineParser& parser, qint64 ahora, Peticion& p) {
    auto valor = [&](const char* nombre) { return parser.value(QLatin1String(nombre)); };
    auto dada = [&](const char* nombre) { return parser.isSet(QLatin1String(nombre)); };
    // Exactly one way of giving the dates.
    const int formasFecha = int(dada("fecha")) + int(dada("mes")) + int(dada("anio")) +
                            int(dada("desde") || dada("hasta")) + int(dada("hoy"));
    if (formasFecha == 0) {
        return QStringLiteral(
            "falta la fecha: --fecha AAAA-MM-DD, --mes AAAA-MM, --anio "
            "AAAA, --desde y --hasta, o --hoy");
    }
    if (formasFecha > 1) {
        return QStringLiteral(
            "use una sola de --fecha, --mes, --anio, --desde/--hasta y "
            "--hoy");
    }
    if (dada("fecha")) {
        const LecturaFecha f = LeeFecha(valor("fecha"));
        if (!f.fecha) {
            return Rechazo(QStringLiteral("--fecha"), valor("fecha"), f.problema, rangoFecha);
        }
        p.desde = p.hasta = sys_days{*f.fecha};
    } else if (dada("mes")) {
        // The month may have one or two digits, so "2026-6" is read as June. A month such as
        // "2026-13" fits this pattern and is refused by the month check, which runs before the
        // year check.
        static const QRegularExpression forma(QStringLiteral(R"(^(\d{4})-(\d{1,2})$)"));
        const QRegularExpressionMatch m = forma.match(valor("mes"));
        if (!m.hasMatch()) {
            return Rechazo(QStringLiteral("--mes"), valor("mes"),
                           QStringLiteral("no tiene la forma AAAA-MM"), rangoMes);
        }
        const int a = m.captured(1).toInt();
        const int mes = m.captured(2).toInt();
        if (mes < 1 || mes > 12) {
            return Rechazo(QStringLiteral("--mes"), valor("mes"),
                           QStringLiteral("no existe ese mes"), rangoMes);
        }
        if (a < AnioMinimo || a > AnioMaximo) {
            return Rechazo(QStringLiteral("--mes"), valor("mes"),
                           QStringLiteral("año fuera de rango"), rangoMes);
        }
        // ym / 1 and ym / last give the first and last days of the month: 2024-02 runs from
        // 2024-02-01 to 2024-02-29.
        const year_month ym{year{a}, month{static_cast<unsigned>(mes)}};
        p.desde = sys_days{ym / 1};
        p.hasta = sys_days{ym / last};
    } else if (dada("anio")) {
        // Exactly four digits, so "26" and "+2026" are refused as not having the form rather than
        // as out of range.
        static const QRegularExpression forma(QStringLiteral(R"(^\d{4}$)"));
        const QString texto = valor("anio");
        if (!forma.match(texto).hasMatch()) {
            return Rechazo(QStringLiteral("--anio"), texto,
                           QStringLiteral("no tiene la forma AAAA"), rangoAnio);
        }
        const int a = texto.toInt();
        if (a < AnioMinimo || a > AnioMaximo) {
            return Rechazo(QStringLiteral("--anio"), texto, QStringLiteral("fuera de rango"),
                           rangoAnio);
        }
        p.desde = sys_days{year{a} / January / 1};
        p.hasta = sys_days{year{a} / December / 31};
    } else if (dada("hoy")) {
        if (QString problema = LeeHoy(ahora, p); !problema.isEmpty()) return problema;
    } else {
        // Reached only when --desde or --hasta was given. The refusal names whichever of the two
        // is missing.
        if (!dada("desde") || !dada("hasta")) {
            return dada("desde")
                       ? QStringLiteral("--desde necesita también --hasta; ") + rangoFecha
                       : QStringLiteral("--hasta necesita también --desde; ") + rangoFecha;
        }
        const LecturaFecha d = LeeFecha(valor("desde"));
        if (!d.fecha) {
            return Rechazo(QStringLiteral("--desde"), valor("desde"), d.problema, rangoFecha);
        }
        const LecturaFecha h = LeeFecha(valor("hasta"));
        if (!h.fecha) {
            return Rechazo(QStringLiteral("--hasta"), valor("hasta"), h.problema, rangoFecha);
        }
        // Equal dates are allowed and give a range of one day; only a --hasta earlier than --desde
        // is refused.
        if (sys_days{*h.fecha} < sys_days{*d.fecha}) {
            return QStringLiteral(
                       "--hasta %1 es anterior a --desde %2; el intervalo va de "
                       "la fecha menor a la mayor")
                .arg(valor("hasta"), valor("desde"));
        }
        p.desde = sys_days{*d.fecha};
        p.hasta = sys_days{*h.fecha};
    }

    return {};
}

// --formato, texto when not given.
QString LeeFormatoPedido(const QCommandLineParser& parser, Peticion& p) {
    auto valor = [&](const char* nombre) { return parser.value(QLatin1String(nombre)); };
    auto dada = [&](const char* nombre) { return parser.isSet(QLatin1String(nombre)); };
    if (dada("formato")) {
        p.formato = BuscaFormato(valor("formato"));
        if (p.formato == nullptr) {
            // On an unknown name p.formato is set to the first format before the refusal, so it is
            // never left null for code that reads it afterwards.
            p.formato = &Formatos().front();
            return Rechazo(QStringLiteral("--formato"), valor("formato"),
                           QStringLiteral("formato desconocido"), rangoFormato);
        }
    }
    if (dada("eventos")) {
        // Compared with the format chosen above, or with the one p already had when --formato was
        // not given.
        if (QLatin1String(p.formato->nombre) != QLatin1String("ics")) {
            return QStringLiteral(
                "--eventos elige los sucesos del calendario y solo vale con "
                "--formato ics");
        }
        // The option replaces the default set of events, and each name ORs its bit in. A name
        // given twice just sets the same bit again.
        p.eventos = 0;
        for (const QString& nombre : valor("eventos").split(QLatin1Char(','))) {
            // Accents and capitals as typed: "Náutico" is nautico.
            const QString buscado = NombreComparable(nombre);
            // The table's names are compared as they stand, while the typed name goes through
            // NombreComparable, so the names in EventosCalendario must already be in that
            // comparable form. A blank piece between commas gives the message about a missing
            // name.
            const auto e = std::find_if(std::begin(EventosCalendario), std::end(EventosCalendario),
                                        [&](const NombreEventoCalendario& n) {
                                            return buscado == QLatin1String(n.nombre);
                                        });
            if (e == std::end(EventosCalendario)) {
                return Rechazo(QStringLiteral("--eventos"), valor("eventos"),
                               nombre.trimmed().isEmpty()
                                   ? QStringLiteral("falta un nombre entre comas")
                                   : QStringLiteral("«%1» no es un suceso conocido").arg(nombre),
                               rangoEventos);
            }
            p.eventos |= e->bit;
        }
    }
    return {};
}

// The calendar's DTSTAMP: SOURCE_DATE_EPOCH, whole seconds since 1970 (up
// to the year 9999), or the present instant when it is not set.
QString LeeSello(const QString& fechaFuente, qint64 ahora, Peticion& p) {
    // Set first, so an unset SOURCE_DATE_EPOCH, which main passes as a null string, leaves the
    // present instant.
    p.sello = ahora;
    if (fechaFuente.isNull()) {
        return {};
    }
    // Only digits, one to twelve of them, so no sign or blank is accepted and toLongLong cannot
    // overflow. The pattern is tested before the number is used, so an unparsed value never
    // reaches the upper bound check.
    static const QRegularExpression cifras(QStringLiteral("^[0-9]{1,12}$"));
    const qint64 segundos = fechaFuente.toLongLong();
    if (!cifras.match(fechaFuente).hasMatch() || segundos > 253402300799) {
        return QStringLiteral(
                   "SOURCE_DATE_EPOCH «%1» no es válida; se acepta un número entero de segundos "
                   "desde 1970-01-01 00:00 UTC, o que no esté definida")
            .arg(fechaFuente);
    }
    p.sello = segundos;
    return {};
}

// --papel, --tamano, --luna and --salida, after the format and the dates:
// each only with a format that uses it, and a chart's range long enough.
QString LeeOpcionesDeDibujo(const QCommandLineParser& parser, Peticion& p) {
    auto valor = [&](const char* nombre) { return parser.value(QLatin1String(nombre)); };
    auto dada = [&](const char* nombre) { return parser.isSet(QLatin1String(nombre)); };
    // p.formato is dereferenced here, and the day count below uses p.desde and p.hasta, so the
    // format and the dates (or the recorrido or mapa flag) must already be read.
    const FormatoSalida& f = *p.formato;
    const QString formato = QLatin1String(f.nombre);
    if (dada("papel")) {
        // Blanks and capitals are ignored, so " A4" is read. The value is checked before the
        // format, so an unknown paper is reported even with a format that has no pages.
        const QString papel = valor("papel").trimmed().toLower();
        if (papel == QLatin1String("a4")) {
            p.papel = Papel::A4;
        } else if (papel == QLatin1String("carta")) {
            p.papel = Papel::Carta;
        } else {
            return Rechazo(QStringLiteral("--papel"), valor("papel"),
                           QStringLiteral("papel desconocido"), rangoPapel);
        }
        if (f.lamina != Lamina::Paginas) {
            return QStringLiteral(
                       "--papel: el formato %1 no tiene páginas; el papel vale con --formato "
                       "pdf")
                .arg(formato);
        }
    }
    if (dada("tamano")) {
        // At most nine digits on each side, so toInt cannot overflow; "1200x800" and "1200X800"
        // are both read.
        static const QRegularExpression forma(QStringLiteral(R"(^(\d{1,9})[xX](\d{1,9})$)"));
        const QRegularExpressionMatch m = forma.match(valor("tamano").trimmed());
        if (!m.hasMatch()) {
            return Rechazo(QStringLiteral("--tamano"), valor("tamano"),
                           QStringLiteral("no tiene la forma ANCHOxALTO"), rangoTamano);
        }
        const QSize tamano(m.captured(1).toInt(), m.captured(2).toInt());
        if (tamano.width() < TamanoMinimo.width() || tamano.height() < TamanoMinimo.height() ||
            tamano.width() > TamanoMaximo.width() || tamano.height() > TamanoMaximo.height()) {
            return Rechazo(QStringLiteral("--tamano"), valor("tamano"),
                           QStringLiteral("fuera de rango"), rangoTamano);
        }
        // The size is checked before the format, so a size out of range is reported first.
        // p.tamano is only changed once all checks have passed.
        if (!EsGrafico(f)) {
            return QStringLiteral(
                       "--tamano: el formato %1 no es un gráfico; el tamaño vale con --formato "
                       "svg o png")
                .arg(formato);
        }
        p.tamano = tamano;
    }
    if (dada("luna")) {
        // A format with pages takes the Moon only with the year's chart, and any other format only
        // when it is a chart; the check for pages comes first so that it gets its own message.
        if (f.lamina == Lamina::Paginas && !ConGraficoDelAnio(p)) {
            return QStringLiteral(
                "--luna: el gráfico, y con él la Luna, va solo en el pdf de un año entero "
                "(--anio)");
        }
        if (!EsGrafico(f) && f.lamina != Lamina::Paginas) {
            return QStringLiteral(
                       "--luna: el formato %1 no lleva el gráfico; la Luna vale con --formato "
                       "svg o png, o pdf de un año entero")
                .arg(formato);
        }
        p.luna = true;
    }
    if (dada("dorada")) {
        if (f.lamina == Lamina::Paginas && !ConGraficoDelAnio(p)) {
            return QStringLiteral(
                "--dorada: el gráfico, y con él las horas dorada y azul, va solo en el pdf de "
                "un año entero (--anio)");
        }
        if (!EsGrafico(f) && f.lamina != Lamina::Paginas) {
            return QStringLiteral(
                       "--dorada: el formato %1 no lleva el gráfico; las horas dorada y azul "
                       "valen con --formato svg o png, o pdf de un año entero")
                .arg(formato);
        }
        p.dorada = true;
    }
    // The range includes both ends, so --fecha gives 1 day and --mes 2026-02 gives 28. The check
    // is skipped for the sun-path diagram and the map, which have no range of days to count.
    if (EsGrafico(f) && !p.recorrido && !p.mapa) {
        const long long dias = (p.hasta - p.desde).count() + 1;
        if (dias < DiasMinimosGrafico) {
            return QStringLiteral(
                       "el gráfico (--formato %1) necesita al menos %2 días y el intervalo "
                       "tiene %3; use --mes, --anio o --desde y --hasta")
                .arg(formato)
                .arg(DiasMinimosGrafico)
                .arg(dias);
        }
    }
    // Kept as typed; RechazoTerminal and the output later treat an empty path or "-" as standard
    // output.
    if (dada("salida")) {
        p.salida = valor("salida");
    }
    return {};
}

// --recorrido: the sun-path diagram of one day (--fecha, --hoy, or today
// when neither is given), in svg (by default) or png; the place, zone,
// --tamano and --salida as for the chart, and none of the options that
// mean nothing for one day's diagram.
QString LeeRecorrido(const QCommandLineParser& parser, qint64 ahora, Peticion& p) {
    auto dada = [&](const char* nombre) { return parser.isSet(QLatin1String(nombre)); };
    // Refused before anything else is read, so LeeFechasPedidas below can only see --fecha or
    // --hoy, and it refuses both together.
    for (const char* fechas : {"mes", "anio", "desde", "hasta"}) {
        if (dada(fechas)) {
            return QStringLiteral(
                       "--recorrido dibuja un solo día y no lleva --%1; use --fecha AAAA-MM-DD "
                       "o --hoy (sin fecha, el de hoy)")
                .arg(QLatin1String(fechas));
        }
    }
    for (const char* otra : {"papel", "luna", "dorada", "eventos"}) {
        if (dada(otra)) {
            return QStringLiteral(
                       "--recorrido no lleva --%1, que es del gráfico del año, las páginas o el "
                       "calendario")
                .arg(QLatin1String(otra));
        }
    }
    // Set before LeeOpcionesDeDibujo runs, so the chart's day-count check is skipped and a
    // --tamano given on the command line replaces this default size.
    p.recorrido = true;
    p.tamano = TamanoPorDefectoRecorrido;
    // Without --formato the diagram is svg. With it, the format must be a chart, and its name is
    // checked by LeeFormatoPedido first.
    if (dada("formato")) {
        if (QString problema = LeeFormatoPedido(parser, p); !problema.isEmpty()) return problema;
        if (!EsGrafico(*p.formato)) {
            return QStringLiteral(
                       "--recorrido dibuja el cielo del día en svg o png; --formato %1 no vale "
                       "con él")
                .arg(QLatin1String(p.formato->nombre));
        }
    } else {
        p.formato = BuscaFormato(QStringLiteral("svg"));
    }
    // Without --fecha or --hoy the day is today, read in the zone that LeeZonaPedida has already
    // set.
    if (dada("fecha") || dada("hoy")) {
        if (QString problema = LeeFechasPedidas(parser, ahora, p); !problema.isEmpty()) {
            return problema;
        }
    } else if (QString problema = LeeHoy(ahora, p); !problema.isEmpty()) {
        return problema;
    }
    return LeeOpcionesDeDibujo(parser, p);
}

// --instante: an instant as AAAA-MM-DDTHH:MM[:SS] with Z or an offset
// ±HH:MM, seconds since 1970-01-01 00:00 UT; the reason of a refusal in
// `problema`.
std::optional<qint64> LeeInstante(const QString& texto, QString& problema) {
    // Every field has exactly two digits (four for the year), seconds may be left out, and the
    // zone is either Z or ±HH:MM, as in "2026-06-21T08:00-04:00".
    static const QRegularExpression forma(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?(Z|[+-]\d{2}:\d{2})$)"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    if (!m.hasMatch()) {
        problema = QStringLiteral("no tiene la forma AAAA-MM-DDTHH:MM[:SS] con Z o ±HH:MM");
        return std::nullopt;
    }
    // Out-of-range fields make the QDate or QTime invalid rather than wrapping: "2026-02-30" fails
    // the date check and "24:00" fails the time check.
    const QDate fecha(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(),
                     m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    if (!fecha.isValid()) {
        problema = QStringLiteral("no es una fecha del calendario");
        return std::nullopt;
    }
    if (!hora.isValid()) {
        problema = QStringLiteral("no es una hora del reloj");
        return std::nullopt;
    }
    if (fecha.year() < AnioMinimo || fecha.year() > AnioMaximo) {
        problema = QStringLiteral("fuera de los años que se calculan");
        return std::nullopt;
    }
    int desfase = 0;  // seconds east of UT
    const QString z = m.captured(7);
    if (z != QLatin1String("Z")) {
        // The fixed layout ±HH:MM puts the hours at positions 1 and 2 and the minutes at positions
        // 4 and 5.
        const int horas = z.mid(1, 2).toInt();
        const int minutos = z.mid(4, 2).toInt();
        // Limits the offset to ±14:00 and minutes to 59, so "+14:30" and "+05:75" are refused.
        if (horas > 14 || minutos > 59 || (horas == 14 && minutos > 0)) {
            problema = QStringLiteral("el desfase va de -14:00 a +14:00");
            return std::nullopt;
        }
        // The offset in seconds east of UT: "-04:00" gives -14400.
        desfase = (z[0] == QLatin1Char('-') ? -1 : 1) * (horas * 3600 + minutos * 60);
    }
    // The clock time is read as UTC and the offset removed: 08:00 with -14400 becomes 08:00Z + 4 h
    // = 12:00Z.
    return QDateTime(fecha, hora, Qt::UTC).toSecsSinceEpoch() - desfase;
}

// --mapa: the world's day and night map at --instante (or now), in svg (by
// default) or png; a place (--lugar, or --lat and --lon) is marked on it;
// --tamano and --salida as for the chart, and none of the options of days.
QString LeeMapa(const QCommandLineParser& parser, qint64 ahora, Peticion& p, QString& aviso) {
    auto valor = [&](const char* nombre) { return parser.value(QLatin1String(nombre)); };
    auto dada = [&](const char* nombre) { return parser.isSet(QLatin1String(nombre)); };
    // The map is of one instant, so every way of giving days is refused, as are the zone options,
    // since the instant carries its own offset.
    for (const char* fechas : {"fecha", "hoy", "mes", "anio", "desde", "hasta"}) {
        if (dada(fechas)) {
            return QStringLiteral(
                       "--mapa dibuja un instante y no lleva --%1; use --instante "
                       "AAAA-MM-DDTHH:MMZ (sin él, el de ahora)")
                .arg(QLatin1String(fechas));
        }
    }
    for (const char* zona : {"tz", "zona"}) {
        if (dada(zona)) {
            return QStringLiteral(
                       "--mapa no lleva --%1: el instante lleva su desfase (--instante "
                       "2026-06-21T08:00-04:00) y el mapa se rotula en hora universal")
                .arg(QLatin1String(zona));
        }
    }
    for (const char* otra : {"recorrido", "papel", "luna", "dorada", "eventos"}) {
        if (dada(otra)) {
            return QStringLiteral(
                       "--mapa no lleva --%1, que es del gráfico del año, el recorrido, las "
                       "páginas o el calendario")
                .arg(QLatin1String(otra));
        }
    }
    // The place is optional and no stored place is used, since an empty callback is passed; only a
    // place that was given is marked on the map.
    if (dada("lugar") || dada("lat") || dada("lon")) {
        if (QString problema = LeeLugarPedido(parser, p, aviso, {}); !problema.isEmpty()) {
            return problema;
        }
        p.mapaConLugar = true;
    }
    // The present instant, set before --instante is read; it also makes the day-count check in
    // LeeOpcionesDeDibujo skip the map, which has no range of days.
    p.mapa = ahora;
    if (dada("instante")) {
        QString problema;
        p.mapa = LeeInstante(valor("instante"), problema);
        if (!p.mapa) {
            return Rechazo(QStringLiteral("--instante"), valor("instante"), problema,
                           rangoInstante);
        }
    }
    // Default size of the map, set before LeeOpcionesDeDibujo so that --tamano can replace it.
    p.tamano = TamanoPorDefectoMapa;
    if (dada("formato")) {
        if (QString problema = LeeFormatoPedido(parser, p); !problema.isEmpty()) return problema;
        if (!EsGrafico(*p.formato)) {
            return QStringLiteral(
                       "--mapa dibuja el mundo en svg o png; --formato %1 no vale con él")
                .arg(QLatin1String(p.formato->nombre));
        }
    } else {
        p.formato = BuscaFormato(QStringLiteral("svg"));
    }
    return LeeOpcionesDeDibujo(parser, p);
}

// --ahora, --si, --proximo or --esperar, the modes of the present instant:
// which one (Accion::Calcular for none), or the refusal of several, of the
// options they do not take, and of a condition, an event, an altitude, a
// margin, a clock time or a tolerance not understood.
struct Modo {
    // Calcular means none of the four modes was given, and the table, chart or calendar is
    // computed as usual.
    Accion accion = Accion::Calcular;
    // Used only in refusal texts, so a message names the option that was actually typed.
    QString opcion;  // "--ahora", "--si", "--proximo" or "--esperar"
};
QString LeeModoPedido(const QCommandLineParser& parser, Modo& modo, Peticion& p) {
    auto valor = [&](const char* nombre) { return parser.value(QLatin1String(nombre)); };
    auto dada = [&](const char* nombre) { return parser.isSet(QLatin1String(nombre)); };
    // Counting the options makes giving two modes an error instead of letting one silently win.
    const int modos =
        int(dada("ahora")) + int(dada("si")) + int(dada("proximo")) + int(dada("esperar"));
    if (modos > 1) {
        return QStringLiteral(
            "--ahora, --si, --proximo y --esperar se excluyen: use una sola de ellas por vez");
    }
    modo.accion = dada("ahora")     ? Accion::Ahora
                  : dada("si")      ? Accion::Si
                  : dada("proximo") ? Accion::Proximo
                  : dada("esperar") ? Accion::Esperar
                                    : Accion::Calcular;
    // --proximo and --esperar share the event's name, --altura, --margen, --no-antes and
    // --no-despues.
    const bool buscaSuceso = modo.accion == Accion::Proximo || modo.accion == Accion::Esperar;
    // The options of the event's search, refused without one.
    for (const char* ajuste : {"margen", "no-antes", "no-despues"}) {
        if (dada(ajuste) && !buscaSuceso) {
            return QStringLiteral("--%1 solo vale con --proximo o --esperar")
                .arg(QLatin1String(ajuste));
        }
    }
    if (dada("tolerancia") && modo.accion != Accion::Esperar) {
        return QStringLiteral("--tolerancia solo vale con --esperar");
    }
    // With no mode the only remaining check is --altura, and the rest is left to the other
    // readers.
    if (modos == 0) {
        if (dada("altura")) {
            return QStringLiteral("--altura solo vale con --proximo o --esperar sube o baja");
        }
        return {};
    }
    // modos is at least 1 here, so the last branch stands for --esperar.
    modo.opcion = dada("ahora")     ? QStringLiteral("--ahora")
                  : dada("si")      ? QStringLiteral("--si")
                  : dada("proximo") ? QStringLiteral("--proximo")
                                    : QStringLiteral("--esperar");
    for (const char* fecha : {"fecha", "mes", "anio", "desde", "hasta", "hoy"}) {
        if (dada(fecha)) {
            return QStringLiteral("%1 no va con --%2: %1 es del momento presente, sin fechas")
                .arg(modo.opcion, QLatin1String(fecha));
        }
    }
    // --formato and --salida are not in this list: --ahora and --proximo accept them, and --si and
    // --esperar refuse them just below.
    for (const char* dibujo : {"papel", "tamano", "luna", "dorada", "eventos"}) {
        if (dada(dibujo)) {
            return QStringLiteral(
                       "%1 no va con --%2, que es de los gráficos, las páginas y el calendario")
                .arg(modo.opcion, QLatin1String(dibujo));
        }
    }
    if (modo.accion == Accion::Si || modo.accion == Accion::Esperar) {
        for (const char* salida : {"formato", "salida"}) {
            if (dada(salida)) {
                return modo.accion == Accion::Si
                           ? QStringLiteral(
                                 "--si no escribe nada, responde con el estado de "
                                 "salida (0 sí, 3 no); no lleva --%1")
                                 .arg(QLatin1String(salida))
                           : QStringLiteral(
                                 "--esperar no escribe nada, sale cuando llega el "
                                 "suceso; no lleva --%1")
                                 .arg(QLatin1String(salida));
            }
        }
    }
    // Both sides go through NombreComparable, so the condition table can hold its names in any
    // accents and capitals.
    if (modo.accion == Accion::Si) {
        // Accents, capitals and blanks as typed: "Crepúsculo civil".
        const QString buscada = NombreComparable(valor("si"));
        const auto c = std::find_if(std::begin(Condiciones), std::end(Condiciones),
                                    [&](const NombreCondicion& n) {
                                        return buscada == NombreComparable(QLatin1String(n.nombre));
                                    });
        if (c == std::end(Condiciones)) {
            return Rechazo(QStringLiteral("--si"), valor("si"),
                           QStringLiteral("condición desconocida"), rangoSi);
        }
        p.condicion = c->condicion;
    }
    if (buscaSuceso) {
        // Accents, capitals and blanks as typed: "Luna llena", "Aurora Náutica".
        const char* opcion = modo.accion == Accion::Proximo ? "proximo" : "esperar";
        const QString buscado = NombreComparable(valor(opcion));
        const auto t = std::find_if(
            Dias::TiposDeSuceso.begin(), Dias::TiposDeSuceso.end(), [&](Dias::TipoSuceso tipo) {
                return buscado == NombreComparable(Dias::NombreSuceso(tipo));
            });
        if (t == Dias::TiposDeSuceso.end()) {
            return Rechazo(modo.opcion, valor(opcion), QStringLiteral("suceso desconocido"),
                           rangoProximo);
        }
        p.suceso.tipo = *t;
    }
    // Only the two events for rising and setting through an altitude take --altura. A tipo left at
    // its default is not read, since buscaSuceso being false stops the test.
    const bool conAltura = buscaSuceso && (p.suceso.tipo == Dias::TipoSuceso::SolSube ||
                                           p.suceso.tipo == Dias::TipoSuceso::SolBaja);
    if (conAltura && !dada("altura")) {
        return QStringLiteral("%1 %2 necesita --altura GRADOS; ")
                   .arg(modo.opcion, Dias::NombreSuceso(p.suceso.tipo)) +
               rangoAltura;
    }
    if (!conAltura && dada("altura")) {
        return QStringLiteral("--altura solo vale con --proximo o --esperar sube o baja");
    }
    if (conAltura) {
        // Checked against AlturaProximoMinima and AlturaProximoMaxima inclusively, so each limit
        // itself is accepted.
        const std::optional<double> altura = LeeDecimal(valor("altura").trimmed());
        if (!altura) {
            return Rechazo(QStringLiteral("--altura"), valor("altura"),
                           QStringLiteral("no es un número"), rangoAltura);
        }
        if (*altura < AlturaProximoMinima || *altura > AlturaProximoMaxima) {
            return Rechazo(QStringLiteral("--altura"), valor("altura"),
                           QStringLiteral("fuera de rango"), rangoAltura);
        }
        p.suceso.altura = *altura;
    }
    if (dada("margen")) {
        // Read with a sign and accepted from -MargenMaximo to +MargenMaximo inclusive. The reason
        // says "más de un día" only when the text was read but falls out of range.
        const std::optional<qint64> margen = LeeDuracion(valor("margen"), true);
        if (!margen || *margen < -MargenMaximo || *margen > MargenMaximo) {
            return Rechazo(
                QStringLiteral("--margen"), valor("margen"),
                margen ? QStringLiteral("más de un día") : QStringLiteral("no es una duración"),
                rangoMargen);
        }
        p.ajuste.margen = *margen;
    }
    for (const char* cota : {"no-antes", "no-despues"}) {
        if (!dada(cota)) continue;
        const std::optional<int> minutos = LeeHoraDelDia(valor(cota));
        if (!minutos) {
            return Rechazo(QStringLiteral("--") + QLatin1String(cota), valor(cota),
                           QStringLiteral("no es una hora del reloj"), rangoHoraDelDia);
        }
        (QLatin1String(cota) == QLatin1String("no-antes") ? p.ajuste.noAntes : p.ajuste.noDespues) =
            *minutos;
    }
    // No wrap around midnight: a --no-antes later than --no-despues is refused, and equal times
    // are allowed.
    if (p.ajuste.noAntes && p.ajuste.noDespues && *p.ajuste.noAntes > *p.ajuste.noDespues) {
        return QStringLiteral(
                   "--no-antes %1 es más tarde que --no-despues %2: ningún instante del día "
                   "cumple ambas")
            .arg(valor("no-antes").trimmed(), valor("no-despues").trimmed());
    }
    if (dada("tolerancia")) {
        // Read without a sign, so a negative tolerance is refused as not being a duration.
        const std::optional<qint64> tolerancia = LeeDuracion(valor("tolerancia"), false);
        if (!tolerancia || *tolerancia > ToleranciaMaxima) {
            return Rechazo(QStringLiteral("--tolerancia"), valor("tolerancia"),
                           tolerancia ? QStringLiteral("más de un año")
                                      : QStringLiteral("no es una duración sin signo"),
                           rangoTolerancia);
        }
        p.tolerancia = *tolerancia;
    }
    return {};
}

// The format of --ahora and --proximo: texto or json.
QString LeeFormatoDelModo(const Modo& modo, const Peticion& p) {
    // LeeOrden calls this for all four modes after LeeFormatoPedido, so the format, whether given
    // or left as it was, must be texto or json.
    const QLatin1String nombre(p.formato->nombre);
    if (nombre != QLatin1String("texto") && nombre != QLatin1String("json")) {
        return QStringLiteral("--formato %1 no vale con %2; se acepta texto o json")
            .arg(nombre, modo.opcion);
    }
    return {};
}

// The present instant's civil date in the request's zone, within the years
// computed.
QString LeeInstantePedido(const Modo& modo, qint64 ahora, Peticion& p) {
    // The same date arithmetic as LeeHoy: a fixed offset added in UTC, or a zone's civil time.
    // Only the year range is checked, and the instant itself becomes p.instante.
    const QDate fecha =
        p.zonaHoraria.isEmpty()
            ? QDateTime::fromSecsSinceEpoch(ahora + qint64(std::lround(p.zona * 3600.0)), Qt::UTC)
                  .date()
            : QDateTime::fromSecsSinceEpoch(ahora, QTimeZone(p.zonaHoraria.toLatin1())).date();
    if (!fecha.isValid() || fecha.year() < AnioMinimo || fecha.year() > AnioMaximo) {
        return QStringLiteral(
                   "%1: la fecha de hoy queda fuera de los años %2 a %3, los que se "
                   "calculan")
            .arg(modo.opcion)
            .arg(AnioMinimo)
            .arg(AnioMaximo);
    }
    p.instante = ahora;
    return {};
}

}  // namespace

LugarGuardado LugarParaGuardar(const Peticion& peticion) {
    LugarGuardado l;
    l.nombre = peticion.lugar.trimmed();
    l.nombreCompleto = peticion.nombreCompleto;
    l.latitud = peticion.latitud + 0.0;
    l.longitud = -peticion.longitud + 0.0;  // east positive, as stored
    // Only a zone name is stored. A place at sea, which gets a nautical offset in p.zona, is
    // therefore stored with an empty zone.
    l.zona = peticion.zonaHoraria;
    return l;
}

QString RechazoTerminal(const Peticion& peticion, bool destinoEsTerminal) {
    // Nothing is refused for text formats, or when the output is not a terminal.
    if (!peticion.formato->binario || !destinoEsTerminal) {
        return {};
    }
    const QLatin1String formato(peticion.formato->nombre);
    // An empty path or "-" means standard output, so the message suggests --salida or a
    // redirection. Otherwise the named path itself opens onto a terminal.
    if (peticion.salida.isEmpty() || peticion.salida == QLatin1String("-")) {
        return QStringLiteral(
                   "el formato %1 no es texto y la salida es una terminal; escríbalo en un "
                   "archivo con --salida ARCHIVO o rediríjalo (> archivo.%1)")
            .arg(formato);
    }
    return QStringLiteral(
               "el formato %1 no es texto y --salida «%2» es una terminal; escríbalo en un "
               "archivo (--salida archivo.%1)")
        .arg(formato, peticion.salida);
}

Orden LeeOrden(const QStringList& argumentos, qint64 ahora, const QString& fechaFuente,
               const std::function<LugarPorOmision()>& porOmision) {
    // Every refusal goes through UnaLinea, so main prints it as a single line after the program's
    // name.
    auto error = [](const QString& m) {
        Orden o;
        o.accion = Accion::Error;
        o.mensaje = UnaLinea(m);
        return o;
    };
    auto solo = [](Accion a) {
        Orden o;
        o.accion = a;
        return o;
    };

    // Caught before Qt's parser, which words its complaints in English: a
    // value option with nothing after it, and a value given to an option
    // that takes none ("--hoy=1"). The parser takes the argument after a
    // value option as its value whatever it looks like, so "--zona -4"
    // works; a value that is itself an option ("--zona --hoy") is caught
    // after parsing.
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        // A bare "--" ends the options, so the arguments after it are not checked here.
        const QString& a = argumentos[i];
        if (a == QLatin1String("--")) {
            break;
        }
        // Arguments without "--" are skipped, so short options such as -h and the values
        // themselves are left to the parser.
        if (!a.startsWith(QLatin1String("--"))) {
            continue;
        }
        const QString nombre = a.mid(2).section(QLatin1Char('='), 0, 0);
        // A value given with "=" stays in the same argument: "--hoy=1" is refused, while
        // "--zona=-4" is left to the parser, and a blank "--zona=" is caught after parsing.
        if (a.contains(QLatin1Char('='))) {
            for (const QStringList& sinValor : opcionesSinValor) {
                if (sinValor.contains(nombre)) {
                    return error(QStringLiteral("--%1 no lleva valor; vea vespalba-tabla --help")
                                     .arg(nombre));
                }
            }
            continue;
        }
        // "--lugar --zona -4" is refused for --lugar lacking its value. ++i skips the value, so a
        // value such as "-4" is never read as an option.
        if (const OpcionConValor* o = BuscaOpcionConValor(nombre)) {
            // "--lugar --zona -4": --lugar lacks its value, whatever follows.
            if (i + 1 == argumentos.size() || argumentos[i + 1].startsWith(QLatin1String("--"))) {
                return error(FaltaValor(*o));
            }
            ++i;
        }
    }

    QCommandLineParser parser;
    // "-hv" is read as -h and -v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    for (const OpcionConValor& o : opcionesConValor) {
        parser.addOption(
            QCommandLineOption(QLatin1String(o.nombre), QString(), QLatin1String(o.valor)));
    }
    for (const QStringList& nombres : opcionesSinValor) {
        parser.addOption(QCommandLineOption(nombres, QString()));
    }
    // Reports only the first unknown option, with its dashes put back by ConGuiones.
    if (!parser.parse(argumentos)) {
        const QStringList desconocidas = parser.unknownOptionNames();
        if (!desconocidas.isEmpty()) {
            return error(QStringLiteral("opción desconocida «%1»; vea vespalba-tabla --help")
                             .arg(ConGuiones(desconocidas.first())));
        }
        // Unknown options and missing or unwanted values are caught above;
        // anything else the parser refuses is reported in its own words.
        return error(QStringLiteral("línea de órdenes no válida (%1); vea vespalba-tabla --help")
                         .arg(parser.errorText()));
    }
    // Help, version and the list of places come before every other check, so they win even when
    // other options were given with them.
    if (parser.isSet(QStringLiteral("help"))) {
        return solo(Accion::Ayuda);
    }
    if (parser.isSet(QStringLiteral("version"))) {
        return solo(Accion::Version);
    }
    if (parser.isSet(QStringLiteral("lugares"))) {
        return solo(Accion::ListaLugares);
    }

    // Every option once; every value present (a value that is itself an
    // option means the real value is missing: "--zona --hoy").
    const QStringList dadas = parser.optionNames();
    // optionNames has one entry for each time an option appears, so "--zona -4 --zona -3" is
    // refused here rather than one value winning.
    for (const QString& nombre : dadas) {
        if (dadas.count(nombre) > 1) {
            return error(QStringLiteral("%1 se dio más de una vez").arg(ConGuiones(nombre)));
        }
    }
    for (const OpcionConValor& o : opcionesConValor) {
        const QStringList valores = parser.values(QLatin1String(o.nombre));
        // Only one value is possible after the duplicates check. A blank value or one starting
        // with "--" means it is missing: "--lugar=" and "--zona=--hoy" are refused here.
        if (valores.size() == 1 &&
            (valores[0].trimmed().isEmpty() || valores[0].startsWith(QLatin1String("--")))) {
            return error(FaltaValor(o));
        }
    }
    if (!parser.positionalArguments().isEmpty()) {
        return error(QStringLiteral("argumento inesperado «%1»; las opciones empiezan con -- "
                                    "(vea vespalba-tabla --help)")
                         .arg(parser.positionalArguments().first()));
    }
    // Search ignores every other option and returns before any place, zone or date is read.
    if (parser.isSet(QStringLiteral("buscar"))) {
        Orden o = solo(Accion::Buscar);
        o.busqueda = parser.value(QStringLiteral("buscar"));
        return o;
    }
    Orden orden;
    orden.accion = Accion::Calcular;
    Peticion& p = orden.peticion;
    // --guardar-lugar: the place and its zone, nothing else.
    if (parser.isSet(QStringLiteral("guardar-lugar"))) {
        for (const QString& nombre : dadas) {
            if (!QStringList{QStringLiteral("guardar-lugar"), QStringLiteral("lugar"),
                             QStringLiteral("lat"), QStringLiteral("lon"), QStringLiteral("tz")}
                     .contains(nombre)) {
                return error(
                    QStringLiteral("--guardar-lugar no va con %1: guarda solo el lugar (--lugar, "
                                   "o --lat y --lon) y su zona (--tz)")
                        .arg(ConGuiones(nombre)));
            }
        }
        if (!parser.isSet(QStringLiteral("lugar")) && !parser.isSet(QStringLiteral("lat")) &&
            !parser.isSet(QStringLiteral("lon"))) {
            return error(
                QStringLiteral("--guardar-lugar necesita el lugar: --lugar NOMBRE, o "
                               "--lat y --lon con --tz ZONA"));
        }
        // No stored place is passed, so saving always needs a place given on the command line. The
        // zone is read after the place, so the place's own zone or the boundary lookup fills it
        // when --tz is missing.
        QString problema = LeeLugarPedido(parser, p, orden.aviso, {});
        orden.aviso = UnaLinea(orden.aviso);
        if (problema.isEmpty()) problema = LeeZonaPedida(parser, p);
        if (!problema.isEmpty()) return error(problema);
        orden.accion = Accion::GuardarLugar;
        return orden;
    }
    // --ahora, --si and --proximo: the place, the zone and the format of the
    // tables, the present instant for the dates.
    Modo modo;
    // The mode is read before --mapa and --recorrido, so their refusals can name the option that
    // was given.
    if (const QString problema = LeeModoPedido(parser, modo, p); !problema.isEmpty()) {
        return error(problema);
    }
    if (parser.isSet(QStringLiteral("mapa"))) {
        if (modo.accion != Accion::Calcular) {
            return error(QStringLiteral("--mapa no va con %1: dibuja el mundo en un instante")
                             .arg(modo.opcion));
        }
        QString problema = LeeMapa(parser, ahora, p, orden.aviso);
        orden.aviso = UnaLinea(orden.aviso);
        if (!problema.isEmpty()) return error(problema);
        return orden;
    }
    // --mapa has already returned, so any --instante that reaches this point was given without it.
    if (parser.isSet(QStringLiteral("instante"))) {
        return error(QStringLiteral(
            "--instante va solo con --mapa; el día de una tabla se da con --fecha AAAA-MM-DD"));
    }
    if (parser.isSet(QStringLiteral("recorrido"))) {
        if (modo.accion != Accion::Calcular) {
            return error(QStringLiteral("--recorrido no va con %1: dibuja el cielo de un día")
                             .arg(modo.opcion));
        }
        // The order matters: the place first, then the zone that LeeHoy depends on, then the
        // diagram's options.
        QString problema = LeeLugarPedido(parser, p, orden.aviso, porOmision);
        orden.aviso = UnaLinea(orden.aviso);
        if (problema.isEmpty()) problema = LeeZonaPedida(parser, p);
        if (problema.isEmpty()) problema = LeeRecorrido(parser, ahora, p);
        if (!problema.isEmpty()) return error(problema);
        return orden;
    }
    // For the present-instant modes the place can come from the stored one, the format must be
    // texto or json, and the dates are replaced by the present instant.
    if (modo.accion != Accion::Calcular) {
        QString problema = LeeLugarPedido(parser, p, orden.aviso, porOmision);
        orden.aviso = UnaLinea(orden.aviso);
        if (problema.isEmpty()) {
            problema = LeeZonaPedida(parser, p);
        }
        if (problema.isEmpty()) {
            problema = LeeFormatoPedido(parser, p);
        }
        if (problema.isEmpty()) {
            problema = LeeFormatoDelModo(modo, p);
        }
        if (problema.isEmpty()) {
            problema = LeeInstantePedido(modo, ahora, p);
        }
        // --si and --esperar have already refused --salida in LeeModoPedido, so only --ahora and
        // --proximo reach this with a path.
        if (problema.isEmpty() && parser.isSet(QStringLiteral("salida"))) {
            p.salida = parser.value(QStringLiteral("salida"));
        }
        if (!problema.isEmpty()) {
            return error(problema);
        }
        // The mode is set only when everything has been read; every refusal returns a new Orden
        // instead.
        orden.accion = modo.accion;
        return orden;
    }
    // In this order; the first refusal ends the reading.
    QString problema = LeeLugarPedido(parser, p, orden.aviso, porOmision);
    orden.aviso = UnaLinea(orden.aviso);
    if (problema.isEmpty()) {
        problema = LeeZonaPedida(parser, p);
    }
    if (problema.isEmpty()) {
        problema = LeeFechasPedidas(parser, ahora, p);
    }
    if (problema.isEmpty()) {
        problema = LeeFormatoPedido(parser, p);
    }
    if (problema.isEmpty()) {
        problema = LeeSello(fechaFuente, ahora, p);
    }
    if (problema.isEmpty()) {
        problema = LeeOpcionesDeDibujo(parser, p);
    }
    if (!problema.isEmpty()) {
        return error(problema);
    }
    return orden;
}

}  // namespace Vespalba::Tabla
