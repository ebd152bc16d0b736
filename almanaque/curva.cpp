// SPDX-License-Identifier: GPL-3.0-or-later
#include "almanaque/curva.h"

#include <QDateTime>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTimeZone>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <optional>

#include "dias/cielo.h"
#include "dias/presente.h"
#include "lugares/zonas.h"

namespace Vespalba::Almanaque {

using ModuloVespalba::ClaseEvento;
using ModuloVespalba::EstadoClase;

namespace {

// Hours are the drawing's unit of time along the day, and instants are whole seconds; this
// converts between them.
constexpr double SegundosPorHora = 3600.0;

// "35,2°", "−12,4°": a tenth of a degree, decimal comma, the minus sign.
QString Altura(double grados) {
    // Built once; the Chilean Spanish locale gives the decimal comma, so 35.24 reads "35,2".
    static const QLocale es(QLocale::Spanish, QLocale::Chile);
    QString texto = es.toString(grados, 'f', 1);
    // The locale writes an ASCII hyphen; it becomes the minus sign, so -12.44 gives "−12,4°". The
    // check below then turns -0.04, written "−0,0", into "0,0".
    if (texto.startsWith(QLatin1Char('-'))) texto.replace(0, 1, QStringLiteral("−"));
    // "-0,0" reads as zero.
    if (texto == QStringLiteral("−0,0")) texto = QStringLiteral("0,0");
    return texto + QStringLiteral("°");
}

// The offset in force at instant s.
int DesfaseEn(const DatosCurvaDia& datos, qint64 s) {
    // Walks the list in time order and keeps the last offset whose start is at or before s. An
    // instant before the first entry takes the first entry's offset, and an empty list gives 0.
    // Example: {(1000, -10800), (5000, -14400)} gives -10800 at s = 4999 and -14400 at s = 5000.
    int desfase = datos.desfases.empty() ? 0 : datos.desfases.front().second;
    for (const auto& [desde, valor] : datos.desfases) {
        if (desde > s) break;
        desfase = valor;
    }
    return desfase;
}

// Hours since the day's start of an instant.
double Horas(const DatosCurvaDia& datos, qint64 s) {
    // Negative for instants before the day and beyond `duracion` after it; callers check the range
    // themselves.
    return double(s - datos.inicio) / SegundosPorHora;
}

}  // namespace

DatosCurvaDia CurvaDelDia(const Dias::Consulta& consulta, const Dias::DiaCalculado& d,
                          const QTimeZone* zona) {
    DatosCurvaDia datos;
    datos.consulta = consulta;
    // Set before any early return, so a day that does not exist, or has no sky, carries this
    // summary with `existe` false.
    datos.resumen = QStringLiteral("Sin datos del día");
    if (!d.existe) return datos;
    // A zone made here lives until the function returns, so `zona` may point into it for every use
    // below. An invalid name leaves `zona` null: the sky is computed without it, and no
    // transitions are gathered.
    std::optional<QTimeZone> propia;
    if (!consulta.zonaHoraria.isEmpty() && !zona) {
        propia.emplace(consulta.zonaHoraria.toUtf8());
        if (propia->isValid()) zona = &*propia;
    }
    const Dias::CieloDia cielo =
        Dias::CalculaCielo(consulta, std::chrono::sys_days{d.fecha}, PasoCurvaMinutos, zona);
    if (!cielo.existe || cielo.muestras.empty()) return datos;
    datos.existe = true;
    datos.inicio = cielo.inicio;
    // The day's end comes from its real length in hours, rounded to the second. A 23-hour day, for
    // example, ends 82800 s after `inicio`.
    const qint64 fin = cielo.inicio + qint64(std::llround(cielo.duracion * SegundosPorHora));

    // The offsets: the first sample's, then each change the zone makes
    // within the day.
    datos.desfases.push_back({cielo.inicio, cielo.muestras.front().instante.desfase});
    if (zona && !consulta.zonaHoraria.isEmpty()) {
        // The search runs from one second after the start to one second before the end. A change
        // exactly at `inicio` is already covered by the first sample's offset, and one at `fin`
        // belongs to the next day. Qt returns the transitions in time order, which keeps
        // `desfases` sorted as DesfaseEn needs.
        for (const QTimeZone::OffsetData& cambio :
             zona->transitions(QDateTime::fromSecsSinceEpoch(cielo.inicio + 1, Qt::UTC),
                               QDateTime::fromSecsSinceEpoch(fin - 1, Qt::UTC))) {
            datos.desfases.push_back({cambio.atUtc.toSecsSinceEpoch(), cambio.offsetFromUtc});
        }
    }

    Dibujo::DatosCurva& dibujo = datos.dibujo;
    dibujo.duracion = cielo.duracion;
    dibujo.sol.reserve(cielo.muestras.size());
    dibujo.luna.reserve(cielo.muestras.size());
    for (const Dias::MuestraCielo& m : cielo.muestras) {
        dibujo.sol.push_back({m.t, m.sol.altura});
        dibujo.luna.push_back({m.t, m.luna.altura});
    }
    for (const Dias::MarcaHora& h : cielo.horas) dibujo.horas.push_back({h.t, h.hora});

    // The events, at their instants.
    const auto& sol = d.eventos[ClaseEvento::Sol];
    // `instantes` counts from zero while the class value is one higher; as used below, [0] is the
    // sunrise and [1] the sunset.
    const auto& instantesSol = d.instantes[std::size_t(int(ClaseEvento::Sol) - 1)];
    // The flag false marks a Sun event and true, in the Moon loop, a Moon event. A class without
    // events, such as a day the Sun never rises, gets no sunrise or sunset mark.
    if (sol.estado == EstadoClase::ConEventos && sol.hayOrto) {
        dibujo.marcas.push_back(
            {Horas(datos, instantesSol[0].segundos), false, Dibujo::SucesoCurva::Orto});
    }
    // Solar noon is marked only when its hour exists and is finite; the summary below tests the
    // same condition.
    if (d.almanaque.horaMediodia && std::isfinite(*d.almanaque.horaMediodia)) {
        dibujo.marcas.push_back(
            {Horas(datos, d.almanaque.mediodia.segundos), false, Dibujo::SucesoCurva::Culminacion});
    }
    if (sol.estado == EstadoClase::ConEventos && sol.hayOcaso) {
        dibujo.marcas.push_back(
            {Horas(datos, instantesSol[1].segundos), false, Dibujo::SucesoCurva::Ocaso});
    }
    for (const Dias::SucesoLuna& s : Dias::SucesosLuna(d)) {
        dibujo.marcas.push_back({Horas(datos, s.instante.segundos), true,
                                 s.orto ? Dibujo::SucesoCurva::Orto : Dibujo::SucesoCurva::Ocaso});
    }

    // The summary: the Sun at solar noon (its highest), the Moon at its
    // highest sample.
    const auto mayor =
        std::max_element(cielo.muestras.begin(), cielo.muestras.end(),
                         [](const Dias::MuestraCielo& a, const Dias::MuestraCielo& b) {
                             return a.luna.altura < b.luna.altura;
                         });
    QString textoSol;
    if (d.almanaque.horaMediodia && std::isfinite(*d.almanaque.horaMediodia)) {
        textoSol = QStringLiteral("Altura máxima del Sol: %1 a las %2 (mediodía solar)")
                       .arg(Altura(d.almanaque.alturaMediodia),
                            Dias::HoraDeInstante(d.almanaque.mediodia));
    } else {
        // Without a finite solar noon, the Sun's highest sample stands in, and the text then omits
        // "(mediodía solar)".
        const auto mayorSol =
            std::max_element(cielo.muestras.begin(), cielo.muestras.end(),
                             [](const Dias::MuestraCielo& a, const Dias::MuestraCielo& b) {
                                 return a.sol.altura < b.sol.altura;
                             });
        textoSol = QStringLiteral("Altura máxima del Sol: %1 a las %2")
                       .arg(Altura(mayorSol->sol.altura), Dias::HoraDeInstante(mayorSol->instante));
    }
    datos.resumen =
        textoSol + QStringLiteral("; de la Luna: %1 a las %2")
                       .arg(Altura(mayor->luna.altura), Dias::HoraDeInstante(mayor->instante));
    return datos;
}

QString TextoMomento(const DatosCurvaDia& datos, double t) {
    if (!datos.existe || !std::isfinite(t)) return {};
    const double duracion = datos.dibujo.duracion;
    // To the whole minute of universal time, which is a whole minute of the
    // clock (every offset is whole minutes), within the day.
    const qint64 largo = qint64(std::llround(duracion * SegundosPorHora));
    // Rounds t to the whole minute and clamps it within the day. For example, t = 14.333 h becomes
    // 860 minutes, which is 51600 s after `inicio`.
    const qint64 desde = std::clamp<qint64>(std::llround(t * 60.0) * 60, 0, largo);
    const qint64 s = datos.inicio + desde;
    const Dias::MuestraCielo m =
        Dias::MuestraEn(datos.consulta, s, DesfaseEn(datos, std::min(s, datos.inicio + largo - 1)));
    // Where the offset changes within the day, it tells which of two equal
    // readings it is (or on which side of the change).
    QString hora = Dias::HoraDeInstante(m.instante);
    if (datos.desfases.size() > 1) {
        hora += QStringLiteral(" (%1)").arg(TextoDesfase(m.instante.desfase));
    }
    return QStringLiteral("%1 · Sol %2 %3 · Luna %4 %5")
        .arg(hora, Altura(m.sol.altura), Dias::TextoDireccion(m.sol.azimut), Altura(m.luna.altura),
             Dias::TextoDireccion(m.luna.azimut));
}

// ------------------------------------------------------------------ the widget

CurvaDia::CurvaDia(std::function<qint64()> ahora, QWidget* parent)
    : QWidget(parent), ahora_(std::move(ahora)) {
    // Fixed vertically, so the height stays at the hints' 200 pixels, while the width follows the
    // layout.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, mouseMoveEvent would come only while a button is held.
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Altura del Sol y de la Luna durante el día"));
    reloj_ = new QTimer(this);
    reloj_->setInterval(60 * 1000);
    // `qOverload<>` selects the argument-less update() among QWidget's overloads.
    connect(reloj_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void CurvaDia::Muestra(DatosCurvaDia datos) {
    datos_ = std::move(datos);
    // A moment pointed at on the previous day means nothing on this one.
    datos_.dibujo.senalado.reset();
    setAccessibleDescription(datos_.resumen);
    setToolTip({});
    // The present's line moves every minute while today is shown.
    const qint64 ahora = ahora_ ? ahora_() : 0;
    const qint64 fin =
        datos_.inicio + qint64(std::llround(datos_.dibujo.duracion * SegundosPorHora));
    // Only a day that contains the present needs a minute-by-minute repaint. The timer keeps
    // running after that day ends until Muestra is called again; paintEvent simply stops drawing
    // the line.
    if (datos_.existe && ahora >= datos_.inicio && ahora < fin) {
        reloj_->start();
    } else {
        reloj_->stop();
    }
    update();
}

Dibujo::DisposicionCurva CurvaDia::Disposicion() const {
    // Computed anew on each call from the current font and size, so it always matches what
    // paintEvent draws.
    return Dibujo::DisponeCurva(font(), this, QRectF(rect()), datos_.dibujo);
}

QSize CurvaDia::sizeHint() const { return {480, 200}; }

QSize CurvaDia::minimumSizeHint() const { return {200, 200}; }

void CurvaDia::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!datos_.existe) return;
    // A copy, so the present moment never enters `datos_` and pointing-based comparisons stay
    // unaffected.
    Dibujo::DatosCurva dibujo = datos_.dibujo;
    if (ahora_) {
        const double t = Horas(datos_, ahora_());
        if (t >= 0 && t < dibujo.duracion) dibujo.ahora = t;
    }
    Dibujo::ColoresCurva colores;
    // Colours come from the palette, so the curve follows the application's light or dark theme.
    colores.fondo = palette().color(QPalette::Base);
    colores.texto = palette().color(QPalette::WindowText);
    p.setFont(font());
    Dibujo::DibujaCurva(p, QRectF(rect()), dibujo, colores);
}

void CurvaDia::Senala(std::optional<double> t) {
    // The pointer moves in whole minutes (mouseMoveEvent rounds), so most moves within a minute
    // stop here without repainting.
    if (t == datos_.dibujo.senalado) return;
    datos_.dibujo.senalado = t;
    const QString texto = t ? TextoMomento(datos_, *t) : datos_.resumen;
    setAccessibleDescription(texto);
    update();
}

void CurvaDia::mouseMoveEvent(QMouseEvent* evento) {
    if (!datos_.existe) return;
    const Dibujo::DisposicionCurva d = Disposicion();
    const QPointF punto = evento->position();
    // Only the horizontal position matters: a pointer above or below the plot still points at a
    // moment.
    if (punto.x() < d.area.left() || punto.x() > d.area.right()) {
        Senala(std::nullopt);
        QToolTip::hideText();
        return;
    }
    // To the whole minute, as the text reads it.
    const double t = std::round(d.T(punto.x()) * 60.0) / 60.0;
    Senala(t);
    // Reads the description that Senala has just set, so Senala must run first.
    QToolTip::showText(evento->globalPosition().toPoint(), accessibleDescription(), this);
}

void CurvaDia::leaveEvent(QEvent*) {
    Senala(std::nullopt);
    QToolTip::hideText();
}

}  // namespace Vespalba::Almanaque
