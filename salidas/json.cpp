// SPDX-License-Identifier: GPL-3.0-or-later
// vespalba-tabla's JSON Lines.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dias/celdas.h"
#include "escritura.h"
#include "salidas/salida.h"

namespace Vespalba::Salidas {

using namespace std::chrono;
using Vespalba::ModuloVespalba::ClaseEvento;
using Vespalba::ModuloVespalba::EstadoClase;
using Vespalba::ModuloVespalba::EventoClase;

namespace {

// Values outside the enumeration also give "SiempreBajo".
const char* NombreEstado(EstadoClase e) {
    switch (e) {
        case EstadoClase::ConEventos: return "ConEventos";
        case EstadoClase::SiempreSobre: return "SiempreSobre";
        case EstadoClase::SiempreBajo: return "SiempreBajo";
    }
    return "SiempreBajo";
}

QString Texto(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Qt's JSON text of one value: strings escaped, numbers as shortest
// round-trip decimals.
QByteArray Json(const QJsonValue& v) {
    // QJsonDocument holds only an array or an object, so the value is wrapped in a one-element
    // array and the first and last bytes, the brackets, are cut. For example, ["a"] leaves "a".
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return a.sliced(1, a.size() - 2);  // without the array's brackets
}

// Writes JSON text at the end of an array, byte for byte as Qt's compact
// writer does, with an object's members in the order they are added
// (QJsonObject would sort them by name). The common cases are written
// directly: a string of printable ASCII without quote or backslash is
// quoted as it is, and a number under 100000 in magnitude is the shortest
// round-trip decimal in the 'g' form, as Qt writes both. Everything else
// goes through Qt's writer, and a string's encoding is remembered: the
// status sentences repeat on many lines.
class EscritorJson {
public:
    explicit EscritorJson(Escritura& salida) : salida_(salida) {}

    // Depth 0 is never used: the day's object is depth 1, clases is 2 and each class is 3, which
    // fits the four flags.
    void AbreObjeto() {
        salida_ += '{';
        primero_[++nivel_] = true;
    }
    // The flag at this depth is not cleared; the next AbreObjeto at that depth sets it again.
    void CierraObjeto() {
        salida_ += '}';
        --nivel_;
    }
    // A member's name, one of this program's identifiers (printable ASCII
    // without quotes or backslashes, written as it is); its value follows.
    void Miembro(std::string_view nombre) {
        // A comma goes before every member but the first at the current depth.
        if (!primero_[nivel_]) {
            salida_ += ',';
        }
        primero_[nivel_] = false;
        salida_ += '"';
        salida_ += nombre;
        salida_ += "\":";
    }

    void Cadena(std::string_view s) {
        // Bytes of 0x80 and above fail this test whether char is signed or not, so any UTF-8 text
        // goes through Qt's escaping.
        const bool simple = std::all_of(s.begin(), s.end(), [](char c) {
            return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\';
        });
        if (simple) {
            salida_ += '"';
            salida_ += s;
            salida_ += '"';
            return;
        }
        // The cache is keyed by the raw bytes: Qt encodes each distinct string only once, and
        // later lines reuse its text.
        auto [it, nueva] = cadenas_.try_emplace(std::string(s));
        if (nueva) {
            it->second = Json(QJsonValue(Texto(s))).toStdString();
        }
        salida_ += it->second;
    }
    void Numero(double x) {
        // Below 1e5 the shared Decimal text is used. Larger magnitudes, and NaN (whose fabs fails
        // the test), go through Qt.
        if (std::fabs(x) < 1e5) {
            salida_.Decimal(x);
        } else {
            salida_.append(Json(QJsonValue(x + 0.0)));
        }
    }
    void Nulo() { salida_ += "null"; }

private:
    Escritura& salida_;
    std::unordered_map<std::string, std::string> cadenas_;
    std::array<bool, 4> primero_{};  // no member written yet, at each depth
    int nivel_ = 0;
};

}  // namespace

// Writes one JSON object per day, each ending in a newline. An empty place name or zone name is
// written as null.
QByteArray EscribeJson(const Peticion& peticion, const std::vector<DiaCalculado>& dias) {
    const QString nombre = NombreDelLugar(peticion);
    const QByteArray lugar = nombre.isEmpty() ? QByteArrayLiteral("null") : Json(nombre);
    const QByteArray zonaHoraria =
        peticion.zonaHoraria.isEmpty() ? QByteArrayLiteral("null") : Json(peticion.zonaHoraria);
    // The place's numbers, and the offsets below, as json.Numero writes them.
    QByteArray latitud, longitud;
    {
        // Each Escritura lives in its own block, so its destructor runs Termina before the bytes
        // are used. That trims the 32 reserved bytes to the number's text.
        Escritura e(latitud, 32);
        EscritorJson(e).Numero(peticion.latitud);
    }
    {
        Escritura e(longitud, 32);
        EscritorJson(e).Numero(-peticion.longitud);  // east positive
    }
    QByteArray texto;
    // Room for about 2560 bytes per day; Escritura grows the buffer beyond that if needed.
    Escritura salida(texto, qsizetype(dias.size()) * 2560);  // a day is about 2200 bytes
    EscritorJson json(salida);
    TextosDesfase desfases;
    for (const DiaCalculado& d : dias) {
        json.AbreObjeto();
        json.Miembro("fecha");
        // The date is written straight into the quotes, since it contains no character that needs
        // escaping.
        salida += '"';
        AgregaFecha(salida, d.fecha);
        salida += '"';
        json.Miembro("lugar");
        salida.append(lugar);
        json.Miembro("latitud");
        salida.append(latitud);
        json.Miembro("longitud");
        salida.append(longitud);
        json.Miembro("zona");
        if (d.existe) {
            // The offset in hours as a bare number, for example -4 or 5.75.
            salida += desfases.Horas(d.desfase);
        } else {
            json.Nulo();
        }
        json.Miembro("zona_horaria");
        salida.append(zonaHoraria);
        json.Miembro("existe");
        salida += d.existe ? "true" : "false";
        json.Miembro("cambios_de_hora");
        if (d.cambios.isEmpty()) {
            salida += "[]";
        } else {
            // Qt encodes the non-empty list of change notes, escaping included.
            salida.append(Json(QJsonArray::fromStringList(d.cambios)));
        }
        if (!d.existe) {
            // A skipped date still gets every member of a full line, in the same order, each null,
            // so every line carries the same names.
            for (const char* miembro : {"clases", "textos", "mediodia", "luz_cambio", "luna"}) {
                json.Miembro(miembro);
                json.Nulo();
            }
            for (const Dias::DefinicionLimiteLuz& l : Dias::LimitesLuz) {
                json.Miembro(l.nombre);
                json.Nulo();
            }
            for (const char* miembro : {"luna_orto_2", "luna_ocaso_2"}) {
                json.Miembro(miembro);
                json.Nulo();
            }
            json.CierraObjeto();
            salida += '\n';
            continue;
        }

        json.Miembro("clases");
        json.AbreObjeto();
        // i keeps d.instantes[i] paired with Clases[i], while the events are looked up by class
        // through d.eventos[c].
        for (std::size_t i = 0; i < ModuloVespalba::Clases.size(); ++i) {
            const ClaseEvento c = ModuloVespalba::Clases[i];
            const EventoClase& e = d.eventos[c];
            const auto& [orto, ocaso] = d.instantes[i];
            json.Miembro(ModuloVespalba::NombreClase(c));
            json.AbreObjeto();
            json.Miembro("estado");
            json.Cadena(NombreEstado(e.estado));
            const auto hora = [&](bool hay, double h) { hay ? json.Numero(h) : json.Nulo(); };
            const auto desfase = [&](bool hay, const Instante& t) {
                // The void cast gives both branches of the conditional the same type.
                hay ? void(salida += desfases.Horas(t.desfase)) : json.Nulo();
            };
            const auto instante = [&](bool hay, const Instante& t) {
                if (!hay) return json.Nulo();
                salida += '"';
                AgregaInstante(salida, t.segundos, t.desfase, desfases);
                salida += '"';
            };
            json.Miembro("orto");
            hora(e.hayOrto, e.horaOrto);
            json.Miembro("ocaso");
            hora(e.hayOcaso, e.horaOcaso);
            json.Miembro("orto_desfase");
            desfase(e.hayOrto, orto);
            json.Miembro("ocaso_desfase");
            desfase(e.hayOcaso, ocaso);
            json.Miembro("orto_instante");
            instante(e.hayOrto, orto);
            json.Miembro("ocaso_instante");
            instante(e.hayOcaso, ocaso);
            // Where the Sun and the Moon rise and set: degrees from true
            // north through east, one decimal; null without the event.
            if (c == ClaseEvento::Sol || c == ClaseEvento::Luna) {
                const Dias::Astro astro =
                    c == ClaseEvento::Sol ? Dias::Astro::Sol : Dias::Astro::Luna;
                const auto azimut = [&](bool orto) {
                    const std::optional<double> a = d.Azimut(astro, orto);
                    a ? json.Numero(AzimutDecimal(*a)) : json.Nulo();
                };
                json.Miembro("orto_azimut");
                azimut(true);
                json.Miembro("ocaso_azimut");
                azimut(false);
            }
            json.CierraObjeto();
        }
        json.CierraObjeto();

        const PantallaResultados& p = d.pantalla;
        json.Miembro("textos");
        json.AbreObjeto();
        // One member per box, named by its control.
        for (const CajaResultado& c : p.cajas) {
            json.Miembro(c.control);
            json.Cadena(c.texto);
        }
        json.Miembro("Label1");
        json.Cadena(p.Label1);
        json.Miembro("Label8");
        json.Cadena(p.Label8);
        json.Miembro("HorasLuz");
        json.Cadena(p.HorasLuz);
        json.Miembro("TextInfo");
        if (p.TextInfoVisible) {
            json.Cadena(p.TextInfo);
        } else {
            json.Nulo();
        }
        json.Miembro("ColorMarco");
        // A JSON array of the control names of the boxes flagged colorMarco, with commas between
        // them.
        salida += '[';
        bool primera = true;
        for (const CajaResultado& c : p.cajas) {
            if (c.colorMarco) {
                if (!primera) salida += ',';
                primera = false;
                json.Cadena(c.control);
            }
        }
        salida += ']';
        json.CierraObjeto();

        const AlmanaqueDia& a = d.almanaque;
        const auto instante = [&](const Instante& t) {
            salida += '"';
            AgregaInstante(salida, t.segundos, t.desfase, desfases);
            salida += '"';
        };
        json.Miembro("mediodia");
        // An object with four members, or null when the day has no noon.
        if (a.horaMediodia) {
            json.AbreObjeto();
            json.Miembro("hora");
            json.Numero(*a.horaMediodia);
            json.Miembro("desfase");
            salida += desfases.Horas(a.mediodia.desfase);
            json.Miembro("instante");
            instante(a.mediodia);
            json.Miembro("altura");
            json.Numero(a.alturaMediodia);
            json.CierraObjeto();
        } else {
            json.Nulo();
        }
        json.Miembro("luz_cambio");
        // An integer via to_string, or null.
        a.cambioLuz ? void(salida += std::to_string(*a.cambioLuz)) : json.Nulo();
        json.Miembro("luna");
        json.AbreObjeto();
        json.Miembro("fraccion");
        json.Numero(a.fraccionLuna);
        json.Miembro("creciente");
        salida += a.lunaCreciente ? "true" : "false";
        json.Miembro("fase");
        json.Cadena(ModuloVespalba::NombreEtapa(a.etapa));
        json.Miembro("fase_principal");
        if (a.fase) {
            json.AbreObjeto();
            json.Miembro("nombre");
            json.Cadena(ModuloVespalba::NombreEtapa(ModuloVespalba::EtapaDeFase(a.fase->fase)));
            json.Miembro("hora");
            json.Numero(a.fase->hora);
            json.Miembro("desfase");
            salida += desfases.Horas(a.fase->instante.desfase);
            json.Miembro("instante");
            instante(a.fase->instante);
            json.CierraObjeto();
        } else {
            json.Nulo();
        }
        json.CierraObjeto();
        // The golden and blue hours' boundaries, each as solar noon is
        // written: its wall-clock hours, offset and instant, or null.
        for (const Dias::DefinicionLimiteLuz& l : Dias::LimitesLuz) {
            // Chosen as in the CSV: l.umbral picks the crossing, and direccion 0 takes its rise,
            // anything else its set. Without luzEspecial every boundary is null.
            json.Miembro(l.nombre);
            const EventoClase* e =
                d.luzEspecial ? &d.luzEspecial->cruces[std::size_t(l.umbral)] : nullptr;
            const bool sube = l.direccion == 0;
            if (!e || !(sube ? e->hayOrto : e->hayOcaso)) {
                json.Nulo();
                continue;
            }
            const Instante& t =
                d.luzEspecial->instantes[std::size_t(l.umbral)][std::size_t(l.direccion)];
            json.AbreObjeto();
            json.Miembro("hora");
            json.Numero(sube ? e->horaOrto : e->horaOcaso);
            json.Miembro("desfase");
            salida += desfases.Horas(t.desfase);
            json.Miembro("instante");
            instante(t);
            json.CierraObjeto();
        }
        // The day's second moonrise and moonset, where it holds two (high
        // latitudes), written as the boundaries above, or null.
        for (const bool orto : {true, false}) {
            // The member exists on every line: an object with an azimuth, or null when the day has
            // a single moonrise or moonset.
            json.Miembro(orto ? "luna_orto_2" : "luna_ocaso_2");
            const Dias::SucesoLuna* o = d.OtroLuna(orto);
            if (!o) {
                json.Nulo();
                continue;
            }
            json.AbreObjeto();
            json.Miembro("hora");
            json.Numero(o->hora);
            json.Miembro("desfase");
            salida += desfases.Horas(o->instante.desfase);
            json.Miembro("instante");
            instante(o->instante);
            json.Miembro("azimut");
            json.Numero(AzimutDecimal(o->azimut));
            json.CierraObjeto();
        }
        // Closes the day's object. The newline ends its JSON Lines record.
        json.CierraObjeto();
        salida += '\n';
    }
    return salida.Termina();
}

bool EscribeJsonPorBloques(const Peticion& peticion, const Bloques& bloques,
                           const Sumidero& sumidero) {
    // Each block is encoded on its own by EscribeJson and ends with a newline, so the blocks'
    // texts joined in order are whole JSON Lines. There is no header to write first.
    return bloques.EnOrden(
        [&](const std::vector<DiaCalculado>& dias) { return EscribeJson(peticion, dias); },
        sumidero);
}

}  // namespace Vespalba::Salidas
