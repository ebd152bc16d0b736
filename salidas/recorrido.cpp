// SPDX-License-Identifier: GPL-3.0-or-later
#include "salidas/recorrido.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <optional>

#include "astro/almanaque.h"
#include "astro/posicion.h"
#include "astro/vectorial.h"
#include "dias/celdas.h"
#include "dias/cielo.h"
#include "dias/presente.h"
#include "salidas/peticion.h"

namespace Vespalba::Salidas {

using namespace std::chrono;

namespace {

constexpr double MjdUnix = 40587.0;  // 1970-01-01 00:00 UT, modified Julian date

QDate FechaQt(sys_days dia) {
    const year_month_day f{dia};
    return QDate(int(f.year()), int(unsigned(f.month())), int(unsigned(f.day())));
}

// "4 de abril", "21 jun".
QString FechaCorta(sys_days dia, bool abreviada) {
    const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    const QDate f = FechaQt(dia);
    return abreviada ? QStringLiteral("%1 %2").arg(f.day()).arg(
                           espanol.monthName(f.month(), QLocale::ShortFormat).remove('.'))
                     : QStringLiteral("%1 de %2").arg(f.day()).arg(espanol.monthName(f.month()));
}

Dibujo::PuntoCielo Punto(const ModuloVespalba::PosicionHorizontal& p) {
    return {p.altura, p.azimut};
}

// The offset in force at an instant (seconds since 1970 UT) in the
// consulta's civil time, seconds east of UT.
int DesfaseEn(const Dias::Consulta& consulta, const QTimeZone* zona, qint64 segundos) {
    return zona != nullptr ? zona->offsetFromUtc(QDateTime::fromSecsSinceEpoch(segundos, Qt::UTC))
                           : int(std::lround(consulta.zona * 3600.0));
}

// The Sun's place at an instant, seconds since 1970 UT (as MuestraEn, without
// the Moon).
Dibujo::PuntoCielo SolEn(const Dias::Consulta& consulta, qint64 segundos) {
    return Punto(ModuloVespalba::PosicionSol(MjdUnix + double(segundos) / 86400.0, consulta.latitud,
                                             consulta.longitud));
}

}  // namespace

Dibujo::Recorrido RecorridoDe(const Dias::Consulta& consulta, const Dias::DiaCalculado& calculado,
                              int pasoMinutos, const QTimeZone* zona, bool conTitulo) {
    // Hundreds of positions in legacy SSE code, often right after a paint
    // (the almanac computes them in its widget's paintEvent): with the upper
    // halves of the vector registers left in use by Qt's raster engine they
    // would run several times slower on many Intel processors.
    ModuloVespalba::LimpiaMitadesAltas();
    std::optional<QTimeZone> propia;
    if (!consulta.zonaHoraria.isEmpty() && zona == nullptr) {
        propia.emplace(consulta.zonaHoraria.toUtf8());
        if (propia->isValid()) zona = &*propia;
    }
    const QTimeZone* conZona = consulta.zonaHoraria.isEmpty() ? nullptr : zona;
    const sys_days dia{calculado.fecha};
    const qint64 paso = qint64(std::clamp(pasoMinutos, 1, 60)) * 60;

    Dibujo::Recorrido r;
    if (conTitulo) {
        const Dias::Encabezado e = Dias::EncabezadoDe(consulta, {calculado});
        const QString fecha =
            QLocale(QLocale::Spanish, QLocale::Spain)
                .toString(FechaQt(dia), QStringLiteral("dddd d 'de' MMMM 'de' yyyy"));
        r.titulo = (e.lugar.isEmpty() ? e.coordenadas : e.lugar) + QStringLiteral(" — ") + fecha;
        QStringList partes;
        if (!e.lugar.isEmpty()) partes << e.coordenadas;
        QString zonaTexto = QStringLiteral("zona horaria ") + e.zona;
        if (!e.desfases.isEmpty()) {
            zonaTexto += (e.desfases.size() == 1 ? QStringLiteral(" (desfase %1)")
                                                 : QStringLiteral(" (desfases %1)"))
                             .arg(e.desfases.join(QStringLiteral(" y ")));
        }
        partes << zonaTexto << QStringLiteral("horas del reloj local");
        if (!calculado.existe) {
            partes << QStringLiteral("fecha que el reloj de la zona salta: sin el Sol ni la Luna");
        }
        r.subtitulo = partes.join(QStringLiteral(" · "));
    }

    const Dias::CieloDia cielo = Dias::CalculaCielo(consulta, dia, pasoMinutos, conZona);
    r.sol.nombre = QStringLiteral("Sol el ") + FechaCorta(dia, false);
    r.luna.nombre = QStringLiteral("Luna el ") + FechaCorta(dia, false);
    if (cielo.existe) {
        r.sol.puntos.reserve(cielo.muestras.size());
        r.luna.puntos.reserve(cielo.muestras.size());
        for (const Dias::MuestraCielo& m : cielo.muestras) {
            r.sol.puntos.push_back(Punto(m.sol));
            r.luna.puntos.push_back(Punto(m.luna));
        }
        for (const Dias::MarcaHora& h : cielo.horas) {
            r.horas.push_back({SolEn(consulta, h.segundos), h.hora});
        }
    }

    // The reference paths: the civil days of the year's March equinox and
    // June and December solstices (the instants of astro's series, read on
    // the zone's clock), the Sun alone, from the date's 0 h at the offset in
    // force at the instant, for 24 hours (a reference needs no clock change).
    const year y = year_month_day{dia}.year();
    const double desde = double(sys_days{y / January / 1}.time_since_epoch().count()) + MjdUnix;
    const double hasta =
        double(sys_days{(y + years{1}) / January / 1}.time_since_epoch().count()) + MjdUnix;
    for (const ModuloVespalba::CambioDeEstacion& c :
         ModuloVespalba::EstacionesEntre(desde, hasta)) {
        if (c.estacion == ModuloVespalba::Estacion::EquinoccioSeptiembre) continue;
        const auto segundos = qint64(std::floor((c.mjd - MjdUnix) * 86400.0));
        const int desfase = DesfaseEn(consulta, conZona, segundos);
        const sys_days fecha = Dias::FechaCivil({segundos, desfase});
        const qint64 inicio = qint64(fecha.time_since_epoch().count()) * 86400 - desfase;
        Dibujo::CaminoCielo camino;
        camino.nombre = FechaCorta(fecha, true);
        for (qint64 t = 0; t <= 86400; t += paso)
            camino.puntos.push_back(SolEn(consulta, inicio + t));
        r.referencias.push_back(std::move(camino));
    }
    return r;
}

bool DibujaRecorridoDe(const Peticion& peticion, const Dias::DiaCalculado& dia, QIODevice& salida) {
    const Dibujo::Recorrido r = RecorridoDe(peticion, dia);
    switch (peticion.formato->lamina) {
        case Lamina::Vectorial: return Dibujo::EscribeRecorridoSvg(salida, r, peticion.tamano);
        case Lamina::Imagen: return Dibujo::EscribeRecorridoPng(salida, r, peticion.tamano);
        case Lamina::Paginas:
        case Lamina::Ninguna: break;
    }
    return false;
}

}  // namespace Vespalba::Salidas
