// SPDX-License-Identifier: GPL-3.0-or-later
// The day's altitude curve: the Sun's and the Moon's altitude through one
// civil day, time across from the day's first instant over its real length
// (23, 24 or 25 hours), the clock's hours beneath, altitude up. The horizon
// as a line; below it the civil, nautical and astronomical twilights' and
// the night's altitudes (edges at -6, -12 and -18 degrees, labelled) as
// bands in the year chart's colours, and over them the golden (-4 to +6
// degrees) and blue (-6 to -4) hours' altitudes; the day's rises, sets and
// solar noon as markers on the curves, and the present moment as a
// vertical line. Plain data in, any QPaintDevice out; the painter's units
// are logical pixels and straight lines fall on whole device pixels.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

#include <optional>
#include <vector>

class QPaintDevice;
class QPainter;

namespace Vespalba::Dibujo {

// A body's altitude at one moment of the day.
struct PuntoAltura {
    double t = 0.0;       // hours since the civil day's first instant
    double altura = 0.0;  // degrees, [-90, 90]
};

enum class SucesoCurva { Orto, Ocaso, Culminacion };

// An event on a curve: drawn on that body's curve at its time (a triangle
// up for a rise, down for a set, a diamond for solar noon).
struct MarcaCurva {
    double t = 0.0;
    bool luna = false;  // on the Moon's curve; else the Sun's
    SucesoCurva suceso = SucesoCurva::Orto;
};

// A whole hour of the clock on the time axis.
struct HoraCurva {
    double t = 0.0;
    int hora = 0;  // what the clock reads, 0 to 23
};

struct DatosCurva {
    double duracion = 24.0;         // the day's length, hours
    std::vector<PuntoAltura> sol;   // in time order
    std::vector<PuntoAltura> luna;  // in time order
    std::vector<MarcaCurva> marcas;
    std::vector<HoraCurva> horas;    // in time order
    std::optional<double> ahora;     // the present moment, hours since the day's start
    std::optional<double> senalado;  // the moment pointed at, a thin guide line
};

// What the curve takes from the widget's palette: the plot's ground, the
// texts and axes, and the present's line. The bands' and curves' colours
// are fixed.
struct ColoresCurva {
    QColor fondo = Qt::white;
    QColor texto = Qt::black;
    QColor ahora = QColor(0xc0, 0x1c, 0x28);
};

// The Sun's curve (a deep orange) and the Moon's (a grey blue, drawn
// dashed): each reads on white and on a near-black ground and stands apart
// from the golden and blue bands.
QColor ColorCurvaSol();
QColor ColorCurvaLuna();

// Where the parts lie inside `marco` for the letter `letra` on `dispositivo`
// (the legend and the altitudes' labels are in a letter 0.85 times its size).
struct DisposicionCurva {
    QRectF area;             // the plot: time across, altitude up
    double duracion = 24;    // hours across the area
    double alturaMin = -24;  // degrees at area.bottom()
    double alturaMax = 90;   // degrees at area.top()

    double X(double t) const { return area.left() + area.width() * t / duracion; }
    double Y(double altura) const {
        return area.top() + area.height() * (alturaMax - altura) / (alturaMax - alturaMin);
    }
    // The hours since the day's start at x, clamped to the day.
    double T(double x) const;
};

// The altitude range reads best fitted to the day: from 5 degrees above
// the highest point of either curve (rounded up to ten, at most 90, at
// least +10) down to -24 degrees, or lower, to a multiple of ten, when the
// Sun stays below -18 all day; what falls below is cut off.
DisposicionCurva DisponeCurva(const QFont& letra, const QPaintDevice* dispositivo,
                              const QRectF& marco, const DatosCurva& datos);

// Draws the curve inside `marco` with the painter's font: a legend above
// the plot (the Sun, the Moon, the golden and blue hours and, when drawn,
// the present), the plot, the clock's hours beneath. Leaves the painter's
// state as it found it.
void DibujaCurva(QPainter& pintor, const QRectF& marco, const DatosCurva& datos,
                 const ColoresCurva& colores);

}  // namespace Vespalba::Dibujo
