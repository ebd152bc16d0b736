// SPDX-License-Identifier: GPL-3.0-or-later
#include "dibujo/recorrido.h"

#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

#include "dibujo/grafico.h"
#include "letras.h"

namespace Vespalba::Dibujo {

namespace {

// Sizes of the diagram's parts, typographic points.
constexpr double Margen = 8.0;         // around the whole diagram
constexpr double CuerpoTitulo = 12.0;  // first title line
constexpr double CuerpoSubtitulo = 8.5;
constexpr double CuerpoRumbo = 9.0;    // N, NE, E...
constexpr double CuerpoAltura = 7.0;   // the rings' degrees
constexpr double CuerpoHora = 7.0;     // the hours on the Sun's path
constexpr double CuerpoNombre = 7.0;   // the reference paths' names
constexpr double CuerpoLeyenda = 8.0;  // the legend
constexpr double Separacion = 5.0;     // between the parts
constexpr double Muestra = 16.0;       // width of a legend's swatch
constexpr double EntreEntradas = 12.0;
constexpr double GruesoSol = 2.4;  // the Sun's path
constexpr double GruesoLuna = 1.5;
constexpr double GruesoReferencia = 1.1;
constexpr double RadioHora = 2.1;  // an hour's dot
constexpr int ClaroHora = 180;     // the dot's colour: the path's darkened (QColor::darker)

constexpr double Grados = M_PI / 180.0;

// What a legend's entry shows beside its words.
enum class TipoMuestra { Sol, Hora, Luna, Referencia, BajoHorizonte };

struct Entrada {
    TipoMuestra tipo;
    QString texto;
    QRectF caja;  // swatch and words, in the painter's units
};

// The whole layout: the public DisposicionRecorrido and what only drawing
// needs.
struct Plano {
    DisposicionRecorrido d;
    QFont titulo, subtitulo, rumbo, altura, hora, nombre, leyenda;
    QString linea1, linea2;
    QRectF cajaLinea1, cajaLinea2;
    double radioRumbos = 0.0;  // where the compass points' labels are centred
    std::vector<Entrada> entradas;
};

QColor Translucido(QColor c, int alfa) {
    c.setAlpha(alfa);
    return c;
}

// Whether some of the path is above the horizon (drawn inside the rim).
bool Visible(const CaminoCielo& c) {
    return std::any_of(c.puntos.begin(), c.puntos.end(),
                       [](const PuntoCielo& p) { return p.altura >= 0.0; });
}

std::vector<Entrada> Entradas(const Recorrido& r) {
    std::vector<Entrada> e;
    const bool noche = NocheSinSol(r);
    if (Visible(r.sol)) {
        e.push_back(
            {TipoMuestra::Sol, r.sol.nombre.isEmpty() ? QStringLiteral("Sol") : r.sol.nombre, {}});
    }
    if (noche) {
        e.push_back({TipoMuestra::BajoHorizonte,
                     (r.sol.nombre.isEmpty() ? QStringLiteral("Sol") : r.sol.nombre) +
                         QStringLiteral(", bajo el horizonte"),
                     {}});
    }
    if (!r.horas.empty()) e.push_back({TipoMuestra::Hora, QStringLiteral("Horas del reloj"), {}});
    if (Visible(r.luna)) {
        e.push_back({TipoMuestra::Luna,
                     r.luna.nombre.isEmpty() ? QStringLiteral("Luna") : r.luna.nombre,
                     {}});
    }
    if (std::any_of(r.referencias.begin(), r.referencias.end(), Visible)) {
        e.push_back({TipoMuestra::Referencia, QStringLiteral("Solsticios y equinoccio"), {}});
    }
    return e;
}

Plano Planifica(const QPaintDevice& dispositivo, const QRectF& marco, const Recorrido& r,
                const OpcionesRecorrido& o) {
    Plano p;
    const double u = o.punto > 0 ? o.punto : PuntoDeMarco(marco.size());
    p.d.marco = marco;
    p.d.punto = u;
    p.d.bajoHorizonte = NocheSinSol(r);
    p.titulo = Letra(CuerpoTitulo, u, true);
    p.subtitulo = Letra(CuerpoSubtitulo, u);
    p.rumbo = Letra(CuerpoRumbo, u, true);
    p.altura = Letra(CuerpoAltura, u);
    p.hora = Letra(CuerpoHora, u);
    p.nombre = Letra(CuerpoNombre, u);
    p.leyenda = Letra(CuerpoLeyenda, u);
    const QFontMetricsF mTitulo(p.titulo, &dispositivo);
    const QFontMetricsF mSubtitulo(p.subtitulo, &dispositivo);
    const QFontMetricsF mRumbo(p.rumbo, &dispositivo);
    const QFontMetricsF mLeyenda(p.leyenda, &dispositivo);

    const QRectF dentro = marco.adjusted(Margen * u, Margen * u, -Margen * u, -Margen * u);
    double arriba = dentro.top();
    if (!r.titulo.isEmpty()) {
        p.linea1 = mTitulo.elidedText(r.titulo, Qt::ElideRight, dentro.width());
        p.cajaLinea1 = QRectF(dentro.left(), arriba, dentro.width(), mTitulo.height());
        arriba = p.cajaLinea1.bottom();
    }
    if (!r.subtitulo.isEmpty()) {
        p.linea2 = mSubtitulo.elidedText(r.subtitulo, Qt::ElideRight, dentro.width());
        p.cajaLinea2 = QRectF(dentro.left(), arriba, dentro.width(), mSubtitulo.height());
        arriba = p.cajaLinea2.bottom();
    }
    if (arriba > dentro.top()) arriba += Separacion * u;

    // The legend: its entries in rows as wide as the frame, centred, at the
    // bottom.
    p.entradas = Entradas(r);
    std::vector<std::vector<std::size_t>> filas(1);
    std::vector<double> anchoFila(1, 0.0);
    auto ancho = [&](const Entrada& e) {
        return (Muestra + 3.0) * u + mLeyenda.horizontalAdvance(e.texto);
    };
    for (std::size_t i = 0; i < p.entradas.size(); ++i) {
        const double entre = filas.back().empty() ? 0.0 : EntreEntradas * u;
        if (!filas.back().empty() &&
            anchoFila.back() + entre + ancho(p.entradas[i]) > dentro.width()) {
            filas.emplace_back();
            anchoFila.push_back(0.0);
        }
        anchoFila.back() += (filas.back().empty() ? 0.0 : EntreEntradas * u) + ancho(p.entradas[i]);
        filas.back().push_back(i);
    }
    const double altoFila = mLeyenda.height() * 1.25;
    const double filasLeyenda = p.entradas.empty() ? 0.0 : double(filas.size());
    double y = dentro.bottom() - altoFila * filasLeyenda;
    const double abajo = y - (p.entradas.empty() ? 0.0 : Separacion * u);
    for (std::size_t f = 0; f < filas.size() && !p.entradas.empty(); ++f, y += altoFila) {
        double x = dentro.left() + std::max(0.0, (dentro.width() - anchoFila[f]) / 2);
        for (std::size_t i : filas[f]) {
            p.entradas[i].caja = QRectF(x, y, ancho(p.entradas[i]), altoFila);
            x += ancho(p.entradas[i]) + EntreEntradas * u;
        }
    }

    // The circle: as large as the room left allows, with the compass points'
    // labels around it (and the band below the horizon on a polar night).
    const QRectF cielo(QPointF(dentro.left(), arriba),
                       QPointF(dentro.right(), std::max(arriba + 1.0, abajo)));
    const double rotulo = std::max(mRumbo.height(), mRumbo.horizontalAdvance(QStringLiteral("NW")));
    const double exterior =
        std::max(1.0, std::min(cielo.width(), cielo.height()) / 2 - rotulo - 2.0 * u);
    const double escalaExterior = p.d.bajoHorizonte ? (90.0 - AlturaMinimaRecorrido) / 90.0 : 1.0;
    p.d.radio = exterior / escalaExterior;
    p.d.centro = cielo.center();
    p.radioRumbos = exterior + 1.0 * u + rotulo / 2;
    return p;
}

// The path cut into the stretches at or above `umbral` degrees, each end
// where it crosses `umbral` interpolated between the samples either side
// (the azimuth across north taken the short way).
std::vector<std::vector<PuntoCielo>> Tramos(const std::vector<PuntoCielo>& puntos, double umbral) {
    std::vector<std::vector<PuntoCielo>> tramos;
    std::vector<PuntoCielo> actual;
    auto cruce = [umbral](const PuntoCielo& a, const PuntoCielo& b) {
        const double f = (umbral - a.altura) / (b.altura - a.altura);
        double dAz = b.azimut - a.azimut;
        if (dAz > 180.0) dAz -= 360.0;
        if (dAz < -180.0) dAz += 360.0;
        return PuntoCielo{umbral, a.azimut + f * dAz};
    };
    for (std::size_t i = 0; i < puntos.size(); ++i) {
        const PuntoCielo& b = puntos[i];
        const bool dentro = b.altura >= umbral;
        if (i > 0) {
            const PuntoCielo& a = puntos[i - 1];
            const bool antes = a.altura >= umbral;
            if (antes != dentro) {
                actual.push_back(cruce(a, b));
                if (antes) {
                    tramos.push_back(std::move(actual));
                    actual.clear();
                }
            }
        }
        if (dentro) actual.push_back(b);
    }
    if (actual.size() > 1) tramos.push_back(std::move(actual));
    // A single point (a graze) draws nothing.
    tramos.erase(
        std::remove_if(tramos.begin(), tramos.end(), [](const auto& t) { return t.size() < 2; }),
        tramos.end());
    return tramos;
}

QPainterPath Camino(const DisposicionRecorrido& d, const std::vector<PuntoCielo>& puntos) {
    QPainterPath camino;
    for (std::size_t i = 0; i < puntos.size(); ++i) {
        const QPointF q = d.Punto(puntos[i]);
        if (i == 0) {
            camino.moveTo(q);
        } else {
            camino.lineTo(q);
        }
    }
    return camino;
}

// Draws the stretches of `c` at or above `umbral` degrees.
void DibujaCamino(QPainter& pintor, const DisposicionRecorrido& d, const CaminoCielo& c,
                  double umbral) {
    for (const std::vector<PuntoCielo>& t : Tramos(c.puntos, umbral)) {
        pintor.drawPath(Camino(d, t));
    }
}

// The point of the path nearest the zenith (the highest), or none.
const PuntoCielo* Cumbre(const CaminoCielo& c) {
    const auto m = std::max_element(
        c.puntos.begin(), c.puntos.end(),
        [](const PuntoCielo& a, const PuntoCielo& b) { return a.altura < b.altura; });
    return m == c.puntos.end() ? nullptr : &*m;
}

// A label beside `punto`, `distancia` away in the direction `hacia` (a
// vector of any length), centred there.
QRectF CajaJunto(const QFontMetricsF& m, const QString& texto, QPointF punto, QPointF hacia,
                 double distancia) {
    const double largo = std::hypot(hacia.x(), hacia.y());
    const QPointF unidad = largo > 0 ? hacia / largo : QPointF(0, -1);
    const double ancho = m.horizontalAdvance(texto);
    const double alto = m.height();
    // Far enough that the box's nearest side, not its centre, keeps the distance.
    const double extra = std::abs(unidad.x()) * ancho / 2 + std::abs(unidad.y()) * alto / 2;
    const QPointF centro = punto + unidad * (distancia + extra);
    return QRectF(centro.x() - ancho / 2, centro.y() - alto / 2, ancho, alto);
}

}  // namespace

QColor ColorSolRecorrido() { return QColor(0xe0, 0x6c, 0x00); }
QColor ColorLunaRecorrido() { return QColor(0x5b, 0x7f, 0xc7); }
QColor ColorReferenciaRecorrido() { return QColor(0xd9, 0xa4, 0x41); }
QColor ColorBajoHorizonte() { return QColor(0x8c, 0x8c, 0x8c); }
QColor ColorHora(const QColor& camino) { return camino.darker(ClaroHora); }

QPointF DisposicionRecorrido::Punto(const PuntoCielo& p) const {
    const double r = radio * (90.0 - p.altura) / 90.0;
    return centro + QPointF(r * std::sin(p.azimut * Grados), -r * std::cos(p.azimut * Grados));
}

bool NocheSinSol(const Recorrido& r) {
    return !r.sol.puntos.empty() &&
           std::none_of(r.sol.puntos.begin(), r.sol.puntos.end(),
                        [](const PuntoCielo& p) { return p.altura >= 0.0; });
}

DisposicionRecorrido DisponeRecorrido(const QPaintDevice& dispositivo, const QRectF& marco,
                                      const Recorrido& recorrido,
                                      const OpcionesRecorrido& opciones) {
    return Planifica(dispositivo, marco, recorrido, opciones).d;
}

void DibujaRecorrido(QPainter& pintor, const QRectF& marco, const Recorrido& r,
                     const OpcionesRecorrido& o) {
    const Plano p = Planifica(*pintor.device(), marco, r, o);
    const DisposicionRecorrido& d = p.d;
    const double u = d.punto;
    const QColor texto = o.colores.texto;
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, true);

    // On a polar night, the band below the horizon down to the lowest
    // altitude drawn, shaded as the ground.
    if (d.bajoHorizonte) {
        const double exterior = d.radio * (90.0 - AlturaMinimaRecorrido) / 90.0;
        QPainterPath anillo;
        anillo.addEllipse(d.centro, exterior, exterior);
        anillo.addEllipse(d.centro, d.radio, d.radio);
        pintor.fillPath(anillo, Translucido(ColorBajoHorizonte(), 40));
        pintor.setPen(QPen(Translucido(texto, 90), 0.5 * u, Qt::DotLine));
        pintor.setBrush(Qt::NoBrush);
        pintor.drawEllipse(d.centro, exterior, exterior);
    }

    // Altitude rings every 15 degrees, the horizon stronger; spokes every 45.
    pintor.setBrush(Qt::NoBrush);
    for (int h = 15; h < 90; h += 15) {
        const double radio = d.radio * (90.0 - h) / 90.0;
        pintor.setPen(QPen(Translucido(texto, h % 30 == 0 ? 80 : 45), 0.5 * u));
        pintor.drawEllipse(d.centro, radio, radio);
    }
    const double exterior =
        d.bajoHorizonte ? d.radio * (90.0 - AlturaMinimaRecorrido) / 90.0 : d.radio;
    for (int a = 0; a < 360; a += 45) {
        pintor.setPen(QPen(Translucido(texto, a % 90 == 0 ? 90 : 50), 0.5 * u));
        const QPointF direccion(std::sin(a * Grados), -std::cos(a * Grados));
        pintor.drawLine(d.centro, d.centro + direccion * exterior);
    }
    pintor.setPen(QPen(Translucido(texto, 200), 1.0 * u));
    pintor.drawEllipse(d.centro, d.radio, d.radio);

    // The rings' degrees, a little off the north-south line on the side
    // away from the Sun at noon (north-north-west when the Sun culminates
    // to the south, south-south-east when to the north), where the day's
    // paths pass least.
    const PuntoCielo* culmina = Cumbre(r.sol);
    const double lado =
        culmina != nullptr && std::cos(culmina->azimut * Grados) > 0.0 ? 157.5 : 337.5;
    pintor.setFont(p.altura);
    const QFontMetricsF mAltura(p.altura, pintor.device());
    pintor.setPen(Translucido(texto, 210));
    for (int h = 30; h < 90; h += 30) {
        const QPointF q = d.Punto({double(h), lado});
        const QString t = QStringLiteral("%1°").arg(h);
        pintor.drawText(CajaJunto(mAltura, t, q, QPointF(0, 0), 0), Qt::AlignCenter, t);
    }

    // The compass points around the rim.
    static const char* const rumbos[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    pintor.setFont(p.rumbo);
    const QFontMetricsF mRumbo(p.rumbo, pintor.device());
    pintor.setPen(texto);
    for (int i = 0; i < 8; ++i) {
        const double a = i * 45.0 * Grados;
        const QPointF centro = d.centro + QPointF(std::sin(a), -std::cos(a)) * p.radioRumbos;
        const QString t = QLatin1String(rumbos[i]);
        const double ancho = mRumbo.horizontalAdvance(t);
        pintor.drawText(QRectF(centro.x() - ancho / 2, centro.y() - mRumbo.height() / 2, ancho,
                               mRumbo.height()),
                        Qt::AlignCenter, t);
    }

    // The reference paths, lighter, named beside their highest point on
    // the side of the zenith.
    pintor.setPen(QPen(ColorReferenciaRecorrido(), GruesoReferencia * u));
    for (const CaminoCielo& c : r.referencias) DibujaCamino(pintor, d, c, 0.0);
    pintor.setFont(p.nombre);
    const QFontMetricsF mNombre(p.nombre, pintor.device());
    for (const CaminoCielo& c : r.referencias) {
        const PuntoCielo* cumbre = Cumbre(c);
        if (cumbre == nullptr || cumbre->altura < 0.0 || c.nombre.isEmpty()) continue;
        const QPointF q = d.Punto(*cumbre);
        // Toward the zenith, unless the path passes through it.
        const QPointF hacia = d.centro - q;
        const QRectF caja =
            CajaJunto(mNombre, c.nombre, q,
                      std::hypot(hacia.x(), hacia.y()) > 4.0 * u ? hacia : QPointF(0, 1), 2.5 * u);
        pintor.setPen(Translucido(texto, 200));
        pintor.drawText(caja, Qt::AlignCenter, c.nombre);
    }

    // The Moon, dashed.
    QPen luna(ColorLunaRecorrido(), GruesoLuna * u, Qt::CustomDashLine, Qt::FlatCap);
    luna.setDashPattern({4.0, 2.5});
    pintor.setPen(luna);
    DibujaCamino(pintor, d, r.luna, 0.0);

    // The Sun: above the horizon, or on a polar night (every point below
    // it) in grey, as far as the band goes.
    const bool noche = d.bajoHorizonte;
    const QColor colorSol = noche ? ColorBajoHorizonte() : ColorSolRecorrido();
    pintor.setPen(QPen(colorSol, GruesoSol * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    DibujaCamino(pintor, d, r.sol, noche ? AlturaMinimaRecorrido : 0.0);

    // The hours: a dot on the path, darker than it, and the clock's hour
    // beside it, on the side away from the middle of the visible path
    // (outside its bend).
    const double minima = noche ? AlturaMinimaRecorrido : 0.0;
    std::vector<QPointF> puntos;  // the drawn path's samples, painter's units
    QPointF medio(0, 0);
    for (const PuntoCielo& q : r.sol.puntos) {
        if (q.altura < minima) continue;
        puntos.push_back(d.Punto(q));
        medio += puntos.back();
    }
    if (!puntos.empty()) medio /= double(puntos.size());
    pintor.setFont(p.hora);
    const QFontMetricsF mHora(p.hora, pintor.device());
    for (const HoraCielo& h : r.horas) {
        if (h.punto.altura < minima) continue;
        const QPointF q = d.Punto(h.punto);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(ColorHora(colorSol));
        pintor.drawEllipse(q, RadioHora * u, RadioHora * u);
        // Across the path (its tangent from the samples either side of the
        // nearest), to the outside of its bend.
        QPointF hacia = q - medio;
        if (std::hypot(hacia.x(), hacia.y()) < 1.0 * u) hacia = q - d.centro;
        const auto cerca =
            std::min_element(puntos.begin(), puntos.end(), [&](const QPointF& a, const QPointF& b) {
                return std::hypot(a.x() - q.x(), a.y() - q.y()) <
                       std::hypot(b.x() - q.x(), b.y() - q.y());
            });
        if (puntos.size() > 2) {
            const std::size_t i = std::size_t(cerca - puntos.begin());
            const QPointF tangente =
                puntos[std::min(i + 1, puntos.size() - 1)] - puntos[i > 0 ? i - 1 : 0];
            QPointF normal(-tangente.y(), tangente.x());
            if (normal.x() * hacia.x() + normal.y() * hacia.y() < 0) normal = -normal;
            if (std::hypot(normal.x(), normal.y()) > 0) hacia = normal;
        }
        const QString t = QString::number(h.hora);
        pintor.setPen(texto);
        pintor.setBrush(Qt::NoBrush);
        pintor.drawText(CajaJunto(mHora, t, q, hacia, RadioHora * u + 1.0 * u), Qt::AlignCenter, t);
    }

    // Title.
    pintor.setPen(texto);
    if (!p.linea1.isEmpty()) {
        pintor.setFont(p.titulo);
        pintor.drawText(p.cajaLinea1, Qt::AlignLeft | Qt::AlignVCenter, p.linea1);
    }
    if (!p.linea2.isEmpty()) {
        pintor.setFont(p.subtitulo);
        pintor.drawText(p.cajaLinea2, Qt::AlignLeft | Qt::AlignVCenter, p.linea2);
    }

    // Legend.
    pintor.setFont(p.leyenda);
    for (const Entrada& e : p.entradas) {
        const double y = e.caja.center().y();
        const QLineF linea(e.caja.left(), y, e.caja.left() + Muestra * u, y);
        switch (e.tipo) {
            case TipoMuestra::Sol:
                pintor.setPen(
                    QPen(ColorSolRecorrido(), GruesoSol * u, Qt::SolidLine, Qt::RoundCap));
                pintor.drawLine(linea);
                break;
            case TipoMuestra::BajoHorizonte:
                pintor.setPen(
                    QPen(ColorBajoHorizonte(), GruesoSol * u, Qt::SolidLine, Qt::RoundCap));
                pintor.drawLine(linea);
                break;
            case TipoMuestra::Hora:
                // A dot on a piece of the path, as on the diagram.
                pintor.setPen(QPen(noche ? ColorBajoHorizonte() : ColorSolRecorrido(),
                                   GruesoSol * u, Qt::SolidLine, Qt::RoundCap));
                pintor.drawLine(linea);
                pintor.setPen(Qt::NoPen);
                pintor.setBrush(ColorHora(noche ? ColorBajoHorizonte() : ColorSolRecorrido()));
                pintor.drawEllipse(linea.center(), RadioHora * u, RadioHora * u);
                pintor.setBrush(Qt::NoBrush);
                break;
            case TipoMuestra::Luna:
                pintor.setPen(luna);
                pintor.drawLine(linea);
                break;
            case TipoMuestra::Referencia:
                pintor.setPen(QPen(ColorReferenciaRecorrido(), GruesoReferencia * u));
                pintor.drawLine(linea);
                break;
        }
        pintor.setPen(texto);
        pintor.drawText(e.caja.adjusted((Muestra + 3.0) * u, 0, 0, 0),
                        Qt::AlignLeft | Qt::AlignVCenter, e.texto);
    }
    pintor.restore();
}

QImage RecorridoImagen(const Recorrido& recorrido, const QSize& tamano,
                       const OpcionesRecorrido& opciones, double escala) {
    QImage imagen(tamano * escala, QImage::Format_RGB32);
    imagen.setDevicePixelRatio(escala);
    imagen.fill(opciones.colores.fondo);
    QPainter pintor(&imagen);
    DibujaRecorrido(pintor, QRectF(QPointF(0, 0), QSizeF(tamano)), recorrido, opciones);
    return imagen;
}

bool EscribeRecorridoPng(QIODevice& salida, const Recorrido& recorrido, const QSize& tamano) {
    QImageWriter escritor(&salida, "png");
    return escritor.write(RecorridoImagen(recorrido, tamano));
}

bool EscribeRecorridoSvg(QIODevice& salida, const Recorrido& recorrido, const QSize& tamano) {
    QSvgGenerator svg;
    svg.setOutputDevice(&salida);
    svg.setSize(tamano);
    svg.setViewBox(QRect(QPoint(0, 0), tamano));
    // The size written in millimetres: a browser's CSS pixel is 1/96 inch.
    svg.setResolution(96);
    svg.setTitle(recorrido.titulo);
    svg.setDescription(recorrido.subtitulo);
    QPainter pintor;
    if (!pintor.begin(&svg)) return false;
    pintor.fillRect(QRectF(QPointF(0, 0), QSizeF(tamano)), Qt::white);
    DibujaRecorrido(pintor, QRectF(QPointF(0, 0), QSizeF(tamano)), recorrido, {});
    return pintor.end();
}

}  // namespace Vespalba::Dibujo
