// SPDX-License-Identifier: GPL-3.0-or-later
#include "dibujo/curva.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "dibujo/grafico.h"

namespace Vespalba::Dibujo {

namespace {

constexpr double AltoMuesca = 3.0;          // an hour's tick below the plot, logical pixels
constexpr double AltoMuescaRotulada = 5.0;  // a tick with its number
constexpr double HuecoTextos = 6.0;         // least room between two texts
constexpr double AlturaHorizonte = 0.0;
// The twilights' thresholds, degrees: civil, nautical, astronomical.
constexpr std::array<double, 3> Umbrales = {-6.0, -12.0, -18.0};
constexpr double LimiteAzulDorada = -4.0;  // the blue hour below, the golden above
constexpr double DoradaHasta = 6.0;
constexpr double AzulDesde = -6.0;

// "−18°": the typographic minus sign, whole degrees.
QString TextoGrados(double grados) {
    const int g = int(std::lround(grados));
    return (g < 0 ? QStringLiteral("−") : QString()) + QString::number(std::abs(g)) +
           QStringLiteral("°");
}

bool Finito(double x) { return std::isfinite(x); }

double MaximoDe(const std::vector<PuntoAltura>& puntos, double inicial) {
    double m = inicial;
    for (const PuntoAltura& p : puntos) {
        if (Finito(p.altura)) m = std::max(m, p.altura);
    }
    return m;
}

// The altitude of a curve at t, linear between its points; none outside them.
std::optional<double> AlturaEn(const std::vector<PuntoAltura>& puntos, double t) {
    if (puntos.empty() || t < puntos.front().t || t > puntos.back().t) return std::nullopt;
    const auto despues =
        std::lower_bound(puntos.begin(), puntos.end(), t,
                         [](const PuntoAltura& p, double valor) { return p.t < valor; });
    if (despues == puntos.begin()) return despues->altura;
    const auto antes = despues - 1;
    if (despues == puntos.end()) return antes->altura;
    const double largo = despues->t - antes->t;
    const double f = largo > 0 ? (t - antes->t) / largo : 0.0;
    return antes->altura + f * (despues->altura - antes->altura);
}

}  // namespace

QColor ColorCurvaSol() { return QColor(0xe0, 0x5a, 0x00); }
QColor ColorCurvaLuna() { return QColor(0x70, 0x8c, 0xc0); }

double DisposicionCurva::T(double x) const {
    if (!(area.width() > 0)) return 0.0;
    return std::clamp((x - area.left()) / area.width() * duracion, 0.0, duracion);
}

QFont LetraMenor(const QFont& letra) {
    QFont menor = letra;
    if (letra.pointSizeF() > 0) {
        menor.setPointSizeF(letra.pointSizeF() * 0.85);
    } else {
        menor.setPixelSize(std::max(1, int(std::lround(letra.pixelSize() * 0.85))));
    }
    return menor;
}

DisposicionCurva DisponeCurva(const QFont& letra, const QPaintDevice* dispositivo,
                              const QRectF& marco, const DatosCurva& datos) {
    DisposicionCurva d;
    d.duracion = Finito(datos.duracion) && datos.duracion > 0 ? datos.duracion : 24.0;
    const double maximo = MaximoDe(datos.luna, MaximoDe(datos.sol, -90.0));
    d.alturaMax = std::clamp(std::ceil((maximo + 5.0) / 10.0) * 10.0, 10.0, 90.0);
    const double maximoSol = MaximoDe(datos.sol, -90.0);
    d.alturaMin =
        maximoSol < -14.0 ? std::max(-90.0, std::floor((maximoSol - 10.0) / 10.0) * 10.0) : -24.0;
    const QFontMetricsF letras =
        dispositivo ? QFontMetricsF(letra, dispositivo) : QFontMetricsF(letra);
    const QFont menor = LetraMenor(letra);
    const QFontMetricsF menores =
        dispositivo ? QFontMetricsF(menor, dispositivo) : QFontMetricsF(menor);
    // Room for the altitudes' labels on the left, half an hour's number on
    // the right, the legend and half a label above, the ticks and numbers
    // below.
    const double izquierda = std::ceil(menores.horizontalAdvance(QStringLiteral("−18°")) + 6.0);
    const double derecha = std::ceil(letras.horizontalAdvance(QStringLiteral("00")) / 2.0 + 2.0);
    const double arriba = std::ceil(menores.height() * 1.5 + 3.0);
    const double abajo = std::ceil(AltoMuescaRotulada + letras.height() + 1.0);
    d.area = QRectF(marco.left() + izquierda, marco.top() + arriba,
                    std::max(1.0, marco.width() - izquierda - derecha),
                    std::max(1.0, marco.height() - arriba - abajo));
    return d;
}

void DibujaCurva(QPainter& p, const QRectF& marco, const DatosCurva& datos,
                 const ColoresCurva& colores) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF fm(p.font(), p.device());
    const QFont letra = p.font();
    const QFont menor = LetraMenor(letra);
    const QFontMetricsF fmMenor(menor, p.device());
    const DisposicionCurva d = DisponeCurva(letra, p.device(), marco, datos);
    // Device pixels per logical one, so that straight edges fall on whole
    // device pixels at any scale.
    const double escala = std::max(1.0, p.device() ? p.device()->devicePixelRatioF() : 1.0);
    auto ajusta = [escala](double v) { return std::round(v * escala) / escala; };
    const double grosor = std::max(1.0, std::round(escala)) / escala;
    // A horizontal or vertical line one device-pixel-whole wide, centred
    // on its pixel row or column.
    auto centro = [&](double v) { return ajusta(v) + grosor / 2; };

    const QRectF area(QPointF(ajusta(d.area.left()), ajusta(d.area.top())),
                      QPointF(ajusta(d.area.right()), ajusta(d.area.bottom())));
    const double izquierda = area.left(), derecha = area.right();
    auto x = [&](double t) { return area.left() + area.width() * t / d.duracion; };
    auto y = [&](double a) {
        return area.top() + area.height() * (d.alturaMax - a) / (d.alturaMax - d.alturaMin);
    };
    QColor tenue = colores.texto;
    tenue.setAlphaF(0.18);
    QColor medio = colores.texto;
    medio.setAlphaF(0.55);

    // The ground; below the horizon the twilights' and the night's
    // altitudes in the year chart's colours; over them the golden and blue
    // hours' altitudes, the golden one a little translucent so that the
    // ground shows through above the horizon.
    p.setPen(Qt::NoPen);
    p.setBrush(colores.fondo);
    p.drawRect(area);
    auto banda = [&](double desde, double hasta, QColor color) {
        const double y0 = ajusta(std::clamp(y(hasta), area.top(), area.bottom()));
        const double y1 = ajusta(std::clamp(y(desde), area.top(), area.bottom()));
        if (y1 <= y0) return;
        p.setBrush(color);
        p.drawRect(QRectF(izquierda, y0, area.width(), y1 - y0));
    };
    banda(-90.0, Umbrales[2], ColorBanda(Banda::Noche));
    banda(Umbrales[2], Umbrales[1], ColorBanda(Banda::Astronomico));
    banda(Umbrales[1], Umbrales[0], ColorBanda(Banda::Nautico));
    banda(Umbrales[0], AlturaHorizonte, ColorBanda(Banda::Civil));
    QColor dorada = ColorDorada();
    dorada.setAlphaF(0.75);
    banda(LimiteAzulDorada, DoradaHasta, dorada);
    banda(AzulDesde, LimiteAzulDorada, ColorAzul());

    // The hours: a faint line up the plot and a tick at each labelled one,
    // a short tick at the others; numbers every 1, 2, 3 or 6 hours, the
    // smallest step at which they do not crowd, and none over another.
    const double anchoNumero = fm.horizontalAdvance(QStringLiteral("00")) + HuecoTextos;
    int paso = 6;
    for (const int candidato : {1, 2, 3, 6}) {
        if (area.width() / d.duracion * candidato >= anchoNumero) {
            paso = candidato;
            break;
        }
    }
    double finUltimoNumero = -1e9;
    for (const HoraCurva& h : datos.horas) {
        if (!Finito(h.t) || h.t < 0 || h.t > d.duracion) continue;
        const double xh = ajusta(x(h.t));
        const QString numero = QString::number(h.hora);
        const double w = fm.horizontalAdvance(numero);
        const bool rotulada = h.hora % paso == 0 && xh - w / 2 >= finUltimoNumero + HuecoTextos / 2;
        p.setPen(Qt::NoPen);
        if (rotulada) {
            p.setBrush(tenue);
            p.drawRect(QRectF(xh, area.top(), grosor, area.height()));
        }
        p.setBrush(colores.texto);
        p.drawRect(QRectF(xh, area.bottom(), grosor, rotulada ? AltoMuescaRotulada : AltoMuesca));
        if (rotulada) {
            p.setPen(colores.texto);
            p.drawText(QRectF(xh - w / 2, area.bottom() + AltoMuescaRotulada, w, fm.height()),
                       Qt::AlignCenter, numero);
            finUltimoNumero = xh + w / 2;
        }
    }

    // The altitudes' lines: every 30 degrees faint, the twilights' dashed,
    // the horizon solid; labelled on the left, the horizon and the
    // astronomical twilight's first, others where they do not crowd.
    struct Linea {
        double altura;
        int clase;  // 0 horizon, 1 threshold, 2 grid
    };
    std::vector<Linea> lineas = {
        {AlturaHorizonte, 0}, {Umbrales[2], 1}, {Umbrales[0], 1}, {Umbrales[1], 1}};
    for (double a = 30.0; a <= 90.0; a += 30.0) lineas.push_back({a, 2});
    for (double a = -30.0; a >= -90.0; a -= 30.0) lineas.push_back({a, 2});
    std::vector<std::pair<double, double>> ocupados;  // labels' vertical extents
    for (const Linea& l : lineas) {
        if (l.altura > d.alturaMax + 1e-9 || l.altura < d.alturaMin - 1e-9) continue;
        const double yl = centro(y(l.altura));
        // The thresholds are the bands' edges; a short tick at the left.
        QPen pluma(l.clase == 2 ? tenue : colores.texto, grosor);
        pluma.setCapStyle(Qt::FlatCap);
        p.setPen(pluma);
        p.drawLine(QPointF(l.clase == 1 ? izquierda - 3.0 : izquierda, yl),
                   QPointF(l.clase == 1 ? izquierda : derecha, yl));
        const QString texto = TextoGrados(l.altura);
        const double alto = fmMenor.height();
        // The digits' own height decides whether two labels crowd.
        const double tinta = fmMenor.capHeight() + 2.0;
        const bool libre = std::none_of(ocupados.begin(), ocupados.end(), [&](const auto& o) {
            return yl - tinta / 2 < o.second && yl + tinta / 2 > o.first;
        });
        if (!libre) continue;
        ocupados.push_back({yl - tinta / 2, yl + tinta / 2});
        const double arriba = yl - alto / 2;
        p.setPen(colores.texto);
        p.setFont(menor);
        p.drawText(QRectF(marco.left(), arriba, izquierda - marco.left() - 4.0, alto),
                   Qt::AlignRight | Qt::AlignVCenter, texto);
        p.setFont(letra);
    }

    // The curves, cut off at the plot's edges: the Moon's behind the Sun's.
    p.save();
    p.setClipRect(area);
    // Each curve over a halo of the ground's colour, which keeps it apart
    // from the bands it crosses.
    // The stretches of a curve between two altitudes, each with the point
    // on either side so that it runs off their edge.
    auto tramosEntre = [&](const std::vector<PuntoAltura>& puntos, double desde, double hasta) {
        std::vector<QPolygonF> tramos(1);
        const auto dentro = [&](std::size_t i) {
            return Finito(puntos[i].t) && Finito(puntos[i].altura) && puntos[i].altura >= desde &&
                   puntos[i].altura <= hasta;
        };
        for (std::size_t i = 0; i < puntos.size(); ++i) {
            const bool cerca =
                dentro(i) || (i > 0 && dentro(i - 1)) || (i + 1 < puntos.size() && dentro(i + 1));
            if (cerca && Finito(puntos[i].t) && Finito(puntos[i].altura)) {
                tramos.back() << QPointF(x(puntos[i].t), y(puntos[i].altura));
            } else if (!tramos.back().isEmpty()) {
                tramos.emplace_back();
            }
        }
        return tramos;
    };
    // Only the stretches within the plot are stroked (a dashed stroke
    // costs by its whole length, and the Moon spends half the day far
    // below), over a halo of the ground's colour where the bands lie, which
    // keeps each curve apart from them (above the bands the halo would not
    // show: it is left out, as it costs as much as the curve).
    auto curva = [&](const std::vector<PuntoAltura>& puntos, const QPen& pluma) {
        QColor halo = colores.fondo;
        halo.setAlphaF(0.7);
        QPen plumaHalo(halo, pluma.widthF() + 2.0);
        plumaHalo.setJoinStyle(Qt::BevelJoin);
        p.setBrush(Qt::NoBrush);
        p.setPen(plumaHalo);
        for (const QPolygonF& tramo : tramosEntre(puntos, d.alturaMin, DoradaHasta + 1.0)) {
            p.drawPolyline(tramo);
        }
        p.setPen(pluma);
        for (const QPolygonF& tramo : tramosEntre(puntos, d.alturaMin, d.alturaMax)) {
            p.drawPolyline(tramo);
        }
    };
    QPen plumaLuna(ColorCurvaLuna(), 1.6);
    plumaLuna.setDashPattern({4.0, 2.5});
    plumaLuna.setCapStyle(Qt::FlatCap);
    curva(datos.luna, plumaLuna);
    QPen plumaSol(ColorCurvaSol(), 2.2);
    plumaSol.setJoinStyle(Qt::BevelJoin);
    plumaSol.setCapStyle(Qt::RoundCap);
    curva(datos.sol, plumaSol);

    // The events: a small figure on the curve, ringed in the ground's colour.
    for (const MarcaCurva& m : datos.marcas) {
        if (!Finito(m.t)) continue;
        const std::optional<double> a = AlturaEn(m.luna ? datos.luna : datos.sol, m.t);
        if (!a) continue;
        const QPointF c(x(m.t), y(*a));
        constexpr double r = 4.5;
        QPolygonF figura;
        switch (m.suceso) {
            case SucesoCurva::Orto:
                figura << c + QPointF(0, -r) << c + QPointF(r, r * 0.7) << c + QPointF(-r, r * 0.7);
                break;
            case SucesoCurva::Ocaso:
                figura << c + QPointF(0, r) << c + QPointF(r, -r * 0.7)
                       << c + QPointF(-r, -r * 0.7);
                break;
            case SucesoCurva::Culminacion:
                figura << c + QPointF(0, -r) << c + QPointF(r, 0) << c + QPointF(0, r)
                       << c + QPointF(-r, 0);
                break;
        }
        p.setPen(QPen(colores.fondo, 1.2));
        p.setBrush(m.luna ? ColorCurvaLuna() : ColorCurvaSol());
        p.drawPolygon(figura);
    }

    // The moment pointed at, and the present.
    if (datos.senalado && Finito(*datos.senalado)) {
        p.setPen(Qt::NoPen);
        p.setBrush(medio);
        p.drawRect(QRectF(ajusta(x(*datos.senalado)), area.top(), grosor, area.height()));
    }
    if (datos.ahora && Finito(*datos.ahora) && *datos.ahora >= 0 && *datos.ahora <= d.duracion) {
        p.setPen(Qt::NoPen);
        p.setBrush(colores.ahora);
        p.drawRect(QRectF(ajusta(x(*datos.ahora)) - grosor, area.top(), 2 * grosor, area.height()));
    }
    p.restore();

    // The legend above the plot, left to right while it fits.
    {
        p.setFont(menor);
        const double alto = fmMenor.height();
        const double fila = marco.top() + 1.0 + alto / 2;
        double izq = area.left();
        constexpr double Muestra = 18.0;
        auto entrada = [&](const QString& texto, const auto& dibuja) {
            const double ancho = Muestra + 4.0 + fmMenor.horizontalAdvance(texto);
            if (izq + ancho > marco.right()) return;
            dibuja(QRectF(izq, fila - alto / 2, Muestra, alto));
            p.setPen(colores.texto);
            p.drawText(QRectF(izq + Muestra + 4.0, fila - alto / 2, ancho - Muestra - 4.0, alto),
                       Qt::AlignLeft | Qt::AlignVCenter, texto);
            izq += ancho + 12.0;
        };
        auto raya = [&p](const QPen& pluma) {
            return [&p, pluma](const QRectF& r) {
                p.setPen(pluma);
                p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
            };
        };
        auto caja = [&p](QColor color) {
            return [&p, color](const QRectF& r) {
                p.setPen(Qt::NoPen);
                p.setBrush(color);
                p.drawRect(r.adjusted(0, 2, 0, -2));
                p.setBrush(Qt::NoBrush);
            };
        };
        entrada(QStringLiteral("Sol"), raya(plumaSol));
        entrada(QStringLiteral("Luna"), raya(plumaLuna));
        entrada(QStringLiteral("hora dorada"), caja(dorada));
        entrada(QStringLiteral("hora azul"), caja(ColorAzul()));
        if (datos.ahora && Finito(*datos.ahora) && *datos.ahora >= 0 &&
            *datos.ahora <= d.duracion) {
            entrada(QStringLiteral("ahora"), raya(QPen(colores.ahora, 2.0)));
        }
        p.setFont(letra);
    }

    // The plot's frame, inside its edges.
    p.setBrush(Qt::NoBrush);
    QPen borde(medio, grosor);
    borde.setJoinStyle(Qt::MiterJoin);
    p.setPen(borde);
    p.drawRect(area.adjusted(grosor / 2, grosor / 2, -grosor / 2, -grosor / 2));
    p.restore();
}

}  // namespace Vespalba::Dibujo
