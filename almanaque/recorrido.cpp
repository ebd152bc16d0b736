// SPDX-License-Identifier: GPL-3.0-or-later
#include "almanaque/recorrido.h"

#include <QEvent>
#include <QFontInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "dias/cielo.h"
#include "salidas/recorrido.h"

namespace Vespalba::Almanaque {

// Builds the text from the Sun's event state: a fixed sentence for a polar day or night, otherwise
// the rise and set azimuths that exist, then the noon altitude when it is finite.
QString DescripcionRecorrido(const Dias::DiaCalculado& d) {
    if (!d.existe) return {};
    const ModuloVespalba::EventoClase& sol = d.eventos[ModuloVespalba::ClaseEvento::Sol];
    QString texto;
    switch (sol.estado) {
        case ModuloVespalba::EstadoClase::SiempreSobre:
            texto = QStringLiteral("El Sol no se pone");
            break;
        case ModuloVespalba::EstadoClase::SiempreBajo:
            texto = QStringLiteral("El Sol no sale");
            break;
        case ModuloVespalba::EstadoClase::ConEventos: {
            QStringList partes;
            if (const std::optional<double> a = d.Azimut(Dias::Astro::Sol, true)) {
                partes << QStringLiteral("Sale por el ") + Dias::TextoDireccion(*a);
            }
            if (const std::optional<double> a = d.Azimut(Dias::Astro::Sol, false)) {
                // The set clause opens the sentence when there is no rise azimuth, so it is
                // capitalised only then: "Se pone por el …" alone, or "…, se pone por el …" after
                // the rise.
                partes << (partes.isEmpty() ? QStringLiteral("Se pone por el ")
                                            : QStringLiteral("se pone por el ")) +
                              Dias::TextoDireccion(*a);
            }
            texto = partes.join(QStringLiteral(", "));
            break;
        }
    }
    const double altura = d.almanaque.alturaMediodia;
    if (std::isfinite(altura)) {
        // The altitude's sign picks the words and its magnitude is rounded: -4.6 gives "a 5° bajo
        // el horizonte", 52.3 gives "a 52° de altura".
        texto += QStringLiteral("; a mediodía, a %1° %2")
                     .arg(std::lround(std::abs(altura)))
                     .arg(altura < 0 ? QStringLiteral("bajo el horizonte")
                                     : QStringLiteral("de altura"));
    }
    return texto;
}

DibujoRecorrido::DibujoRecorrido(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Recorrido del Sol en el cielo"));
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // With height-for-width on, layouts ask heightForWidth and keep the diagram roughly square.
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

void DibujoRecorrido::MuestraDia(const Dias::Consulta& consulta, const Dias::DiaCalculado& dia) {
    consulta_ = consulta;
    dia_ = dia;
    // Only marks the paths as stale. The accessible description is set at once, so a screen reader
    // has it even while the widget is hidden.
    pendiente_ = true;
    setAccessibleDescription(DescripcionRecorrido(dia));
    update();
}

const Dibujo::Recorrido& DibujoRecorrido::Datos() {
    // Computes the paths only once per shown day. Before any MuestraDia it returns the
    // default-constructed data.
    if (pendiente_ && dia_) {
        datos_ = Salidas::RecorridoDe(consulta_, *dia_, PasoRecorridoVentana, nullptr, false);
        pendiente_ = false;
    }
    return datos_;
}

Dibujo::OpcionesRecorrido DibujoRecorrido::Opciones() const {
    Dibujo::OpcionesRecorrido o;
    o.colores.fondo = palette().color(QPalette::Window);
    o.colores.texto = palette().color(QPalette::WindowText);
    // Letters a little smaller than the window's: its 10-point letter's
    // pixels make 11 of the diagram's points (its legend's 8 points come out
    // as about 7.3 of the window's).
    o.punto = std::max(1.0, QFontInfo(font()).pixelSize() / 11.0);
    return o;
}

QSize DibujoRecorrido::sizeHint() const { return {280, 280}; }

QSize DibujoRecorrido::minimumSizeHint() const { return {180, 180}; }

// Width 500 asks 360 high, width 100 asks 180: the height stays between the minimum and twice it.
int DibujoRecorrido::heightForWidth(int ancho) const { return std::clamp(ancho, 180, 360); }

void DibujoRecorrido::paintEvent(QPaintEvent*) {
    QPainter pintor(this);
    Dibujo::DibujaRecorrido(pintor, QRectF(rect()), Datos(), Opciones());
}

void DibujoRecorrido::changeEvent(QEvent* evento) {
    // Opciones reads the palette at each paint, so a repaint is enough; the paths are not
    // recomputed.
    if (evento->type() == QEvent::PaletteChange) update();
    QWidget::changeEvent(evento);
}

}  // namespace Vespalba::Almanaque
