// SPDX-License-Identifier: GPL-3.0-or-later
// The forty places and the gazetteer's towns as vespalba-tabla lists them.
#include <QString>

#include <algorithm>
#include <array>
#include <string_view>

#include "lugares/lectura.h"
#include "lugares/lugares.h"
#include "lugares/nombres.h"
#include "lugares/nomenclator.h"
#include "rechazos.h"
#include "salidas/salida.h"
#include "tabla/lugares.h"
#include "tabla/orden.h"

namespace Vespalba::Tabla {

using namespace Salidas;
using namespace Dias;

namespace {

// Builds a QString from UTF-8 bytes of the view's own length, so the view need not end in a NUL.
QString Texto(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Pads to ancho on the right or the left; a longer text is not cut, so it pushes the rest of its
// line to the right.
QString Alinea(const QString& s, qsizetype ancho, bool derecha) {
    return derecha ? s.rightJustified(ancho) : s.leftJustified(ancho);
}

}  // namespace

// Lists the places one per line, numbered from 1. Lugares is read at indexes 1 to NumLugares, so
// its entry 0 is never printed.
QByteArray ListaDeLugares() {
    QString salida;
    for (int i = 1; i <= NumLugares; ++i) {
        const Lugar& l = Lugares[i];
        // The number is right-aligned to 2 and the name padded to 18. Degrees and minutes get
        // fixed widths (latitude degrees 2, longitude degrees 3, minutes 2), so 33 degrees 2
        // minutes prints as "33°  2'" and columns line up for names of up to 18 characters.
        salida += QStringLiteral("%1  %2  %3° %4' %5  %6° %7' %8\n")
                      .arg(i, 2)
                      .arg(Texto(l.Nombre).leftJustified(18))
                      .arg(l.LatGrados, 2)
                      .arg(l.LatMinutos, 2)
                      .arg(Texto(l.LatHemisferio).trimmed())
                      .arg(l.LonGrados, 3)
                      .arg(l.LonMinutos, 2)
                      .arg(Texto(l.LonHemisferio));
    }
    // The lines hold the degree sign and accented names, which are written out as UTF-8.
    return salida.toUtf8();
}

// Lists up to MaximoBuscados places whose name contains texto, the table's places first and
// gazetteer towns after them. The result holds either the table text or, in its second part, a
// refusal line, plus any gazetteer notice in its third part.
Busqueda BuscaLugares(const QString& texto) {
    // Each refusal quotes the searched text, the problem and a hint, made into one line by
    // UnaLinea; the first and third parts stay empty.
    auto rechazo = [&](const QString& problema, const QString& pista) {
        return Busqueda{
            {}, UnaLinea(QStringLiteral("--buscar «%1»: %2; %3").arg(texto, problema, pista)), {}};
    };
    QString motivo;
    const Nomenclator* mundo = Nomenclator::Mundial(&motivo);
    // Without the gazetteer nothing is searched, not even the table's places, and motivo, as
    // Mundial left it, becomes the hint.
    if (mundo == nullptr) {
        return rechazo(QStringLiteral("no se puede buscar entre los pueblos y ciudades del mundo"),
                       motivo);
    }
    // name, region, country, latitude, longitude, zone, people
    std::vector<QStringList> filas;
    // Table places fill rows first, up to MaximoBuscados. deLaTabla keeps every match so the total
    // below counts them all.
    const std::vector<int> deLaTabla = LugaresQueContienen(texto);
    for (int i : deLaTabla) {
        if (int(filas.size()) == MaximoBuscados) {
            break;
        }
        const Lugar& l = Lugares[i];
        const Coordenadas c = CoordenadasDe(l);
        // Table rows put their --lugares number in the region column and leave the population
        // blank. Longitude keeps the sign CoordenadasDe gives, the sign LeeNombreDeLugar negates,
        // so both sources print east positive.
        filas.push_back({NombreLugar(i).trimmed(), QStringLiteral("lugar %1 de --lugares").arg(i),
                         Texto(NombrePais(l.Pais)), QString::number(c.latitud, 'f', 4),
                         QString::number(c.longitud, 'f', 4), Texto(l.Zona), QString()});
    }
    // The gazetteer is asked only for the free rows: with 3 table rows it may return up to
    // MaximoBuscados − 3 towns.
    const Encontrados e = mundo->BuscaTexto(
        texto, MaximoBuscados - int(std::min<std::size_t>(filas.size(), MaximoBuscados)));
    for (const Poblado& t : e.poblados) {
        // GeoNames gives no population for some places (seats of small
        // districts): left blank, as for the forty places.
        filas.push_back({t.nombre, t.region, t.pais, QString::number(t.latitud, 'f', 4),
                         QString::number(t.longitud, 'f', 4), t.zona,
                         t.habitantes > 0 ? QString::number(t.habitantes) : QString()});
    }
    // Counts every match in both sources, not only the rows shown; e.total may exceed the number
    // of towns returned.
    const int total = int(deLaTabla.size()) + e.total;
    // When neither source matches, the refusal adds the gazetteer's notice in parentheses, if any.
    // Its hint is PistaDeLugar's close names or, when there are none, an example of searching by
    // part of a name.
    if (total == 0) {
        const QString pista = PistaDeLugar(texto);
        return rechazo(
            QStringLiteral("ningún lugar lo contiene, ni de los 40 de --lugares ni "
                           "del nomenclátor mundial%1")
                .arg(mundo->Aviso().isEmpty() ? QString()
                                              : QStringLiteral(" (%1)").arg(mundo->Aviso())),
            pista.isEmpty() ? QStringLiteral("busque parte de un nombre, como «concep»") : pista);
    }

    const QStringList titulos = {QStringLiteral("Lugar"),     QStringLiteral("Región"),
                                 QStringLiteral("País"),      QStringLiteral("Latitud"),
                                 QStringLiteral("Longitud"),  QStringLiteral("Zona"),
                                 QStringLiteral("Habitantes")};
    // Marks the right-aligned columns, latitude, longitude and population, in the order of
    // titulos.
    const std::array<bool, 7> derecha = {false, false, false, true, true, false, true};
    std::vector<qsizetype> ancho(std::size_t(titulos.size()));
    // Each column is as wide as its title or its widest cell; every row has seven cells, as
    // titulos does.
    for (qsizetype c = 0; c < titulos.size(); ++c) {
        ancho[std::size_t(c)] = titulos[c].size();
        for (const QStringList& f : filas) {
            ancho[std::size_t(c)] = std::max(ancho[std::size_t(c)], f[c].size());
        }
    }
    QString salida;
    // Columns are two blanks apart. Trailing blanks, left by padding or an empty population, are
    // removed before the newline.
    auto linea = [&](const QStringList& celdas) {
        QString l;
        for (qsizetype c = 0; c < celdas.size(); ++c) {
            l += Alinea(celdas[c], ancho[std::size_t(c)], derecha[std::size_t(c)]);
            if (c + 1 < celdas.size()) {
                l += QStringLiteral("  ");
            }
        }
        while (l.endsWith(QLatin1Char(' '))) {
            l.chop(1);
        }
        salida += l + QLatin1Char('\n');
    };
    linea(titulos);
    for (const QStringList& f : filas) {
        linea(f);
    }
    // Matches beyond the rows are counted, not listed: 65 matches in 20 rows give "y 45 más" and
    // ask for a region or country.
    if (total > int(filas.size())) {
        salida += QStringLiteral("y %1 más; precise con «Nombre, Región» o «Nombre, País»\n")
                      .arg(total - int(filas.size()));
    }
    // On success: the table as UTF-8, no refusal, and the gazetteer's notice as a warning line
    // when it gave one.
    return {salida.toUtf8(),
            {},
            mundo->Aviso().isEmpty() ? QString()
                                     : UnaLinea(QStringLiteral("--buscar: ") + mundo->Aviso())};
}

// ------------------------------------------------------------------ places

namespace {

// Towns named in a list: "Nombre, País", or "Nombre, Región, País" for those
// whose name and country the list repeats.
QStringList NombresDistinguibles(const std::vector<Poblado>& poblados) {
    // cortos holds "name, country" for each town. When that short form occurs more than once in
    // the list, each of those towns uses its full name with the region: two towns called X in one
    // country both get full names, while an X elsewhere keeps "X, country".
    QStringList cortos;
    for (const Poblado& t : poblados) {
        cortos << QStringList{t.nombre, t.pais}.join(QStringLiteral(", "));
    }
    QStringList nombres;
    for (std::size_t k = 0; k < poblados.size(); ++k) {
        nombres << QStringLiteral("«%1»").arg(cortos.count(cortos[qsizetype(k)]) > 1
                                                  ? poblados[k].NombreCompleto()
                                                  : cortos[qsizetype(k)]);
    }
    return nombres;
}

// The close names of both sources, for a refusal: "parecidos: Valparaíso
// (vea --lugares); en el nomenclátor: «Valparaíso, Chile», ... (vea
// --buscar)". `delNomenclator` and `mas` (how many more towns there are)
// come from the caller. Empty when there are none.
QString Pista(const QString& nombre, const std::vector<Poblado>& delNomenclator, int mas) {
    // The hint has up to two parts joined by "; ": close names among the table's places, then
    // gazetteer towns. The second part is labelled "parecidos en el nomenclátor" when the first is
    // missing, and " y N más" counts towns not listed. With neither part the result is empty.
    QStringList deLaTabla;
    for (int j : LugaresParecidos(nombre)) {
        deLaTabla << NombreLugar(j).trimmed();
    }
    QStringList partes;
    if (!deLaTabla.isEmpty()) {
        partes << QStringLiteral("parecidos: %1 (vea --lugares)").arg(deLaTabla.join(", "));
    }
    if (!delNomenclator.empty()) {
        partes << QStringLiteral("%1: %2%3 (vea --buscar)")
                      .arg(deLaTabla.isEmpty() ? QStringLiteral("parecidos en el nomenclátor")
                                               : QStringLiteral("en el nomenclátor"),
                           NombresDistinguibles(delNomenclator).join(QStringLiteral(", ")),
                           mas > 0 ? QStringLiteral(" y %1 más").arg(mas) : QString());
    }
    return partes.join(QStringLiteral("; "));
}

// Close names listed in a refusal, from the gazetteer.
constexpr int MaximoParecidos = 8;

}  // namespace

// Close names for a refusal from both sources. Without the gazetteer only the table's places are
// offered, and no further towns are counted.
QString PistaDeLugar(const QString& nombre) {
    const Nomenclator* mundo = Nomenclator::Mundial();
    return Pista(nombre, mundo ? mundo->Parecidos(nombre, MaximoParecidos) : std::vector<Poblado>{},
                 0);
}

// Resolves the --lugar name and fills the request's place, coordinates, zone and full name.
// Returns an empty string on success or the refusal text otherwise, and may set aviso even on
// success.
QString LeeNombreDeLugar(const QString& nombre, Peticion& p, QString& aviso) {
    const QString opcion = QStringLiteral("--lugar");
    const LugarPorNombre hallado = BuscaPorNombre(nombre, MaximoParecidos);
    const Encontrados& e = hallado.encontrados;
    // Why the places of 1,000 people or more are missing, when they are.
    const QString sinPueblos = hallado.avisoNomenclator.isEmpty()
                                   ? QString()
                                   : QStringLiteral(" (%1)").arg(hallado.avisoNomenclator);
    switch (hallado.resultado) {
        case LugarPorNombre::Resultado::DeLaTabla: {
            const Lugar& l = Lugares[hallado.tabla];
            const Coordenadas c = CoordenadasDe(l);
            p.lugar = NombreLugar(hallado.tabla);
            p.latitud = c.latitud;
            // Negating turns the table's east-positive longitude into the request's west-positive
            // one; adding 0.0 turns the -0.0 that negating zero gives into +0.0.
            p.longitud = -c.longitud + 0.0;  // west positive for the search
            p.zonaDelLugar = QString::fromUtf8(l.Zona.data(), qsizetype(l.Zona.size()));
            // The name alone, as the window's list shows it: a run at one of the
            // forty places prints what it printed before the gazetteer.
            p.nombreCompleto = p.lugar.trimmed();
            return {};
        }
        case LugarPorNombre::Resultado::SinNomenclator:
            return Rechazo(
                opcion, nombre, QStringLiteral("no es uno de los 40 lugares"),
                QStringLiteral("para buscarlo entre los pueblos y ciudades del mundo: ") +
                    hallado.motivo);
        // Neither source knows the name: the hint gives close names if there are any, otherwise
        // rangoLugar.
        case LugarPorNombre::Resultado::Desconocido: {
            const QString pista = PistaDeLugar(nombre);
            return Rechazo(opcion, nombre, QStringLiteral("lugar desconocido") + sinPueblos,
                           pista.isEmpty() ? rangoLugar : pista);
        }
        // e.total counts every matching name; the hint lists the towns returned and counts the
        // rest as " y N más".
        case LugarPorNombre::Resultado::Ambiguo:
            // Part of several names: which one was meant cannot be told.
            return Rechazo(opcion, nombre,
                           QStringLiteral("lugar ambiguo, %1 nombres del nomenclátor lo contienen")
                               .arg(e.total),
                           Pista(nombre, e.poblados, e.total - int(e.poblados.size())));
        // The town was found but its latitude is out of range: the latitude is shown to two
        // decimals, with rangoLat as the hint.
        case LugarPorNombre::Resultado::FueraDeRango: {
            const Poblado& t = e.poblados.front();
            return Rechazo(opcion, nombre,
                           QStringLiteral("%1 está a %2 grados de latitud: fuera de rango")
                               .arg(t.NombreCompleto(), QString::number(t.latitud, 'f', 2)),
                           rangoLat);
        }
        case LugarPorNombre::Resultado::DelNomenclator: break;
    }
    // The first town returned is used, the one the notice below calls the most populated of its
    // name.
    const Poblado& t = e.poblados.front();
    p.lugar = t.nombre;
    p.latitud = t.latitud + 0.0;
    p.longitud = -t.longitud + 0.0;  // west positive for the search
    p.zonaDelLugar = t.zona;
    p.nombreCompleto = t.NombreCompleto();
    // The notice gives the chosen town's population and the number of others: 4 towns of that name
    // give "de los 4" and "hay 3 más".
    if (e.total > 1) {
        aviso = QStringLiteral(
                    "--lugar «%1»: se usó %2 (%3 habitantes), el más poblado de los %4 con ese "
                    "nombre; hay %5 más (vea --buscar; elija con «Nombre, País» o «Nombre, "
                    "Región»)")
                    .arg(nombre, t.NombreCompleto(), QString::number(t.habitantes))
                    .arg(e.total)
                    .arg(e.total - 1);
    } else if (!e.completos) {
        // With a single town and e.completos false, the notice says it is the only town whose name
        // contains the text.
        aviso = QStringLiteral("--lugar «%1»: se usó %2, el único cuyo nombre lo contiene")
                    .arg(nombre, t.NombreCompleto());
    }
    // The gazetteer's notice is joined to any earlier notice with "; ", or gets the --lugar prefix
    // when it stands alone.
    if (!hallado.avisoNomenclator.isEmpty()) {
        aviso = (aviso.isEmpty() ? QStringLiteral("--lugar «%1»: ").arg(nombre)
                                 : aviso + QStringLiteral("; ")) +
                hallado.avisoNomenclator;
    }
    return {};
}

// Applies only to a place given by coordinates, with no name. p.cercania receives a nearby
// gazetteer town, which the text table's header prints after the coordinates. Without the
// gazetteer, or when nothing is found, the request is left unchanged.
void AnotaCercania(Peticion& p) {
    if (!p.lugar.isEmpty() || !p.nombreCompleto.isEmpty()) return;
    const Nomenclator* mundo = Nomenclator::Mundial();
    if (mundo == nullptr) return;
    // The request's longitude is WEST positive, the gazetteer's EAST.
    if (const std::optional<Cercania> c = mundo->Cercano(p.latitud, -p.longitud, KmCercania)) {
        p.cercania = TextoCercania(*c);
    }
}

}  // namespace Vespalba::Tabla
