// SPDX-License-Identifier: GPL-3.0-or-later
#include "almanaque/ahora.h"

#include "almanaque/etiqueta.h"

#include <QLabel>
#include <QLocale>
#include <QSocketNotifier>
#include <QVBoxLayout>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>

#include "almanaque/modelo.h"
#include "dias/celdas.h"
#include "dias/presente.h"
#include "lugares/zonas.h"

namespace Vespalba::Almanaque {

namespace {

// Builds the "Ahora" panel's text for the present moment of a query and keeps it current while
// that moment stays on the shown day. ResumeAhora turns a Dias::Consulta and an instant in seconds
// into strings for the clock, the part of the day, the sun and moon positions and the nearest
// coming event. PanelAhora keeps the query that Muestra gives it. It shows itself only when that
// query's date is today in the query's zone, and after each refresh it arms a Despertador for the
// next whole minute. Despertador wraps a realtime timerfd: its expiry, or a change of the system
// clock, emits Suena, which calls PanelAhora::Actualiza again.
const QLocale& Espanol() {
    static const QLocale es(QLocale::Spanish, QLocale::Chile);
    return es;
}

// Uses the Chilean Spanish locale with one decimal, so 12.345 becomes "12,3°" with a decimal
// comma.
QString Grados(double v) { return Espanol().toString(v, 'f', 1) + QStringLiteral("°"); }

}  // namespace

ResumenAhora ResumeAhora(const Dias::Consulta& consulta, qint64 segundos) {
    const Dias::Presente p = Dias::CalculaPresente(consulta, segundos);
    ResumenAhora r;
    r.hora = QStringLiteral("%1 (%2)").arg(Dias::HoraDeInstante(p.instante),
                                           TextoDesfaseIso(p.instante.desfase));
    r.parte = Dias::TextoMomento(p.momento);
    r.sol = QStringLiteral("Sol: altura %1, azimut %2")
                .arg(Grados(p.momento.sol.altura), Grados(p.momento.sol.azimut));
    r.luna = QStringLiteral("Luna: altura %1, azimut %2; iluminada %3 %")
                 .arg(Grados(p.luna.altura), Grados(p.luna.azimut))
                 .arg(Dias::Porcentaje(p.fraccionLuna));
    // Finds the earliest coming event. Entries without an instant are skipped, and only a strictly
    // smaller time replaces the current choice, so on a tie the first entry found wins. If no
    // entry has an instant, primero stays null.
    const Dias::Siguiente* primero = nullptr;
    for (const Dias::Siguiente& s : p.siguientes) {
        if (!s.proximo.instante) continue;
        if (primero == nullptr ||
            s.proximo.instante->segundos < primero->proximo.instante->segundos) {
            primero = &s;
        }
    }
    if (primero == nullptr) {
        r.proximo = QStringLiteral("Ningún suceso en el año que sigue");
    } else {
        // The time left is the event's seconds minus the seconds passed in, so an event at
        // segundos + 5400 gives TiempoQueFalta(5400).
        const Dias::Instante& e = *primero->proximo.instante;
        r.proximo = QStringLiteral("%1 a las %2, %3")
                        .arg(Dias::EtiquetaSuceso(primero->tipo), Dias::HoraDeInstante(e),
                             Dias::TiempoQueFalta(e.segundos - segundos));
        // An event whose civil date differs from p.hoy gets " (mañana)" added.
        if (Dias::FechaCivil(e) != p.hoy) r.proximo += QStringLiteral(" (mañana)");
    }
    return r;
}

// ------------------------------------------------------------ Despertador

Despertador::Despertador(QObject* parent) : QObject(parent) {
    // CLOCK_REALTIME with absolute arming makes the alarm follow wall-clock minutes. TFD_NONBLOCK
    // lets Lee get EAGAIN instead of stalling the event loop. If creation fails, descriptor_ stays
    // negative and Programa does nothing, so the panel is then never refreshed by time.
    descriptor_ = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    if (descriptor_ < 0) return;
    aviso_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
    connect(aviso_, &QSocketNotifier::activated, this, &Despertador::Lee);
}

Despertador::~Despertador() {
    // The notifier is deleted before its descriptor is closed.
    delete aviso_;
    if (descriptor_ >= 0) close(descriptor_);
}

void Despertador::Programa(qint64 hasta) {
    if (descriptor_ < 0) return;
    itimerspec cuando{};
    // Only whole seconds are set. tv_nsec and it_interval stay zero, so the timer fires once, at
    // the start of that second.
    cuando.it_value.tv_sec = time_t(hasta);
    // When the clock was set since the last arming, the kernel refuses with
    // ECANCELED: that too is a reason to read the clock again.
    if (timerfd_settime(descriptor_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &cuando,
                        nullptr) != 0 &&
        errno == ECANCELED) {
        // Queued, so Suena is emitted after Programa has returned and not from inside the
        // Actualiza that armed it.
        QMetaObject::invokeMethod(this, &Despertador::Suena, Qt::QueuedConnection);
    }
}

void Despertador::Lee() {
    std::uint64_t veces = 0;
    // Expired, or ECANCELED for a clock set: both ring; EAGAIN, nothing.
    if (read(descriptor_, &veces, sizeof veces) < 0 && errno == EAGAIN) return;
    emit Suena();
}

// -------------------------------------------------------------- PanelAhora

PanelAhora::PanelAhora(std::function<qint64()> ahora, QWidget* parent)
    : QGroupBox(QStringLiteral("Ahora"), parent), ahora_(std::move(ahora)) {
    setObjectName(QStringLiteral("grupoAhora"));
    auto* columna = new QVBoxLayout(this);
    hora_ = new EtiquetaResultado;
    hora_->setWordWrap(false);
    hora_->setObjectName(QStringLiteral("horaAhora"));
    QFont grande = hora_->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    grande.setBold(true);
    hora_->setFont(grande);
    columna->addWidget(hora_);
    texto_ = new EtiquetaResultado;
    texto_->setObjectName(QStringLiteral("textoAhora"));
    columna->addWidget(texto_);
    despertador_ = new Despertador(this);
    despertador_->setObjectName(QStringLiteral("despertadorAhora"));
    connect(despertador_, &Despertador::Suena, this, &PanelAhora::Actualiza);
    // The panel starts hidden until Actualiza finds that the query's date is today.
    hide();
}

void PanelAhora::Muestra(const Dias::Consulta& consulta) {
    consulta_ = consulta;
    // hayConsulta_ keeps Actualiza, and so an early alarm, from running before any query has been
    // given.
    hayConsulta_ = true;
    Actualiza();
}

void PanelAhora::Actualiza() {
    if (!hayConsulta_) return;
    const qint64 t = ahora_();
    const QDate hoy = HoyEn(consulta_, t);
    // The query's start day becomes a QDate and is compared with today in the query's zone. A
    // different or invalid day hides the panel and returns before the alarm is armed, so refreshes
    // stop until Muestra is called again.
    const std::chrono::year_month_day desde{consulta_.desde};
    const QDate mostrada(int(desde.year()), int(unsigned(desde.month())),
                         int(unsigned(desde.day())));
    if (!hoy.isValid() || hoy != mostrada) {
        hide();
        return;
    }
    const ResumenAhora r = ResumeAhora(consulta_, t);
    hora_->setText(r.hora);
    const QString texto = r.parte + QLatin1Char('\n') + r.sol + QLatin1Char('\n') + r.luna +
                          QStringLiteral("\nPróximo: ") + r.proximo;
    texto_->setText(texto);
    // The accessible description repeats the clock line and every text line, joined with ". "
    // instead of line breaks.
    setAccessibleDescription(r.hora + QStringLiteral(". ") +
                             QString(texto).replace(QLatin1Char('\n'), QStringLiteral(". ")));
    // The next arming rounds down to the minute and adds one: t = 125 gives (2 + 1) * 60 = 180.
    show();
    // On the next minute, as the clock shows it.
    despertador_->Programa((t / 60 + 1) * 60);
}

}  // namespace Vespalba::Almanaque
