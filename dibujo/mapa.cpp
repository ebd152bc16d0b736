// SPDX-License-Identifier: GPL-3.0-or-later
#include "dibujo/mapa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <QSvgGenerator>
#include <QTransform>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "dibujo/grafico.h"
#include "letras.h"

namespace Vespalba::Dibujo {

namespace {

// Degrees to radians, for std::sin and std::cos, which take radians.
constexpr double Grados = M_PI / 180.0;

// mundo.map's layout (dibujo/datos/mapa.py).
constexpr char Firma[8] = {'V', 'E', 'S', 'P', 'M', 'A', 'P', 'A'};
// Any other version in the header is refused, so a change to the layout needs a new number here
// and in the file.
constexpr std::uint32_t VersionArchivo = 1;
constexpr qsizetype Cabecera = 24;  // bytes before the counts
// The most rings and lines, and points, a file may declare: far above
// Natural Earth's 1:10m, far below what would overflow a size.
constexpr std::uint32_t MaximoLineas = 1u << 22;
// Capping each count before any arithmetic keeps the expected size, at most 24 + 4·2·2^22 + 4·2^26
// bytes, far inside qint64, and the vectors' reservations bounded.
constexpr std::uint32_t MaximoPuntos = 1u << 26;

// Sizes of the map's parts, typographic points.
constexpr double GruesoCosta = 0.55;
// These sizes are multiplied by u, the scale of one typographic point in the frame's units, so the
// whole map grows with its frame or with OpcionesMapa::punto.
constexpr double GruesoFrontera = 0.45;
constexpr double RadioSol = 6.0;
constexpr double RayoSol = 4.0;  // how far the rays reach beyond the disc
constexpr double RadioLuna = 5.5;
constexpr double RadioMarca = 2.8;
constexpr double RadioPrincipal = 3.8;
// Font sizes, passed to Letra with u.
constexpr double CuerpoMarca = 8.0;
constexpr double CuerpoTitulo = 9.5;
constexpr double CuerpoLeyenda = 7.5;
constexpr double Margen = 6.0;
constexpr double Muestra = 10.0;  // a legend's swatch, square

// The bytes are copied through memcpy so that a count or a coordinate at any offset is read
// without an unaligned access; the file stores them little-endian on every platform.
std::uint32_t Entero32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return qFromLittleEndian(v);
}

// Signed: a coordinate is a fraction of ±32767 of the half-range, see LeeContornos.
std::int16_t Entero16(const char* p) {
    std::int16_t v;
    std::memcpy(&v, p, 2);
    return qFromLittleEndian(v);
}

// Writes the reason only when the caller asked for one (problema may be null) and gives back the
// empty result, so each failure is a one-line return.
std::optional<ContornosMapa> Falla(QString* problema, const QString& motivo) {
    if (problema) *problema = motivo;
    return std::nullopt;
}

// Longitude brought into [-180, 180).
double Envuelve(double lon) {
    // std::fmod keeps the sign of its first argument, hence the correction. Example: 190 gives
    // fmod(370, 360) = 10 and -170; -190 gives -10, then 350, then 170; 180 gives 0 and -180.
    lon = std::fmod(lon + 180.0, 360.0);
    if (lon < 0) lon += 360.0;
    return lon - 180.0;
}

// Only the raster engine takes the cached-image path of DibujaMapa; a painter without an engine
// counts as not raster.
bool EsRaster(const QPainter& pintor) {
    return pintor.paintEngine() != nullptr && pintor.paintEngine()->type() == QPaintEngine::Raster;
}

// The frame's scale, units per degree, with the view.
double PorGradoX(const QRectF& marco, const VistaMapa& v) { return marco.width() * v.zoom / 360.0; }
// Each axis has its own scale: at zoom 1 the frame's width spans 360 degrees and its height 180,
// whatever the frame's proportions.
double PorGradoY(const QRectF& marco, const VistaMapa& v) {
    return marco.height() * v.zoom / 180.0;
}

// The shifts of whole worlds (-360, 0, 360 degrees) whose copy of the map
// shows in the frame with the view.
std::vector<double> Copias(const VistaMapa& v) {
    // The view's half-width in degrees is 180 / zoom. Example: zoom 1, centre 0: only k = 0
    // qualifies (for -360 and 360 the strict comparisons fail at exactly ±180); with the centre at
    // 90, k = 360 qualifies too, since 270 > 180.
    std::vector<double> r;
    const double mitad = 180.0 / v.zoom;
    for (double k : {-360.0, 0.0, 360.0}) {
        if (v.centro.longitud + mitad > -180.0 + k && v.centro.longitud - mitad < 180.0 + k) {
            r.push_back(k);
        }
    }
    return r;
}

// The transform from degrees (x: longitude shifted by `desplazamiento`, y:
// latitude) to the frame's units.
QTransform DeGrados(const QRectF& marco, const VistaMapa& v, double desplazamiento) {
    // A point (lon, lat) maps to x = cx + (lon + desplazamiento − centre lon)·sx and y = cy − (lat
    // − centre lat)·sy, which is ProyectaMapa with the longitude shifted; the negative y scale
    // turns north up.
    const double sx = PorGradoX(marco, v);
    const double sy = PorGradoY(marco, v);
    QTransform t;
    t.translate(marco.center().x() - (v.centro.longitud - desplazamiento) * sx,
                marco.center().y() + v.centro.latitud * sy);
    t.scale(sx, -sy);
    return t;
}

// Odd-even filling leaves a ring that lies inside another ring unfilled. A land ring is closed
// back to its first point; a border stays open.
QPainterPath Ruta(const std::vector<std::vector<QPointF>>& lineas, bool cerradas) {
    QPainterPath ruta;
    ruta.setFillRule(Qt::OddEvenFill);
    for (const std::vector<QPointF>& l : lineas) {
        if (l.empty()) continue;
        ruta.moveTo(l.front());
        for (std::size_t i = 1; i < l.size(); ++i) ruta.lineTo(l[i]);
        if (cerradas) ruta.closeSubpath();
    }
    return ruta;
}

// The coast of the land's rings: their sides, less those the file adds
// along the map's edges (longitude 180 east or west, the south pole's row)
// to close a ring cut at the antimeridian.
QPainterPath Costa(const std::vector<std::vector<QPointF>>& anillos) {
    // A side lies on an edge when both ends share an x of ±180 or beyond, or a y of ±90 or beyond;
    // such sides are drawn as land but get no coastline.
    auto enBorde = [](const QPointF& a, const QPointF& b) {
        return (std::fabs(a.x()) >= 180.0 && a.x() == b.x()) ||
               (std::fabs(a.y()) >= 90.0 && a.y() == b.y());
    };
    QPainterPath ruta;
    for (const std::vector<QPointF>& l : anillos) {
        bool abierta = false;
        // The index wraps with the modulo, so the side from a ring's last point back to its first
        // is tested too. Skipping a side resets abierta, so the next drawn side starts a new
        // subpath with moveTo instead of joining across the gap.
        for (std::size_t i = 0; i < l.size(); ++i) {
            const QPointF& a = l[i];
            const QPointF& b = l[(i + 1) % l.size()];
            if (enBorde(a, b)) {
                abierta = false;
                continue;
            }
            if (!abierta) ruta.moveTo(a);
            ruta.lineTo(b);
            abierta = true;
        }
    }
    return ruta;
}

// The sea, the land with its coast and the borders, inside `marco`.
void DibujaFondo(QPainter& pintor, const QRectF& marco, const ContornosMapa* contornos,
                 const QPainterPath& tierra, const QPainterPath& costa,
                 const QPainterPath& fronteras, const ColoresMapa& c, const VistaMapa& v,
                 double u) {
    // The sea covers the whole frame even without outlines, which leaves a plain sea.
    pintor.fillRect(marco, c.mar);
    if (contornos == nullptr) return;
    // Each copy of the world that shows is drawn with its own transform, so a view across the
    // antimeridian gets land on both sides.
    for (double k : Copias(v)) {
        const QTransform t = DeGrados(marco, v, k);
        // The land filled without antialiasing (fifteen times faster on
        // 78,000 points), its edge then covered by the antialiased coast.
        pintor.setRenderHint(QPainter::Antialiasing, false);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(c.tierra);
        pintor.drawPath(t.map(tierra));
        pintor.setBrush(Qt::NoBrush);
        pintor.setRenderHint(QPainter::Antialiasing, true);
        // Widths scale with u; round caps and joins keep the many short segments free of notches.
        pintor.setPen(QPen(c.costa, GruesoCosta * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        pintor.drawPath(t.map(costa));
        pintor.setPen(
            QPen(c.frontera, GruesoFrontera * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        pintor.drawPath(t.map(fronteras));
    }
}

// The Sun: a disc with eight rays.
void DibujaSol(QPainter& pintor, const QPointF& p, double u) {
    // Each ray starts 1.5 units past the disc's edge and reaches RayoSol beyond it, so rays never
    // touch the disc; angles step by 45 degrees for the eight rays.
    const QColor borde(0x7a, 0x4a, 0x00);
    pintor.setPen(QPen(borde, 1.1 * u, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4.0;
        const QPointF d(std::cos(a), std::sin(a));
        pintor.drawLine(p + d * (RadioSol + 1.5) * u, p + d * (RadioSol + RayoSol) * u);
    }
    // A wide pale ring is stroked first and the filled disc drawn over it, so the ring shows as a
    // halo outside the disc's thin dark outline on any ground.
    pintor.setPen(QPen(QColor(0xff, 0xf4, 0xd0), 2.4 * u));
    pintor.setBrush(Qt::NoBrush);
    pintor.drawEllipse(p, RadioSol * u, RadioSol * u);
    pintor.setPen(QPen(borde, 1.0 * u));
    pintor.setBrush(QColor(0xff, 0xc4, 0x1f));
    pintor.drawEllipse(p, RadioSol * u, RadioSol * u);
}

// The Moon: a dark disc and its lit part, on the side of the Sun (west
// while waxing), as wide as the lit fraction.
void DibujaLuna(QPainter& pintor, const QPointF& p, double u, double fase, bool creciente) {
    // The dark disc is stroked with a wide light pen first, a halo like the Sun's, before the lit
    // part is laid over it.
    const double r = RadioLuna * u;
    const QRectF caja(p.x() - r, p.y() - r, 2 * r, 2 * r);
    pintor.setPen(QPen(QColor(0xf6, 0xf3, 0xe6), 2.2 * u));
    pintor.setBrush(QColor(0x40, 0x46, 0x52));
    pintor.drawEllipse(caja);
    // The fraction is clamped so the terminator's half-width, r·|1 − 2·fase|, stays within [0, r].
    fase = std::clamp(fase, 0.0, 1.0);
    // The half facing the Sun, then the terminator: an ellipse of half-width
    // r |1 - 2 fase|, added for a gibbous Moon, taken away for a crescent.
    const double lado = creciente ? -1.0 : 1.0;  // -1: lit on the left (west)
    QPainterPath mitad;
    mitad.moveTo(p.x(), p.y() - r);
    // Qt's angles run counterclockwise from three o'clock; starting at 90 (the top), +180 sweeps
    // through the left side to the bottom and −180 through the right, so the half is west when
    // waxing.
    mitad.arcTo(caja, 90.0, lado < 0 ? 180.0 : -180.0);
    mitad.closeSubpath();
    QPainterPath terminador;
    // Example: fase 0.25 gives a = r/2, and the lit part is the half minus that ellipse, a
    // crescent; fase 0.5 gives a = 0, the bare half; fase 1 gives a = r, and the union is the full
    // disc; fase 0 subtracts the whole half.
    const double a = r * std::fabs(1.0 - 2.0 * fase);
    terminador.addEllipse(p, a, r);
    const QPainterPath lit = fase >= 0.5 ? mitad.united(terminador) : mitad.subtracted(terminador);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(QColor(0xf6, 0xf3, 0xe6));
    pintor.drawPath(lit);
    // The thin dark outline is drawn last so the disc's edge shows even where the lit part meets a
    // light ground.
    pintor.setPen(QPen(QColor(0x30, 0x34, 0x3c), 0.8 * u));
    pintor.setBrush(Qt::NoBrush);
    pintor.drawEllipse(caja);
}

// Text with a halo of colour `halo` around its letters.
void TextoConHalo(QPainter& pintor, const QPointF& base, const QString& texto, const QFont& letra,
                  const QColor& color, const QColor& halo, double u) {
    // The text as a path: stroked wide in the halo colour first, then filled on top without a pen,
    // so the halo only shows around the letters.
    QPainterPath ruta;
    ruta.addText(base, letra, texto);
    pintor.setBrush(Qt::NoBrush);
    pintor.setPen(QPen(halo, 2.4 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    pintor.drawPath(ruta);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(color);
    pintor.drawPath(ruta);
}

// Where `punto` shows in the frame: ProyectaMapa, shifted a whole world east
// or west when that brings it inside.
std::optional<QPointF> Visible(const PuntoTierra& punto, const QRectF& marco, const VistaMapa& v) {
    // The unshifted position is tried first, so a point visible in the central copy is placed
    // there even when a shifted copy would also fall inside.
    for (double k : {0.0, -360.0, 360.0}) {
        const QPointF q = ProyectaMapa({punto.latitud, punto.longitud + k}, marco, v);
        if (marco.contains(q)) return q;
    }
    return std::nullopt;
}

// Indexed by the part's number as Clasificador writes it: night 0, the three twilights by rising
// altitude, day 4.
const char* const NombresLuz[5] = {"Noche", "Astronómico", "Náutico", "Civil", "Día"};

void DibujaLeyenda(QPainter& pintor, const QRectF& marco, const Mapa& mapa, const ColoresMapa& c,
                   double u) {
    const QFont titulo = Letra(CuerpoTitulo, u, true);
    const QFont leyenda = Letra(CuerpoLeyenda, u);
    const QFontMetricsF mt(titulo, pintor.device());
    const QFontMetricsF ml(leyenda, pintor.device());
    const double m = Margen * u;
    // The entries, day first: a swatch of the shading over land, the name.
    double anchoEntradas = 0;
    // The width is summed with the same steps the drawing loop below advances by (swatch plus 3
    // units, the name, 8 units between entries), so the box fits its entries.
    for (int i = 4; i >= 0; --i) {
        anchoEntradas +=
            (Muestra + 3.0) * u + ml.horizontalAdvance(QString::fromUtf8(NombresLuz[i]));
        if (i > 0) anchoEntradas += 8.0 * u;
    }
    const double anchoTitulo = mapa.titulo.isEmpty() ? 0.0 : mt.horizontalAdvance(mapa.titulo);
    // The box is at most the frame's width less both margins; a title wider than that is elided
    // below, while the entries may still run past it.
    const double ancho =
        std::min(std::max(anchoTitulo, anchoEntradas) + 2 * m, marco.width() - 2 * m);
    const double alto = (mapa.titulo.isEmpty() ? 0.0 : mt.height() + 0.3 * m) + ml.height() + 2 * m;
    // The box sits in the frame's bottom-left corner, one margin in from each side.
    const QRectF caja(marco.left() + m, marco.bottom() - m - alto, ancho, alto);
    QColor fondo = c.halo;
    // The halo colour, mostly opaque, so the map shows faintly through the legend.
    fondo.setAlpha(215);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(fondo);
    pintor.drawRoundedRect(caja, 3.0 * u, 3.0 * u);
    double y = caja.top() + m;
    pintor.setPen(c.texto);
    if (!mapa.titulo.isEmpty()) {
        pintor.setFont(titulo);
        pintor.drawText(QRectF(caja.left() + m, y, caja.width() - 2 * m, mt.height()),
                        Qt::AlignLeft | Qt::AlignVCenter,
                        mt.elidedText(mapa.titulo, Qt::ElideRight, caja.width() - 2 * m));
        y += mt.height() + 0.3 * m;
    }
    pintor.setFont(leyenda);
    double x = caja.left() + m;
    for (int i = 4; i >= 0; --i) {
        const QRectF muestra(x, y + (ml.height() - Muestra * u) / 2, Muestra * u, Muestra * u);
        pintor.setPen(Qt::NoPen);
        // The swatch is land first, then the part's translucent shading over it, so it matches how
        // that part looks on land.
        pintor.setBrush(c.tierra);
        pintor.drawRect(muestra);
        pintor.setBrush(c.luz[std::size_t(i)]);
        pintor.drawRect(muestra);
        // Outlined in the text's colour: a dark part on a dark box still shows.
        QColor borde = c.texto;
        borde.setAlpha(150);
        pintor.setPen(QPen(borde, 0.6 * u));
        pintor.setBrush(Qt::NoBrush);
        pintor.drawRect(muestra);
        x += (Muestra + 3.0) * u;
        const QString nombre = QString::fromUtf8(NombresLuz[i]);
        pintor.setPen(c.texto);
        pintor.drawText(QPointF(x, y + ml.ascent()), nombre);
        x += ml.horizontalAdvance(nombre) + 8.0 * u;
    }
}

}  // namespace

// Tested from the highest threshold down, so an altitude exactly at a threshold goes to the
// brighter part.
LuzMapa LuzDeAltura(double altura) {
    if (altura >= AlturaDiaMapa) return LuzMapa::Dia;
    if (altura >= AlturaCivilMapa) return LuzMapa::Civil;
    if (altura >= AlturaNauticoMapa) return LuzMapa::Nautico;
    if (altura >= AlturaAstronomicoMapa) return LuzMapa::Astronomico;
    return LuzMapa::Noche;
}

// ------------------------------------------------------------ the outlines

std::optional<ContornosMapa> LeeContornos(const QByteArray& datos, QString* problema) {
    // Layout: 8 signature bytes, a uint32 version at offset 8, then the uint32 counts of land
    // rings, borders and points at 12, 16 and 20; then one uint32 point count per ring and per
    // border; then 4 bytes per point.
    if (datos.size() < Cabecera) {
        return Falla(
            problema,
            QStringLiteral("el archivo del mapa es demasiado corto (%1 bytes)").arg(datos.size()));
    }
    const char* b = datos.constData();
    if (std::memcmp(b, Firma, sizeof Firma) != 0) {
        return Falla(problema, QStringLiteral("no es un archivo del mapa del mundo"));
    }
    const std::uint32_t version = Entero32(b + 8);
    if (version != VersionArchivo) {
        return Falla(problema,
                     QStringLiteral("el archivo del mapa es de la versión %1 y se lee la %2")
                         .arg(version)
                         .arg(VersionArchivo));
    }
    const std::uint32_t anillos = Entero32(b + 12);
    const std::uint32_t lineas = Entero32(b + 16);
    const std::uint32_t puntos = Entero32(b + 20);
    if (anillos > MaximoLineas || lineas > MaximoLineas || puntos > MaximoPuntos) {
        return Falla(problema, QStringLiteral("el archivo del mapa declara demasiadas líneas"));
    }
    // The size must match exactly, before anything else is read. Example: 2 rings, 1 border and 10
    // points need 24 + 4·3 + 4·10 = 76 bytes; with this check and the running total below, no read
    // passes the end of datos.
    const qint64 total = Cabecera + 4 * (qint64(anillos) + lineas) + 4 * qint64(puntos);
    if (total != datos.size()) {
        return Falla(problema,
                     QStringLiteral("el archivo del mapa tiene %1 bytes y su cabecera pide %2: "
                                    "está cortado o dañado")
                         .arg(datos.size())
                         .arg(total));
    }
    ContornosMapa c;
    c.tierra.resize(anillos);
    c.fronteras.resize(lineas);
    const char* cuentas = b + Cabecera;
    const char* p = cuentas + 4 * (qint64(anillos) + lineas);
    qint64 quedan = puntos;
    // The point counts come in file order, rings first, then borders; each line's points follow
    // the previous line's in one run from p.
    for (std::uint32_t i = 0; i < anillos + lineas; ++i) {
        const std::uint32_t n = Entero32(cuentas + 4 * qint64(i));
        const bool anillo = i < anillos;
        // A ring needs three points to enclose an area, a border two to make a segment.
        if (n < (anillo ? 3u : 2u)) {
            return Falla(problema,
                         QStringLiteral("el archivo del mapa está dañado: %1 tiene %2 %3 (al "
                                        "menos %4)")
                             .arg(anillo ? QStringLiteral("un contorno de tierra")
                                         : QStringLiteral("una frontera"))
                             .arg(n)
                             .arg(n == 1 ? QStringLiteral("punto") : QStringLiteral("puntos"))
                             .arg(anillo ? 3 : 2));
        }
        // The declared total is checked before the points are read, so p stays inside the already
        // checked size even when the per-line counts are wrong.
        if (qint64(n) > quedan) {
            return Falla(problema,
                         QStringLiteral("las líneas del archivo del mapa suman más puntos que "
                                        "los %1 que declara")
                             .arg(puntos));
        }
        quedan -= n;
        std::vector<QPointF>& l = anillo ? c.tierra[i] : c.fronteras[i - anillos];
        l.reserve(n);
        for (std::uint32_t j = 0; j < n; ++j, p += 4) {
            // A coordinate of ±32767 means ±180 of longitude or ±90 of latitude; only −32768
            // scales past those bounds and is refused below.
            const double lon = Entero16(p) * (180.0 / 32767.0);
            const double lat = Entero16(p + 2) * (90.0 / 32767.0);
            if (std::fabs(lon) > 180.0 || std::fabs(lat) > 90.0) {
                return Falla(problema,
                             QStringLiteral("el archivo del mapa tiene un punto fuera del mundo"));
            }
            l.emplace_back(lon, lat);
        }
    }
    // The per-line counts must use up exactly the declared points; fewer would leave bytes unread
    // at the end.
    if (quedan != 0) {
        return Falla(problema, QStringLiteral("las líneas del archivo del mapa suman %1 puntos "
                                              "de los %2 que declara")
                                   .arg(puntos - quedan)
                                   .arg(puntos));
    }
    return c;
}

// Any failure, opening or reading, is reported with the path in front of the reason.
std::optional<ContornosMapa> AbreContornos(const QString& ruta, QString* problema) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        return Falla(problema, QStringLiteral("%1: %2").arg(ruta, archivo.errorString()));
    }
    QString motivo;
    std::optional<ContornosMapa> c = LeeContornos(archivo.readAll(), &motivo);
    if (!c && problema) *problema = QStringLiteral("%1: %2").arg(ruta, motivo);
    return c;
}

const ContornosMapa* ContornosDelPrograma(QString* problema) {
    // The result, or the reason for its absence, is kept for the program's life; every later call
    // gets the same pointer or the same message.
    struct Abierto {
        std::optional<ContornosMapa> contornos;
        QString problema;
    };
    // Read once, by whichever thread asks first.
    static const Abierto abierto = [] {
        Abierto a;
        const QString variable = qEnvironmentVariable("VESPALBA_MAPA");
        // When VESPALBA_MAPA is set, only that path is tried; its failure is not followed by the
        // other places.
        if (!variable.isEmpty()) {
            a.contornos = AbreContornos(variable, &a.problema);
            return a;
        }
        QStringList rutas;
        // The installed copy is looked for relative to the running program's directory, through
        // Linux's /proc/self/exe; when that cannot be resolved, only the build-time path remains.
        const QString programa = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        if (!programa.isEmpty()) {
            rutas << QDir(QFileInfo(programa).path())
                         .filePath(QStringLiteral(VESPALBA_DATOS_RELATIVO "/mundo.map"));
        }
        rutas << QStringLiteral(VESPALBA_MAPA_FUENTE);
        QStringList problemas;
        // The first path that exists and reads correctly wins; each failure is collected so the
        // final message names every place tried.
        for (const QString& ruta : rutas) {
            if (!QFileInfo::exists(ruta)) {
                problemas << QStringLiteral("%1: no existe").arg(ruta);
                continue;
            }
            QString p;
            a.contornos = AbreContornos(ruta, &p);
            if (a.contornos) return a;
            problemas << p;
        }
        a.problema = QStringLiteral("No se encontró el mapa del mundo (%1).")
                         .arg(problemas.join(QStringLiteral("; ")));
        return a;
    }();
    if (!abierto.contornos && problema) *problema = abierto.problema;
    return abierto.contornos ? &*abierto.contornos : nullptr;
}

// ---------------------------------------------------------------- the view

VistaMapa LimitaVista(VistaMapa v) {
    // A non-finite zoom is reset before clamping, as std::clamp keeps NaN as NaN.
    if (!std::isfinite(v.zoom)) v.zoom = 1.0;
    v.zoom = std::clamp(v.zoom, 1.0, 512.0);
    // Half the frame's height in degrees; clamping the centre to within it of the poles keeps the
    // frame from showing past ±90. Example: zoom 2 gives 45, so the centre stays within [−45, 45].
    const double mitad = 90.0 / v.zoom;
    if (!std::isfinite(v.centro.latitud)) v.centro.latitud = 0.0;
    if (!std::isfinite(v.centro.longitud)) v.centro.longitud = 0.0;
    v.centro.latitud = std::clamp(v.centro.latitud, -90.0 + mitad, 90.0 - mitad);
    v.centro.longitud = Envuelve(v.centro.longitud);
    return v;
}

// No wrapping: a point far from the centre's longitude lands outside the frame, and callers such
// as Visible try the shifted copies.
QPointF ProyectaMapa(const PuntoTierra& punto, const QRectF& marco, const VistaMapa& v) {
    return {marco.center().x() + (punto.longitud - v.centro.longitud) * PorGradoX(marco, v),
            marco.center().y() - (punto.latitud - v.centro.latitud) * PorGradoY(marco, v)};
}

// The inverse of ProyectaMapa; the longitude comes back wrapped into [−180, 180), the latitude
// unclamped, so it can pass ±90 for a position beyond the world.
PuntoTierra DesproyectaMapa(const QPointF& posicion, const QRectF& marco, const VistaMapa& v) {
    return {
        v.centro.latitud - (posicion.y() - marco.center().y()) / PorGradoY(marco, v),
        Envuelve(v.centro.longitud + (posicion.x() - marco.center().x()) / PorGradoX(marco, v))};
}

// ------------------------------------------------------------ the drawing

ColoresMapa ColoresMapaClaros() {
    // The light palette. The five shading colours go from night to day, with alpha falling to
    // fully transparent for day, so land in daylight shows unshaded.
    ColoresMapa c;
    c.mar = QColor(0xa9, 0xcf, 0xe8);
    c.tierra = QColor(0xe9, 0xe1, 0xc8);
    c.costa = QColor(0x5b, 0x74, 0x86);
    c.frontera = QColor(0x8d, 0x7f, 0x6a);
    c.texto = QColor(0x1c, 0x1c, 0x1c);
    c.halo = QColor(0xff, 0xff, 0xff);
    // Night's blue deepening with the Sun's depression.
    c.luz = {QColor(0x0b, 0x14, 0x38, 150), QColor(0x0b, 0x14, 0x38, 122),
             QColor(0x0b, 0x14, 0x38, 90), QColor(0x0b, 0x14, 0x38, 55), QColor(0, 0, 0, 0)};
    return c;
}

ColoresMapa ColoresMapaOscuros() {
    // The dark palette, with the same night-to-day order and a transparent day.
    ColoresMapa c;
    c.mar = QColor(0x1d, 0x35, 0x4a);
    c.tierra = QColor(0x4d, 0x56, 0x4a);
    c.costa = QColor(0x8f, 0xa9, 0xbb);
    c.frontera = QColor(0x9a, 0x98, 0x86);
    c.texto = QColor(0xee, 0xee, 0xee);
    c.halo = QColor(0x16, 0x18, 0x1c);
    c.luz = {QColor(0, 0, 0x08, 165), QColor(0, 0, 0x08, 135), QColor(0, 0, 0x08, 100),
             QColor(0, 0, 0x08, 62), QColor(0, 0, 0, 0)};
    return c;
}

namespace {

// The part of the day of each device pixel of a frame, row by row.
class Clasificador {
public:
    // Beyond a pole (a row whose latitude passes 90 degrees).
    static constexpr std::uint8_t FueraDelMundo = 255;

    // The scale is the device pixels per logical unit; the frame is rebuilt in logical units from
    // the pixel size, so columns and rows here are device pixels.
    Clasificador(const QSize& tamano, double escala, const PuntoTierra& subsolar,
                 const VistaMapa& vista)
        : tamano_(tamano),
          escala_(escala),
          subsolar_(subsolar),
          v_(LimitaVista(vista)),
          marco_(0, 0, tamano.width() / escala, tamano.height() / escala),
          senDec_(std::sin(subsolar.latitud * Grados)),
          cosDec_(std::cos(subsolar.latitud * Grados)) {
        // paso_ is the degrees of longitude per device pixel and izquierda_ the longitude at the
        // frame's left edge.
        paso_ = 1.0 / (escala * PorGradoX(marco_, v_));
        izquierda_ = v_.centro.longitud - marco_.width() / 2.0 / PorGradoX(marco_, v_);
        const double derecha = izquierda_ + tamano.width() * paso_;
        // The range of whole turns whose copy of the subsolar meridian may light a column: its lit
        // span reaches at most 180 degrees either side. Example: a 720-pixel frame at zoom 1,
        // centre 0, gives paso 0.5, left edge −180, right edge 180; with the subsolar point at
        // longitude 30, turns −2 to 1.
        vueltaMin_ = int(std::floor((izquierda_ - subsolar.longitud - 180.0) / 360.0));
        vueltaMax_ = int(std::ceil((derecha - subsolar.longitud + 180.0) / 360.0));
    }

    // Row j's parts (LuzMapa) into clases[0, width).
    //
    // In a row sin h = a + b cos(lon - lon_subsolar), with b >= 0: the
    // altitude reaches threshold s where cos(lon - lon_subsolar) >= (s - a) / b,
    // that is within acos((s - a) / b) of the subsolar meridian (and of its
    // copies 360 degrees away), column i's centre lying at longitude
    // izquierda + (i + 0.5) paso. The thresholds rise, so each part's columns
    // lie inside the previous one's: the row is night, then each part
    // written over it as a run.
    void Fila(int j, std::uint8_t* clases) const {
        const int ancho = tamano_.width();
        // The row's latitude is taken at the pixel row's centre.
        const double lat = DesproyectaMapa(QPointF(0, (j + 0.5) / escala_), marco_, v_).latitud;
        if (std::fabs(lat) > 90.0) {
            std::fill(clases, clases + ancho, FueraDelMundo);
            return;
        }
        // With δ the subsolar latitude, sin h = sin φ sin δ + cos φ cos δ cos Δλ, split into a and
        // b as above.
        const double a = std::sin(lat * Grados) * senDec_;
        const double b = std::cos(lat * Grados) * cosDec_;
        std::fill(clases, clases + ancho, std::uint8_t(LuzMapa::Noche));
        for (std::size_t k = 0; k < umbral_.size(); ++k) {
            // When b is about zero (a pole's row, or the Sun over a pole), the altitude is the
            // same along the whole row, so t is set to cover it all (−2) or none (2).
            const double t = b > 1e-12 ? (umbral_[k] - a) / b : (a >= umbral_[k] ? -2.0 : 2.0);
            // The thresholds rise, so once one is never reached neither is any later one, and the
            // loop can stop.
            if (t > 1.0) break;
            const auto c = std::uint8_t(k + 1);
            if (t <= -1.0) {
                std::fill(clases, clases + ancho, c);
                continue;
            }
            const double radio = std::acos(t) / Grados;
            for (int vuelta = vueltaMin_; vuelta <= vueltaMax_; ++vuelta) {
                const double medio = subsolar_.longitud + 360.0 * vuelta;
                // Column i's centre lies in [medio − radio, medio + radio] exactly for desde ≤ i ≤
                // hasta. Example: paso 0.5, left −180, medio 30, radio 90: desde 239.5 and hasta
                // 599.5, so columns 240 to 599 (column 240's centre is −59.75).
                const double desde = (medio - radio - izquierda_) / paso_ - 0.5;
                const double hasta = (medio + radio - izquierda_) / paso_ - 0.5;
                // Rounded inward and clamped to the row, so a run outside the frame writes
                // nothing.
                const int i0 = int(std::max(0.0, std::ceil(desde)));
                const int i1 = int(std::min(double(ancho - 1), std::floor(hasta)));
                if (i1 >= i0) std::fill(clases + i0, clases + i1 + 1, c);
            }
        }
    }

private:
    QSize tamano_;
    double escala_;
    PuntoTierra subsolar_;
    VistaMapa v_;
    QRectF marco_;
    double senDec_, cosDec_;
    double paso_ = 1.0, izquierda_ = -180.0;
    int vueltaMin_ = 0, vueltaMax_ = 0;
    // sin of the thresholds, from night's upper bound to day's lower one.
    const std::array<double, 4> umbral_ = {
        std::sin(AlturaAstronomicoMapa * Grados), std::sin(AlturaNauticoMapa* Grados),
        std::sin(AlturaCivilMapa* Grados), std::sin(AlturaDiaMapa* Grados)};
};

// x's four bytes times a / 255, rounded as QPainter's source-over rounds.
inline QRgb PorAlfa(QRgb x, std::uint32_t a) {
    // Two channels at a time, 16 bits apart: each product is at most 255·255 = 65025, so it never
    // spills into its neighbour; (t + t/256 + 128) / 256 is a rounded division by 255. Example:
    // 255 and 128 give 32640 + 127 + 128 = 32895, then 128.
    std::uint32_t t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    // The other two channels are shifted down first and masked with 0xff00ff00 afterwards, which
    // leaves each result already in its own byte's place.
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

// The premultiplied colours of the parts (LuzMapa).
std::array<QRgb, 5> ColoresLuz(const ColoresMapa& c) {
    std::array<QRgb, 5> r{};
    // Premultiplied, because Compone composes as colour + background·(255 − alpha)/255, which is
    // source-over only for premultiplied colours.
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = qPremultiply(c.luz[i].rgba());
    return r;
}

// `cuadro` = `fondo` with the shading laid over it (source over), in one
// pass: each run of one part copied, or blended with the part's colour.
void Compone(const QImage& fondo, QImage& cuadro, const Clasificador& clasificador,
             const std::array<QRgb, 5>& color) {
    const int ancho = fondo.width();
    // One extra entry holds a value no part uses, so the run scan below stops at the row's end
    // without a bounds test.
    std::vector<std::uint8_t> clases(std::size_t(ancho) + 1);
    for (int j = 0; j < fondo.height(); ++j) {
        clasificador.Fila(j, clases.data());
        clases[std::size_t(ancho)] = 254;  // ends the last run
        const auto* de = reinterpret_cast<const QRgb*>(fondo.constScanLine(j));
        auto* a = reinterpret_cast<QRgb*>(cuadro.scanLine(j));
        int i = 0;
        while (i < ancho) {
            const std::uint8_t c = clases[std::size_t(i)];
            int fin = i + 1;
            while (clases[std::size_t(fin)] == c) ++fin;
            // 255 (beyond a pole) is past the colours and counts as transparent, so the background
            // is copied there.
            const QRgb luz = c < color.size() ? color[c] : QRgb(0);
            const std::uint32_t inverso = 255 - qAlpha(luz);
            // A transparent part copies the background, an opaque one overwrites it; only
            // translucent parts need arithmetic.
            if (inverso == 255) {
                std::copy(de + i, de + fin, a + i);
            } else if (inverso == 0) {
                std::fill(a + i, a + fin, luz);
            } else {
                int k = i;
#ifdef __SSE2__
                // Four pixels at a time, PorAlfa's arithmetic on 16-bit lanes.
                const __m128i porAlfa = _mm_set1_epi16(short(inverso));
                const __m128i medio = _mm_set1_epi16(0x80);
                const __m128i suma = _mm_set1_epi32(int(luz));
                const __m128i cero = _mm_setzero_si128();
                auto mezcla = [&](__m128i x) {
                    const __m128i t = _mm_mullo_epi16(x, porAlfa);
                    return _mm_srli_epi16(
                        _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), medio), 8);
                };
                for (; k + 4 <= fin; k += 4) {
                    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(de + k));
                    const __m128i r = _mm_packus_epi16(mezcla(_mm_unpacklo_epi8(p, cero)),
                                                       mezcla(_mm_unpackhi_epi8(p, cero)));
                    // The part's colour is added byte by byte, one channel per byte, with no carry
                    // between channels.
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(a + k), _mm_add_epi8(r, suma));
                }
#endif
                // The pixels left over, fewer than four, or the whole run without SSE2.
                for (; k < fin; ++k) a[k] = luz + PorAlfa(de[k], inverso);
            }
            i = fin;
        }
    }
}

}  // namespace

QImage SombraMapa(const QSize& tamano, double escala, const PuntoTierra& subsolar,
                  const OpcionesMapa& opciones) {
    QImage imagen(tamano, QImage::Format_ARGB32_Premultiplied);
    // A size Qt cannot allocate, or an empty one, gives a null image, returned as it is.
    if (imagen.isNull()) return imagen;
    const Clasificador clasificador(tamano, escala, subsolar, opciones.vista);
    const std::array<QRgb, 5> color = ColoresLuz(opciones.colores);
    std::vector<std::uint8_t> clases(std::size_t(tamano.width()));
    for (int j = 0; j < tamano.height(); ++j) {
        clasificador.Fila(j, clases.data());
        auto* fila = reinterpret_cast<QRgb*>(imagen.scanLine(j));
        // Each pixel takes its part's colour with no antialiasing between parts; beyond a pole it
        // is transparent.
        for (int i = 0; i < tamano.width(); ++i) {
            const std::uint8_t c = clases[std::size_t(i)];
            fila[i] = c < color.size() ? color[c] : QRgb(0);
        }
    }
    return imagen;
}

void DibujaMapa(QPainter& pintor, const QRectF& marco, const Mapa& mapa,
                const ContornosMapa* contornos, const OpcionesMapa& opciones, CacheMapa* cache) {
    // The painter's state and clip are restored at the end, and the clip is intersected with any
    // clip already set, so the map never paints outside marco.
    pintor.save();
    pintor.setClipRect(marco, Qt::IntersectClip);
    const VistaMapa v = LimitaVista(opciones.vista);
    const ColoresMapa& c = opciones.colores;
    const double u = opciones.punto > 0 ? opciones.punto : PuntoDeMarco(marco.size());
    // Sizes in pixels follow the device's pixel ratio and are at least 1×1, so a tiny frame still
    // gives a valid image.
    const double escala = pintor.device() ? pintor.device()->devicePixelRatioF() : 1.0;
    const QSize pixeles(std::max(1, int(std::lround(marco.width() * escala))),
                        std::max(1, int(std::lround(marco.height() * escala))));

    // The outlines as paths in degrees: built once per outlines when cached.
    CacheMapa propia;
    // Without a caller's cache, a local one serves this call only, so the paths are rebuilt each
    // time.
    CacheMapa& k = cache ? *cache : propia;
    // The paths are rebuilt when the outlines' pointer changes; clearing imagen_ then forces the
    // background below to be redrawn from them.
    if (k.rutas_ != contornos || (contornos && k.tierraRuta_.isEmpty())) {
        k.tierraRuta_ = contornos ? Ruta(contornos->tierra, true) : QPainterPath();
        k.costaRuta_ = contornos ? Costa(contornos->tierra) : QPainterPath();
        k.fronterasRuta_ = contornos ? Ruta(contornos->fronteras, false) : QPainterPath();
        k.rutas_ = contornos;
        k.imagen_ = QImage();
    }
    // On a raster device the background goes through an image, cached or
    // not, so that a widget's redraws and a file's picture match pixel for
    // pixel; the shading is laid over it in one pass into a second image,
    // which is blitted.
    if (EsRaster(pintor)) {
        // The cached background is reused only when every input it was drawn from matches exactly:
        // pixel and frame sizes, zoom, centre, outlines, the four colours it uses and u.
        const bool vale = !k.imagen_.isNull() && k.imagen_.size() == pixeles &&
                          k.marco_.size() == marco.size() && k.zoom_ == v.zoom &&
                          k.lat_ == v.centro.latitud && k.lon_ == v.centro.longitud &&
                          k.contornos_ == contornos && k.mar_ == c.mar && k.tierra_ == c.tierra &&
                          k.costa_ == c.costa && k.frontera_ == c.frontera && k.punto_ == u;
        if (!vale) {
            // The background is drawn at the device's resolution, in logical units through the
            // pixel ratio, into an opaque image.
            k.imagen_ = QImage(pixeles, QImage::Format_RGB32);
            k.imagen_.setDevicePixelRatio(escala);
            QPainter base(&k.imagen_);
            DibujaFondo(base, QRectF(QPointF(0, 0), marco.size()), contornos, k.tierraRuta_,
                        k.costaRuta_, k.fronterasRuta_, c, v, u);
            base.end();
            k.marco_ = marco;
            k.zoom_ = v.zoom;
            k.lat_ = v.centro.latitud;
            k.lon_ = v.centro.longitud;
            k.contornos_ = contornos;
            k.mar_ = c.mar;
            k.tierra_ = c.tierra;
            k.costa_ = c.costa;
            k.frontera_ = c.frontera;
            k.punto_ = u;
        }
        // The composed frame's buffer is reused between calls; the shading itself is recomputed
        // each time, as it follows the subsolar point.
        if (k.cuadro_.size() != pixeles) k.cuadro_ = QImage(pixeles, QImage::Format_RGB32);
        k.cuadro_.setDevicePixelRatio(escala);
        Compone(k.imagen_, k.cuadro_, Clasificador(pixeles, escala, mapa.subsolar, v),
                ColoresLuz(c));
        pintor.drawImage(marco.topLeft(), k.cuadro_);
    } else {
        // A vector device such as SVG gets the background as paths; only the shading goes in as an
        // image.
        DibujaFondo(pintor, marco, contornos, k.tierraRuta_, k.costaRuta_, k.fronterasRuta_, c, v,
                    u);
        // The shading, one colour per pixel of the frame.
        QImage sombra = SombraMapa(pixeles, escala, mapa.subsolar, opciones);
        sombra.setDevicePixelRatio(escala);
        pintor.drawImage(marco.topLeft(), sombra);
    }

    pintor.setRenderHint(QPainter::Antialiasing, true);
    // The marks, the chosen place last (on top).
    const QFont letra = Letra(CuerpoMarca, u);
    const QFont negrita = Letra(CuerpoMarca, u, true);
    // Two passes: other marks first, the main ones second, so a main mark is drawn over any
    // neighbour.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        for (const MarcaMapa& m : mapa.marcas) {
            if (m.principal != (vuelta == 1)) continue;
            const std::optional<QPointF> q = Visible(m.punto, marco, v);
            if (!q) continue;
            const double r = (m.principal ? RadioPrincipal : RadioMarca) * u;
            pintor.setPen(QPen(c.halo, 1.2 * u));
            pintor.setBrush(m.principal ? QColor(0xd0, 0x21, 0x2a) : QColor(0x1f, 0x5f, 0xb4));
            pintor.drawEllipse(*q, r, r);
            if (m.nombre.isEmpty()) continue;
            const QFont& f = m.principal ? negrita : letra;
            const QFontMetricsF mf(f, pintor.device());
            const double ancho = mf.horizontalAdvance(m.nombre);
            // To the right, or to the left when it would leave the frame.
            const double x = q->x() + r + 2.5 * u + ancho <= marco.right()
                                 ? q->x() + r + 2.5 * u
                                 : q->x() - r - 2.5 * u - ancho;
            // The baseline is set to centre the letters on the dot vertically, then clamped so the
            // text stays within the frame's top and bottom.
            const double y = std::clamp(q->y() + (mf.ascent() - mf.descent()) / 2,
                                        marco.top() + mf.ascent(), marco.bottom() - mf.descent());
            TextoConHalo(pintor, QPointF(x, y), m.nombre, f, c.texto, c.halo, u);
        }
    }
    if (opciones.simbolos) {
        // The Moon is drawn before the Sun, so the Sun lies on top where they overlap.
        if (const std::optional<QPointF> q = Visible(mapa.sublunar, marco, v)) {
            DibujaLuna(pintor, *q, u, mapa.faseLuna, mapa.lunaCreciente);
        }
        if (const std::optional<QPointF> q = Visible(mapa.subsolar, marco, v)) {
            DibujaSol(pintor, *q, u);
        }
    }
    // The legend is drawn last, over the marks and symbols.
    if (opciones.leyenda) DibujaLeyenda(pintor, marco, mapa, c, u);
    pintor.restore();
}

QImage MapaImagen(const Mapa& mapa, const ContornosMapa* contornos, const QSize& tamano,
                  const OpcionesMapa& opciones, double escala) {
    // The image has tamano·escala device pixels; with the pixel ratio set, DibujaMapa works in
    // tamano's logical units.
    QImage imagen(tamano * escala, QImage::Format_RGB32);
    imagen.setDevicePixelRatio(escala);
    QPainter pintor(&imagen);
    DibujaMapa(pintor, QRectF(QPointF(0, 0), QSizeF(tamano)), mapa, contornos, opciones);
    return imagen;
}

bool EscribeMapaPng(QIODevice& salida, const Mapa& mapa, const ContornosMapa* contornos,
                    const QSize& tamano) {
    // The result is the writer's success; a failed write leaves salida with whatever was written.
    QImageWriter escritor(&salida, "png");
    return escritor.write(MapaImagen(mapa, contornos, tamano));
}

bool EscribeMapaSvg(QIODevice& salida, const Mapa& mapa, const ContornosMapa* contornos,
                    const QSize& tamano) {
    QSvgGenerator svg;
    svg.setOutputDevice(&salida);
    svg.setSize(tamano);
    svg.setViewBox(QRect(QPoint(0, 0), tamano));
    // The size written in millimetres: a browser's CSS pixel is 1/96 inch.
    svg.setResolution(96);
    svg.setTitle(mapa.titulo);
    svg.setDescription(QStringLiteral("Mapa del día y la noche en el mundo"));
    QPainter pintor;
    // QSvgGenerator's paint engine is not the raster one, so DibujaMapa takes its vector branch
    // here, with default-constructed options.
    if (!pintor.begin(&svg)) return false;
    DibujaMapa(pintor, QRectF(QPointF(0, 0), QSizeF(tamano)), mapa, contornos, {});
    return pintor.end();
}

}  // namespace Vespalba::Dibujo
