// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder service: one per user session (it owns a name on the D-Bus
// session bus), it computes each enabled reminder's next instant, sleeps
// until the earliest on a timerfd of the real-time clock (absolute, with
// TFD_TIMER_CANCEL_ON_SET, so that time suspended counts and a clock set by
// hand or NTP wakes it), notifies through org.freedesktop.Notifications,
// and recomputes when the reminders file changes or the clock is set. It
// does not wake between events.
#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <map>
#include <memory>
#include <optional>

#include "dias/objetivo.h"
#include "recordatorios/recordatorios.h"

namespace Vespalba::Avisos {

// The name the service owns on the session bus, its object and interface.
using Recordatorios::NombreEnElBus;
using Recordatorios::RutaEnElBus;

// How late a notification may still be given, seconds: a reminder whose
// instant passed less than this ago (the machine was suspended, the clock
// was set forward) is notified and says how late; an older one is skipped.
inline constexpr qint64 RetrasoMaximo = 600;

class Servicio : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.vespalba.Avisos")
public:
    Servicio();
    ~Servicio() override;

    // Prepares the clock, the signals and the bus: the exit status when
    // the service must end at once (0: another one runs, or there are no
    // reminders; 1: the clock cannot be prepared), none to go on.
    std::optional<int> Empieza();

public Q_SLOTS:
    // D-Bus: read the reminders file again and reschedule.
    Q_SCRIPTABLE void Recarga();
    // D-Bus: notifies reminder N now, as a test (its summary begins
    // "Prueba: "), on its next occurrence; the reason when it cannot
    // (no such reminder, none within a year), or empty.
    Q_SCRIPTABLE QString Prueba(int numero);

private Q_SLOTS:
    void Vence();
    void LlegaSenal();
    void CambiaArchivo();
    void AccionInvocada(uint id, const QString& accion);

private:
    qint64 Ahora() const;
    qint64 DesfaseDePrueba() const;
    void Lee();
    void Programa(qint64 ahora);
    void Despierta();
    void Notifica(const Recordatorios::Recordatorio& r, const Dias::Objetivo& o, qint64 retraso,
                  bool prueba = false);
    void Vigila();

    int temporizador_ = -1;
    int senales_ = -1;
    std::unique_ptr<QSocketNotifier> avisoTemporizador_;
    std::unique_ptr<QSocketNotifier> avisoSenales_;
    QFileSystemWatcher vigilante_;
    QString archivo_;
    QString archivoReloj_;  // the test clock's file (VESPALBA_AVISOS_RELOJ), or empty
    std::vector<Recordatorios::Recordatorio> recordatorios_;
    std::map<int, Dias::Objetivo> proximos_;  // by reminder number: the scheduled instant
    // The notifications shown, by the server's id: where and which day the
    // almanac should open.
    QHash<uint, QStringList> abrir_;
    bool hayBus_ = false;
};

}  // namespace Vespalba::Avisos
