// SPDX-License-Identifier: GPL-3.0-or-later
#include "dias/presente.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "astro/dominio.h"
#include "dias/celdas.h"

namespace Vespalba::Dias {

using namespace std::chrono;

namespace {

// Modified Julian date of the Unix epoch; adding segundos / 86400 turns an instant into the date
// the astro functions take (43200 s gives 40587.5).
constexpr double MjdUnix = 40587.0;  // 1970-01-01 00:00 UT, modified Julian date

// The part of the day as the texts name it.
QString TextoParte(ModuloVespalba::ParteDelDia parte) {
    using ModuloVespalba::ParteDelDia;
    // Each ParteDelDia has its own text; the empty string below is returned only for a value none
    // of the cases names.
    switch (parte) {
        case ParteDelDia::Noche: return QStringLiteral("noche");
        case ParteDelDia::CrepusculoAstronomico: return QStringLiteral("crepúsculo astronómico");
        case ParteDelDia::CrepusculoNautico: return QStringLiteral("crepúsculo náutico");
        case ParteDelDia::CrepusculoCivil: return QStringLiteral("crepúsculo civil");
        case ParteDelDia::Dia: return QStringLiteral("día");
    }
    return {};
}

}  // namespace

// With no IANA zone named, the request's fixed zona in hours gives the offset, rounded to whole
// seconds (zona -3.5 gives -12600). Otherwise the named zone is built on each call and asked for
// its offset at that UTC instant, so the result follows the zone's clock changes.
int DesfaseEn(const Consulta& consulta, qint64 segundos) {
    if (consulta.zonaHoraria.isEmpty()) return int(std::lround(consulta.zona * 3600.0));
    const QTimeZone zona(consulta.zonaHoraria.toLatin1());
    return zona.offsetFromUtc(QDateTime::fromSecsSinceEpoch(segundos, Qt::UTC));
}

// Adds the offset, then floors to whole days rather than truncating toward zero, so instants
// before 1970 land on the right date: segundos 0 with desfase -3600 gives -3600 s, which floors to
// 1969-12-31.
sys_days FechaCivil(const Instante& t) {
    return floor<days>(sys_seconds{seconds{t.segundos + t.desfase}});
}

// Each TipoSuceso maps to its Spanish label; a value outside the cases falls through to the empty
// string.
QString EtiquetaSuceso(TipoSuceso tipo) {
    switch (tipo) {
        case TipoSuceso::Orto: return QStringLiteral("Orto");
        case TipoSuceso::Ocaso: return QStringLiteral("Ocaso");
        case TipoSuceso::Mediodia: return QStringLiteral("Mediodía");
        case TipoSuceso::AuroraCivil: return QStringLiteral("Aurora civil");
        case TipoSuceso::FinCivil: return QStringLiteral("Fin del crepúsculo civil");
        case TipoSuceso::AuroraNautica: return QStringLiteral("Aurora náutica");
        case TipoSuceso::FinNautico: return QStringLiteral("Fin del crepúsculo náutico");
        case TipoSuceso::AuroraAstronomica: return QStringLiteral("Aurora astronómica");
        case TipoSuceso::FinAstronomico: return QStringLiteral("Fin del crepúsculo astronómico");
        case TipoSuceso::LunaOrto: return QStringLiteral("Orto de la Luna");
        case TipoSuceso::LunaOcaso: return QStringLiteral("Ocaso de la Luna");
        case TipoSuceso::LunaNueva: return QStringLiteral("Luna nueva");
        case TipoSuceso::CuartoCreciente: return QStringLiteral("Cuarto creciente");
        case TipoSuceso::LunaLlena: return QStringLiteral("Luna llena");
        case TipoSuceso::CuartoMenguante: return QStringLiteral("Cuarto menguante");
        case TipoSuceso::InicioAzulManana:
            return QStringLiteral("Inicio de la hora azul de mañana");
        case TipoSuceso::InicioDoradaManana:
            return QStringLiteral("Inicio de la hora dorada de mañana");
        case TipoSuceso::FinDoradaManana: return QStringLiteral("Fin de la hora dorada de mañana");
        case TipoSuceso::InicioDoradaTarde:
            return QStringLiteral("Inicio de la hora dorada de tarde");
        case TipoSuceso::InicioAzulTarde: return QStringLiteral("Inicio de la hora azul de tarde");
        case TipoSuceso::FinAzulTarde: return QStringLiteral("Fin de la hora azul de tarde");
        case TipoSuceso::SolSube: return QStringLiteral("El Sol sube");
        case TipoSuceso::SolBaja: return QStringLiteral("El Sol baja");
    }
    return {};
}

// Joins the part of the day, the half of the day and any special light, e.g. "crepúsculo civil, de
// mañana; hora azul"; luz holds one value, so at most one of the two suffixes is added.
QString TextoMomento(const ModuloVespalba::MomentoDelDia& m) {
    QString parte = TextoParte(m.parte) +
                    (m.manana ? QStringLiteral(", de mañana") : QStringLiteral(", de tarde"));
    if (m.luz == ModuloVespalba::LuzEspecial::Dorada) parte += QStringLiteral("; hora dorada");
    if (m.luz == ModuloVespalba::LuzEspecial::Azul) parte += QStringLiteral("; hora azul");
    return parte;
}

Presente CalculaPresente(const Consulta& consulta, qint64 segundos) {
    Presente p;
    // The instant keeps the offset in force then, so later formatting and FechaCivil read the wall
    // clock of that moment.
    p.instante = {segundos, DesfaseEn(consulta, segundos)};
    const double mjd = MjdUnix + double(segundos) / 86400.0;
    p.momento = ModuloVespalba::MomentoDelDiaEn(mjd, consulta.latitud, consulta.longitud);
    p.luna = ModuloVespalba::PosicionLuna(mjd, consulta.latitud, consulta.longitud);
    p.fraccionLuna = ModuloVespalba::IluminacionLuna(mjd).fraccion;
    // The stage of the Moon as the almanac gives it for today.
    p.hoy = FechaCivil(p.instante);
    // The whole day is computed with the default arguments (zone made from consulta.zonaHoraria,
    // no offsets or phases supplied) only to read its stage.
    p.etapa = CalculaDia(consulta, p.hoy).almanaque.etapa;
    // The day's events, then the principal phases, searched as one: the
    // days they walk through are computed once.
    constexpr TipoSuceso tipos[] = {TipoSuceso::Orto,
                                    TipoSuceso::Ocaso,
                                    TipoSuceso::Mediodia,
                                    TipoSuceso::AuroraCivil,
                                    TipoSuceso::FinCivil,
                                    TipoSuceso::AuroraNautica,
                                    TipoSuceso::FinNautico,
                                    TipoSuceso::AuroraAstronomica,
                                    TipoSuceso::FinAstronomico,
                                    TipoSuceso::LunaOrto,
                                    TipoSuceso::LunaOcaso,
                                    TipoSuceso::LunaNueva,
                                    TipoSuceso::CuartoCreciente,
                                    TipoSuceso::LunaLlena,
                                    TipoSuceso::CuartoMenguante};
    // The loops below split tipos on this count, so the four phase types must stay last in the
    // array.
    constexpr std::size_t Fases = 4;  // the last four
    std::vector<Suceso> sucesos;
    for (TipoSuceso tipo : tipos) sucesos.push_back({tipo});
    // A single search covers all fifteen types; proximos is read at the same index as tipos.
    const std::vector<Proximo> proximos = BuscaProximos(consulta, sucesos, segundos);
    // i + Fases < 15 runs i from 0 to 10: the eleven non-phase types keep their order in
    // siguientes.
    for (std::size_t i = 0; i + Fases < std::size(tipos); ++i) {
        p.siguientes.push_back({tipos[i], proximos[i]});
    }
    // The principal phases: the earliest of the four.
    std::optional<Siguiente> fase;
    // A phase with an instant replaces one without; between two instants the strictly earlier
    // wins, so a tie keeps the one earlier in tipos. If none has an instant, LunaNueva, the first,
    // stays. The loop always runs four times, so fase is set when dereferenced below.
    for (std::size_t i = std::size(tipos) - Fases; i < std::size(tipos); ++i) {
        const Siguiente s{tipos[i], proximos[i]};
        if (!fase) {
            fase = s;
        } else if (s.proximo.instante &&
                   (!fase->proximo.instante ||
                    s.proximo.instante->segundos < fase->proximo.instante->segundos)) {
            fase = s;
        }
    }
    p.siguientes.push_back(*fase);
    return p;
}

QString DescripcionSuceso(const Suceso& s) {
    // Sun-altitude events show their threshold after the name, as "--altura" and
    // QString::number(s.altura).
    if (s.tipo == TipoSuceso::SolSube || s.tipo == TipoSuceso::SolBaja) {
        return QStringLiteral("%1 --altura %2")
            .arg(NombreSuceso(s.tipo), QString::number(s.altura));
    }
    return NombreSuceso(s.tipo);
}

// FinDelDominio means the search reached the end of AnioMaximo; any other state reports
// DiasDeBusqueda and ultimo, the last date searched, in ISO form.
QString SinSuceso(EstadoProximo estado, sys_days ultimo) {
    if (estado == EstadoProximo::FinDelDominio) {
        return QStringLiteral(
                   "no ocurre hasta el 31 de diciembre de %1; el próximo sería después del 31 "
                   "de diciembre de %1, fuera de lo que calcula")
            .arg(ModuloVespalba::AnioMaximo);
    }
    return QStringLiteral("no ocurre en los %1 días que siguen a hoy (hasta el %2)")
        .arg(DiasDeBusqueda)
        .arg(FechaIso(year_month_day{ultimo}));
}

// The bounds shown are the constants from astro/dominio.h, so the text follows them if they
// change.
QString FueraDeLoQueCalcula() {
    return QStringLiteral(
               "la fecha de hoy o el lugar quedan fuera de lo que se calcula (años %1 a %2, "
               "latitud menor que %3 grados)")
        .arg(ModuloVespalba::AnioMinimo)
        .arg(ModuloVespalba::AnioMaximo)
        .arg(ModuloVespalba::LatitudLimite);
}

// The wall time comes from segundos + desfase read as UTC; the offset is written as ±HH:MM from
// whole minutes: desfase -12600 gives 210 minutes, "-03:30", and 0 gives "+00:00". Leftover
// seconds of an offset are dropped.
QString InstanteIso(const Instante& t) {
    const QDateTime local = QDateTime::fromSecsSinceEpoch(t.segundos + t.desfase, Qt::UTC);
    const int minutos = std::abs(t.desfase) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral("%1%2:%3")
               .arg(t.desfase < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(minutos / 60, 2, 10, QLatin1Char('0'))
               .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

QString HoraDeInstante(const Instante& t) {
    // Seconds since the civil date's 0 h; half a second more keeps the
    // truncation of the minutes clear of rounding in the division.
    const qint64 delDia = ((t.segundos + t.desfase) % 86400 + 86400) % 86400;
    return HoraDeReloj((double(delDia) + 0.5) / 3600.0);
}

// Truncates to whole minutes; anything under 60 s, negative included, reads "en menos de 1 min".
// 90061 s is 1501 min: 1 d, 25 % 24 = 1 h, 1 min. Days and hours appear only when the larger unit
// is nonzero, while minutes always appear.
QString TiempoQueFalta(qint64 segundos) {
    if (segundos < 60) return QStringLiteral("en menos de 1 min");
    const qint64 minutos = segundos / 60;
    const qint64 d = minutos / 1440, h = minutos / 60 % 24, min = minutos % 60;
    if (d > 0) return QStringLiteral("en %1 d %2 h %3 min").arg(d).arg(h).arg(min);
    if (h > 0) return QStringLiteral("en %1 h %2 min").arg(h).arg(min);
    return QStringLiteral("en %1 min").arg(min);
}

}  // namespace Vespalba::Dias
