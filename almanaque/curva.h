// SPDX-License-Identifier: GPL-3.0-or-later
// The day view's altitude curve: the Sun's and the Moon's altitude through
// the civil day shown (Dibujo::DibujaCurva), from the day model's sky
// (Dias::CalculaCielo, every 10 minutes) and its events. Pointing at it
// tells the clock time there and where the Sun and the Moon are.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

#include "dias/consulta.h"
#include "dias/dias.h"
#include "dibujo/curva.h"

class QTimer;
class QTimeZone;

namespace Vespalba::Almanaque {

// Minutes between the curve's samples.
inline constexpr int PasoCurvaMinutos = 10;

// What the widget shows and how it reads a moment of the day.
struct DatosCurvaDia {
    Dibujo::DatosCurva dibujo;  // the curves, events and hours (no present moment)
    Dias::Consulta consulta;    // the place, for the positions at a pointed moment
    bool existe = false;        // false: a date the zone skips, or nothing shown yet
    qint64 inicio = 0;          // the day's first instant, seconds since 1970 UT
    // The offset in force (seconds east of UT) from each instant on, in
    // time order, the first at `inicio`.
    std::vector<std::pair<qint64, int>> desfases;
    // The day in words, for a screen reader when nothing is pointed at:
    // "Altura máxima del Sol: 35,2° a las 13:41 (mediodía solar); de la
    // Luna: 50,3° a las 4:10"; "Sin datos del día" on a date the zone skips.
    QString resumen;
};

// The curve of one computed day `d` of the consulta (its place, zone and
// date): the sky every PasoCurvaMinutos over the day's real length, the
// clock's whole hours, sunrise, solar noon, sunset and each moonrise and
// moonset. `zona`: consulta.zonaHoraria already made, or none to make it.
DatosCurvaDia CurvaDelDia(const Dias::Consulta& consulta, const Dias::DiaCalculado& d,
                          const QTimeZone* zona = nullptr);

// The moment `t` hours after the day's start, to the whole minute, in
// words: "14:20 · Sol 35,2° 301° WNW · Luna −12,4° 88° E" (clock time,
// then each body's altitude to a tenth of a degree, decimal comma, and its
// direction as Dias::TextoDireccion writes it); on a day whose offset
// changes within it the time carries its offset, "23:30 (-04)". Empty when
// !datos.existe.
QString TextoMomento(const DatosCurvaDia& datos, double t);

// The widget: 200 pixels high, as wide as it is given. Its
// accessible description is the pointed moment's text while the pointer is
// over it, else the day's summary; the same text shows as a tooltip.
class CurvaDia : public QWidget {
    Q_OBJECT
public:
    // `ahora`: the present instant, seconds since 1970 UT (a test's clock);
    // the present's line is drawn while it falls within the day shown.
    explicit CurvaDia(std::function<qint64()> ahora, QWidget* parent = nullptr);

    void Muestra(DatosCurvaDia datos);
    const DatosCurvaDia& Datos() const { return datos_; }
    // The moment pointed at, hours since the day's start; none when the
    // pointer is elsewhere.
    std::optional<double> Senalado() const { return datos_.dibujo.senalado; }
    // Where the plot lies in the widget (for pointing at a given time).
    Dibujo::DisposicionCurva Disposicion() const;

    QSize sizeHint() const override;  // 480 x 200
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void leaveEvent(QEvent* evento) override;

private:
    void Senala(std::optional<double> t);

    std::function<qint64()> ahora_;
    DatosCurvaDia datos_;
    QTimer* reloj_ = nullptr;  // repaints the present's line every minute
};

}  // namespace Vespalba::Almanaque
