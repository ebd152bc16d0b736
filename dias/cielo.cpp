// SPDX-License-Identifier: GPL-3.0-or-later
#include "dias/cielo.h"

#include <QDateTime>
#include <QLatin1StringView>

#include <algorithm>
#include <cmath>

#include "dias/presente.h"
#include "dias/proximo.h"

namespace Vespalba::Dias {

using namespace std::chrono;

namespace {

constexpr double MjdUnix = 40587.0;  // 1970-01-01 00:00 UT, modified Julian date

}  // namespace

QString TextoDireccion(double azimut) {
    if (!std::isfinite(azimut)) return QStringLiteral("—");
    static const char* const puntos[16] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                           "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    const double a = std::fmod(std::fmod(azimut, 360.0) + 360.0, 360.0);
    const int grados = int(std::lround(a)) % 360;
    const int punto = int(std::lround(a / 22.5)) % 16;
    return QStringLiteral("%1° %2").arg(grados).arg(QLatin1StringView(puntos[punto]));
}

MuestraCielo MuestraEn(const Consulta& consulta, qint64 segundos, int desfase) {
    MuestraCielo m;
    m.instante = {segundos, desfase};
    const double mjd = MjdUnix + double(segundos) / 86400.0;
    m.sol = ModuloVespalba::PosicionSol(mjd, consulta.latitud, consulta.longitud);
    m.luna = ModuloVespalba::PosicionLuna(mjd, consulta.latitud, consulta.longitud);
    return m;
}

CieloDia CalculaCielo(const Consulta& consulta, sys_days dia, int pasoMinutos,
                      const QTimeZone* zona) {
    CieloDia c;
    c.fecha = dia;
    std::optional<QTimeZone> propia;
    if (!consulta.zonaHoraria.isEmpty() && !zona) {
        propia.emplace(consulta.zonaHoraria.toUtf8());
        if (propia->isValid()) zona = &*propia;
    }
    const QTimeZone* conZona = consulta.zonaHoraria.isEmpty() ? nullptr : zona;
    const DiaDeBusqueda d = DescribeDiaDeBusqueda(consulta, dia, conZona);
    if (!d.existe) {
        c.existe = false;
        return c;
    }
    c.inicio = d.inicio;
    c.duracion = double(d.fin - d.inicio) / 3600.0;
    // The offset in force at an instant of the day, and the wall-clock hours
    // after the date's 0 h it reads then.
    const auto desfaseEn = [&](qint64 s) {
        return conZona && !d.ordinario
                   ? conZona->offsetFromUtc(QDateTime::fromSecsSinceEpoch(s, Qt::UTC))
                   : d.desfase;
    };
    const qint64 medianoche = qint64(dia.time_since_epoch().count()) * 86400;
    const qint64 paso = qint64(std::clamp(pasoMinutos, 1, 60)) * 60;
    const qint64 largo = d.fin - d.inicio;
    c.muestras.reserve(std::size_t(largo / paso + 2));
    for (qint64 s = 0;; s += paso) {
        const qint64 instante = d.inicio + std::min(s, largo);
        const int desfase = desfaseEn(std::min(instante, d.fin - 1));
        MuestraCielo m = MuestraEn(consulta, instante, desfase);
        m.t = double(instante - d.inicio) / 3600.0;
        m.hora = double(instante + desfase - medianoche) / 3600.0;
        c.muestras.push_back(m);
        if (s >= largo) break;
    }
    // The whole hours of the clock: every whole hour of universal time plus
    // the offset's fraction of an hour falls on one (offsets of 30 and 45
    // minutes included), read with the offset in force then.
    for (qint64 s = d.inicio; s < d.fin;) {
        const int desfase = desfaseEn(s);
        const qint64 reloj = s + desfase;  // the clock's reading, seconds since 1970
        const qint64 resto = ((reloj % 3600) + 3600) % 3600;
        if (resto == 0) {
            const qint64 hora = ((reloj - medianoche) / 3600 % 24 + 24) % 24;
            c.horas.push_back({double(s - d.inicio) / 3600.0, int(hora), s});
            s += 3600;
        } else {
            s += 3600 - resto;
        }
    }
    return c;
}

}  // namespace Vespalba::Dias
