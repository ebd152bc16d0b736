// SPDX-License-Identifier: GPL-3.0-or-later
// The day's altitude curve: the drawing read back by pixels at scales 1
// and 2 (the Sun's highest point at solar noon's time and altitude as the
// day model gives them, the clock's hours on a 25-hour day where the zone's
// clock puts them, a polar day's Sun never under the horizon), and the
// widget pointed at with real mouse events (the clock time and the
// positions it tells against the day model's at that instant).
#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

#include <chrono>
#include <cmath>
#include <vector>

#include "almanaque/curva.h"
#include "dias/cielo.h"
#include "dias/dias.h"
#include "dibujo/curva.h"

using namespace std::chrono;
using namespace Vespalba;
using Almanaque::CurvaDelDia;
using Almanaque::DatosCurvaDia;

namespace {

Dias::Consulta ConsultaDe(double lat, double lon, const char* zona, year_month_day f) {
    Dias::Consulta c;
    c.latitud = lat;
    c.longitud = lon;
    c.zonaHoraria = QString::fromLatin1(zona);
    c.desde = c.hasta = sys_days{f};
    return c;
}

Dias::DiaCalculado DiaDe(const Dias::Consulta& c) { return Dias::CalculaDias(c).front(); }

constexpr int Ancho = 600, Alto = 200;

// The drawing of `datos` on a white image of Ancho x Alto logical pixels
// at `escala` device pixels each.
QImage Dibuja(const Dibujo::DatosCurva& datos, double escala) {
    QImage im(int(Ancho * escala), int(Alto * escala), QImage::Format_ARGB32_Premultiplied);
    im.setDevicePixelRatio(escala);
    im.fill(Qt::white);
    QPainter p(&im);
    Dibujo::DibujaCurva(p, QRectF(0, 0, Ancho, Alto), datos, Dibujo::ColoresCurva{});
    p.end();
    return im;
}

Dibujo::DisposicionCurva DisposicionDe(const QImage& im, const Dibujo::DatosCurva& datos) {
    QPainter p(const_cast<QImage*>(&im));
    const QFont letra = p.font();
    p.end();
    return Dibujo::DisponeCurva(letra, &im, QRectF(0, 0, Ancho, Alto), datos);
}

// A pixel of the Sun's curve: its colour, or nearly (the stroke's core).
bool EsSol(const QColor& c) {
    const QColor s = Dibujo::ColorCurvaSol();
    return std::abs(c.red() - s.red()) + std::abs(c.green() - s.green()) +
               std::abs(c.blue() - s.blue()) <
           40;
}

}  // namespace

// The Sun's highest pixel lies at solar noon's time and at its altitude
// (DiaCalculado::almanaque), less half the stroke; at scales 1 and 2.
TEST(DibujaCurva, CimaDelSolEnElMediodia) {
    struct Caso {
        const char* nombre;
        Dias::Consulta c;
    };
    const std::vector<Caso> casos = {
        {"Valparaíso en diciembre",
         ConsultaDe(-33.0458, 71.6197, "America/Santiago", 2026y / December / 21)},
        {"Punta Arenas en junio",
         ConsultaDe(-53.1638, 70.9171, "America/Punta_Arenas", 2026y / June / 21)},
        {"70 N en junio", ConsultaDe(69.6492, -18.9553, "Europe/Oslo", 2026y / June / 21)},
    };
    for (const Caso& k : casos) {
        const Dias::DiaCalculado d = DiaDe(k.c);
        DatosCurvaDia datos = CurvaDelDia(k.c, d);
        ASSERT_TRUE(datos.existe);
        datos.dibujo.marcas.clear();  // the noon marker would stand above the curve
        const double tMediodia = double(d.almanaque.mediodia.segundos - datos.inicio) / 3600.0;
        for (const double escala : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(k.nombre) + " a escala " + std::to_string(escala));
            const QImage im = Dibuja(datos.dibujo, escala);
            const Dibujo::DisposicionCurva dis = DisposicionDe(im, datos.dibujo);
            // Within the plot (the legend above it shows the Sun's stroke too).
            int arriba = -1, izquierda = -1, derecha = -1;
            const int x0 = int(std::ceil(dis.area.left() * escala));
            const int x1 = int(dis.area.right() * escala);
            for (int y = int(std::ceil(dis.area.top() * escala)); y < im.height() && arriba < 0;
                 ++y) {
                for (int x = x0; x < x1; ++x) {
                    if (!EsSol(im.pixelColor(x, y))) continue;
                    if (arriba < 0) arriba = y, izquierda = x;
                    derecha = x;
                }
            }
            ASSERT_GE(arriba, 0);
            const double xCima = (izquierda + derecha + 1) / 2.0 / escala;
            const double yCima = arriba / escala;
            EXPECT_NEAR(xCima, dis.X(tMediodia), 2.0);
            // The stroke is 2.2 pixels wide: its top lies 1.1 above the line.
            EXPECT_NEAR(yCima, dis.Y(d.almanaque.alturaMediodia) - 1.1, 1.5);
        }
    }
}

// America/Santiago on 2026-04-04 (25 hours: 0 to 23, then 23 again): the
// plot spans 25 hours and has a tick under it at each whole hour of the
// zone's clock (read with Qt from universal time) and nowhere between.
TEST(DibujaCurva, HorasDelRelojEnElDiaDe25Horas) {
    const Dias::Consulta c = ConsultaDe(-33.0458, 71.6197, "America/Santiago", 2026y / April / 4);
    const DatosCurvaDia datos = CurvaDelDia(c, DiaDe(c));
    ASSERT_TRUE(datos.existe);
    EXPECT_DOUBLE_EQ(datos.dibujo.duracion, 25.0);
    // The whole hours of the clock, independently: every hour of universal
    // time from the day's start (the zone's offsets are whole hours).
    const QTimeZone zona("America/Santiago");
    std::vector<double> horas;
    std::vector<int> lecturas;
    for (int h = 0; h < 25; ++h) {
        const QDateTime reloj =
            QDateTime::fromSecsSinceEpoch(datos.inicio + h * 3600, Qt::UTC).toTimeZone(zona);
        ASSERT_EQ(reloj.time().minute(), 0);
        horas.push_back(h);
        lecturas.push_back(reloj.time().hour());
    }
    EXPECT_EQ(lecturas.back(), 23);
    EXPECT_EQ(lecturas[23], 23);
    ASSERT_EQ(datos.dibujo.horas.size(), 25u);
    for (std::size_t i = 0; i < horas.size(); ++i) {
        EXPECT_DOUBLE_EQ(datos.dibujo.horas[i].t, horas[i]);
        EXPECT_EQ(datos.dibujo.horas[i].hora, lecturas[i]);
    }
    for (const double escala : {1.0, 2.0}) {
        SCOPED_TRACE(escala);
        const QImage im = Dibuja(datos.dibujo, escala);
        const Dibujo::DisposicionCurva dis = DisposicionDe(im, datos.dibujo);
        // The row just under the plot's frame: the ticks, black on white.
        const int fila = int(std::ceil((dis.area.bottom() + 2.0) * escala));
        auto oscuro = [&](double xLogico) {
            const int x0 = int(std::floor(xLogico * escala)) - 1;
            for (int x = x0; x <= x0 + 2 + int(escala); ++x) {
                if (im.pixelColor(x, fila).lightness() < 100) return true;
            }
            return false;
        };
        for (const double h : horas) EXPECT_TRUE(oscuro(dis.X(h))) << h;
        for (const double h : horas) {
            if (h < 24) {
                EXPECT_FALSE(oscuro(dis.X(h + 0.5))) << h + 0.5;
            }
        }
        // The horizon's line, one logical pixel of pure text colour on
        // whole device rows: where no curve crosses it, no row blends it
        // with the bands beside it.
        int negras = 0, columnas = 0;
        const int yHorizonte = int(std::floor(dis.Y(0.0) * escala));
        for (int x = int(std::ceil(dis.area.left() * escala)) + 2;
             x < int(dis.area.right() * escala) - 2; ++x) {
            ++columnas;
            int filas = 0;
            for (int y = yHorizonte - 2; y <= yHorizonte + 2 + int(escala); ++y) {
                filas += im.pixelColor(x, y) == QColor(Qt::black);
            }
            negras += filas == int(escala);
        }
        EXPECT_GT(negras, columnas * 8 / 10);
        // The 25th hour fills the plot's last 25th.
        EXPECT_NEAR(dis.X(24.0), dis.area.left() + dis.area.width() * 24.0 / 25.0, 1e-9);
    }
}

// 70 N on 2026-06-21: the Sun stays up all day, and its curve never
// reaches the horizon's line; no rise or set marked, solar noon marked.
TEST(DibujaCurva, DiaPolarSobreElHorizonte) {
    const Dias::Consulta c = ConsultaDe(69.6492, -18.9553, "Europe/Oslo", 2026y / June / 21);
    const DatosCurvaDia datos = CurvaDelDia(c, DiaDe(c));
    ASSERT_TRUE(datos.existe);
    for (const auto& p : datos.dibujo.sol) EXPECT_GT(p.altura, 2.0);
    ASSERT_EQ(datos.dibujo.marcas.size() -
                  std::size_t(std::count_if(datos.dibujo.marcas.begin(), datos.dibujo.marcas.end(),
                                            [](const auto& m) { return m.luna; })),
              1u);
    for (const double escala : {1.0, 2.0}) {
        SCOPED_TRACE(escala);
        const QImage im = Dibuja(datos.dibujo, escala);
        const Dibujo::DisposicionCurva dis = DisposicionDe(im, datos.dibujo);
        const int horizonte = int(std::floor(dis.Y(0.0) * escala));
        int bajo = 0, sobre = 0;
        for (int y = int(dis.area.top() * escala); y < int(dis.area.bottom() * escala); ++y) {
            for (int x = int(dis.area.left() * escala); x < int(dis.area.right() * escala); ++x) {
                if (!EsSol(im.pixelColor(x, y))) continue;
                (y >= horizonte ? bajo : sobre) += 1;
            }
        }
        EXPECT_GT(sobre, Ancho / 2);
        EXPECT_EQ(bajo, 0);
    }
}

// The present: a vertical line at its time while it falls within the day
// shown, none otherwise; a date the zone skips draws nothing and says so.
TEST(CurvaDia, LineaDelPresente) {
    const Dias::Consulta c =
        ConsultaDe(-33.0458, 71.6197, "America/Santiago", 2026y / December / 21);
    const DatosCurvaDia datos = CurvaDelDia(c, DiaDe(c));
    ASSERT_TRUE(datos.existe);
    const QColor rojo = Dibujo::ColoresCurva{}.ahora;
    for (const double horas : {10.25, 30.0}) {
        SCOPED_TRACE(horas);
        Almanaque::CurvaDia curva([&] { return datos.inicio + qint64(horas * 3600); });
        curva.Muestra(datos);
        curva.resize(Ancho, curva.sizeHint().height());
        const QImage im = curva.grab().toImage();
        const Dibujo::DisposicionCurva dis = curva.Disposicion();
        // Columns holding the present's colour down most of the plot.
        std::vector<int> columnas;
        for (int x = 0; x < im.width(); ++x) {
            int n = 0;
            for (int y = int(dis.area.top()); y < int(dis.area.bottom()); ++y) {
                n += im.pixelColor(x, y) == rojo;
            }
            if (n > dis.area.height() / 2) columnas.push_back(x);
        }
        if (horas < 24) {
            ASSERT_FALSE(columnas.empty());
            EXPECT_NEAR((columnas.front() + columnas.back() + 1) / 2.0, dis.X(horas), 1.5);
        } else {
            EXPECT_TRUE(columnas.empty());
        }
    }
    // Pacific/Apia skipped 2011-12-30.
    const Dias::Consulta apia = ConsultaDe(-13.83, 171.75, "Pacific/Apia", 2011y / December / 30);
    const DatosCurvaDia nada = CurvaDelDia(apia, DiaDe(apia));
    EXPECT_FALSE(nada.existe);
    Almanaque::CurvaDia curva([] { return qint64(0); });
    curva.Muestra(nada);
    EXPECT_EQ(curva.accessibleDescription(), QStringLiteral("Sin datos del día"));
}

// Pointed at with real mouse moves, the widget tells the clock time there
// and the altitudes MuestraEn gives at that instant, to their decimals;
// leaving it, the day's summary.
TEST(CurvaDia, SenalarDiceHoraYAlturas) {
    struct Caso {
        Dias::Consulta c;
        const char* zona;
        bool cambio;  // the offset changes within the day
    };
    const std::vector<Caso> casos = {
        {ConsultaDe(-33.0458, 71.6197, "America/Santiago", 2026y / December / 21),
         "America/Santiago", false},
        // 23 hours: the day starts at 1:00 (the change at its first
        // instant), all of it at -03: no offset needed.
        {ConsultaDe(-33.0458, 71.6197, "America/Santiago", 2026y / September / 6),
         "America/Santiago", false},
        // 25 hours: 23:00 to 24:00 twice, -03 then -04.
        {ConsultaDe(-33.0458, 71.6197, "America/Santiago", 2026y / April / 4), "America/Santiago",
         true},
    };
    for (const Caso& k : casos) {
        const DatosCurvaDia datos = CurvaDelDia(k.c, DiaDe(k.c));
        ASSERT_TRUE(datos.existe);
        Almanaque::CurvaDia curva([] { return qint64(0); });
        EXPECT_EQ(curva.accessibleName(),
                  QStringLiteral("Altura del Sol y de la Luna durante el día"));
        curva.Muestra(datos);
        curva.resize(Ancho, curva.sizeHint().height());
        curva.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&curva));
        EXPECT_TRUE(
            curva.accessibleDescription().startsWith(QStringLiteral("Altura máxima del Sol: ")));
        const QTimeZone zona(k.zona);
        const Dibujo::DisposicionCurva dis = curva.Disposicion();
        for (const double t : {0.5, 7.25, 13.6, 20.1, 22.5, 23.5, 24.5}) {
            if (t > datos.dibujo.duracion) continue;
            SCOPED_TRACE(t);
            const QPoint punto(int(std::lround(dis.X(t))), int(dis.area.center().y()));
            QTest::mouseMove(&curva, punto);
            ASSERT_TRUE(curva.Senalado().has_value());
            const QString texto = curva.accessibleDescription();
            static const QRegularExpression forma(
                QStringLiteral("^(\\d{1,2}):(\\d\\d)(?: \\(([-+]\\d\\d)\\))? · Sol (−?\\d+,\\d)° "
                               "(\\d+)° ([NESW]+) · "
                               "Luna (−?\\d+,\\d)° (\\d+)° ([NESW]+)$"));
            const QRegularExpressionMatch m = forma.match(texto);
            ASSERT_TRUE(m.hasMatch()) << texto.toStdString();
            // The instant pointed at: the whole minute at the pixel's time.
            const qint64 s = datos.inicio + std::llround(dis.T(punto.x()) * 60.0) * 60;
            const QDateTime reloj = QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toTimeZone(zona);
            EXPECT_EQ(m.captured(1).toInt(), reloj.time().hour());
            EXPECT_EQ(m.captured(2).toInt(), reloj.time().minute());
            // The offset, where it changes within the day only.
            const int desfase = reloj.offsetFromUtc() / 3600;
            EXPECT_EQ(m.captured(3), k.cambio ? QStringLiteral("%1%2")
                                                    .arg(QLatin1Char(desfase < 0 ? '-' : '+'))
                                                    .arg(std::abs(desfase), 2, 10, QLatin1Char('0'))
                                              : QString());
            const Dias::MuestraCielo esperada = Dias::MuestraEn(k.c, s, 0);
            auto numero = [&](int i) {
                QString n = m.captured(i);
                n.replace(QStringLiteral("−"), QStringLiteral("-"));
                n.replace(QLatin1Char(','), QLatin1Char('.'));
                return n.toDouble();
            };
            EXPECT_NEAR(numero(4), esperada.sol.altura, 0.05 + 1e-9);
            EXPECT_NEAR(numero(7), esperada.luna.altura, 0.05 + 1e-9);
            EXPECT_EQ(QStringLiteral("%1° %2").arg(m.captured(5), m.captured(6)),
                      Dias::TextoDireccion(esperada.sol.azimut));
            EXPECT_EQ(QStringLiteral("%1° %2").arg(m.captured(8), m.captured(9)),
                      Dias::TextoDireccion(esperada.luna.azimut));
        }
        // Off the plot (left of it, over the labels): the summary again.
        QTest::mouseMove(&curva, QPoint(2, int(dis.area.center().y())));
        EXPECT_FALSE(curva.Senalado().has_value());
        EXPECT_EQ(curva.accessibleDescription(), datos.resumen);
    }
}
