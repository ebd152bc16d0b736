// SPDX-License-Identifier: GPL-3.0-or-later
// The shown day's sun-path diagram (dibujo/recorrido.h) as a widget: the
// Sun's path across the sky with its clock hours, the Moon's, and the
// year's solstices and March equinox, drawn in the window's palette. The
// paths are computed when the widget is next painted, not when the day
// changes while it is hidden.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

#include "dias/consulta.h"
#include "dias/dias.h"
#include "dibujo/recorrido.h"

namespace Vespalba::Almanaque {

// The step of the window's paths, minutes: four days of both bodies every
// 15 minutes (about 400 positions) cost a fraction of a millisecond.
inline constexpr int PasoRecorridoVentana = 15;

// The diagram in words, for a screen reader: where the Sun rises and sets
// and how high it is at noon ("Sale por el 98° E, se pone por el 262° W;
// a mediodía, a 52° de altura"); on a polar day or night, that it does not
// set or rise. Empty for a date the zone skips.
QString DescripcionRecorrido(const Dias::DiaCalculado& d);

class DibujoRecorrido : public QWidget {
    Q_OBJECT
public:
    explicit DibujoRecorrido(QWidget* parent = nullptr);

    // The day to show, of the consulta's place and zone; computed when next
    // painted (or asked for by Datos).
    void MuestraDia(const Dias::Consulta& consulta, const Dias::DiaCalculado& dia);

    // The diagram's data of the shown day, computed now if still pending.
    const Dibujo::Recorrido& Datos();

    // The diagram's colours (the palette's window background and text) and
    // its letters' size, from the widget's font.
    Dibujo::OpcionesRecorrido Opciones() const;

    QSize sizeHint() const override;  // 280 x 280 logical pixels
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* evento) override;

private:
    Dias::Consulta consulta_;
    std::optional<Dias::DiaCalculado> dia_;
    bool pendiente_ = false;
    Dibujo::Recorrido datos_;
};

}  // namespace Vespalba::Almanaque
