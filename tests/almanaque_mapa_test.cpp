// SPDX-License-Identifier: GPL-3.0-or-later
// The almanac window's "Mapa" view driven with real events offscreen: the
// wheel and + and − zoom about the right point, a drag and the arrows pan,
// the keyboard's cross and Return choose a place, a click on Concepción
// chooses its coordinates (with their zone) and the day view then holds
// their sunrise, the pointed point's line, the slider's instant and the
// accessible description. The outlines are read only when the view shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <memory>

#include "almanaque/ahora.h"
#include "almanaque/mapa.h"
#include "almanaque/modelo.h"
#include "almanaque/ventana.h"
#include "almanaque_comun.h"
#include "dias/dias.h"
#include "dibujo/mapa.h"

namespace {

using namespace Vespalba::Almanaque;
using Vespalba::Dibujo::DesproyectaMapa;
using Vespalba::Dibujo::ProyectaMapa;
using Vespalba::Dibujo::PuntoTierra;
using Vespalba::Dibujo::VistaMapa;

// 2026-12-11 23:30 UT, 20:30 at Valparaíso (-03).
constexpr qint64 Ahora = 1797031800;
qint64 reloj = Ahora;  // the test's clock
const PuntoTierra Concepcion{-36.827, -73.050};

// Longitude difference brought into [-180, 180).
double DifLon(double a, double b) { return std::remainder(a - b, 360.0); }

class MapaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        reloj = Ahora;
        PruebasAlmanaque::GuardaValparaiso(dir_.filePath("a.conf"), dir_.filePath("c.conf"));
        {
            // Two favourites: Concepción and bare coordinates.
            QSettings a(dir_.filePath("a.conf"), QSettings::IniFormat);
            QSettings c(dir_.filePath("c.conf"), QSettings::IniFormat);
            Preferencias p = LeePreferencias(a, c);
            Sitio concepcion;
            concepcion.nombre = QStringLiteral("Concepción");
            concepcion.latitud = Concepcion.latitud;
            concepcion.longitud = Concepcion.longitud;
            concepcion.zona = QStringLiteral("America/Santiago");
            Sitio mar;
            mar.latitud = -27.0;
            mar.longitud = -100.0;
            p.favoritos = {concepcion, mar};
            GuardaPreferencias(p, a, c);
        }
        ventana_ = PruebasAlmanaque::AbreAlmanaque(dir_.filePath("a.conf"), dir_.filePath("c.conf"),
                                                   [] { return reloj; });
        ASSERT_NE(ventana_, nullptr);
        ventana_->resize(1200, 800);
        lienzo_ = ventana_->findChild<LienzoMapa*>(QStringLiteral("lienzoMapa"));
        ASSERT_NE(lienzo_, nullptr);
        // Not read at the window's start: only when the view shows.
        EXPECT_FALSE(lienzo_->ContornosLeidos());
        QTest::keyClick(ventana_.get(), Qt::Key_4, Qt::ControlModifier);
        ASSERT_TRUE(lienzo_->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([this] { return lienzo_->ContornosLeidos(); }, 5000));
        lienzo_->setFocus();
    }
    // The point under widget position `p`.
    PuntoTierra En(const QPointF& p) const {
        return DesproyectaMapa(p, lienzo_->Marco(), lienzo_->Vista());
    }
    QPoint Pixel(const PuntoTierra& p) const {
        return ProyectaMapa(p, lienzo_->Marco(), lienzo_->Vista()).toPoint();
    }
    template <typename T>
    T* Hijo(const char* nombre) {
        T* w = ventana_->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    QString HoraDe(const QString& suceso) {
        auto* t = Hijo<QTableWidget>("tablaSol");
        for (int i = 0; i < t->rowCount(); ++i) {
            if (t->item(i, 0)->text() == suceso) return t->item(i, 1)->text();
        }
        return {};
    }
    // The day's sunrise computed for the window's place, zone and date.
    QString OrtoCalculado() {
        const Vespalba::Dias::Consulta& c = ventana_->ConsultaActual();
        const ResumenDia r = ResumeDia(c, Vespalba::Dias::CalculaDia(c, c.desde));
        for (const Suceso& s : r.sol) {
            if (s.nombre == QStringLiteral("Orto")) return s.hora;
        }
        return {};
    }
    void Raton(QEvent::Type tipo, const QPointF& p, Qt::MouseButtons botones) {
        QMouseEvent e(tipo, p, lienzo_->mapToGlobal(p), Qt::LeftButton, botones, Qt::NoModifier);
        QApplication::sendEvent(lienzo_, &e);
    }

    QTemporaryDir dir_;
    std::unique_ptr<VentanaAlmanaque> ventana_;
    LienzoMapa* lienzo_ = nullptr;
};

TEST_F(MapaTest, AmpliaYDesplaza) {
    const QRectF marco = lienzo_->Marco();
    ASSERT_NEAR(marco.width(), 2 * marco.height(), 1.0);
    // The wheel: a notch zooms by the square root of 2 about the pointer,
    // whose point stays under it.
    const QPointF p = marco.topLeft() + QPointF(marco.width() * 0.3, marco.height() * 0.6);
    const PuntoTierra antes = En(p);
    QWheelEvent rueda(p, lienzo_->mapToGlobal(p), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(lienzo_, &rueda);
    EXPECT_NEAR(lienzo_->Vista().zoom, std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(En(p).latitud, antes.latitud, 1e-6);
    EXPECT_NEAR(DifLon(En(p).longitud, antes.longitud), 0.0, 1e-6);

    // + doubles, − halves, about the frame's centre.
    const PuntoTierra centro = lienzo_->Vista().centro;
    QTest::keyClick(lienzo_, Qt::Key_Plus);
    EXPECT_NEAR(lienzo_->Vista().zoom, 2 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(lienzo_->Vista().centro.latitud, centro.latitud, 1e-6);
    QTest::keyClick(lienzo_, Qt::Key_Minus);
    EXPECT_NEAR(lienzo_->Vista().zoom, std::sqrt(2.0), 1e-9);

    // A drag carries the point under the press to the release.
    const QPointF desde = marco.center(), hasta = marco.center() + QPointF(-120, 40);
    const PuntoTierra agarrado = En(desde);
    Raton(QEvent::MouseButtonPress, desde, Qt::LeftButton);
    Raton(QEvent::MouseMove, desde + QPointF(-60, 20), Qt::LeftButton);
    Raton(QEvent::MouseMove, hasta, Qt::LeftButton);
    Raton(QEvent::MouseButtonRelease, hasta, Qt::NoButton);
    EXPECT_NEAR(En(hasta).latitud, agarrado.latitud, 1e-6);
    EXPECT_NEAR(DifLon(En(hasta).longitud, agarrado.longitud), 0.0, 1e-6);
    // ... and chooses nothing.
    EXPECT_EQ(ventana_->SitioActual(), Valparaiso());

    // Right shows what lies east: an eighth of the frame's degrees; Up north.
    const VistaMapa v = lienzo_->Vista();
    QTest::keyClick(lienzo_, Qt::Key_Right);
    EXPECT_NEAR(DifLon(lienzo_->Vista().centro.longitud, v.centro.longitud), 45.0 / v.zoom, 1e-6);
    QTest::keyClick(lienzo_, Qt::Key_Up);
    EXPECT_NEAR(lienzo_->Vista().centro.latitud - v.centro.latitud, 22.5 / v.zoom, 1e-6);
    // Inicio: the whole world.
    QTest::keyClick(lienzo_, Qt::Key_Home);
    EXPECT_EQ(lienzo_->Vista().zoom, 1.0);
    EXPECT_EQ(lienzo_->Vista().centro.latitud, 0.0);
}

// The fraction of the frame's pixels of `a` within `tolerancia` (each
// channel) of `b`'s, leaving out the columns from `desde` on.
double Iguales(const QImage& a, const QImage& b, const QRect& marco, int tolerancia,
               int desde = 1 << 30) {
    int iguales = 0, total = 0;
    for (int y = marco.top(); y <= marco.bottom(); y += 2) {
        for (int x = marco.left(); x <= std::min(marco.right(), desde - 1); x += 2) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            ++total;
            iguales += std::abs(p.red() - q.red()) <= tolerancia &&
                       std::abs(p.green() - q.green()) <= tolerancia &&
                       std::abs(p.blue() - q.blue()) <= tolerancia;
        }
    }
    return total ? double(iguales) / total : 0.0;
}

// While the view moves, the last frame is drawn moved and scaled: it must
// match the full drawing of the new view (but for the strip it uncovers,
// the legend and the labels, which stay in place in a full drawing).
TEST_F(MapaTest, ElCuadroMovidoCoincideConElDibujoCompleto) {
    lienzo_->PonVista({{-20.0, -60.0}, 2.0});
    lienzo_->Asienta();
    const QImage antes = lienzo_->grab().toImage();
    const QRect marco = lienzo_->Marco().toRect().adjusted(2, 2, -2, -2);
    // Right: an eighth of the frame uncovered on the right.
    QTest::keyClick(lienzo_, Qt::Key_Right);
    const QImage movido = lienzo_->grab().toImage();
    lienzo_->Asienta();
    const QImage completo = lienzo_->grab().toImage();
    const int destapado = marco.right() - marco.width() / 8 - 2;
    EXPECT_GT(Iguales(movido, completo, marco, 40, destapado), 0.95);
    // The last frame left in place would not match: the comparison sees a move.
    EXPECT_LT(Iguales(antes, completo, marco, 40, destapado), 0.8)
        << Iguales(antes, completo, marco, 40, destapado);
    // The wheel: scaled about the pointer, smoothed.
    const QPointF p = lienzo_->Marco().center() + QPointF(100, -50);
    QWheelEvent rueda(p, lienzo_->mapToGlobal(p), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(lienzo_, &rueda);
    const QImage ampliado = lienzo_->grab().toImage();
    lienzo_->Asienta();
    EXPECT_GT(Iguales(ampliado, lienzo_->grab().toImage(), marco, 40), 0.9);
}

TEST_F(MapaTest, UnClicEligeConcepcion) {
    // Zoomed on Chile, so that a pixel is a few hundredths of a degree.
    lienzo_->PonVista({{-36.0, -72.0}, 8.0});
    const double grado = 360.0 / (lienzo_->Marco().width() * 8.0);  // degrees per pixel
    const QPoint pixel = Pixel(Concepcion);
    ASSERT_TRUE(lienzo_->rect().contains(pixel));
    QTest::mouseMove(lienzo_, pixel);
    // Pointing: coordinates, zone and clock time there, the Sun's altitude.
    const QString senalado = Hijo<QLabel>("mapaSenalado")->text();
    EXPECT_TRUE(senalado.contains(QStringLiteral("36° 4"))) << senalado.toStdString();
    EXPECT_TRUE(senalado.contains(QStringLiteral("America/Santiago, 20:30")))
        << senalado.toStdString();
    EXPECT_TRUE(senalado.contains(QStringLiteral("Sol a "))) << senalado.toStdString();
    // The same as the tooltip.
    QHelpEvent ayuda(QEvent::ToolTip, pixel, lienzo_->mapToGlobal(pixel));
    QApplication::sendEvent(lienzo_, &ayuda);
    EXPECT_EQ(QToolTip::text(), senalado);

    QTest::mouseClick(lienzo_, Qt::LeftButton, {}, pixel);
    const Sitio& s = ventana_->SitioActual();
    EXPECT_NEAR(s.latitud, Concepcion.latitud, grado);
    EXPECT_NEAR(s.longitud, Concepcion.longitud, grado);
    EXPECT_TRUE(s.nombre.isEmpty());
    EXPECT_EQ(ventana_->ConsultaActual().zonaHoraria, QStringLiteral("America/Santiago"));
    // The place box and line show the coordinates; the day follows.
    EXPECT_EQ(Hijo<QLineEdit>("cajaLugar")->text(), s.Nombre());
    EXPECT_TRUE(Hijo<QLabel>("lineaLugar")->text().contains(s.Nombre()));
    const QString orto = HoraDe(QStringLiteral("Orto"));
    EXPECT_FALSE(orto.isEmpty());
    EXPECT_EQ(orto, OrtoCalculado());
    // Valparaíso's sunrise is a few minutes from Concepción's: the day
    // changed to the point clicked.
    EXPECT_EQ(Hijo<QTabWidget>("pestanas")->currentIndex(), 3);

    // Beyond 75° of latitude: refused with the reason, the place kept.
    const Sitio antes = s;
    lienzo_->PonVista({});
    QTest::mouseClick(lienzo_, Qt::LeftButton, {}, Pixel({-85.0, 0.0}));
    EXPECT_EQ(ventana_->SitioActual(), antes);
    EXPECT_TRUE(Hijo<QLabel>("avisoLugar")->text().contains(QStringLiteral("75°")));
}

TEST_F(MapaTest, LaCruzDelTecladoYReturn) {
    lienzo_->PonVista({{-33.0, -71.0}, 4.0});
    EXPECT_FALSE(lienzo_->Cruz().has_value());
    // Return without a cross chooses nothing.
    QTest::keyClick(lienzo_, Qt::Key_Return);
    EXPECT_EQ(ventana_->SitioActual(), Valparaiso());
    // Shift+arrows: from the view's centre, a fiftieth of the frame's width
    // (1.8° at zoom 4) a step; the view stays.
    for (int i = 0; i < 3; ++i) QTest::keyClick(lienzo_, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(lienzo_, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(lienzo_->Cruz().has_value());
    EXPECT_NEAR(lienzo_->Cruz()->longitud, -71.0 + 3 * 1.8, 1e-9);
    EXPECT_NEAR(lienzo_->Cruz()->latitud, -33.0 - 1.8, 1e-9);
    EXPECT_NEAR(lienzo_->Vista().centro.longitud, -71.0, 1e-9);
    // The line under the map tells the cross's point.
    EXPECT_TRUE(Hijo<QLabel>("mapaSenalado")->text().contains(QStringLiteral("34° 48' S")))
        << Hijo<QLabel>("mapaSenalado")->text().toStdString();
    QTest::keyClick(lienzo_, Qt::Key_Return);
    EXPECT_NEAR(ventana_->SitioActual().latitud, -34.8, 1e-9);
    EXPECT_NEAR(ventana_->SitioActual().longitud, -65.6, 1e-9);
    // The Argentine point gets its zone from the coordinates.
    EXPECT_EQ(ventana_->ConsultaActual().zonaHoraria, QStringLiteral("America/Argentina/San_Luis"));
    EXPECT_EQ(HoraDe(QStringLiteral("Orto")), OrtoCalculado());
}

TEST_F(MapaTest, HoraElegidaYDescripcion) {
    auto* ahora = Hijo<QCheckBox>("mapaAhora");
    auto* hora = Hijo<QSlider>("mapaHora");
    auto* panel = ventana_->findChild<PanelMapa*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Instante(), Ahora);
    EXPECT_FALSE(hora->isEnabled());
    ahora->click();
    EXPECT_TRUE(hora->isEnabled());
    // The slider takes the instant shown, 20:30 on the zone's clock.
    EXPECT_EQ(hora->value(), 20 * 6 + 3);
    // 2:00 at Valparaíso on the window's date (2026-12-11) is 5:00 UT.
    hora->setValue(12);
    EXPECT_EQ(panel->Instante(), 1796965200);
    const QString instante = Hijo<QLabel>("mapaInstante")->text();
    EXPECT_TRUE(instante.contains(QStringLiteral("11 de diciembre de 2026, 2:00 (-03) · 5:00 UTC")))
        << instante.toStdString();
    // The description: the instant, the Sun overhead south of the equator
    // (declination -23.0°) and near 105° E at 5:00 UT (noon there, the
    // equation of time moving it 1.7°), and Valparaíso at night.
    EXPECT_EQ(lienzo_->accessibleName(), QStringLiteral("Mapa del día y la noche"));
    QString d = lienzo_->accessibleDescription();
    EXPECT_TRUE(d.startsWith(instante)) << d.toStdString();
    EXPECT_TRUE(d.contains(QStringLiteral("El Sol está en el cenit en 22° 5")) &&
                d.contains(QStringLiteral(" S, 103° ")))
        << d.toStdString();
    EXPECT_TRUE(d.endsWith(QStringLiteral("Valparaíso está de noche."))) << d.toStdString();
    // Noon: day.
    hora->setValue(12 * 6);
    d = lienzo_->accessibleDescription();
    EXPECT_TRUE(d.endsWith(QStringLiteral("Valparaíso está de día."))) << d.toStdString();
    // vespalba-tabla's day: sunset 20:48, civil twilight to 21:17, nautical
    // to 21:52.
    hora->setValue(21 * 6);
    d = lienzo_->accessibleDescription();
    EXPECT_TRUE(d.endsWith(QStringLiteral("Valparaíso está en crepúsculo civil.")))
        << d.toStdString();
    hora->setValue(21 * 6 + 3);
    d = lienzo_->accessibleDescription();
    EXPECT_TRUE(d.endsWith(QStringLiteral("Valparaíso está en crepúsculo náutico.")))
        << d.toStdString();
    // Back to the present, which follows the clock each minute.
    ahora->click();
    EXPECT_EQ(panel->Instante(), Ahora);
    reloj = Ahora + 60;
    auto* despertador = panel->findChild<Despertador*>(QStringLiteral("despertadorMapa"));
    ASSERT_NE(despertador, nullptr);
    emit despertador->Suena();
    EXPECT_EQ(panel->Instante(), Ahora + 60);
    EXPECT_TRUE(Hijo<QLabel>("mapaInstante")->text().contains(QStringLiteral("20:31 (-03)")));
}

// The chosen place and the favourites are the map's marks, with names.
TEST_F(MapaTest, ElLugarYLosFavoritosMarcados) {
    auto marcas = [this] {
        QStringList m;
        for (const auto& marca : lienzo_->MapaMostrado().marcas) {
            m << QStringLiteral("%1%2 %3 %4")
                     .arg(marca.principal ? QStringLiteral("*") : QString(), marca.nombre)
                     .arg(marca.punto.latitud, 0, 'f', 3)
                     .arg(marca.punto.longitud, 0, 'f', 3);
        }
        m.sort();
        return m;
    };
    const Sitio v = Valparaiso();
    const QString mar = Sitio{{}, {}, -27.0, -100.0, {}}.Nombre();  // "27° 0' S, 100° 0' W"
    EXPECT_EQ(marcas(), (QStringList{QStringLiteral("*Valparaíso %1 %2")
                                         .arg(v.latitud, 0, 'f', 3)
                                         .arg(v.longitud, 0, 'f', 3),
                                     mar + QStringLiteral(" -27.000 -100.000"),
                                     QStringLiteral("Concepción -36.827 -73.050")}));
    // Concepción chosen: its one mark is the chosen place's.
    Sitio concepcion;
    concepcion.nombre = QStringLiteral("Concepción");
    concepcion.latitud = Concepcion.latitud;
    concepcion.longitud = Concepcion.longitud;
    concepcion.zona = QStringLiteral("America/Santiago");
    ventana_->EligeSitio(concepcion);
    EXPECT_EQ(marcas(), (QStringList{QStringLiteral("*Concepción -36.827 -73.050"),
                                     mar + QStringLiteral(" -27.000 -100.000")}));
}

}  // namespace
