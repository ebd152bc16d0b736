// SPDX-License-Identifier: GPL-3.0-or-later
#include "avisos/servicio.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "dias/celdas.h"
#include "dias/lectura.h"
#include "dias/presente.h"
#include "lugares/zonas.h"

namespace Vespalba::Avisos {

namespace {

using Recordatorios::Recordatorio;

void Dice(const QString& mensaje) {
    std::fprintf(stderr, "vespalba-avisos: %s\n", mensaje.toUtf8().constData());
    std::fflush(stderr);
}

const QString servidorNotificaciones = QStringLiteral("org.freedesktop.Notifications");
const QString rutaNotificaciones = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

// Nothing to set up here: the descriptors start at -1 and Empieza opens them.
Servicio::Servicio() = default;

// A descriptor still at -1 was never opened, so it is not closed.
Servicio::~Servicio() {
    if (temporizador_ >= 0) close(temporizador_);
    if (senales_ >= 0) close(senales_);
}

// The order matters: the descriptors and their notifiers come first, then the bus name, and the
// file is read last. A second instance therefore stops at the bus name without touching the
// reminders.
std::optional<int> Servicio::Empieza() {
    // SIGTERM and SIGINT were blocked by main before any thread started; read
    // here from a signalfd, so that the event loop ends cleanly.
    sigset_t fin;
    sigemptyset(&fin);
    sigaddset(&fin, SIGTERM);
    sigaddset(&fin, SIGINT);
    // Non-blocking, so LlegaSenal and Vence can read without stalling the event loop when a
    // notifier fires with nothing to read.
    senales_ = signalfd(-1, &fin, SFD_CLOEXEC | SFD_NONBLOCK);
    temporizador_ = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    if (senales_ < 0 || temporizador_ < 0) {
        Dice(QStringLiteral("no se pudo preparar la espera (%1)")
                 .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return 1;
    }
    avisoSenales_ = std::make_unique<QSocketNotifier>(senales_, QSocketNotifier::Read);
    connect(avisoSenales_.get(), &QSocketNotifier::activated, this, &Servicio::LlegaSenal);
    avisoTemporizador_ = std::make_unique<QSocketNotifier>(temporizador_, QSocketNotifier::Read);
    connect(avisoTemporizador_.get(), &QSocketNotifier::activated, this, &Servicio::Vence);

    archivoReloj_ = qEnvironmentVariable("VESPALBA_AVISOS_RELOJ");
    archivo_ = Recordatorios::RutaDelArchivo();

    QDBusConnection bus = QDBusConnection::sessionBus();
    hayBus_ = bus.isConnected();
    if (hayBus_) {
        QDBusConnectionInterface* interfaz = bus.interface();
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> r =
            interfaz->registerService(QLatin1String(NombreEnElBus),
                                      QDBusConnectionInterface::DontQueueService,
                                      QDBusConnectionInterface::DontAllowReplacement);
        // With DontQueueService and DontAllowReplacement, a name already owned gives a reply other
        // than ServiceRegistered. The newcomer then ends with status 0 and leaves the running
        // service alone.
        if (!r.isValid() || r.value() != QDBusConnectionInterface::ServiceRegistered) {
            Dice(QStringLiteral("ya hay un servicio de avisos en esta sesión (%1)")
                     .arg(QLatin1String(NombreEnElBus)));
            return 0;
        }
        // Only the Q_SCRIPTABLE slots are exported: Recarga and Prueba.
        bus.registerObject(QLatin1String(RutaEnElBus), this,
                           QDBusConnection::ExportScriptableSlots);
        // Every ActionInvoked signal from the notification server reaches AccionInvocada,
        // including those for other programs' notifications. AccionInvocada drops those because
        // their ids are not in abrir_.
        bus.connect(servidorNotificaciones, rutaNotificaciones, servidorNotificaciones,
                    QStringLiteral("ActionInvoked"), this, SLOT(AccionInvocada(uint, QString)));
    } else {
        Dice(QStringLiteral("sin bus de sesión de D-Bus (%1): los avisos irán a la salida de "
                            "errores")
                 .arg(bus.lastError().message()));
    }

    // Lee keeps the previous list when the file has a problem. At start that list is empty, so an
    // unreadable file also ends the service below with status 0.
    Lee();
    if (recordatorios_.empty()) {
        Dice(QStringLiteral("no hay avisos activos en %1: nada que esperar").arg(archivo_));
        return 0;
    }
    connect(&vigilante_, &QFileSystemWatcher::fileChanged, this, &Servicio::CambiaArchivo);
    connect(&vigilante_, &QFileSystemWatcher::directoryChanged, this, &Servicio::CambiaArchivo);
    Vigila();
    // The first schedule, from the test-adjusted present.
    Programa(Ahora());
    return std::nullopt;
}

qint64 Servicio::DesfaseDePrueba() const {
    // Test hook: VESPALBA_AVISOS_RELOJ names a file holding seconds added to
    // the real-time clock; writing it acts as setting the clock.
    if (archivoReloj_.isEmpty()) return 0;
    QFile f(archivoReloj_);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // Content that is not a whole number reads as 0, i.e. no offset. For example, "3600" makes
    // Ahora one hour ahead of the real clock.
    return f.readAll().trimmed().toLongLong();
}

qint64 Servicio::Ahora() const {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) + DesfaseDePrueba();
}

void Servicio::Vigila() {
    // The file is replaced whole on each write (a new inode), and may not
    // exist yet: its folder is watched too, and the file watched anew.
    const QString carpeta = QFileInfo(archivo_).absolutePath();
    // Created so the folder can be watched even before the reminders file exists.
    QDir().mkpath(carpeta);
    QStringList carpetas = {carpeta};
    QStringList archivos = {archivo_};
    if (!archivoReloj_.isEmpty()) {
        carpetas << QFileInfo(archivoReloj_).absolutePath();
        archivos << archivoReloj_;
    }
    // Each write replaces the file with a new inode, so the old file paths are dropped and added
    // again below. Folders are added only once, so they are never duplicated.
    if (!vigilante_.files().isEmpty()) vigilante_.removePaths(vigilante_.files());
    for (const QString& c : carpetas) {
        if (!vigilante_.directories().contains(c)) vigilante_.addPath(c);
    }
    for (const QString& a : archivos) {
        // A file that does not exist yet is not watched. Its folder's change calls CambiaArchivo,
        // whose Vigila then adds it.
        if (QFileInfo::exists(a)) vigilante_.addPath(a);
    }
}

void Servicio::Lee() {
    const std::unique_ptr<QSettings> s(Recordatorios::AbreArchivo());
    const Recordatorios::Lista lista = Recordatorios::LeeRecordatorios(*s);
    // On a read problem recordatorios_ stays as it was, so the service keeps its current schedule.
    if (!lista.problema.isEmpty()) {
        Dice(QStringLiteral("%1 %2: se siguen los avisos que ya tenía")
                 .arg(archivo_, lista.problema));
        return;
    }
    for (const QString& d : lista.descartados) {
        Dice(QStringLiteral("%1: se pasa por alto %2").arg(archivo_, d));
    }
    recordatorios_.clear();
    for (const Recordatorio& r : lista.recordatorios) {
        // Disabled reminders are kept out, so they are never scheduled nor notified by the timer.
        if (r.activo) recordatorios_.push_back(r);
    }
}

void Servicio::Programa(qint64 ahora) {
    // Rebuilt from scratch on each call. Only reminders with an instant get an entry, and
    // Despierta relies on that when it dereferences o.instante.
    proximos_.clear();
    std::optional<qint64> primero;
    for (const Recordatorio& r : recordatorios_) {
        const Dias::Objetivo o = Recordatorios::ProximoAviso(r, ahora);
        if (!o.instante) continue;
        proximos_[r.numero] = o;
        if (!primero || o.instante->segundos < *primero) primero = o.instante->segundos;
    }
    itimerspec cuando{};
    if (primero) {
        // The timer runs on the real clock: the test clock's offset taken out.
        const qint64 hasta = *primero - DesfaseDePrueba();
        // An absolute it_value of zero would disarm the timer, hence at least 1. An instant
        // already past fires at once. Example: earliest 1000 with a test offset of 5000 gives
        // -4000, so the timer is set to 1.
        cuando.it_value.tv_sec = time_t(std::max<qint64>(hasta, 1));
    }
    // Disarmed (all zero) when nothing is due within a year; armed for an
    // absolute instant otherwise. TFD_TIMER_CANCEL_ON_SET: a clock set makes
    // the read fail with ECANCELED, and Vence reschedules.
    if (timerfd_settime(temporizador_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &cuando,
                        nullptr) != 0) {
        // The clock was set during the call. Despierta runs on the next loop turn rather than
        // here, and reschedules from the new time.
        if (errno == ECANCELED) {
            QTimer::singleShot(0, this, &Servicio::Despierta);
            return;
        }
        Dice(QStringLiteral("timerfd_settime: %1")
                 .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
}

void Servicio::Vence() {
    std::uint64_t veces = 0;
    // EAGAIN is a wake-up with nothing expired. Any other outcome, ECANCELED included, goes on to
    // Despierta.
    if (read(temporizador_, &veces, sizeof veces) < 0 && errno == EAGAIN) return;
    // Expired, or ECANCELED: the clock was set. Either way, see what is due.
    Despierta();
}

// Each scheduled reminder is compared with the present. For instant 1000 and now 1300, the delay
// is 300: under RetrasoMaximo it is notified, and since it is at least 60 the body gets a lateness
// line. At 700 or more it is only logged. A negative delay is not yet due.
void Servicio::Despierta() {
    const qint64 ahora = Ahora();
    for (const Recordatorio& r : recordatorios_) {
        const auto p = proximos_.find(r.numero);
        if (p == proximos_.end()) continue;
        const Dias::Objetivo& o = p->second;
        const qint64 retraso = ahora - o.instante->segundos;
        if (retraso < 0) continue;
        if (retraso < RetrasoMaximo) {
            Notifica(r, o, retraso);
        } else {
            Dice(QStringLiteral("aviso %1 (%2) de %3 pasado hace %4, más de 10 min: no se notifica")
                     .arg(r.numero)
                     .arg(Recordatorios::Resumen(r), Dias::InstanteIso(*o.instante),
                          Dias::TextoDuracion(retraso)));
        }
    }
    // Rescheduling from the same `ahora` used for the checks, so the decision to notify and the
    // next schedule see one moment.
    Programa(ahora);
}

void Servicio::CambiaArchivo() {
    // Vigila comes first, so the new inode is watched again before the file is read.
    Vigila();
    Recarga();
}

void Servicio::Recarga() {
    // The reminders read again; what fell due meanwhile (or, with the test
    // clock, what its move made due) is notified before rescheduling.
    Lee();
    Despierta();
}

void Servicio::LlegaSenal() {
    signalfd_siginfo info{};
    // Only a complete signalfd_siginfo ends the loop; a short or failed read is ignored.
    if (read(senales_, &info, sizeof info) == ssize_t(sizeof info)) {
        QCoreApplication::exit(0);
    }
}

// Reads the file afresh and does not look at `activo`, so a disabled reminder can be tested too.
// An empty result means the Notify call was sent. A failing server is only reported on standard
// error.
QString Servicio::Prueba(int numero) {
    const std::unique_ptr<QSettings> s(Recordatorios::AbreArchivo());
    const Recordatorios::Lista lista = Recordatorios::LeeRecordatorios(*s);
    for (const Recordatorio& r : lista.recordatorios) {
        if (r.numero != numero) continue;
        const Dias::Objetivo o = Recordatorios::ProximoAviso(r, Ahora());
        if (!o.instante) return QStringLiteral("no ocurre en un año");
        Notifica(r, o, 0, true);
        return {};
    }
    return QStringLiteral("no hay aviso %1 (o no es válido)").arg(numero);
}

void Servicio::Notifica(const Recordatorio& r, const Dias::Objetivo& o, qint64 retraso,
                        bool prueba) {
    const QString resumen =
        (prueba ? QStringLiteral("Prueba: ") : QString()) + Recordatorios::Resumen(r);
    // The event's own instant, shown with its time and offset in the third body line.
    const Dias::Instante& suceso = *o.suceso;
    QStringList cuerpo;
    if (!r.texto.isEmpty()) cuerpo << r.texto;
    cuerpo << Recordatorios::NombreDelLugar(r);
    cuerpo << QStringLiteral("%1: %2 (%3)")
                  .arg(Recordatorios::NombreDelEvento(r.suceso), Dias::HoraDeInstante(suceso),
                       TextoDesfase(suceso.desfase));
    if (retraso >= 60) {
        cuerpo << QStringLiteral(
                      "Con %1 de retraso: el equipo estuvo suspendido o el reloj "
                      "cambió.")
                      .arg(Dias::TextoDuracion(retraso));
    }
    const QString texto = cuerpo.join(QLatin1Char('\n'));
    const QString fecha = Dias::FechaIso(std::chrono::year_month_day{o.fecha});
    // Captured by value because the reply lambda below runs after Notifica has returned.
    auto aErrores = [=](const QString& por) {
        Dice(QStringLiteral("%1 — %2 (%3)")
                 .arg(resumen, QString(texto).replace(QLatin1Char('\n'), QStringLiteral(" — ")),
                      por));
    };
    if (!hayBus_) {
        aErrores(QStringLiteral("sin bus de sesión"));
        return;
    }
    QDBusMessage m =
        QDBusMessage::createMethodCall(servidorNotificaciones, rutaNotificaciones,
                                       servidorNotificaciones, QStringLiteral("Notify"));
    QVariantMap pistas;
    pistas.insert(QStringLiteral("desktop-entry"), QStringLiteral("vespalba-almanaque"));
    pistas.insert(QStringLiteral("category"), QStringLiteral("x-vespalba.aviso"));
    if (r.sonido) {
        pistas.insert(QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed"));
    } else {
        pistas.insert(QStringLiteral("suppress-sound"), true);
    }
    // The Notify arguments are app name, replaces-id 0 (a new notification), icon, summary, body,
    // one action "abrir" with its label, hints, and an expiry of -1 (the server's default).
    m << QStringLiteral("Vespalba") << uint(0) << QStringLiteral("vespalba-almanaque") << resumen
      << texto << QStringList{QStringLiteral("abrir"), QStringLiteral("Abrir el almanaque")}
      << pistas << int(-1);
    // The almanac on the reminder's place, civil time and the event's date.
    QStringList abrir = {QStringLiteral("--lat"),   QString::number(r.lugar.latitud, 'f', 6),
                         QStringLiteral("--lon"),   QString::number(r.lugar.longitud, 'f', 6),
                         QStringLiteral("--fecha"), fecha};
    // --nombre is passed only when the place has a name.
    if (!r.lugar.nombreCompleto.isEmpty() || !r.lugar.nombre.isEmpty()) {
        abrir << QStringLiteral("--nombre") << Recordatorios::NombreDelLugar(r);
    }
    if (!r.zonaHoraria.isEmpty()) abrir << QStringLiteral("--tz") << r.zonaHoraria;
    // Asynchronous, so a slow notification server does not hold the event loop. The watcher is
    // parented to the service and deletes itself once finished.
    auto* espera = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(m), this);
    connect(espera, &QDBusPendingCallWatcher::finished, this,
            [this, espera, aErrores, abrir](QDBusPendingCallWatcher*) {
                const QDBusPendingReply<uint> respuesta = *espera;
                if (respuesta.isError()) {
                    aErrores(QStringLiteral("sin servidor de notificaciones: %1")
                                 .arg(respuesta.error().message()));
                } else {
                    // The server's id is remembered, so a later "abrir" on this notification finds
                    // the almanac's arguments.
                    abrir_.insert(respuesta.value(), abrir);
                }
                espera->deleteLater();
            });
}

void Servicio::AccionInvocada(uint id, const QString& accion) {
    const auto a = abrir_.constFind(id);
    // Unknown ids (other programs' notifications) and actions other than "abrir" are ignored.
    if (a == abrir_.constEnd() || accion != QLatin1String("abrir")) return;
    // The almanac next to this program when it runs from its build or
    // install folder, else from the PATH.
    const QString junto =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../almanaque/vespalba-almanaque");
    const QString instalado =
        QCoreApplication::applicationDirPath() + QStringLiteral("/vespalba-almanaque");
    // The lookup order is an almanac in this program's folder, then one in the sibling almanaque
    // folder, then the bare name resolved through PATH.
    QString programa = QFileInfo::exists(instalado) ? instalado
                       : QFileInfo::exists(junto)   ? junto
                                                    : QStringLiteral("vespalba-almanaque");
    // Test hook: the program to start in the almanac's place.
    if (const QString otro = qEnvironmentVariable("VESPALBA_AVISOS_ALMANAQUE"); !otro.isEmpty()) {
        programa = otro;
    }
    // Detached, so the almanac keeps running independently of the service.
    QProcess::startDetached(programa, *a);
}

}  // namespace Vespalba::Avisos
