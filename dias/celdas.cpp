// SPDX-License-Identifier: GPL-3.0-or-later
#include "dias/celdas.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "astro/formato.h"
#include "lugares/zonas.h"

namespace Vespalba::Dias {

using namespace std::chrono;
using Vespalba::ModuloVespalba::EventoClase;

namespace {

QString Texto(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A signed angle's size, degrees, in thousandths of an arcminute, rounded
// (0 for a value that is no angle).
long long MilesimasDeMinuto(double angulo) {
    // A value that is not finite or lies beyond ±360° becomes 0, so llround never meets a value it
    // cannot represent; NaN therefore prints as zero minutes.
    if (!std::isfinite(angulo) || std::fabs(angulo) > 360.0) return 0;
    // The angle is rounded once, here, and later callers split this count. For example, 33°16'
    // (33.26667°) gives 33.26667 × 60000 = 1996000.
    return std::llround(std::fabs(angulo) * 60000.0);
}

// The decimals, 0 to 3, an angle's minutes need: its thousandths of an
// arcminute without their trailing zeros.
int DecimalesDeMinutos(double angulo) {
    // Trailing zeros are stripped from the thousandths, stopping at 0 decimals. For 9°56' the
    // count 596000 falls to 596 and needs 0 decimals; for 9°56.5' the count 596500 stops at 5965
    // and needs 1 decimal; a count of 0 needs 0.
    long long n = MilesimasDeMinuto(angulo);
    int decimales = 3;
    while (decimales > 0 && n % 10 == 0) {
        n /= 10;
        --decimales;
    }
    return decimales;
}

// "33° 16' S", "9° 56.000' N": whole degrees, minutes with `decimales`
// decimals (0 to 3) and hemisphere of a signed angle, degrees.
QString GradosMinutos(double angulo, int decimales, QChar positivo, QChar negativo) {
    // Degrees and minutes both come from the rounded count, so the minutes never reach 60. For
    // example, 1996000 gives 1996 minutes, floor(1996/60) = 33 degrees, and 1996 − 1980 = 16
    // minutes. The hemisphere letter follows the sign of the raw angle, and NaN takes the positive
    // letter.
    const double minutosTotales = double(MilesimasDeMinuto(angulo)) / 1000.0;
    const double grados = std::floor(minutosTotales / 60.0);
    return QStringLiteral("%1° %2' %3")
        .arg(grados, 0, 'f', 0)
        .arg(QString::number(minutosTotales - 60.0 * grados, 'f', decimales))
        .arg(angulo < 0 ? negativo : positivo);
}

}  // namespace

// The year is padded to four digits and the month and day to two, so 2 July 2003 becomes
// "2003-07-02".
QString FechaIso(year_month_day f) {
    return QStringLiteral("%1-%2-%3")
        .arg(int(f.year()), 4, 10, QLatin1Char('0'))
        .arg(unsigned(f.month()), 2, 10, QLatin1Char('0'))
        .arg(unsigned(f.day()), 2, 10, QLatin1Char('0'));
}

QString HorasConSigno(double h) {
    // The plus sign is added only for values above zero. Adding 0.0 turns −0.0 into +0.0, so zero
    // prints as "0" rather than "-0". With 6 significant digits, 5.75 gives "+5.75" and −3.5 gives
    // "-3.5".
    return (h > 0 ? QStringLiteral("+") : QString()) + QString::number(h + 0.0, 'g', 6);
}

QString NombreDelLugar(const Consulta& p) {
    return p.nombreCompleto.isEmpty() ? p.lugar.trimmed() : p.nombreCompleto;
}

void AnotaDesfases(const std::vector<DiaCalculado>& dias, QStringList& usados) {
    // Each offset text is kept once, in the order it is first met.
    auto anota = [&](int desfase) {
        const QString t = TextoDesfase(desfase);
        if (!usados.contains(t)) usados << t;
    };
    for (const DiaCalculado& d : dias) {
        // A day that does not exist in the zone adds no offsets.
        if (!d.existe) continue;
        anota(d.desfase);
        // The offsets of the events that happened (an absent one has none).
        for (std::size_t c = 0; c < d.instantes.size(); ++c) {
            const EventoClase& e = d.eventos.clases[c];
            // For each event class, entry 0 holds the rise and entry 1 the set. Each is read only
            // when that event occurred.
            if (e.hayOrto) anota(d.instantes[c][0].desfase);
            if (e.hayOcaso) anota(d.instantes[c][1].desfase);
        }
    }
}

// The list arrives by value, so takeLast leaves the caller's list intact. The results are "" for
// an empty list, "a" for one item, "a y b" for two and "a, b y c" for three.
QString TextoDesfasesUsados(QStringList usados) {
    if (usados.size() <= 1) return usados.join(QString());
    const QString ultimo = usados.takeLast();
    return usados.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultimo;
}

QString TextoCoordenadas(const Consulta& p) {
    // One precision for both: the finer one either needs.
    const int decimales = std::max(DecimalesDeMinutos(p.latitud), DecimalesDeMinutos(p.longitud));
    // The longitude is passed negated, so a positive longitud prints with W and a negative one
    // with E. For example, 71.6 prints as "71° 36' W".
    return GradosMinutos(p.latitud, decimales, QLatin1Char('N'), QLatin1Char('S')) +
           QStringLiteral(", ") +
           GradosMinutos(-p.longitud, decimales, QLatin1Char('E'), QLatin1Char('W'));
}

QString NombreDeZona(const Consulta& p) {
    return p.zonaHoraria.isEmpty() ? HorasConSigno(p.zona) + QStringLiteral(" h") : p.zonaHoraria;
}

// ------------------------------------------------------- clock-time texts

namespace {

// "7:04" of hours and minutes: the hours unpadded, the minutes in two
// digits. Written into a small buffer: a long range's table makes millions
// of these.
QString HorasYMinutos(long long horas, long long minutos) {
    // The buffer holds a sign, up to 24 digits, a colon and two minute digits. Callers pass
    // minutes from 0 to 59, and nothing here checks them.
    char16_t texto[32];
    std::size_t n = 0;
    if (horas < 0) {
        texto[n++] = u'-';
        horas = -horas;
    }
    char16_t cifras[24];
    std::size_t k = 0;
    // The do-while writes "0" for zero hours. The digits are collected in reverse order, then
    // copied back so they read forward.
    do {
        cifras[k++] = char16_t(u'0' + horas % 10);
        horas /= 10;
    } while (horas > 0 && k < std::size(cifras));
    while (k > 0) texto[n++] = cifras[--k];
    texto[n++] = u':';
    texto[n++] = char16_t(u'0' + minutos / 10);
    texto[n++] = char16_t(u'0' + minutos % 10);
    return QString(reinterpret_cast<const QChar*>(texto), qsizetype(n));
}

}  // namespace

QString HoraDeReloj(double horas) {
    // An hour count that is not finite or exceeds a million is returned empty, which also keeps
    // the casts to long long in range.
    if (!std::isfinite(horas) || std::fabs(horas) > 1e6) return {};
    // The same whole hours and truncated minutes as the window's form.
    const double h = std::floor(horas);
    // Flooring a negative value counts back from midnight: −0.5 h gives h = −1 and m = 30, so the
    // text is "-1:30". The cap of 59 stops a fraction that rounds to 60 from printing ":60".
    const double m = std::min(59.0, std::floor((horas - h) * 60.0));
    return HorasYMinutos((long long)h, (long long)m);
}

QString DuracionDeReloj(double horas) {
    if (!std::isfinite(horas) || std::fabs(horas) > 1e6) return {};
    const double n = std::fabs(horas);
    const double h = std::floor(n);
    const double m = std::min(59.0, std::floor((n - h) * 60.0));
    // The sign is put back only when something is shown. −0.5 h gives "-0:30", while −0.001 h
    // gives "0:00" with no sign.
    if (horas < 0 && (h > 0 || m > 0))
        return QLatin1Char('-') + HorasYMinutos((long long)h, (long long)m);
    return HorasYMinutos((long long)h, (long long)m);
}

QString HoraConSegundos(const DiaCalculado& d, const Instante& t) {
    // Midnight of d.fecha is taken as days since the epoch × 86400. The instant plus its own
    // offset, minus that midnight, gives the local seconds into the day.
    const qint64 medianoche = qint64(sys_days{d.fecha}.time_since_epoch().count()) * 86400;
    // The clamp to 0 through 99 h keeps the minute and second digit arithmetic valid. For example,
    // 45296 s gives 12 hours, 754 % 60 = 34 minutes and 56 seconds, so the text is "12:34:56".
    const qint64 s = std::clamp<qint64>(t.segundos + t.desfase - medianoche, 0, 99 * 3600);
    QString texto = HorasYMinutos(s / 3600, s / 60 % 60);
    texto += QLatin1Char(':');
    texto += QChar(char16_t(u'0' + s % 60 / 10));
    texto += QChar(char16_t(u'0' + s % 10));
    return texto;
}

QString CambioDeLuz(qint64 segundos) {
    const qint64 n = segundos < 0 ? -segundos : segundos;
    QString texto;
    texto.reserve(12);
    // The sign is omitted only for zero. For example, 83 gives "+1 m 23 s", −5 gives "-0 m 05 s"
    // and 0 gives "0 m 00 s".
    if (segundos != 0) texto += QChar(segundos > 0 ? u'+' : u'-');
    texto += QString::number(n / 60);
    texto += QLatin1String(" m ");
    texto += QChar(char16_t(u'0' + n % 60 / 10));
    texto += QChar(char16_t(u'0' + n % 10));
    texto += QLatin1String(" s");
    return texto;
}

QString TextoDeCaja(const DiaCalculado& d, Caja caja) {
    using ModuloVespalba::ClaseEvento;
    const CajaResultado& c = d.pantalla[caja];
    // Empty boxes and marker texts are copied as they are. Any other box has its time rebuilt from
    // the event's hours rather than taken from the box's text.
    if (c.texto.empty() || c.texto == MarcaNoHay || c.texto == MarcaBajoHorizonte ||
        c.texto == MarcaSinFin) {
        return Texto(c.texto);
    }
    // The box holds a time: the same event's wall-clock hours.
    const auto& luna = d.eventos[ClaseEvento::Luna];
    switch (caja) {
        case Caja::OcasoLuna:
            // The moon boxes follow their captions. When Label1 reads the rise caption, the
            // OcasoLuna box shows the rise time, and likewise the OrtoLuna box shows the set time
            // under the set caption.
            return HoraDeReloj(d.pantalla.Label1 == CaptionOrtoLuna ? luna.horaOrto
                                                                    : luna.horaOcaso);
        case Caja::OrtoLuna:
            return HoraDeReloj(d.pantalla.Label8 == CaptionOcasoLuna ? luna.horaOcaso
                                                                     : luna.horaOrto);
        case Caja::Orto: return HoraDeReloj(d.eventos[ClaseEvento::Sol].horaOrto);
        case Caja::Ocaso: return HoraDeReloj(d.eventos[ClaseEvento::Sol].horaOcaso);
        case Caja::ComAuroraCivil: return HoraDeReloj(d.eventos[ClaseEvento::Civil].horaOrto);
        case Caja::FinCrepCivil: return HoraDeReloj(d.eventos[ClaseEvento::Civil].horaOcaso);
        case Caja::ComAurora: return HoraDeReloj(d.eventos[ClaseEvento::Nautico].horaOrto);
        case Caja::FinCrep: return HoraDeReloj(d.eventos[ClaseEvento::Nautico].horaOcaso);
        case Caja::ComAuroraAstro: return HoraDeReloj(d.eventos[ClaseEvento::Astronomico].horaOrto);
        case Caja::FinCrepAstro: return HoraDeReloj(d.eventos[ClaseEvento::Astronomico].horaOcaso);
    }
    return {};
}

QString TextoHorasDeLuz(const DiaCalculado& d) {
    // The result is empty when the window's daylight box is empty or no daylight value exists.
    if (d.pantalla.HorasLuz.empty() || !d.horasLuz) return {};
    return DuracionDeReloj(*d.horasLuz);
}

namespace {

// --------------------------------------------------------------- text table

// A moon box as a cell: the event named by its label, then its text
// ("Orto 10:15", "Ocaso No hay"); empty when the box is.
QString CeldaLuna(std::string_view caption, const QString& texto) {
    if (texto.isEmpty()) {
        return {};
    }
    QString evento = Texto(caption);
    // sizeof counts the terminating null, so subtracting 1 chops the five characters of " Luna".
    evento.chop(int(sizeof(" Luna")) - 1);  // "Orto Luna" -> "Orto"
    return evento + QLatin1Char(' ') + texto;
}

}  // namespace

Encabezado EncabezadoDe(const Consulta& consulta, const std::vector<DiaCalculado>& dias) {
    // The fourth field, the offsets, is filled by AnotaDesfases below.
    Encabezado e{NombreDelLugar(consulta), TextoCoordenadas(consulta), NombreDeZona(consulta), {}};
    // Bare coordinates with the town they lie near.
    if (e.lugar.isEmpty() && !consulta.cercania.isEmpty()) {
        e.coordenadas += QStringLiteral(", ") + consulta.cercania;
    }
    AnotaDesfases(dias, e.desfases);
    return e;
}

QStringList NotasDeCambio(const DiaCalculado& d) {
    QStringList notas;
    // There is one note per clock change, matching the "*" that FilaTexto puts in the offset cell.
    for (const QString& cambio : d.cambios) {
        notas << QStringLiteral("* %1 cambio de hora: %2").arg(FechaIso(d.fecha), cambio);
    }
    return notas;
}

std::vector<Columna> Columnas(const Consulta& consulta) {
    // The columns are listed in the order FilaTexto pushes its cells: the moon's two boxes, the
    // Sun with Mediodía after Ocaso, and the three twilights.
    std::vector<Columna> columnas = {
        {QString(), QStringLiteral("Fecha"), false},
        {QStringLiteral("Luna"), QStringLiteral("primero"), true},
        {QStringLiteral("Luna"), QStringLiteral("segundo"), true},
        {QStringLiteral("Sol"), QStringLiteral("Orto"), true},
        {QStringLiteral("Sol"), QStringLiteral("Ocaso"), true},
        {QStringLiteral("Sol"), QStringLiteral("Mediodía"), true},
        {QStringLiteral("Civil"), QStringLiteral("Aurora"), true},
        {QStringLiteral("Civil"), QStringLiteral("Fin"), true},
        {QStringLiteral("Náutico"), QStringLiteral("Aurora"), true},
        {QStringLiteral("Náutico"), QStringLiteral("Fin"), true},
        {QStringLiteral("Astronómico"), QStringLiteral("Aurora"), true},
        {QStringLiteral("Astronómico"), QStringLiteral("Fin"), true},
        {QStringLiteral("Horas"), QStringLiteral("de luz"), true},
        {QStringLiteral("Luz"), QStringLiteral("±"), true},
        {QString(), QStringLiteral("Luna"), false},
        {QString(), QStringLiteral("Aviso"), false},
    };
    if (!consulta.zonaHoraria.isEmpty()) {
        // With a named time zone, the offset column sits right after Fecha, giving 17 columns
        // instead of 16.
        columnas.insert(columnas.begin() + 1, {QString(), QStringLiteral("Desf."), false});
    }
    return columnas;
}

std::vector<Explicacion> ExplicacionDeColumnas(const Consulta& consulta) {
    std::vector<Explicacion> e = {
        {QStringLiteral("Civil, Náutico, Astronómico"),
         QStringLiteral("los crepúsculos; Aurora, su comienzo")},
        {QStringLiteral("Luz ±"), QStringLiteral("las horas de luz menos las del día anterior")},
        {QStringLiteral("Luna"), QStringLiteral("fracción iluminada a las 12:00 y fase del día")},
    };
    // The eight lunar stages are reached by casting their indices 0 to 7.
    for (int i = 0; i < 8; ++i) {
        const auto etapa = static_cast<ModuloVespalba::EtapaLunar>(i);
        e.push_back({AbreviaturaEtapa(etapa), TextoEtapa(etapa).toLower()});
    }
    e.push_back({QStringLiteral("Aviso"),
                 QStringLiteral("también la fase principal del día, con su hora")});
    if (!consulta.zonaHoraria.isEmpty()) {
        e.push_back({QStringLiteral("Desf."),
                     QStringLiteral("el desfase de la zona al empezar el día; cada hora se lee "
                                    "con el desfase de su momento")});
    }
    return e;
}

std::vector<Celda> FilaTexto(const Consulta& consulta, const DiaCalculado& d) {
    const PantallaResultados& p = d.pantalla;
    std::vector<Celda> fila;
    fila.push_back({FechaIso(d.fecha)});
    const bool conZona = !consulta.zonaHoraria.isEmpty();
    if (!d.existe) {
        // Every column empty but the date's and the notice.
        fila.resize(Columnas(consulta).size() - 1);
        fila.push_back({QStringLiteral("no existe en la zona")});
        return fila;
    }
    if (conZona) {
        // The offset when the day starts; "*" marks a clock change, told
        // under the table.
        fila.push_back(
            {TextoDesfase(d.desfase) + (d.cambios.isEmpty() ? QString() : QStringLiteral("*"))});
    }
    const AlmanaqueDia& a = d.almanaque;
    fila.push_back({CeldaLuna(p.Label1, TextoDeCaja(d, Caja::OcasoLuna))});
    fila.push_back({CeldaLuna(p.Label8, TextoDeCaja(d, Caja::OrtoLuna))});
    // The loop runs from Orto to the last box in box order, each cell keeping its box's frame
    // colour. Mediodía is inserted right after Ocaso to match the column list.
    for (int i = static_cast<int>(Caja::Orto); i < NumCajas; ++i) {
        const Caja caja = static_cast<Caja>(i);
        fila.push_back({TextoDeCaja(d, caja), p.cajas[i].colorMarco});
        if (caja == Caja::Ocaso) {
            fila.push_back({a.horaMediodia ? HoraConSegundos(d, a.mediodia) : QString()});
        }
    }
    fila.push_back({TextoHorasDeLuz(d)});
    fila.push_back({a.cambioLuz ? CambioDeLuz(*a.cambioLuz) : QString()});
    // Example: the illuminated fraction as a whole percentage, then the stage's abbreviation, such
    // as "45 % " followed by that abbreviation.
    fila.push_back({QString::number(Porcentaje(a.fraccionLuna)) + QLatin1String(" % ") +
                    AbreviaturaEtapa(a.etapa)});
    // TextInfo counts only when it is visible. The day's principal phase and its clock time are
    // appended after a blank.
    QString aviso = p.TextInfoVisible ? Texto(p.TextInfo) : QString();
    if (a.fase) {
        if (!aviso.isEmpty()) aviso += QLatin1Char(' ');
        // The principal phase by its abbreviation, as in the Luna column.
        aviso += AbreviaturaEtapa(ModuloVespalba::EtapaDeFase(a.fase->fase)) + QLatin1Char(' ') +
                 HoraDeReloj(a.fase->hora);
    }
    fila.push_back({aviso});
    return fila;
}

}  // namespace Vespalba::Dias
