// SPDX-License-Identifier: GPL-3.0-or-later
// The world's day and night map: the subsolar and sublunar points against
// PyEphem; the class of each drawn pixel against the Sun's altitude from
// PosicionSol at random points; the view's projection; the outlines' file
// read whole, and refused with a reason when damaged.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <random>

#include "astro/posicion.h"
#include "dibujo/mapa.h"
#include "salidas/mapa.h"

namespace {

using namespace Vespalba;
using Dibujo::LuzMapa;
using Dibujo::PuntoTierra;

constexpr double MjdUnix = 40587.0;

double Mjd(qint64 segundos) { return MjdUnix + double(segundos) / 86400.0; }

// The difference of two longitudes, degrees, [-180, 180).
double DiferenciaLon(double a, double b) {
    double d = std::fmod(a - b + 540.0, 360.0);
    if (d < 0) d += 360.0;
    return d - 180.0;
}

struct Fila {
    qint64 segundos;
    PuntoTierra sol, luna;
    double fase;        // the Moon's lit fraction
    double elongacion;  // degrees, positive east of the Sun (waxing)
};

std::vector<Fila> FilasPyEphem() {
    QFile f(QStringLiteral(VESPALBA_DATOS "/mapa_pyephem.csv"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<Fila> filas;
    while (!f.atEnd()) {
        const QString linea = QString::fromUtf8(f.readLine()).trimmed();
        if (linea.isEmpty() || linea.startsWith('#') || linea.startsWith(QLatin1String("seg")))
            continue;
        const QStringList c = linea.split(',');
        if (c.size() != 7) {
            ADD_FAILURE() << linea.toStdString();
            continue;
        }
        filas.push_back({c[0].toLongLong(),
                         {c[1].toDouble(), c[2].toDouble()},
                         {c[3].toDouble(), c[4].toDouble()},
                         c[5].toDouble(),
                         c[6].toDouble()});
    }
    return filas;
}

// ------------------------------------------------------ the zenith points

// Within 0.1 degrees for the Sun and 0.3 for the Moon, at the equinox, the
// solstices, two ordinary instants and every 61 h 7 min through 2026.
TEST(PuntosCenitales, ComoPyEphem) {
    const std::vector<Fila> filas = FilasPyEphem();
    ASSERT_GE(filas.size(), 100u);
    double peorSol = 0, peorLuna = 0;
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.segundos);
        const PuntoTierra sol = Salidas::PuntoSubsolar(Mjd(f.segundos));
        const PuntoTierra luna = Salidas::PuntoSublunar(Mjd(f.segundos));
        EXPECT_NEAR(sol.latitud, f.sol.latitud, 0.1);
        EXPECT_NEAR(DiferenciaLon(sol.longitud, f.sol.longitud), 0.0, 0.1);
        EXPECT_NEAR(luna.latitud, f.luna.latitud, 0.3);
        EXPECT_NEAR(DiferenciaLon(luna.longitud, f.luna.longitud), 0.0, 0.3);
        EXPECT_GE(sol.longitud, -180.0);
        EXPECT_LT(sol.longitud, 180.0);
        peorSol = std::max({peorSol, std::fabs(sol.latitud - f.sol.latitud),
                            std::fabs(DiferenciaLon(sol.longitud, f.sol.longitud))});
        peorLuna = std::max({peorLuna, std::fabs(luna.latitud - f.luna.latitud),
                             std::fabs(DiferenciaLon(luna.longitud, f.luna.longitud))});
    }
    RecordProperty("peor_sol_grados", std::to_string(peorSol));
    RecordProperty("peor_luna_grados", std::to_string(peorLuna));
}

// The project's own Sun is at the zenith of its subsolar point, and 90
// degrees below at the antipode.
TEST(PuntosCenitales, ElSolEnElCenit) {
    for (const Fila& f : FilasPyEphem()) {
        const double mjd = Mjd(f.segundos);
        const PuntoTierra s = Salidas::PuntoSubsolar(mjd);
        // PosicionSol takes longitudes WEST positive.
        EXPECT_GT(ModuloVespalba::PosicionSol(mjd, s.latitud, -s.longitud).altura, 89.99);
        EXPECT_LT(ModuloVespalba::PosicionSol(mjd, -s.latitud, 180.0 - s.longitud).altura, -89.99);
    }
}

// The Moon's lit fraction, and whether it waxes, as PyEphem's through the
// year (its elongation's sign; within 5 degrees of new or full either will
// do).
TEST(PuntosCenitales, FaseDeLaLuna) {
    for (const Fila& f : FilasPyEphem()) {
        SCOPED_TRACE(f.segundos);
        const Dibujo::Mapa m = Salidas::MapaEn(f.segundos);
        EXPECT_NEAR(m.faseLuna, f.fase, 0.01);
        if (std::fabs(f.elongacion) > 5 && std::fabs(f.elongacion) < 175) {
            EXPECT_EQ(m.lunaCreciente, f.elongacion > 0);
        }
    }
}

// ------------------------------------------------------------ the shading

// Colours that tell the classes apart: the shading opaque, distinct.
Dibujo::OpcionesMapa OpcionesDeClases() {
    Dibujo::OpcionesMapa o;
    o.colores.luz = {QColor(0, 0, 0), QColor(60, 0, 0), QColor(120, 0, 0), QColor(180, 0, 0),
                     QColor(240, 0, 0)};
    o.simbolos = false;
    o.leyenda = false;
    return o;
}

std::optional<LuzMapa> ClaseDeColor(QRgb c) {
    for (int i = 0; i < 5; ++i) {
        if (qRed(c) == 60 * i && qGreen(c) == 0 && qBlue(c) == 0) return LuzMapa(i);
    }
    return std::nullopt;
}

// At 10,000 random points of each of five instants, the class of the pixel
// drawn at the point is the one of PosicionSol's altitude there, or the
// point lies within one pixel of a boundary: a pixel next to it has that
// class. At scale 1 and 2, in the whole world and in a zoomed view.
TEST(Sombra, CadaPixelComoLaAlturaDelSol) {
    const std::vector<Fila> filas = FilasPyEphem();
    ASSERT_GE(filas.size(), 5u);
    std::mt19937 azar(20261212);
    std::uniform_real_distribution<double> seno(-1.0, 1.0), lon(-180.0, 180.0);
    const QSize tamano(1600, 800);
    const QRectF marco(QPointF(0, 0), QSizeF(tamano));
    const struct {
        double escala;
        Dibujo::VistaMapa vista;
    } casos[] = {{1.0, {}}, {2.0, {}}, {1.0, {{40.0, -3.0}, 4.0}}};
    for (const auto& caso : casos) {
        for (std::size_t k = 0; k < 5; ++k) {
            SCOPED_TRACE(testing::Message()
                         << "escala " << caso.escala << " zoom " << caso.vista.zoom << " instante "
                         << filas[k].segundos);
            const double mjd = Mjd(filas[k].segundos);
            Dibujo::Mapa mapa = Salidas::MapaEn(filas[k].segundos);
            Dibujo::OpcionesMapa o = OpcionesDeClases();
            o.vista = caso.vista;
            const QImage imagen = Dibujo::MapaImagen(mapa, nullptr, tamano, o, caso.escala);
            ASSERT_EQ(imagen.size(), tamano * caso.escala);
            int cerca = 0, puntos = 0;
            for (int n = 0; n < 10000; ++n) {
                // Uniform on the sphere, then kept to what the view shows.
                const PuntoTierra p{std::asin(seno(azar)) * 180.0 / M_PI, lon(azar)};
                const QPointF q = Dibujo::ProyectaMapa(p, marco, o.vista) * caso.escala;
                const int x = int(std::floor(q.x())), y = int(std::floor(q.y()));
                if (x < 0 || y < 0 || x >= imagen.width() || y >= imagen.height()) continue;
                ++puntos;
                const LuzMapa esperada = Dibujo::LuzDeAltura(
                    ModuloVespalba::PosicionSol(mjd, p.latitud, -p.longitud).altura);
                const std::optional<LuzMapa> dibujada = ClaseDeColor(imagen.pixel(x, y));
                ASSERT_TRUE(dibujada) << std::hex << imagen.pixel(x, y);
                if (*dibujada == esperada) continue;
                bool vecina = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint v(x + dx, y + dy);
                        if (imagen.rect().contains(v) && ClaseDeColor(imagen.pixel(v)) == esperada)
                            vecina = true;
                    }
                }
                EXPECT_TRUE(vecina) << "lat " << p.latitud << " lon " << p.longitud << " esperada "
                                    << int(esperada) << " dibujada " << int(*dibujada);
                ++cerca;
            }
            EXPECT_GT(puntos, 500);
            // Boundaries are thin lines: few points fall next to one.
            EXPECT_LT(cerca, puntos / 50) << cerca << " de " << puntos;
        }
    }
}

// The shading laid over the map in one pass gives what QPainter gives
// laying SombraMapa's picture over the map without shading (source over),
// in light and dark colours, at scale 1 and 2.
TEST(Sombra, ComoLaMezclaDeQPainter) {
    QString problema;
    const Dibujo::ContornosMapa* contornos = Dibujo::ContornosDelPrograma(&problema);
    ASSERT_NE(contornos, nullptr) << problema.toStdString();
    const Dibujo::Mapa mapa = Salidas::MapaEn(1797886200);
    const QSize tamano(480, 240);
    for (const Dibujo::ColoresMapa& colores :
         {Dibujo::ColoresMapaClaros(), Dibujo::ColoresMapaOscuros()}) {
        for (double escala : {1.0, 2.0}) {
            Dibujo::OpcionesMapa o;
            o.colores = colores;
            o.simbolos = false;
            o.leyenda = false;
            const QImage mapaConSombra = Dibujo::MapaImagen(mapa, contornos, tamano, o, escala);
            Dibujo::OpcionesMapa sinSombra = o;
            sinSombra.colores.luz.fill(QColor(0, 0, 0, 0));
            QImage esperada = Dibujo::MapaImagen(mapa, contornos, tamano, sinSombra, escala);
            QImage sombra = Dibujo::SombraMapa(esperada.size(), escala, mapa.subsolar, o);
            sombra.setDevicePixelRatio(escala);
            QPainter pintor(&esperada);
            pintor.drawImage(QPointF(0, 0), sombra);
            pintor.end();
            EXPECT_TRUE(mapaConSombra == esperada) << "escala " << escala;
        }
    }
}

// A widget's cache keeps the land and the sea between instants, and is
// made again for another size or view: the same pixels as a drawing
// without it.
TEST(Sombra, LaCacheDibujaLoMismo) {
    QString problema;
    const Dibujo::ContornosMapa* contornos = Dibujo::ContornosDelPrograma(&problema);
    ASSERT_NE(contornos, nullptr) << problema.toStdString();
    Dibujo::CacheMapa cache;
    const struct {
        qint64 segundos;
        QSize tamano;
        Dibujo::VistaMapa vista;
    } pasos[] = {
        {1782030271, QSize(800, 400), {}},
        {1797886200, QSize(800, 400), {}},
        {1797886200, QSize(640, 480), {}},
        {1797886200, QSize(640, 480), {{-33, -71}, 6}},
        {1774017953, QSize(640, 480), {{-33, -71}, 6}},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(testing::Message() << p.segundos << " zoom " << p.vista.zoom);
        const Dibujo::Mapa mapa = Salidas::MapaEn(p.segundos);
        Dibujo::OpcionesMapa o;
        o.vista = p.vista;
        const QImage sin = Dibujo::MapaImagen(mapa, contornos, p.tamano, o);
        QImage con(p.tamano, QImage::Format_RGB32);
        QPainter pintor(&con);
        Dibujo::DibujaMapa(pintor, QRectF(QPointF(0, 0), QSizeF(p.tamano)), mapa, contornos, o,
                           &cache);
        pintor.end();
        EXPECT_TRUE(con == sin);
    }
}

// -------------------------------------------------------------- the view

TEST(Vista, ProyectaYDesproyecta) {
    const QRectF marco(10, 20, 1600, 800);
    // The whole world: the corners of the frame.
    const struct {
        PuntoTierra p;
        QPointF q;
    } esquinas[] = {
        {{90, -180}, {10, 20}},
        {{-90, 180}, {1610, 820}},
        {{0, 0}, {810, 420}},
        {{45, 90}, {1210, 220}},
    };
    for (const auto& c : esquinas) {
        const QPointF q = Dibujo::ProyectaMapa(c.p, marco);
        EXPECT_NEAR(q.x(), c.q.x(), 1e-9);
        EXPECT_NEAR(q.y(), c.q.y(), 1e-9);
    }
    // There and back with zoomed views; longitudes come back wrapped.
    const Dibujo::VistaMapa vistas[] = {{{0, 0}, 1}, {{40, -3}, 8}, {{-60, 175}, 3}};
    for (const Dibujo::VistaMapa& v : vistas) {
        for (const PuntoTierra p :
             {PuntoTierra{10, 20}, PuntoTierra{-33, -71.6}, PuntoTierra{-55, 179.5}}) {
            const PuntoTierra r =
                Dibujo::DesproyectaMapa(Dibujo::ProyectaMapa(p, marco, v), marco, v);
            EXPECT_NEAR(r.latitud, p.latitud, 1e-9);
            EXPECT_NEAR(DiferenciaLon(r.longitud, p.longitud), 0, 1e-9);
        }
        // The centre of the view at the centre of the frame.
        const QPointF c = Dibujo::ProyectaMapa(v.centro, marco, v);
        EXPECT_NEAR(c.x(), marco.center().x(), 1e-9);
        EXPECT_NEAR(c.y(), marco.center().y(), 1e-9);
    }
    // Limited: no zoom below 1, no pole beyond the frame's edge.
    const Dibujo::VistaMapa l = Dibujo::LimitaVista({{80, 190}, 2});
    EXPECT_DOUBLE_EQ(l.zoom, 2);
    EXPECT_DOUBLE_EQ(l.centro.latitud, 45);
    EXPECT_DOUBLE_EQ(l.centro.longitud, -170);
    EXPECT_DOUBLE_EQ(Dibujo::LimitaVista({{10, 0}, 0.5}).zoom, 1);
    EXPECT_DOUBLE_EQ(Dibujo::LimitaVista({{10, 0}, 0.5}).centro.latitud, 0);
}

// ---------------------------------------------------------- the outlines

// The program's file read whole: land where there is land, sea where there
// is sea (Natural Earth, independent of the drawing), and the borders
// between countries where they are.
TEST(Contornos, TierraMarYFronteras) {
    QString problema;
    const Dibujo::ContornosMapa* c = Dibujo::ContornosDelPrograma(&problema);
    ASSERT_NE(c, nullptr) << problema.toStdString();
    QPainterPath tierra;
    tierra.setFillRule(Qt::OddEvenFill);
    for (const auto& anillo : c->tierra)
        tierra.addPolygon(QPolygonF(QList<QPointF>(anillo.begin(), anillo.end())));
    const struct {
        const char* nombre;
        double lat, lon;
        bool esTierra;
    } puntos[] = {
        {"Madrid", 40.42, -3.70, true},
        {"Santiago de Chile", -33.45, -70.67, true},
        {"Tokio", 35.68, 139.69, true},
        {"Chukotka (al este de 180)", 66.0, -172.0, true},
        {"Chukotka (al oeste de 180)", 67.0, 175.0, true},
        {"Antártida (polo sur)", -89.0, 0.0, true},
        {"Antártida, junto al antimeridiano", -85.0, 179.9, true},
        {"Atlántico", 30.0, -40.0, false},
        {"Pacífico", 0.0, -150.0, false},
        {"Mar Caspio", 42.0, 50.5, false},
        {"Ártico", 88.0, 0.0, false},
    };
    for (const auto& p : puntos) {
        EXPECT_EQ(tierra.contains(QPointF(p.lon, p.lat)), p.esTierra) << p.nombre;
    }
    // A border near each of these points: Chile and Argentina, France and
    // Spain; none far at sea.
    auto frontera = [&](double lat, double lon) {
        double mejor = 1e9;
        for (const auto& l : c->fronteras) {
            for (const QPointF& q : l)
                mejor = std::min(mejor, std::hypot(q.x() - lon, q.y() - lat));
        }
        return mejor;
    };
    EXPECT_LT(frontera(-33.0, -70.0), 0.3);
    EXPECT_LT(frontera(42.7, 0.5), 0.3);
    EXPECT_GT(frontera(30.0, -40.0), 10.0);
}

QByteArray Cabecera(std::uint32_t version, std::uint32_t anillos, std::uint32_t lineas,
                    std::uint32_t puntos) {
    QByteArray b("VESPMAPA");
    for (std::uint32_t v : {version, anillos, lineas, puntos}) {
        const std::uint32_t le = qToLittleEndian(v);
        b.append(reinterpret_cast<const char*>(&le), 4);
    }
    return b;
}

QByteArray Enteros32(std::initializer_list<std::uint32_t> v) {
    QByteArray b;
    for (std::uint32_t x : v) {
        const std::uint32_t le = qToLittleEndian(x);
        b.append(reinterpret_cast<const char*>(&le), 4);
    }
    return b;
}

// Points: lon, lat as the file's int16.
QByteArray Puntos(std::initializer_list<std::pair<int, int>> v) {
    QByteArray b;
    for (const auto& [x, y] : v) {
        const qint16 p[2] = {qToLittleEndian(qint16(x)), qToLittleEndian(qint16(y))};
        b.append(reinterpret_cast<const char*>(p), 4);
    }
    return b;
}

// A small good file (one triangle of land, one border) and its damaged
// forms: each refused with its reason in Spanish, never a crash.
TEST(Contornos, ArchivoDanadoDicePorQue) {
    const QByteArray bueno = Cabecera(1, 1, 1, 5) + Enteros32({3, 2}) +
                             Puntos({{0, 0}, {1000, 0}, {0, 1000}, {-500, 200}, {-400, 300}});
    QString problema;
    const auto c = Dibujo::LeeContornos(bueno, &problema);
    ASSERT_TRUE(c) << problema.toStdString();
    ASSERT_EQ(c->tierra.size(), 1u);
    ASSERT_EQ(c->fronteras.size(), 1u);
    EXPECT_NEAR(c->tierra[0][1].x(), 1000 * 180.0 / 32767, 1e-12);
    EXPECT_NEAR(c->fronteras[0][1].y(), 300 * 90.0 / 32767, 1e-12);

    QByteArray otraFirma = bueno;
    otraFirma[0] = 'X';
    const struct {
        const char* caso;
        QByteArray datos;
        const char* dice;
    } malos[] = {
        {"vacío", QByteArray(), "el archivo del mapa es demasiado corto (0 bytes)"},
        {"solo la firma", QByteArray("VESPMAPA"), "demasiado corto (8 bytes)"},
        {"otra firma", otraFirma, "no es un archivo del mapa del mundo"},
        {"otra versión", Cabecera(2, 1, 1, 5) + bueno.mid(24),
         "el archivo del mapa es de la versión 2 y se lee la 1"},
        {"cortado", bueno.left(bueno.size() - 1),
         "el archivo del mapa tiene 51 bytes y su cabecera pide 52: está cortado o dañado"},
        {"con un byte de más", bueno + 'x', "tiene 53 bytes y su cabecera pide 52"},
        {"cuentas enormes", Cabecera(1, 0xffffffffu, 0xffffffffu, 0xffffffffu),
         "el archivo del mapa declara demasiadas líneas"},
        {"cuentas que desbordan", Cabecera(1, 1u << 22, 1u << 22, 1u << 26), "su cabecera pide"},
        {"anillo de 2 puntos", Cabecera(1, 1, 1, 5) + Enteros32({2, 3}) + bueno.mid(32),
         "el archivo del mapa está dañado: un contorno de tierra tiene 2 puntos (al menos 3)"},
        {"frontera de 1 punto", Cabecera(1, 1, 1, 5) + Enteros32({4, 1}) + bueno.mid(32),
         "el archivo del mapa está dañado: una frontera tiene 1 punto (al menos 2)"},
        {"líneas de más puntos", Cabecera(1, 1, 1, 5) + Enteros32({3, 3}) + bueno.mid(32),
         "las líneas del archivo del mapa suman más puntos que los 5 que declara"},
        {"líneas de menos puntos",
         Cabecera(1, 1, 1, 6) + Enteros32({3, 2}) + bueno.mid(32) + Puntos({{0, 0}}),
         "las líneas del archivo del mapa suman 5 puntos de los 6 que declara"},
        {"punto fuera del mundo",
         Cabecera(1, 1, 1, 5) + Enteros32({3, 2}) +
             Puntos({{0, 0}, {-32768, 0}, {0, 1000}, {1, 1}, {2, 2}}),
         "el archivo del mapa tiene un punto fuera del mundo"},
    };
    for (const auto& m : malos) {
        SCOPED_TRACE(m.caso);
        QString motivo;
        EXPECT_FALSE(Dibujo::LeeContornos(m.datos, &motivo));
        EXPECT_TRUE(motivo.contains(QString::fromUtf8(m.dice))) << motivo.toStdString();
    }
    // A file that is not there: its path and why.
    QString motivo;
    EXPECT_FALSE(Dibujo::AbreContornos(QStringLiteral("/no/existe/mundo.map"), &motivo));
    EXPECT_TRUE(motivo.startsWith(QStringLiteral("/no/existe/mundo.map: ")))
        << motivo.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Letters need a platform, never a display (the build lists the tests
    // with none set).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
