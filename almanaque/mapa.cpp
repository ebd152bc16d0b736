// SPDX-License-Identifier: GPL-3.0-or-later
#include "almanaque/mapa.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QTimeZone>
#include <QTimer>
#include <QToolTip>
#include <QTransform>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "almanaque/ahora.h"
#include "almanaque/etiqueta.h"
#include "almanaque/modelo.h"
#include "astro/posicion.h"
#include "dias/celdas.h"
#include "lugares/zona_geo.h"
#include "salidas/mapa.h"

namespace Vespalba::Almanaque {

namespace {

const QLocale& Espanol() {
    static const QLocale es(QLocale::Spanish, QLocale::Chile);
    return es;
}

// The label's text, also its accessible description (as the window's).
void PonTexto(QLabel* etiqueta, const QString& texto) {
    etiqueta->setText(texto);
    etiqueta->setAccessibleDescription(texto);
}

// Seconds since 1970 UT as a modified Julian date (UT).
double MjdDe(qint64 segundos) { return double(segundos) / 86400.0 + 40587.0; }

// "36° 50′ S, 73° 3′ W", as the place line writes coordinates.
QString Coordenadas(const Dibujo::PuntoTierra& p) {
    Dias::Consulta c;
    c.latitud = p.latitud;
    c.longitud = -p.longitud + 0.0;
    return Dias::TextoCoordenadas(c);
}

// The clock of the consulta's zone.
QTimeZone ZonaDe(const Dias::Consulta& c) {
    if (c.zonaHoraria.isEmpty()) return QTimeZone(int(std::lround(c.zona * 3600)));
    return QTimeZone(c.zonaHoraria.toLatin1());
}

// "de día", "en crepúsculo civil", ..., for the Sun's altitude (degrees).
QString Luz(double altura) {
    switch (Dibujo::LuzDeAltura(altura)) {
        case Dibujo::LuzMapa::Dia: return QStringLiteral("de día");
        case Dibujo::LuzMapa::Civil: return QStringLiteral("en crepúsculo civil");
        case Dibujo::LuzMapa::Nautico: return QStringLiteral("en crepúsculo náutico");
        case Dibujo::LuzMapa::Astronomico: return QStringLiteral("en crepúsculo astronómico");
        case Dibujo::LuzMapa::Noche: break;
    }
    return QStringLiteral("de noche");
}

// How much one step of the keys moves: a pan of an eighth of the frame, a
// cross of a fiftieth of its width.
constexpr double PasoPan = 1.0 / 8.0;
constexpr double PasoCruz = 1.0 / 50.0;

}  // namespace

TextoPunto DescribePunto(const Dibujo::PuntoTierra& p, qint64 segundos,
                         const std::function<QString(double, double)>& cercania) {
    TextoPunto t;
    t.alturaSol = ModuloVespalba::PosicionSol(MjdDe(segundos), p.latitud, -p.longitud).altura;
    t.linea = Coordenadas(p);
    if (const std::optional<ZonaDeCoordenadas> z = ZonaEn(p.latitud, p.longitud)) {
        const QDateTime hora =
            QDateTime::fromSecsSinceEpoch(segundos, QTimeZone(z->zona.toLatin1()));
        const QString nombre =
            z->nautica ? NombreZonaFija(z->horasNauticas) + QStringLiteral(" (zona náutica)")
                       : z->zona;
        t.linea += QStringLiteral(" · %1, %2").arg(nombre, hora.toString(QStringLiteral("H:mm")));
    }
    t.linea += QStringLiteral(" · Sol a %1°, %2")
                   .arg(Espanol().toString(t.alturaSol, 'f', 1), Luz(t.alturaSol));
    if (cercania) {
        const QString cerca = cercania(p.latitud, p.longitud);
        if (!cerca.isEmpty()) t.linea += QStringLiteral(" · ") + cerca;
    }
    return t;
}

// ------------------------------------------------------------- LienzoMapa

LienzoMapa::LienzoMapa(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("lienzoMapa"));
    setAccessibleName(QStringLiteral("Mapa del día y la noche"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    const QString ayuda = QStringLiteral(
        "Señale un punto para ver sus coordenadas, su zona y su hora, la altura del Sol y el "
        "pueblo más cercano; un clic lo elige como lugar.\n"
        "Rueda, + y −: acercar y alejar. Arrastrar o flechas: mover el mapa. Mayús+flechas: "
        "mover la cruz; Intro: elegir el punto de la cruz. Inicio: el mundo entero.");
    setWhatsThis(ayuda);
    reposo_ = new QTimer(this);
    reposo_->setSingleShot(true);
    reposo_->setInterval(150);
    connect(reposo_, &QTimer::timeout, this, [this] { update(); });
}

void LienzoMapa::Muestra(const Dibujo::Mapa& mapa, qint64 segundos) {
    mapa_ = mapa;
    segundos_ = segundos;
    Asienta();
}

void LienzoMapa::PonVista(const Dibujo::VistaMapa& vista) {
    vista_ = Dibujo::LimitaVista(vista);
    // Drawn at once moved from the last frame; in full once it rests.
    if (!reposo_->isActive() || ultimo_.isNull()) VistaPrevia();
    reposo_->start();
    update();
}

void LienzoMapa::PonCruz(const Dibujo::PuntoTierra& punto) {
    cruz_ = punto;
    cruz_->latitud = std::clamp(cruz_->latitud, -90.0, 90.0);
    cruz_->longitud = std::remainder(cruz_->longitud, 360.0);
    if (cruz_->longitud >= 180.0) cruz_->longitud -= 360.0;
    Senala(cruz_);
    update();
}

QRectF LienzoMapa::Marco() const {
    // Whole pixels, so that the frame drawn in an image lies on the widget's.
    const int h = std::min(width() / 2, height());
    return QRectF((width() - 2 * h) / 2, (height() - h) / 2, 2 * h, h);
}

std::optional<Dibujo::PuntoTierra> LienzoMapa::PuntoEn(const QPointF& posicion) const {
    const QRectF marco = Marco();
    if (!marco.contains(posicion)) return std::nullopt;
    const Dibujo::PuntoTierra p = Dibujo::DesproyectaMapa(posicion, marco, vista_);
    if (std::fabs(p.latitud) > 90.0) return std::nullopt;
    return p;
}

void LienzoMapa::Amplia(double factor, const QPointF& fijo) {
    const QRectF marco = Marco();
    const Dibujo::PuntoTierra p = Dibujo::DesproyectaMapa(fijo, marco, vista_);
    Dibujo::VistaMapa v = vista_;
    v.zoom = std::clamp(v.zoom * factor, 1.0, 512.0);
    // The same point under `fijo` at the new zoom.
    v.centro.longitud =
        p.longitud - (fijo.x() - marco.center().x()) * 360.0 / (v.zoom * marco.width());
    v.centro.latitud =
        p.latitud + (fijo.y() - marco.center().y()) * 180.0 / (v.zoom * marco.height());
    PonVista(v);
}

void LienzoMapa::Desplaza(double dx, double dy) {
    const QRectF marco = Marco();
    Dibujo::VistaMapa v = vista_;
    v.centro.longitud -= dx * 360.0 / (v.zoom * marco.width());
    v.centro.latitud += dy * 180.0 / (v.zoom * marco.height());
    PonVista(v);
}

void LienzoMapa::Senala(const std::optional<Dibujo::PuntoTierra>& punto) {
    emit Senalado(punto ? DescribePunto(*punto, segundos_, cercania_).linea : QString());
}

void LienzoMapa::paintEvent(QPaintEvent*) {
    if (!contornosLeidos_) {
        // Once per process; the view's first show, not the window's start.
        contornos_ = Dibujo::ContornosDelPrograma();
        contornosLeidos_ = true;
    }
    QPainter pintor(this);
    pintor.fillRect(rect(), palette().window());
    const QRectF marco = Marco();
    const Dibujo::OpcionesMapa op = Opciones(vista_);
    pintor.save();
    pintor.setClipRect(marco);
    if (reposo_->isActive() && !ultimo_.isNull() && marcoDibujado_ == marco) {
        // While the view moves: the last frame moved and scaled to the new
        // view (the land, sea and borders of a new view take tens of
        // milliseconds to rasterize), until it rests.
        const double s = vista_.zoom / vistaDibujada_.zoom;
        const double dLon =
            std::remainder(vistaDibujada_.centro.longitud - vista_.centro.longitud, 360.0);
        const double dLat = vistaDibujada_.centro.latitud - vista_.centro.latitud;
        const QPointF c = marco.center();
        QTransform t;
        t.translate(c.x() + dLon * marco.width() * vista_.zoom / 360.0,
                    c.y() - dLat * marco.height() * vista_.zoom / 180.0);
        t.scale(s, s);
        t.translate(-c.x(), -c.y());
        pintor.setTransform(t);
        pintor.setRenderHint(QPainter::SmoothPixmapTransform);
        pintor.drawImage(marco, ultimo_);
        pintor.resetTransform();
    } else {
        // On the widget, the frame's corner at the origin: the same frame for
        // the cache as the preview's image (VistaPrevia).
        pintor.translate(marco.topLeft());
        Dibujo::DibujaMapa(pintor, QRectF(QPointF(0, 0), marco.size()), mapa_, contornos_, op,
                           &cache_);
        vistaDibujada_ = vista_;
        marcoDibujado_ = marco;
        escalaDibujada_ = pintor.device()->devicePixelRatioF();
        ultimo_ = QImage();
#ifdef __GLIBC__
        // The first drawing builds the outlines' paths and rasterizes them
        // through blocks freed at once; glibc keeps their pages (about 6 MB
        // at 1920 x 1080): given back once.
        if (!devuelto_) {
            devuelto_ = true;
            malloc_trim(0);
        }
#endif
    }
    pintor.restore();
    if (cruz_) {
        // The cross where it shows: its longitude may fall a world's width
        // away from the frame.
        QPointF c = Dibujo::ProyectaMapa(*cruz_, marco, vista_);
        const double mundo = marco.width() * vista_.zoom;
        while (c.x() < marco.left()) c.rx() += mundo;
        while (c.x() > marco.right()) c.rx() -= mundo;
        pintor.setRenderHint(QPainter::Antialiasing);
        for (const auto& [color, ancho] :
             {std::pair{op.colores.halo, 4.0}, std::pair{op.colores.texto, 1.5}}) {
            pintor.setPen(QPen(color, ancho));
            pintor.drawLine(c + QPointF(-10, 0), c + QPointF(-3, 0));
            pintor.drawLine(c + QPointF(3, 0), c + QPointF(10, 0));
            pintor.drawLine(c + QPointF(0, -10), c + QPointF(0, -3));
            pintor.drawLine(c + QPointF(0, 3), c + QPointF(0, 10));
        }
    }
    if (hasFocus()) {
        pintor.setRenderHint(QPainter::Antialiasing, false);
        pintor.setPen(QPen(palette().highlight(), 2));
        pintor.setBrush(Qt::NoBrush);
        pintor.drawRect(marco.adjusted(1, 1, -1, -1));
    }
}

Dibujo::OpcionesMapa LienzoMapa::Opciones(const Dibujo::VistaMapa& vista) const {
    Dibujo::OpcionesMapa op;
    // Dark colours in a dark window (the cache keeps a frame per colours).
    const bool oscuro = palette().color(QPalette::Window).lightness() < 128;
    op.colores = oscuro ? Dibujo::ColoresMapaOscuros() : Dibujo::ColoresMapaClaros();
    op.vista = vista;
    op.leyenda = true;
    return op;
}

void LienzoMapa::VistaPrevia() {
    if (marcoDibujado_.isEmpty() || marcoDibujado_ != Marco()) return;
    // The frame at rest again from the cache (no new rasterizing), in an
    // image given back at once, kept at a quarter of its pixels.
    const double escala = escalaDibujada_;
    QImage imagen((marcoDibujado_.size() * escala).toSize(), QImage::Format_RGB32);
    imagen.setDevicePixelRatio(escala);
    QPainter pintor(&imagen);
    Dibujo::DibujaMapa(pintor, QRectF(QPointF(0, 0), marcoDibujado_.size()), mapa_, contornos_,
                       Opciones(vistaDibujada_), &cache_);
    pintor.end();
    ultimo_ = imagen.scaled(imagen.size() / 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    imagen = QImage();
#ifdef __GLIBC__
    // glibc keeps a large freed block's pages in its heap once its threshold
    // for mapping them has risen: 8 MB at 1920 x 1080, given back here, once
    // a move.
    malloc_trim(0);
#endif
}

void LienzoMapa::Asienta() {
    reposo_->stop();
    update();
}

void LienzoMapa::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    Asienta();
}

void LienzoMapa::wheelEvent(QWheelEvent* evento) {
    const int giro = evento->angleDelta().y();
    if (giro == 0) {
        evento->ignore();
        return;
    }
    // One notch (120) zooms by the square root of 2.
    Amplia(std::pow(2.0, giro / 240.0), evento->position());
    evento->accept();
}

void LienzoMapa::mousePressEvent(QMouseEvent* evento) {
    if (evento->button() != Qt::LeftButton) return QWidget::mousePressEvent(evento);
    pulsado_ = evento->position();
    vistaPulsada_ = vista_;
    arrastrando_ = false;
}

void LienzoMapa::mouseMoveEvent(QMouseEvent* evento) {
    if (pulsado_ && (evento->buttons() & Qt::LeftButton)) {
        const QPointF d = evento->position() - *pulsado_;
        if (!arrastrando_ && d.manhattanLength() >= QApplication::startDragDistance()) {
            arrastrando_ = true;
            setCursor(Qt::ClosedHandCursor);
        }
        if (arrastrando_) {
            vista_ = vistaPulsada_;
            Desplaza(d.x(), d.y());
            return;
        }
    }
    Senala(PuntoEn(evento->position()));
}

void LienzoMapa::mouseReleaseEvent(QMouseEvent* evento) {
    if (evento->button() != Qt::LeftButton || !pulsado_) return QWidget::mouseReleaseEvent(evento);
    const bool clic = !arrastrando_;
    pulsado_.reset();
    arrastrando_ = false;
    unsetCursor();
    if (clic) {
        if (const std::optional<Dibujo::PuntoTierra> p = PuntoEn(evento->position())) {
            emit Elegido(*p);
        }
    }
}

void LienzoMapa::leaveEvent(QEvent* evento) {
    QWidget::leaveEvent(evento);
    // The last point pointed stays told, unless the cross is somewhere.
    if (cruz_) Senala(cruz_);
}

void LienzoMapa::keyPressEvent(QKeyEvent* evento) {
    const QRectF marco = Marco();
    const bool cruz = evento->modifiers() & Qt::ShiftModifier;
    int dx = 0, dy = 0;
    switch (evento->key()) {
        case Qt::Key_Left: dx = -1; break;
        case Qt::Key_Right: dx = 1; break;
        case Qt::Key_Up: dy = -1; break;
        case Qt::Key_Down: dy = 1; break;
        case Qt::Key_Plus:
        case Qt::Key_Equal: Amplia(2.0, marco.center()); return;
        case Qt::Key_Minus: Amplia(0.5, marco.center()); return;
        case Qt::Key_Home: PonVista({}); return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (cruz_) {
                emit Elegido(*cruz_);
                return;
            }
            return QWidget::keyPressEvent(evento);
        default: return QWidget::keyPressEvent(evento);
    }
    if (cruz) {
        // The cross from where it is, or from the view's centre.
        Dibujo::PuntoTierra p = cruz_ ? *cruz_ : vista_.centro;
        const double paso = 360.0 * PasoCruz / vista_.zoom;
        p.longitud += dx * paso;
        p.latitud -= dy * paso;
        PonCruz(p);
        // The view follows a cross that leaves it.
        const QPointF c = Dibujo::ProyectaMapa(*cruz_, marco, vista_);
        if (!marco.contains(c)) {
            Dibujo::VistaMapa v = vista_;
            v.centro = *cruz_;
            PonVista(v);
        }
    } else {
        // The arrows move the view over the map: Right shows what lies east.
        Desplaza(-dx * PasoPan * marco.width(), -dy * PasoPan * marco.height());
    }
}

bool LienzoMapa::event(QEvent* evento) {
    if (evento->type() == QEvent::ToolTip) {
        const auto* ayuda = static_cast<QHelpEvent*>(evento);
        if (const std::optional<Dibujo::PuntoTierra> p = PuntoEn(ayuda->pos())) {
            QToolTip::showText(ayuda->globalPos(), DescribePunto(*p, segundos_, cercania_).linea,
                               this);
        } else {
            QToolTip::hideText();
            evento->ignore();
        }
        return true;
    }
    return QWidget::event(evento);
}

// -------------------------------------------------------------- PanelMapa

PanelMapa::PanelMapa(std::function<qint64()> ahora, QWidget* parent)
    : QWidget(parent), ahora_(std::move(ahora)) {
    setObjectName(QStringLiteral("panelMapa"));
    auto* columna = new QVBoxLayout(this);
    auto* fila = new QHBoxLayout;
    enAhora_ = new QCheckBox(QStringLiteral("Ah&ora"));
    enAhora_->setObjectName(QStringLiteral("mapaAhora"));
    enAhora_->setChecked(true);
    enAhora_->setToolTip(QStringLiteral(
        "Marcado, el mapa muestra el momento presente y se actualiza cada minuto; sin marcar, "
        "la fecha elegida a la hora del control deslizante."));
    hora_ = new QSlider(Qt::Horizontal);
    hora_->setObjectName(QStringLiteral("mapaHora"));
    hora_->setAccessibleName(QStringLiteral("Hora del mapa"));
    hora_->setRange(0, 24 * 6 - 1);  // 10-minute steps of the zone's clock
    hora_->setPageStep(6);
    hora_->setValue(12 * 6);
    hora_->setEnabled(false);
    hora_->setMinimumWidth(160);
    instante_ = new EtiquetaResultado;
    instante_->setObjectName(QStringLiteral("mapaInstante"));
    instante_->setWordWrap(false);
    fila->addWidget(enAhora_);
    fila->addWidget(hora_, 1);
    fila->addWidget(instante_, 2);
    columna->addLayout(fila);
    lienzo_ = new LienzoMapa;
    columna->addWidget(lienzo_, 1);
    senalado_ = new EtiquetaResultado;
    senalado_->setObjectName(QStringLiteral("mapaSenalado"));
    senalado_->setAccessibleName(QStringLiteral("Punto señalado en el mapa"));
    columna->addWidget(senalado_);
    despertador_ = new Despertador(this);
    despertador_->setObjectName(QStringLiteral("despertadorMapa"));
    connect(despertador_, &Despertador::Suena, this, [this] {
        if (isVisible() && enAhora_->isChecked()) Actualiza();
    });
    connect(enAhora_, &QCheckBox::toggled, this, [this](bool ahora) {
        hora_->setEnabled(!ahora);
        if (!ahora && hayConsulta_) {
            // The slider from the instant shown, on the zone's clock.
            const QTime t = QDateTime::fromSecsSinceEpoch(segundos_, ZonaDe(consulta_)).time();
            const QSignalBlocker b(hora_);
            hora_->setValue((t.hour() * 60 + t.minute()) / 10);
        }
        Actualiza();
    });
    connect(hora_, &QSlider::valueChanged, this, [this] { Actualiza(); });
    connect(lienzo_, &LienzoMapa::Senalado, this,
            [this](const QString& texto) { PonTexto(senalado_, texto); });
    connect(lienzo_, &LienzoMapa::Elegido, this, &PanelMapa::Elegido);
    PonTexto(senalado_, QStringLiteral("Señale un punto del mapa."));
}

void PanelMapa::Muestra(const Dias::Consulta& consulta, const QString& nombre, QDate fecha) {
    consulta_ = consulta;
    nombre_ = nombre;
    fecha_ = fecha;
    hayConsulta_ = true;
    if (isVisible()) Actualiza();
}

void PanelMapa::PonFavoritos(std::vector<Dibujo::MarcaMapa> favoritos) {
    favoritos_ = std::move(favoritos);
    if (isVisible()) Actualiza();
}

void PanelMapa::PonCercania(std::function<QString(double, double)> cercania) {
    cercania_ = cercania;
    lienzo_->PonCercania(std::move(cercania));
}

void PanelMapa::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    Actualiza();
}

void PanelMapa::Actualiza() {
    if (!hayConsulta_) return;
    const QTimeZone zona = ZonaDe(consulta_);
    qint64 t = 0;
    if (enAhora_->isChecked()) {
        t = ahora_();
    } else {
        const int minutos = hora_->value() * 10;
        t = QDateTime(fecha_, QTime(minutos / 60, minutos % 60), zona).toSecsSinceEpoch();
    }
    segundos_ = t;
    Dibujo::Mapa mapa = Salidas::MapaEn(t);
    mapa.titulo.clear();  // the instant is the line above the map
    const Dibujo::PuntoTierra aqui{consulta_.latitud, -consulta_.longitud + 0.0};
    for (const Dibujo::MarcaMapa& m : favoritos_) {
        if (std::fabs(m.punto.latitud - aqui.latitud) < 1e-6 &&
            std::fabs(m.punto.longitud - aqui.longitud) < 1e-6)
            continue;
        mapa.marcas.push_back(m);
    }
    mapa.marcas.push_back(
        {nombre_.isEmpty() ? QStringLiteral("Lugar elegido") : nombre_, aqui, true});
    lienzo_->Muestra(mapa, t);

    const QDateTime local = QDateTime::fromSecsSinceEpoch(t, zona);
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(t, Qt::UTC);
    const QString instante =
        QStringLiteral("%1, %2 (%3) · %4 UTC")
            .arg(FechaEnPalabras(local.date()), local.toString(QStringLiteral("H:mm")),
                 DesfaseEn(consulta_, t), utc.toString(QStringLiteral("H:mm")));
    PonTexto(instante_, instante);

    // The description: the instant, where the Sun and the Moon stand
    // overhead, and the chosen place's light.
    auto donde = [this](const Dibujo::PuntoTierra& p) {
        QString s = Coordenadas(p);
        if (cercania_) {
            const QString cerca = cercania_(p.latitud, p.longitud);
            if (!cerca.isEmpty()) s += QStringLiteral(", ") + cerca;
        }
        return s;
    };
    const double altura =
        ModuloVespalba::PosicionSol(MjdDe(t), aqui.latitud, consulta_.longitud).altura;
    lienzo_->setAccessibleDescription(
        QStringLiteral("%1. El Sol está en el cenit en %2; la Luna, en %3. %4 está %5.")
            .arg(instante, donde(mapa.subsolar), donde(mapa.sublunar),
                 nombre_.isEmpty() ? QStringLiteral("El lugar elegido") : nombre_, Luz(altura)));
    if (enAhora_->isChecked()) despertador_->Programa((t / 60 + 1) * 60);
}

}  // namespace Vespalba::Almanaque
