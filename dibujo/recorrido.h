// SPDX-License-Identifier: GPL-3.0-or-later
// The sun-path diagram: the sky of one place as a circle seen from above,
// as architects draw it, north up, east on the right and west on the left;
// the azimuth runs around the circle, the altitude from the horizon on the
// rim to the zenith at the centre, linearly (equidistant: a point at
// altitude h lies at R (90 - h) / 90 from the centre). On it, the Sun's path
// on one day with its clock hours, the paths of the June and December
// solstices and of the March equinox for reference, lighter, and the Moon's
// path that day, dashed.
//
// What lies below the horizon is not drawn, except on a day the Sun does
// not rise at all (polar night): then its path is drawn in grey outside the
// rim, on the same scale continued below the horizon down to
// AlturaMinimaRecorrido, in a band shaded as the ground, so that how far
// below the horizon the Sun stays at noon shows.
//
// One routine draws it on any QPaintDevice (QImage, QSvgGenerator, a
// QPdfWriter page) in the painter's own units, sized from the length of a
// typographic point in them (PuntoDeMarco, as the daylight chart). Drawing
// text needs a QGuiApplication (any platform: "offscreen" needs no display).
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

class QIODevice;
class QPaintDevice;
class QPainter;

namespace Vespalba::Dibujo {

// The picture's default size, pixels: square, for a round diagram.
inline constexpr QSize TamanoPorDefectoRecorrido{1000, 1000};

// The lowest altitude drawn outside the rim on a polar night, degrees.
inline constexpr double AlturaMinimaRecorrido = -20.0;

// A place in the sky.
struct PuntoCielo {
    double altura = 0.0;  // degrees above the horizon, negative below
    double azimut = 0.0;  // degrees from true north through east, [0, 360)
};

// A whole hour of the clock on the Sun's path.
struct HoraCielo {
    PuntoCielo punto;
    int hora = 0;  // what the clock reads, 0 to 23
};

// A body's path through one civil day, in time order (a few minutes apart).
struct CaminoCielo {
    QString nombre;  // its label ("21 jun", "Luna"); may be empty
    std::vector<PuntoCielo> puntos;
};

struct Recorrido {
    QString titulo;     // the first title line: place and date
    QString subtitulo;  // the second: coordinates and zone
    CaminoCielo sol;    // the Sun on the day; its nombre goes in the legend
    // The clock's whole hours on the Sun's path, in time order (a clock
    // going back repeats one); only those above the horizon are drawn.
    std::vector<HoraCielo> horas;
    CaminoCielo luna;  // the Moon on the day; drawn dashed
    // The reference paths (the solstices and the equinox), each labelled
    // with its nombre next to its highest point.
    std::vector<CaminoCielo> referencias;
};

// The colours of the diagram: on white for files, from the window's palette
// on the screen.
struct ColoresRecorrido {
    QColor fondo = Qt::white;
    QColor texto = QColor(0x22, 0x22, 0x22);
    // Grid, rings and the reference paths are drawn from the text colour
    // made translucent, so that they read on any background.
};

struct OpcionesRecorrido {
    // Length of one typographic point in the painter's units; 0:
    // PuntoDeMarco of the frame.
    double punto = 0.0;
    ColoresRecorrido colores;
};

// The Sun's path colour (an orange that reads on white and on a dark
// background), the Moon's, and the reference paths'.
QColor ColorSolRecorrido();
QColor ColorLunaRecorrido();
QColor ColorReferenciaRecorrido();
// The polar night's path below the horizon.
QColor ColorBajoHorizonte();
// The hours' dots on a path of colour `camino`: darker.
QColor ColorHora(const QColor& camino);

// Where the diagram lies in its frame.
struct DisposicionRecorrido {
    QRectF marco;
    QPointF centro;      // the zenith
    double radio = 0.0;  // the horizon's circle, painter's units
    double punto = 1.0;  // units per typographic point
    // Whether the band below the horizon is drawn (a polar night).
    bool bajoHorizonte = false;

    // Where a point of the sky falls: r = radio (90 - altura) / 90 from the
    // centre, north up, east to the right.
    QPointF Punto(const PuntoCielo& p) const;
};

// The layout DibujaRecorrido uses for this frame on this device.
DisposicionRecorrido DisponeRecorrido(const QPaintDevice& dispositivo, const QRectF& marco,
                                      const Recorrido& recorrido,
                                      const OpcionesRecorrido& opciones);

// Whether the Sun is never above the horizon on the day: it has points and
// none at or above 0 degrees.
bool NocheSinSol(const Recorrido& recorrido);

// Draws the diagram inside `marco` (painter's units): the title lines, the
// sky's circle with altitude rings every 15 degrees (labelled every 30),
// spokes every 45 degrees labelled N, NE, E, SE, S, SW, W, NW, the reference
// paths, the Moon's, the Sun's with its hours, and the legend. Leaves the
// painter's state as it found it; does not fill the background.
void DibujaRecorrido(QPainter& pintor, const QRectF& marco, const Recorrido& recorrido,
                     const OpcionesRecorrido& opciones);

// The diagram as a picture of `tamano` pixels at `escala` device pixels per
// pixel (the picture has tamano * escala pixels), on opciones.colores.fondo.
QImage RecorridoImagen(const Recorrido& recorrido, const QSize& tamano,
                       const OpcionesRecorrido& opciones = {}, double escala = 1.0);

// The diagram as PNG of `tamano` pixels on white, to `salida` (open for
// writing). False when writing failed.
bool EscribeRecorridoPng(QIODevice& salida, const Recorrido& recorrido, const QSize& tamano);

// The diagram as SVG of `tamano` user units on white, to `salida` (open for
// writing), titled with recorrido.titulo and described with its subtitulo.
// False when the painter could not start or finish.
bool EscribeRecorridoSvg(QIODevice& salida, const Recorrido& recorrido, const QSize& tamano);

}  // namespace Vespalba::Dibujo
