// SPDX-License-Identifier: GPL-3.0-or-later
// The almanac window's "Mapa" view: the world's day and night at the present
// instant (updated on the minute, with the "Ahora" panel's Despertador) or at
// a time of the shown date on the zone's clock; zoom and pan; pointing at a
// place tells its coordinates, zone and clock time, the Sun's altitude there
// and the nearest town; a click, or Return on the keyboard's cross, chooses
// the place.
//
// Keys with the map focused: the arrows pan, Shift+arrows move the cross,
// Return or Enter chooses the cross's point, + and - zoom, Inicio (Home)
// shows the whole world again.
//
// The world's outlines are read when the view is first shown, never at the
// window's start. Longitudes here are EAST positive, as maps give them.
#pragma once

#include <QDate>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "dias/consulta.h"
#include "dibujo/mapa.h"

class QCheckBox;
class QLabel;
class QSlider;
class QTimer;

namespace Vespalba::Almanaque {

class Despertador;

// What the map says of a point at an instant.
struct TextoPunto {
    // "36° 50′ S, 73° 3′ W · America/Santiago, 10:32 · Sol a 45,2° · a 3 km
    // al sur de Concepción, Chile"
    QString linea;
    double alturaSol = 0.0;  // degrees, geometric, of the centre
};

// The text of point `p` at `segundos` (since 1970 UT); `cercania` names the
// nearest town ("a 3 km de …") or returns empty (none, or not ready).
TextoPunto DescribePunto(const Dibujo::PuntoTierra& p, qint64 segundos,
                         const std::function<QString(double, double)>& cercania);

// The map itself: paints, zooms, pans, points and chooses.
class LienzoMapa : public QWidget {
    Q_OBJECT
public:
    explicit LienzoMapa(QWidget* parent = nullptr);

    // The instant's data and the instant, seconds since 1970 UT.
    void Muestra(const Dibujo::Mapa& mapa, qint64 segundos);
    const Dibujo::VistaMapa& Vista() const { return vista_; }
    // The instant's data shown, its marks among them.
    const Dibujo::Mapa& MapaMostrado() const { return mapa_; }
    void PonVista(const Dibujo::VistaMapa& vista);
    // The 2:1 frame the world is drawn in, centred in the widget.
    QRectF Marco() const;
    // Where the keyboard's cross is, if it was moved.
    std::optional<Dibujo::PuntoTierra> Cruz() const { return cruz_; }
    void PonCruz(const Dibujo::PuntoTierra& punto);
    // The nearest town's text for a point, or empty.
    void PonCercania(std::function<QString(double, double)> cercania) {
        cercania_ = std::move(cercania);
    }
    // Draws the view in full now. After a change of the view (zoom, pan) the
    // map is drawn at once as the last frame moved and scaled, and in full
    // when the view has rested for 150 ms.
    void Asienta();
    // The world's outlines are read (once per process) on the first paint.
    bool ContornosLeidos() const { return contornosLeidos_; }

signals:
    // The text of the point under the pointer or the cross; empty when none.
    void Senalado(const QString& texto);
    // A click or Return chose this point.
    void Elegido(const Dibujo::PuntoTierra& punto);

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void leaveEvent(QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool event(QEvent* evento) override;

private:
    // The point at widget position `posicion`, or none off the world.
    std::optional<Dibujo::PuntoTierra> PuntoEn(const QPointF& posicion) const;
    // Zoom by `factor`, keeping the point at `fijo` (widget position) in place.
    void Amplia(double factor, const QPointF& fijo);
    // Pan by `dx`, `dy` widget pixels.
    void Desplaza(double dx, double dy);
    void Senala(const std::optional<Dibujo::PuntoTierra>& punto);
    Dibujo::OpcionesMapa Opciones(const Dibujo::VistaMapa& vista) const;
    // The last frame drawn in full, reduced (ultimo_), as a move starts.
    void VistaPrevia();

    Dibujo::Mapa mapa_;
    qint64 segundos_ = 0;
    Dibujo::VistaMapa vista_;
    Dibujo::CacheMapa cache_;
    // The last frame drawn in full, at half its width and height (a preview
    // shown for a moment while the view moves), its view and frame.
    QImage ultimo_;
    Dibujo::VistaMapa vistaDibujada_;
    QRectF marcoDibujado_;
    double escalaDibujada_ = 1.0;  // device pixels per pixel of that frame
    QTimer* reposo_ = nullptr;     // running while the view has not rested
    const Dibujo::ContornosMapa* contornos_ = nullptr;
    bool contornosLeidos_ = false;
    bool devuelto_ = false;  // the first drawing's freed memory given back
    std::optional<Dibujo::PuntoTierra> cruz_;
    std::function<QString(double, double)> cercania_;
    // The press of a drag or a click: where, and the view then.
    std::optional<QPointF> pulsado_;
    Dibujo::VistaMapa vistaPulsada_;
    bool arrastrando_ = false;
};

// The view: the "Ahora" check box, the time slider and the instant, the map,
// and the pointed point's line under it.
class PanelMapa : public QWidget {
    Q_OBJECT
public:
    // `ahora`: the present instant, seconds since 1970 UT (a test's clock).
    explicit PanelMapa(std::function<qint64()> ahora, QWidget* parent = nullptr);

    // The window's place (its zone's clock, its light), its short name
    // (empty for bare coordinates: "Lugar elegido") and date.
    void Muestra(const Dias::Consulta& consulta, const QString& nombre, QDate fecha);
    // The favourites' marks (the chosen place is added to them).
    void PonFavoritos(std::vector<Dibujo::MarcaMapa> favoritos);
    void PonCercania(std::function<QString(double, double)> cercania);
    // The instant shown, seconds since 1970 UT.
    qint64 Instante() const { return segundos_; }
    LienzoMapa* Lienzo() const { return lienzo_; }
    // Reads the clock (in "Ahora") or the slider again and draws.
    void Actualiza();

signals:
    void Elegido(const Dibujo::PuntoTierra& punto);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    std::function<qint64()> ahora_;
    std::function<QString(double, double)> cercania_;
    Dias::Consulta consulta_;
    bool hayConsulta_ = false;
    QString nombre_;
    QDate fecha_;
    std::vector<Dibujo::MarcaMapa> favoritos_;
    qint64 segundos_ = 0;
    Despertador* despertador_ = nullptr;
    QCheckBox* enAhora_ = nullptr;
    QSlider* hora_ = nullptr;
    QLabel* instante_ = nullptr;
    LienzoMapa* lienzo_ = nullptr;
    QLabel* senalado_ = nullptr;
};

}  // namespace Vespalba::Almanaque
