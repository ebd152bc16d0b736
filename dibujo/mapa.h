// SPDX-License-Identifier: GPL-3.0-or-later
// The world's day and night map at one instant: the land and the sea, the
// countries' borders, and over them the night, the three twilights and the
// day as graded shading from the Sun's altitude at each point; the subsolar
// and sublunar points with their symbols, and marked places with their names.
//
// Equirectangular, north up: with the whole-world view, longitude -180 on the
// left edge and latitude 90 on the top one,
//   x = (lon + 180) / 360 * width,   y = (90 - lat) / 180 * height
// of the frame, whatever its proportions. A view (VistaMapa: centre and zoom)
// enlarges a part of it for a map that zooms and pans; ProyectaMapa and
// DesproyectaMapa turn degrees into the frame's units and back.
//
// The outlines (ContornosMapa) are Natural Earth's land and country borders
// at 1:50m, read from mundo.map (dibujo/datos/mapa.py writes it); the
// instant's data (Mapa) comes from the caller, who computes the subsolar and
// sublunar points with its own Sun and Moon. One routine draws on any
// QPaintDevice in the painter's units (DibujaMapa); a widget that redraws
// often keeps a CacheMapa, which keeps the land, the sea and the borders
// rasterized between instants. Drawing text needs a QGuiApplication (any
// platform: "offscreen" needs no display).
//
// Longitudes here are EAST positive, as maps give them.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QIODevice;
class QPaintDevice;
class QPainter;

namespace Vespalba::Dibujo {

// The picture's default size, pixels: the world's 2:1.
inline constexpr QSize TamanoPorDefectoMapa{1600, 800};

// The Sun's altitudes that part the shading, degrees of the centre's
// geometric altitude: day from -50' (the sunrise threshold), civil twilight
// from -6, nautical from -12, astronomical from -18, night below. Each part
// includes its lower bound.
inline constexpr double AlturaDiaMapa = -50.0 / 60.0;
inline constexpr double AlturaCivilMapa = -6.0;
inline constexpr double AlturaNauticoMapa = -12.0;
inline constexpr double AlturaAstronomicoMapa = -18.0;

// What the Sun makes of a point, in the order of its altitude.
enum class LuzMapa : int {
    Noche = 0,
    Astronomico = 1,
    Nautico = 2,
    Civil = 3,
    Dia = 4,
};

// The part of the day at the Sun's altitude `altura` (degrees).
LuzMapa LuzDeAltura(double altura);

// A point of the Earth, degrees.
struct PuntoTierra {
    double latitud = 0.0;   // north positive, [-90, 90]
    double longitud = 0.0;  // EAST positive, [-180, 180)
};

// ------------------------------------------------------------ the outlines

// The world's outlines, degrees (x: longitude east, y: latitude north).
struct ContornosMapa {
    // Land: closed rings (the last point joins the first), shores of the
    // continents and islands and of the lakes inside them; filled even-odd.
    std::vector<std::vector<QPointF>> tierra;
    // Land borders between two countries: open polylines.
    std::vector<std::vector<QPointF>> fronteras;
};

// The outlines in the bytes of a mundo.map file (format in
// dibujo/datos/mapa.py), or none with the reason, in Spanish, in `problema`:
// too short, not a map file, another version, counts that do not add up to
// the file's size, a ring of fewer than 3 points or a line of fewer than 2.
std::optional<ContornosMapa> LeeContornos(const QByteArray& datos, QString* problema = nullptr);

// The outlines of the file at `ruta`, or none with the reason (the file
// named) in `problema`.
std::optional<ContornosMapa> AbreContornos(const QString& ruta, QString* problema = nullptr);

// The program's outlines, read once: the file VESPALBA_MAPA names when set;
// otherwise share/vespalba/mundo.map beside the installed program, then the
// source tree's dibujo/datos/mundo.map (programs run from the build folder).
// None with the reason in `problema` when no file could be read.
const ContornosMapa* ContornosDelPrograma(QString* problema = nullptr);

// ---------------------------------------------------------------- the view

// Which part of the world fills the frame.
struct VistaMapa {
    PuntoTierra centro;  // the point at the frame's centre
    // How much larger than the whole world, 1 or more: at zoom z the frame
    // holds 360/z degrees of longitude and 180/z of latitude.
    double zoom = 1.0;
};

// The view made valid: zoom from 1 to 512, the centre's latitude kept so
// that the frame does not reach beyond a pole, its longitude brought into
// [-180, 180) (the map repeats east and west).
VistaMapa LimitaVista(VistaMapa vista);

// Where a point of the Earth falls in `marco` (painter's units) with the
// view (LimitaVista'd by the caller): longitudes are not wrapped, so a point
// may fall one world's width away from where it shows; the map is drawn
// repeated as the view needs.
QPointF ProyectaMapa(const PuntoTierra& punto, const QRectF& marco, const VistaMapa& vista = {});

// The point of the Earth at `posicion` in `marco`: the inverse of
// ProyectaMapa, longitude brought into [-180, 180), latitude not limited.
PuntoTierra DesproyectaMapa(const QPointF& posicion, const QRectF& marco,
                            const VistaMapa& vista = {});

// --------------------------------------------------------------- the data

// A place marked on the map.
struct MarcaMapa {
    QString nombre;  // its label; may be empty
    PuntoTierra punto;
    bool principal = false;  // the chosen place: larger, bold label
};

// The map of one instant.
struct Mapa {
    QString titulo;             // "Día y noche el 21 de junio de 2026, 12:00 UTC"; may be empty
    PuntoTierra subsolar;       // where the Sun is at the zenith
    PuntoTierra sublunar;       // where the Moon is at the zenith (geocentric)
    double faseLuna = 0.5;      // the Moon's lit fraction, 0 (new) to 1 (full)
    bool lunaCreciente = true;  // waxing: its lit side faces west of the Moon
    std::vector<MarcaMapa> marcas;
};

// ------------------------------------------------------------ the drawing

struct ColoresMapa {
    QColor mar;
    QColor tierra;
    QColor costa;
    QColor frontera;
    QColor texto;  // labels and the title
    QColor halo;   // around the labels, so that they read over land and night
    // The shading laid over the map, index LuzMapa (day's usually
    // transparent): translucent for a graded night, opaque to see the
    // classes alone.
    std::array<QColor, 5> luz;
};

// On white, for files; and for a dark window.
ColoresMapa ColoresMapaClaros();
ColoresMapa ColoresMapaOscuros();

struct OpcionesMapa {
    // Length of one typographic point in the painter's units; 0: from the
    // frame's size (PuntoDeMarco).
    double punto = 0.0;
    ColoresMapa colores = ColoresMapaClaros();
    VistaMapa vista;
    bool simbolos = true;  // the Sun's and the Moon's symbols
    bool leyenda = true;   // the title and the shading's legend, bottom left
};

// What a redraw at another instant need not redo: the outlines' paths, the
// land, the sea and the borders rasterized for one frame size, device pixel
// ratio, view, colours, point size and outlines (made again when any of
// them changes), and the memory of the last frame. Owned by the caller (a
// widget keeps one and passes it to every paint); used by raster devices
// (QImage, QPixmap, QWidget) only. Olvida it when the outlines it was given
// are replaced at the same address.
class CacheMapa {
public:
    void Olvida() {
        imagen_ = QImage();
        cuadro_ = QImage();
    }

private:
    friend void DibujaMapa(QPainter&, const QRectF&, const Mapa&, const ContornosMapa*,
                           const OpcionesMapa&, CacheMapa*);
    QImage imagen_;  // land, sea and borders
    QImage cuadro_;  // the last frame drawn: imagen_ with the shading
    QRectF marco_;
    double zoom_ = 0, lat_ = 0, lon_ = 0, punto_ = 0;
    const ContornosMapa* contornos_ = nullptr;
    QColor mar_, tierra_, costa_, frontera_;
    QPainterPath tierraRuta_, costaRuta_, fronterasRuta_;  // in degrees, built once
    const ContornosMapa* rutas_ = nullptr;                 // whose outlines the paths hold
};

// Draws the map inside `marco` (painter's units): the sea, the land and its
// coast, the borders (none when `contornos` is null), the shading of the
// Sun's altitude at each device pixel's centre (sin h = sin(lat) sin(dec) +
// cos(lat) cos(dec) cos(lon - lon_subsolar)), the Moon's and the Sun's
// symbols, the marks with their names, and the title with the legend.
// Leaves the painter's state as it found it; clips to `marco`. On a raster
// device the land, sea and borders are rasterized into an image (kept in
// `cache` when given, so that a redraw at a new instant only shades and
// blits) and the shading laid over them in one pass; on others (SVG, PDF)
// the outlines are drawn as paths and the shading as an image over them.
void DibujaMapa(QPainter& pintor, const QRectF& marco, const Mapa& mapa,
                const ContornosMapa* contornos, const OpcionesMapa& opciones = {},
                CacheMapa* cache = nullptr);

// The shading alone: an image of `tamano` device pixels whose pixel (i, j)
// is opciones.colores.luz of the Sun's altitude at the centre of that pixel
// of a frame of tamano / escala units (escala: device pixels per unit), with
// the view. What DibujaMapa lays over the map.
QImage SombraMapa(const QSize& tamano, double escala, const PuntoTierra& subsolar,
                  const OpcionesMapa& opciones = {});

// The map as a picture of `tamano` pixels at `escala` device pixels per
// pixel (the picture has tamano * escala pixels).
QImage MapaImagen(const Mapa& mapa, const ContornosMapa* contornos, const QSize& tamano,
                  const OpcionesMapa& opciones = {}, double escala = 1.0);

// The map as PNG, or as SVG (titled with mapa.titulo; the shading embedded
// as an image, the outlines as paths), of `tamano` pixels in light colours,
// to `salida` (open for writing). False when writing failed.
bool EscribeMapaPng(QIODevice& salida, const Mapa& mapa, const ContornosMapa* contornos,
                    const QSize& tamano);
bool EscribeMapaSvg(QIODevice& salida, const Mapa& mapa, const ContornosMapa* contornos,
                    const QSize& tamano);

}  // namespace Vespalba::Dibujo
