// SPDX-License-Identifier: GPL-3.0-or-later
// vespalba-tabla's CSV (RFC 4180).
#include <QByteArrayList>
#include <QString>

#include <string>
#include <string_view>

#include "dias/celdas.h"
#include "escritura.h"
#include "salidas/salida.h"

namespace Vespalba::Salidas {

using namespace std::chrono;
using Vespalba::ModuloVespalba::ClaseEvento;
using Vespalba::ModuloVespalba::EstadoClase;
using Vespalba::ModuloVespalba::EventoClase;

namespace {

// Copies exactly s.size() bytes from the view, so the view needs no terminating null; it turns the
// module's names, which come as views, into header fields.
QByteArray Bytes(std::string_view s) { return QByteArray(s.data(), qsizetype(s.size())); }

}  // namespace

namespace {

// A text field, always quoted (the times begin with a blank that must
// survive), quotes doubled.
QByteArray CampoTexto(const QByteArray& s) {
    QByteArray campo = s;
    // Each quote is doubled and the whole field is then wrapped in quotes, so a"b becomes "a""b",
    // as RFC 4180 reads it back.
    campo.replace('"', "\"\"");
    return '"' + campo + '"';
}

// The same, written at the end of `salida`.
void AgregaCampoTexto(Escritura& salida, std::string_view s) {
    salida += '"';
    // Copies the text in runs between quotes. For ab"c: i=0 finds the quote at 2, copies ab,
    // writes two quotes and moves i to 3; the next find fails, so c is copied and i becomes 5,
    // ending the loop. A string without quotes is copied in one run.
    for (std::size_t i = 0; i < s.size();) {
        // find gives npos when no quote is left, and min turns that into s.size(), so the last run
        // is copied to the end of the text.
        const std::size_t comilla = std::min(s.find('"', i), s.size());
        salida.append(s.data() + i, comilla - i);
        if (comilla < s.size()) {
            salida += "\"\"";
        }
        i = comilla + 1;
    }
    salida += '"';
}

}  // namespace

namespace {

// The header's names, in exactly the order FilasCsv writes each row's fields, so a column added or
// moved must change both. The count of names is also what FilasCsv uses to pad the row of a date
// that does not exist.
QByteArrayList TitulosCsv() {
    QByteArrayList titulos = {"fecha",        "lugar",  "latitud",         "longitud", "zona",
                              "zona_horaria", "existe", "cambios_de_hora", "Label1"};
    // These four names match the first loop over texts in FilasCsv: Label1, the moonset box,
    // Label8 and the moonrise box.
    titulos << Bytes(NombreCaja(Caja::OcasoLuna)) << "Label8" << Bytes(NombreCaja(Caja::OrtoLuna));
    // One name per box from Caja::Orto up to NumCajas, the same range as the row's box loop.
    for (int i = static_cast<int>(Caja::Orto); i < NumCajas; ++i) {
        titulos << Bytes(NombreCaja(static_cast<Caja>(i)));
    }
    titulos << "HorasLuz"
            << "TextInfo"
            << "ColorMarco";
    // Two columns per class, rise then set, in the order of ModuloVespalba::Clases. The row writes
    // one pair per entry of d.eventos.clases, so both must hold the same classes in the same
    // order.
    for (ClaseEvento c : ModuloVespalba::Clases) {
        const QByteArray nombre = Bytes(ModuloVespalba::NombreClase(c));
        titulos << nombre + "_orto" << nombre + "_ocaso";
    }
    titulos << "horas_luz";
    for (ClaseEvento c : ModuloVespalba::Clases) {
        const QByteArray nombre = Bytes(ModuloVespalba::NombreClase(c));
        // Four columns per class, the same order as the row's loop over d.instantes: both offsets
        // first, then both instants.
        titulos << nombre + "_orto_desfase" << nombre + "_ocaso_desfase"
                << nombre + "_orto_instante" << nombre + "_ocaso_instante";
    }
    // Four noon fields, the daylight change, three Moon fields and the four fields of the
    // principal phase, matching the row's block that follows horas_luz.
    titulos << "mediodia"
            << "mediodia_desfase"
            << "mediodia_instante"
            << "mediodia_altura"
            << "luz_cambio"
            << "luna_fraccion"
            << "luna_creciente"
            << "luna_fase"
            << "fase_principal"
            << "fase_principal_hora"
            << "fase_principal_desfase"
            << "fase_principal_instante";
    // The golden and blue hours' boundaries, each as the events are: the
    // wall-clock hours, the offset and the instant.
    for (const Dias::DefinicionLimiteLuz& l : Dias::LimitesLuz) {
        const QByteArray nombre(l.nombre);
        titulos << nombre << nombre + "_desfase" << nombre + "_instante";
    }
    // The day's second moonrise and moonset, where it holds two (high
    // latitudes), written as the golden hours' boundaries.
    for (const char* nombre : {"luna_orto_2", "luna_ocaso_2"}) {
        const QByteArray n(nombre);
        titulos << n << n + "_desfase" << n + "_instante";
    }
    // Where the Sun and the Moon rise and set, degrees from true north
    // through east, and the second moonrise's and moonset's.
    titulos << "sol_orto_azimut"
            << "sol_ocaso_azimut"
            << "luna_orto_azimut"
            << "luna_ocaso_azimut"
            << "luna_orto_2_azimut"
            << "luna_ocaso_2_azimut";

    return titulos;
}

// One row per day, of `columnas` fields.
QByteArray FilasCsv(const Peticion& peticion, const std::vector<DiaCalculado>& dias,
                    qsizetype columnas) {
    QByteArray texto;
    // Room for about 1280 bytes per day. Escritura grows the buffer when a row runs longer, and
    // Termina later cuts the unused rest.
    Escritura salida(texto, qsizetype(dias.size()) * 1280);  // a row is about 1050 bytes
    // Place, latitude and longitude are the same on every row, so they are built once. The
    // longitude is negated, as in the JSON output, where the negated value is marked east
    // positive.
    const QByteArray lugar = CampoTexto(NombreDelLugar(peticion).toUtf8()) + ',' +
                             Decimal(peticion.latitud) + ',' + Decimal(-peticion.longitud);
    const QByteArray zonaHoraria = CampoTexto(peticion.zonaHoraria.toUtf8());
    // Shared by all rows, so each distinct offset's text is made only once.
    TextosDesfase desfases;
    for (const DiaCalculado& d : dias) {
        const PantallaResultados& p = d.pantalla;
        AgregaFecha(salida, d.fecha);
        salida += ',';
        salida.append(lugar);
        salida += ',';
        // The zona field stays empty on a date the zone skips.
        if (d.existe) {
            salida += desfases.Horas(d.desfase);
        }
        salida += ',';
        salida.append(zonaHoraria);
        // Writes the comma before and after existe, so the clock changes' field follows directly.
        salida += d.existe ? ",true," : ",false,";
        if (d.cambios.isEmpty()) {
            // No changes gives a quoted empty field.
            salida += "\"\"";
        } else {
            salida.append(CampoTexto(d.cambios.join(QStringLiteral("; ")).toUtf8()));
        }
        if (!d.existe) {
            // The rest of the row empty: no times on a date the zone skips.
            // Written so far: date, place, latitude, longitude, zone, zone
            // name, existe and the clock changes.
            constexpr qsizetype contados = 8;
            // Eight fields have been written with seven commas. Adding columns - 8 more commas
            // makes columns - 1 commas, that is, columns fields. For example, with 100 columns, 92
            // commas are added.
            salida.append(std::size_t(columnas - contados), ',');
            salida += "\r\n";
            continue;
        }
        // Same order as the four names after Label1 in TitulosCsv.
        for (std::string_view texto : {p.Label1, std::string_view(p[Caja::OcasoLuna].texto),
                                       p.Label8, std::string_view(p[Caja::OrtoLuna].texto)}) {
            salida += ',';
            AgregaCampoTexto(salida, texto);
        }
        for (int i = static_cast<int>(Caja::Orto); i < NumCajas; ++i) {
            salida += ',';
            AgregaCampoTexto(salida, p.cajas[i].texto);
        }
        salida += ',';
        AgregaCampoTexto(salida, p.HorasLuz);
        salida += ',';
        // An empty quoted field when the info text is not visible.
        AgregaCampoTexto(salida, p.TextInfoVisible ? p.TextInfo : std::string_view());
        // The boxes in the frame colour, by name, one blank between names.
        salida += ",\"";
        bool primera = true;
        for (const CajaResultado& c : p.cajas) {
            if (c.colorMarco) {
                if (!primera) salida += ' ';
                primera = false;
                salida += c.control;
            }
        }
        salida += '"';
        // Two fields per class. Each is left empty when the class has no rise or no set that day.
        for (const EventoClase& e : d.eventos.clases) {
            salida += ',';
            if (e.hayOrto) salida.Decimal(e.horaOrto);
            salida += ',';
            if (e.hayOcaso) salida.Decimal(e.horaOcaso);
        }
        salida += ',';
        if (d.horasLuz) {
            salida.Decimal(*d.horasLuz);
        }
        // d.instantes[i] holds the rise and set instants of the same class as d.eventos.clases[i].
        // The hayOrto and hayOcaso flags decide which of the four fields are filled.
        for (std::size_t i = 0; i < d.eventos.clases.size(); ++i) {
            const EventoClase& e = d.eventos.clases[i];
            const auto& [orto, ocaso] = d.instantes[i];
            salida += ',';
            if (e.hayOrto) salida += desfases.Horas(orto.desfase);
            salida += ',';
            if (e.hayOcaso) salida += desfases.Horas(ocaso.desfase);
            salida += ',';
            if (e.hayOrto) AgregaInstante(salida, orto.segundos, orto.desfase, desfases);
            salida += ',';
            if (e.hayOcaso) AgregaInstante(salida, ocaso.segundos, ocaso.desfase, desfases);
        }
        const AlmanaqueDia& a = d.almanaque;
        salida += ',';
        // Four fields. Without a noon the comma above plus ",,," leaves four empty fields.
        if (a.horaMediodia) {
            salida.Decimal(*a.horaMediodia);
            salida += ',';
            salida += desfases.Horas(a.mediodia.desfase);
            salida += ',';
            AgregaInstante(salida, a.mediodia.segundos, a.mediodia.desfase, desfases);
            salida += ',';
            salida.Decimal(a.alturaMediodia);
        } else {
            salida += ",,,";
        }
        salida += ',';
        // The daylight change is written as an integer, or the field is left empty.
        if (a.cambioLuz) salida += std::to_string(*a.cambioLuz);
        salida += ',';
        salida.Decimal(a.fraccionLuna);
        // Commas on both sides, so the Moon's phase name follows as its own field.
        salida += a.lunaCreciente ? ",true," : ",false,";
        AgregaCampoTexto(salida, ModuloVespalba::NombreEtapa(a.etapa));
        salida += ',';
        // The principal phase's four fields. Without one, an empty quoted name and three empty
        // fields keep the column count.
        if (a.fase) {
            AgregaCampoTexto(
                salida, ModuloVespalba::NombreEtapa(ModuloVespalba::EtapaDeFase(a.fase->fase)));
            salida += ',';
            salida.Decimal(a.fase->hora);
            salida += ',';
            salida += desfases.Horas(a.fase->instante.desfase);
            salida += ',';
            AgregaInstante(salida, a.fase->instante.segundos, a.fase->instante.desfase, desfases);
        } else {
            salida += "\"\",,,";
        }
        for (const Dias::DefinicionLimiteLuz& l : Dias::LimitesLuz) {
            salida += ',';
            const EventoClase* e =
                d.luzEspecial ? &d.luzEspecial->cruces[std::size_t(l.umbral)] : nullptr;
            const bool sube = l.direccion == 0;
            if (e && (sube ? e->hayOrto : e->hayOcaso)) {
                const Instante& t =
                    d.luzEspecial->instantes[std::size_t(l.umbral)][std::size_t(l.direccion)];
                salida.Decimal(sube ? e->horaOrto : e->horaOcaso);
                salida += ',';
                salida += desfases.Horas(t.desfase);
                salida += ',';
                AgregaInstante(salida, t.segundos, t.desfase, desfases);
            } else {
                // The leading comma plus these two make the boundary's three empty fields.
                salida += ",,";
            }
        }
        // true first, so luna_orto_2 comes before luna_ocaso_2, as in the header.
        for (const bool orto : {true, false}) {
            salida += ',';
            if (const Dias::SucesoLuna* o = d.OtroLuna(orto)) {
                salida.Decimal(o->hora);
                salida += ',';
                salida += desfases.Horas(o->instante.desfase);
                salida += ',';
                AgregaInstante(salida, o->instante.segundos, o->instante.desfase, desfases);
            } else {
                salida += ",,";
            }
        }
        // Sun before Moon and rise before set: the four azimuth columns in header order, each
        // empty without its event.
        for (const Dias::Astro astro : {Dias::Astro::Sol, Dias::Astro::Luna}) {
            for (const bool orto : {true, false}) {
                salida += ',';
                if (const std::optional<double> a = d.Azimut(astro, orto)) {
                    salida.Decimal(AzimutDecimal(*a));
                }
            }
        }
        // The second moonrise's and moonset's azimuths, empty when the day has only one.
        for (const bool orto : {true, false}) {
            salida += ',';
            if (const Dias::SucesoLuna* o = d.OtroLuna(orto))
                salida.Decimal(AzimutDecimal(o->azimut));
        }
        // CRLF ends each record, as RFC 4180 requires.
        salida += "\r\n";
    }
    return salida.Termina();
}

}  // namespace

QByteArray EscribeCsv(const Peticion& peticion, const std::vector<DiaCalculado>& dias) {
    const QByteArrayList titulos = TitulosCsv();
    // Header and rows in one buffer. The header's name count is passed on as the row width.
    return titulos.join(',') + "\r\n" + FilasCsv(peticion, dias, titulos.size());
}

bool EscribeCsvPorBloques(const Peticion& peticion, const Bloques& bloques,
                          const Sumidero& sumidero) {
    const QByteArrayList titulos = TitulosCsv();
    // The header goes to sumidero once, before any block. If it returns false, && skips the
    // blocks. Each block's rows are made by FilasCsv with the same column count, and their
    // delivery is left to Bloques::EnOrden.
    return sumidero(titulos.join(',') + "\r\n") &&
           bloques.EnOrden(
               [&](const std::vector<DiaCalculado>& dias) {
                   return FilasCsv(peticion, dias, titulos.size());
               },
               sumidero);
}

}  // namespace Vespalba::Salidas
