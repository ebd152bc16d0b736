// SPDX-License-Identifier: GPL-3.0-or-later
// The sun-path diagram read back by its pixels at scales 1 and 2, against
// positions of the Sun computed here at chosen instants (not taken from the
// diagram's data): the noon point on the north-south line at the radius of
// the noon altitude, the sunrise on the rim at the azimuth where the Sun's
// centre crosses the horizon, the midnight Sun of a polar day inside the
// rim, a polar night's path grey outside it, the clock's hours on a day of
// 25 hours; and the almanac window's diagram, its name and description for
// a screen reader, in the light and a dark palette.
#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPalette>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimeZone>

#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

#include "almanaque/recorrido.h"
#include "almanaque_comun.h"
#include "dias/cielo.h"
#include "dias/dias.h"
#include "dibujo/recorrido.h"
#include "salidas/recorrido.h"

using namespace std::chrono;
using Vespalba::Dias::Consulta;
using Vespalba::Dias::DiaCalculado;
namespace Dibujo = Vespalba::Dibujo;

namespace {

constexpr double Grados = std::numbers::pi / 180.0;

Consulta Valparaiso() {
    Consulta c;
    c.lugar = QStringLiteral("Valparaíso");
    c.latitud = -(33.0 + 16.0 / 60.0);
    c.longitud = 71.0 + 34.0 / 60.0;  // west positive
    c.zonaHoraria = QStringLiteral("America/Santiago");
    return c;
}

Consulta Polar() {
    Consulta c;
    c.latitud = 70.0;
    c.longitud = 0.0;
    c.zona = 0.0;
    return c;
}

DiaCalculado Dia(Consulta c, year_month_day fecha) {
    c.desde = c.hasta = sys_days{fecha};
    return Vespalba::Dias::CalculaDias(c).front();
}

qint64 Segundos(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch();
}

// Whether a colour is near another (each channel within 24: the grid's
// translucent grey is not the polar night's).
bool Parecido(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 &&
           std::abs(a.blue() - b.blue()) <= 24;
}

// A diagram drawn at `escala` device pixels per pixel, with its layout.
struct Lamina {
    QImage imagen;
    Dibujo::DisposicionRecorrido d;
    double escala = 1.0;

    QColor En(QPointF p) const {
        const QPoint q((p * escala).toPoint());
        return imagen.rect().contains(q) ? imagen.pixelColor(q) : QColor();
    }
    // Whether a pixel of colour `c` lies within `radio` pixels of p.
    bool HayCerca(QPointF p, const QColor& c, double radio) const {
        for (double dy = -radio; dy <= radio; dy += 0.5 / escala) {
            for (double dx = -radio; dx <= radio; dx += 0.5 / escala) {
                if (std::hypot(dx, dy) <= radio && Parecido(En(p + QPointF(dx, dy)), c)) {
                    return true;
                }
            }
        }
        return false;
    }
    // Whether the line of colour `c` crosses the ray from the centre at
    // azimuth `azimut` (degrees) at `radio` pixels from the centre, within
    // about 2 pixels: some of it within 1.5 pixels of that point, none 4
    // pixels nearer or farther.
    bool EnRadio(double azimut, double radio, const QColor& c) const {
        const QPointF dir(std::sin(azimut * Grados), -std::cos(azimut * Grados));
        return HayCerca(d.centro + dir * radio, c, 1.5) &&
               !HayCerca(d.centro + dir * (radio - 4.0), c, 1.0) &&
               !HayCerca(d.centro + dir * (radio + 4.0), c, 1.0);
    }
};

Lamina Dibuja(const Dibujo::Recorrido& r, double escala, QSize tamano = {800, 800}) {
    Lamina l;
    l.escala = escala;
    l.imagen = Dibujo::RecorridoImagen(r, tamano, {}, escala);
    l.d = Dibujo::DisponeRecorrido(l.imagen, QRectF(QPointF(0, 0), QSizeF(tamano)), r, {});
    return l;
}

// The instant, seconds since 1970 UT, in [desde, hasta] where the Sun's
// centre crosses the horizon, found by bisection of its altitude.
qint64 CruceDelHorizonte(const Consulta& c, qint64 desde, qint64 hasta) {
    const auto altura = [&](qint64 s) { return Vespalba::Dias::MuestraEn(c, s, 0).sol.altura; };
    const bool subiendo = altura(desde) < 0;
    while (hasta - desde > 1) {
        const qint64 medio = (desde + hasta) / 2;
        ((altura(medio) < 0) == subiendo ? desde : hasta) = medio;
    }
    return desde;
}

class Escalas : public testing::TestWithParam<double> {};

// Valparaíso, 2026-04-04: the Sun at solar noon lies on the north spoke
// (the Sun to the north of the zenith, south of the tropic) at R (90 - h) /
// 90 for the noon altitude h; at sunrise it meets the rim at the azimuth
// where its centre crosses the horizon (under a degree from the tables'
// sunrise azimuth, taken at the upper limb with refraction); nothing of it
// lies outside the rim there.
TEST_P(Escalas, MediodiaYOrtoDondeEstaElSol) {
    const Consulta c = Valparaiso();
    const DiaCalculado dia = Dia(c, 2026y / April / 4);
    const Lamina l = Dibuja(Vespalba::Salidas::RecorridoDe(c, dia), GetParam());
    const QColor sol = Dibujo::ColorSolRecorrido();

    const double h = dia.almanaque.alturaMediodia;
    ASSERT_GT(h, 45.0);
    EXPECT_TRUE(l.EnRadio(0.0, l.d.radio * (90.0 - h) / 90.0, sol));
    EXPECT_FALSE(l.EnRadio(180.0, l.d.radio * (90.0 - h) / 90.0, sol)) << "north is up";

    const qint64 orto = dia.instantes[std::size_t(1)][0].segundos;  // the Sun's rise
    const qint64 cruce = CruceDelHorizonte(c, orto - 1800, orto + 1800);
    const double azimut = Vespalba::Dias::MuestraEn(c, cruce, 0).sol.azimut;
    ASSERT_TRUE(dia.Azimut(Vespalba::Dias::Astro::Sol, true));
    EXPECT_NEAR(azimut, *dia.Azimut(Vespalba::Dias::Astro::Sol, true), 1.0);
    const QPointF dir(std::sin(azimut * Grados), -std::cos(azimut * Grados));
    EXPECT_GT(dir.x(), 0.9) << "east is on the right";
    EXPECT_TRUE(l.HayCerca(l.d.centro + dir * (l.d.radio - 1.5), sol, 1.5));
    EXPECT_FALSE(l.HayCerca(l.d.centro + dir * (l.d.radio + 5.0), sol, 2.0))
        << "below the horizon is not drawn";
}

// 70 N, 2026-06-21: the midnight Sun's lowest point on the north spoke at
// the altitude the Sun has at midnight, inside the rim, nothing of it on
// the rim; 2026-12-21: no sunrise, the path grey outside the rim, after
// noon as far below the horizon as the Sun is then.
TEST_P(Escalas, DiaYNochePolares) {
    const Consulta c = Polar();
    const QColor sol = Dibujo::ColorSolRecorrido();
    const QColor gris = Dibujo::ColorBajoHorizonte();
    {
        const DiaCalculado dia = Dia(c, 2026y / June / 21);
        const Lamina l = Dibuja(Vespalba::Salidas::RecorridoDe(c, dia), GetParam());
        EXPECT_FALSE(l.d.bajoHorizonte);
        double baja = 90.0;  // the Sun's lowest altitude around midnight
        for (qint64 s = Segundos("2026-06-20T23:30:00Z"); s <= Segundos("2026-06-21T00:30:00Z");
             s += 60) {
            baja = std::min(baja, Vespalba::Dias::MuestraEn(c, s, 0).sol.altura);
        }
        ASSERT_GT(baja, 2.0);
        EXPECT_TRUE(l.EnRadio(0.0, l.d.radio * (90.0 - baja) / 90.0, sol));
        for (double a = 0; a < 360; a += 5) {
            const QPointF dir(std::sin(a * Grados), -std::cos(a * Grados));
            EXPECT_FALSE(l.HayCerca(l.d.centro + dir * l.d.radio, sol, 1.0)) << a;
        }
    }
    {
        const DiaCalculado dia = Dia(c, 2026y / December / 21);
        const Lamina l = Dibuja(Vespalba::Salidas::RecorridoDe(c, dia), GetParam());
        EXPECT_TRUE(l.d.bajoHorizonte);
        // Half an hour after noon, between two hours' dots and labels.
        const auto s = Vespalba::Dias::MuestraEn(c, Segundos("2026-12-21T12:30:00Z"), 0).sol;
        ASSERT_LT(s.altura, 0.0);
        ASSERT_GT(s.altura, Dibujo::AlturaMinimaRecorrido);
        EXPECT_TRUE(l.EnRadio(s.azimut, l.d.radio * (90.0 - s.altura) / 90.0, gris));
        // Nowhere the day's orange: only the grey path.
        int naranjas = 0;
        for (int y = 0; y < l.imagen.height(); y += 2) {
            for (int x = 0; x < l.imagen.width(); x += 2) {
                naranjas += Parecido(l.imagen.pixelColor(x, y), sol) ? 1 : 0;
            }
        }
        EXPECT_EQ(naranjas, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Recorrido, Escalas, testing::Values(1.0, 2.0));

// America/Santiago, 2026-04-04 (24:00 back to 23:00, 25 hours) and the next
// day: every whole hour of the clock, 23 twice on the long day; each hour's
// dot where the Sun is at that hour of the clock in force (13:00 is 16:00
// UT on the 4th, at -03, and 17:00 UT on the 5th, at -04).
TEST(Recorrido, HorasDelRelojUnDiaDe25Horas) {
    const Consulta c = Valparaiso();
    const QColor sol = Dibujo::ColorSolRecorrido();
    const struct {
        year_month_day fecha;
        std::size_t horas;
        const char* trece;  // 13:00 on the clock, in UT
    } casos[] = {
        {2026y / April / 4, 25, "2026-04-04T16:00:00Z"},
        {2026y / April / 5, 24, "2026-04-05T17:00:00Z"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(int(unsigned(caso.fecha.day())));
        const Dibujo::Recorrido r = Vespalba::Salidas::RecorridoDe(c, Dia(c, caso.fecha));
        ASSERT_EQ(r.horas.size(), caso.horas);
        for (std::size_t i = 0; i < r.horas.size(); ++i) {
            EXPECT_EQ(r.horas[i].hora, int(i < 24 ? i : 23));
        }
        const Lamina l = Dibuja(r, 1.0);
        const auto s = Vespalba::Dias::MuestraEn(c, Segundos(caso.trece), 0).sol;
        EXPECT_NEAR(r.horas[13].punto.azimut, s.azimut, 1e-9);
        EXPECT_TRUE(l.HayCerca(l.d.Punto({s.altura, s.azimut}), Dibujo::ColorHora(sol), 1.0));
    }
}

// The diagram in words for a screen reader, from the day's own sunrise and
// sunset azimuths (the tables') and noon altitude: an ordinary day, a polar
// day and a polar night (the Sun's noon altitude below the horizon said so),
// a date the zone skips (nothing).
TEST(Recorrido, DescripcionParaUnLector) {
    Consulta apia;
    apia.latitud = -13.83;
    apia.longitud = 171.76;
    apia.zonaHoraria = QStringLiteral("Pacific/Apia");
    const struct {
        Consulta consulta;
        year_month_day fecha;
        const char* texto;
    } casos[] = {
        {Valparaiso(), 2026y / April / 4,
         "Sale por el 84° E, se pone por el 277° W; a mediodía, "
         "a 51° de altura"},
        {Polar(), 2026y / June / 21, "El Sol no se pone; a mediodía, a 43° de altura"},
        {Polar(), 2026y / December / 21, "El Sol no sale; a mediodía, a 3° bajo el horizonte"},
        {apia, 2011y / December / 30, ""},
    };
    for (const auto& c : casos) {
        const QString texto = Vespalba::Almanaque::DescripcionRecorrido(Dia(c.consulta, c.fecha));
        EXPECT_EQ(texto.toStdString(), c.texto);
    }
}

// The almanac window's diagram of the shown day: named and described for a
// screen reader, drawn in the light palette and in a dark one (the Sun's
// orange on both, the text colour of each); pictures in
// $VESPALBA_CAPTURAS when set.
TEST(Recorrido, EnLaVentanaDelAlmanaque) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PruebasAlmanaque::GuardaValparaiso(dir.filePath("a.conf"), dir.filePath("c.conf"));
    // 2026-06-21 16:00 UT, noon at Valparaíso.
    const auto ventana = PruebasAlmanaque::AbreAlmanaque(
        dir.filePath("a.conf"), dir.filePath("c.conf"), [] { return qint64(1782057600); });
    ASSERT_NE(ventana, nullptr);
    ventana->resize(1100, 800);
    auto* dibujo =
        ventana->findChild<Vespalba::Almanaque::DibujoRecorrido*>(QStringLiteral("recorridoSol"));
    ASSERT_NE(dibujo, nullptr);
    EXPECT_EQ(dibujo->accessibleName(), QStringLiteral("Recorrido del Sol en el cielo"));
    // Winter at 33 S: the Sun rises in the north-east and is low at noon.
    const QString descripcion = dibujo->accessibleDescription();
    EXPECT_TRUE(descripcion.startsWith(QStringLiteral("Sale por el 6")))
        << descripcion.toStdString();
    EXPECT_TRUE(descripcion.contains(QStringLiteral("° ENE, se pone por el 29")))
        << descripcion.toStdString();
    EXPECT_TRUE(descripcion.endsWith(QStringLiteral("; a mediodía, a 33° de altura")))
        << descripcion.toStdString();

    const char* capturas = std::getenv("VESPALBA_CAPTURAS");
    const struct {
        const char* nombre;
        QColor fondo, texto;
    } paletas[] = {
        {"claro", QColor(0xef, 0xef, 0xef), QColor(0x10, 0x10, 0x10)},
        {"oscuro", QColor(0x2a, 0x2e, 0x32), QColor(0xee, 0xee, 0xee)},
    };
    for (const auto& p : paletas) {
        SCOPED_TRACE(p.nombre);
        QPalette paleta = ventana->palette();
        paleta.setColor(QPalette::Window, p.fondo);
        paleta.setColor(QPalette::WindowText, p.texto);
        ventana->setPalette(paleta);
        QTest::qWait(20);
        const QImage imagen = dibujo->grab().toImage();
        int naranjas = 0, fondos = 0, textos = 0;
        for (int y = 0; y < imagen.height(); ++y) {
            for (int x = 0; x < imagen.width(); ++x) {
                const QColor c = imagen.pixelColor(x, y);
                naranjas += Parecido(c, Dibujo::ColorSolRecorrido()) ? 1 : 0;
                fondos += c == p.fondo ? 1 : 0;
                textos += Parecido(c, p.texto) ? 1 : 0;
            }
        }
        EXPECT_GT(naranjas, 100);
        EXPECT_GT(fondos, imagen.width() * imagen.height() / 3);
        EXPECT_GT(textos, 10);
        if (capturas != nullptr) {
            imagen.save(QStringLiteral("%1/recorrido-widget-%2.png")
                            .arg(QString::fromLocal8Bit(capturas), QLatin1String(p.nombre)));
            // The window scrolled to the diagram.
            for (QWidget* w = dibujo->parentWidget(); w != nullptr; w = w->parentWidget()) {
                if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(dibujo);
            }
            ventana->grab().save(
                QStringLiteral("%1/recorrido-ventana-%2.png")
                    .arg(QString::fromLocal8Bit(capturas), QLatin1String(p.nombre)));
        }
    }
}

}  // namespace
