// SPDX-License-Identifier: GPL-3.0-or-later
// vespalba-avisos: reminders at sun and moon events. --agregar, --lista and
// --quitar edit the user's reminders; with no option it is the service that
// notifies them to the desktop (servicio.h).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSettings>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>

#include "avisos/orden.h"
#include "avisos/servicio.h"
#include "dias/celdas.h"
#include "dias/lectura.h"
#include "dias/presente.h"
#include "lugares/guardado.h"
#include "lugares/lectura.h"
#include "recordatorios/recordatorios.h"

namespace {

using namespace Vespalba;
using Recordatorios::Recordatorio;

// Exit statuses, as the help text lists them: 0 when all went well, 2 when the command line or one
// of its values is rejected.
constexpr int SalidaBien = 0;
constexpr int SalidaArchivo = 1;  // the reminders file cannot be read or written
constexpr int SalidaDatoInvalido = 2;

// Writes one diagnostic to stderr, after the program's name and ending with a newline. The message
// goes through UnaLinea and then UTF-8.
void Dice(const QString& mensaje) {
    std::fprintf(stderr, "vespalba-avisos: %s\n", UnaLinea(mensaje).toUtf8().constData());
}

// Writes the text as UTF-8 and flushes at once. A short write or a failed flush is reported on
// stderr and turns into SalidaArchivo, so lost output shows in the exit status. SIGPIPE is ignored
// in main, so a closed pipe makes the write fail here instead of ending the process.
int Imprime(const QString& texto) {
    const QByteArray b = texto.toUtf8();
    if (std::fwrite(b.constData(), 1, size_t(b.size()), stdout) != size_t(b.size()) ||
        std::fflush(stdout) != 0) {
        Dice(QStringLiteral("no se pudo escribir la salida"));
        return SalidaArchivo;
    }
    return SalidaBien;
}

// The default place of vespalba.conf (vespalba-tabla --guardar-lugar, the
// almanac's favourite "por omisión").
Avisos::LugarPorOmision LeeLugarDelUsuario() {
    // r.archivo is filled before anything can fail, so that LeeOrden can name the file in its
    // error message.
    Avisos::LugarPorOmision r;
    QSettings comun(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("vespalba"),
                    QStringLiteral("vespalba"));
    r.archivo = comun.fileName();
    if (comun.status() != QSettings::NoError) {
        r.problema = QStringLiteral("no se puede leer");
        return r;
    }
    comun.beginGroup(QStringLiteral("lugar_por_omision"));
    // Checks whether the group has any key before reading the place. An absent group leaves both
    // lugar and problema empty, and LeeOrden then suggests saving a default. A group whose keys
    // don't form a place sets problema, and LeeOrden reports the file as unusable.
    const bool hay = !comun.childKeys().isEmpty();
    comun.endGroup();
    r.lugar = LeeLugarPorOmision(comun);
    if (hay && !r.lugar) r.problema = QStringLiteral("sus valores no son un lugar válido");
    return r;
}

// The almanac's favourite places (~/.config/vespalba/vespalba-almanaque.conf,
// array "favoritos"); the bad ones left out.
std::vector<LugarGuardado> LeeFavoritos() {
    std::vector<LugarGuardado> v;
    QSettings almanaque(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("vespalba"),
                        QStringLiteral("vespalba-almanaque"));
    // An unreadable almanac file gives no favourites, so --lugar falls through to the forty places
    // and the gazetteer.
    if (almanaque.status() != QSettings::NoError) return v;
    const int n = almanaque.beginReadArray(QStringLiteral("favoritos"));
    // At most 1000 entries are read, however large the stored array size is. Entries that
    // LeeLugarGuardado rejects are skipped without a message.
    for (int i = 0; i < std::min(n, 1000); ++i) {
        almanaque.setArrayIndex(i);
        if (const std::optional<LugarGuardado> l = LeeLugarGuardado(almanaque)) v.push_back(*l);
    }
    almanaque.endArray();
    return v;
}

// Why the reminders file may not be written over, or empty.
QString Problema(QSettings& s) { return Recordatorios::ProblemaDelArchivo(s); }

// Gives the next notification instant after ahora as ISO text. It gives an empty string when
// ProximoAviso finds none, and callers print a "none within a year" text or JSON null in that
// case.
QString Proximo(const Recordatorio& r, qint64 ahora) {
    const Dias::Objetivo o = Recordatorios::ProximoAviso(r, ahora);
    return o.instante ? Dias::InstanteIso(*o.instante) : QString();
}

QString Evento(const Recordatorio& r) { return Dias::DescripcionSuceso(r.suceso); }

// Tells a running service to read the file again (it also watches the file).
void AvisaAlServicio() {
    // Without a session bus the call is skipped without a message.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // NoBlock: the command neither waits for a reply nor fails when no service is running.
    bus.call(QDBusMessage::createMethodCall(
                 QLatin1String(Avisos::NombreEnElBus), QLatin1String(Avisos::RutaEnElBus),
                 QStringLiteral("org.example.vespalba.Avisos"), QStringLiteral("Recarga")),
             QDBus::NoBlock);
}

// Adds r under a new number and prints its confirmation line. aviso is a note from LeeOrden, such
// as the choice among towns that share a name.
int Agrega(Recordatorio r, const QString& aviso) {
    // The lock is declared before the settings, so it is destroyed after them. It is held from
    // reading the file, through choosing the number, until the settings object is gone.
    const std::unique_ptr<QLockFile> cerrojo =
        Recordatorios::CierraParaCambiar(Recordatorios::RutaDelArchivo());
    const std::unique_ptr<QSettings> s(Recordatorios::AbreArchivo());
    // A file that ProblemaDelArchivo objects to is left untouched, because writing would drop what
    // it holds. The command ends with status 1.
    if (const QString p = Problema(*s); !p.isEmpty()) {
        Dice(QStringLiteral("%1 %2; no se escribe en él para no perder lo que guarda: corríjalo o "
                            "bórrelo")
                 .arg(s->fileName(), p));
        return SalidaArchivo;
    }
    // LeeOrden's note is printed only once the file is known to be usable.
    if (!aviso.isEmpty()) Dice(aviso);
    r.numero = Recordatorios::NumeroNuevo(*s);
    Recordatorios::EscribeRecordatorio(*s, r);
    // Sync is forced and its status checked, so a failed write gives status 1 and the service is
    // not told to reload.
    s->sync();
    if (s->status() != QSettings::NoError) {
        Dice(QStringLiteral("no se pudo escribir %1").arg(s->fileName()));
        return SalidaArchivo;
    }
    AvisaAlServicio();
    // The next instant is computed from the current time, just as the service would see the new
    // reminder.
    const QString proximo = Proximo(r, QDateTime::currentSecsSinceEpoch());
    return Imprime(
        QStringLiteral("aviso %1: %2 (%3, %4, en %5)\n")
            .arg(r.numero)
            .arg(proximo.isEmpty() ? QStringLiteral("sin próximo instante en un año") : proximo,
                 Evento(r), Recordatorios::TextoMargen(r.ajuste.margen),
                 Recordatorios::NombreDelLugar(r)));
}

int Lista(bool json) {
    // Listing only reads, so it takes no lock.
    const std::unique_ptr<QSettings> s(Recordatorios::AbreArchivo());
    const Recordatorios::Lista lista = Recordatorios::LeeRecordatorios(*s);
    if (!lista.problema.isEmpty()) {
        Dice(QStringLiteral("%1 %2").arg(s->fileName(), lista.problema));
        return SalidaArchivo;
    }
    // Entries that were discarded while reading are reported one per line, and the listing goes on
    // with the rest.
    for (const QString& d : lista.descartados) {
        Dice(QStringLiteral("%1: se pasa por alto %2").arg(s->fileName(), d));
    }
    // One "now" is used for every entry, so all the next instants refer to the same moment.
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    if (json) {
        QJsonArray todos;
        for (const Recordatorio& r : lista.recordatorios) {
            QJsonObject o;
            o.insert(QStringLiteral("numero"), r.numero);
            o.insert(QStringLiteral("texto"), r.texto);
            o.insert(QStringLiteral("evento"), Dias::NombreSuceso(r.suceso.tipo));
            // altura is written only for the two sun events that LeeOrden requires it for.
            if (r.suceso.tipo == Dias::TipoSuceso::SolSube ||
                r.suceso.tipo == Dias::TipoSuceso::SolBaja) {
                o.insert(QStringLiteral("altura"), r.suceso.altura);
            }
            o.insert(QStringLiteral("margen"), double(r.ajuste.margen));
            // Minutes of the day become zero-padded HH:MM: 450 gives "07:30". An absent bound
            // gives null.
            auto hora = [](const std::optional<int>& m) {
                return m ? QJsonValue(QStringLiteral("%1:%2")
                                          .arg(*m / 60, 2, 10, QLatin1Char('0'))
                                          .arg(*m % 60, 2, 10, QLatin1Char('0')))
                         : QJsonValue(QJsonValue::Null);
            };
            o.insert(QStringLiteral("no_antes"), hora(r.ajuste.noAntes));
            o.insert(QStringLiteral("no_despues"), hora(r.ajuste.noDespues));
            o.insert(QStringLiteral("dias"), Recordatorios::TextoDias(r.dias));
            o.insert(QStringLiteral("lugar"), Recordatorios::NombreDelLugar(r));
            o.insert(QStringLiteral("latitud"), r.lugar.latitud);
            o.insert(QStringLiteral("longitud"), r.lugar.longitud);
            // LeeOrden sets either a tz name or a fixed offset. With a name, zona_horaria carries
            // it and zona is null. Without one, zona_horaria is null and zona carries r.zona.
            o.insert(QStringLiteral("zona_horaria"), r.zonaHoraria.isEmpty()
                                                         ? QJsonValue(QJsonValue::Null)
                                                         : QJsonValue(r.zonaHoraria));
            o.insert(QStringLiteral("zona"),
                     r.zonaHoraria.isEmpty() ? QJsonValue(r.zona) : QJsonValue(QJsonValue::Null));
            o.insert(QStringLiteral("sonido"), r.sonido);
            o.insert(QStringLiteral("activo"), r.activo);
            const QString p = Proximo(r, ahora);
            o.insert(QStringLiteral("proximo"),
                     p.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(p));
            todos.append(o);
        }
        // The whole array goes out as compact JSON on one line, followed by a newline.
        return Imprime(QString::fromUtf8(QJsonDocument(todos).toJson(QJsonDocument::Compact)) +
                       QLatin1Char('\n'));
    }
    QString texto;
    for (const Recordatorio& r : lista.recordatorios) {
        const QString p = Proximo(r, ahora);
        QStringList extra;
        // Only settings that differ from the defaults are added in parentheses after the place.
        if (r.dias != Recordatorios::TodosLosDias) extra << Recordatorios::TextoDias(r.dias);
        if (r.ajuste.noAntes || r.ajuste.noDespues) {
            // Unlike the JSON, the hour is not padded here: 450 gives "7:30".
            auto hora = [](int m) {
                return QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
            };
            if (r.ajuste.noAntes)
                extra << QStringLiteral("no antes de %1").arg(hora(*r.ajuste.noAntes));
            if (r.ajuste.noDespues)
                extra << QStringLiteral("no después de %1").arg(hora(*r.ajuste.noDespues));
        }
        if (!r.sonido) extra << QStringLiteral("sin sonido");
        if (!r.activo) extra << QStringLiteral("desactivado");
        // For example: "3  <next instant>  <event>, <margin>, en <place> (sin sonido): «text»".
        texto +=
            QStringLiteral("%1  %2  %3, %4, en %5%6%7\n")
                .arg(r.numero)
                .arg(p.isEmpty() ? QStringLiteral("(ninguno en un año)") : p, Evento(r),
                     Recordatorios::TextoMargen(r.ajuste.margen), Recordatorios::NombreDelLugar(r),
                     extra.isEmpty()
                         ? QString()
                         : QStringLiteral(" (%1)").arg(extra.join(QStringLiteral("; "))),
                     r.texto.isEmpty() ? QString() : QStringLiteral(": «%1»").arg(r.texto));
    }
    // With no reminders the text is empty, and the status depends only on whether the write
    // succeeds.
    return Imprime(texto);
}

int Quita(int numero) {
    // Same locking and file check as Agrega, for the same reasons.
    const std::unique_ptr<QLockFile> cerrojo =
        Recordatorios::CierraParaCambiar(Recordatorios::RutaDelArchivo());
    const std::unique_ptr<QSettings> s(Recordatorios::AbreArchivo());
    if (const QString p = Problema(*s); !p.isEmpty()) {
        Dice(QStringLiteral("%1 %2; no se escribe en él para no perder lo que guarda: corríjalo o "
                            "bórrelo")
                 .arg(s->fileName(), p));
        return SalidaArchivo;
    }
    // An unknown number counts as invalid data (status 2), not as a file error.
    if (!Recordatorios::QuitaRecordatorio(*s, numero)) {
        Dice(
            QStringLiteral("--quitar «%1»: no hay aviso con ese número (vea --lista)").arg(numero));
        return SalidaDatoInvalido;
    }
    s->sync();
    if (s->status() != QSettings::NoError) {
        Dice(QStringLiteral("no se pudo escribir %1").arg(s->fileName()));
        return SalidaArchivo;
    }
    AvisaAlServicio();
    return Imprime(QStringLiteral("aviso %1 quitado\n").arg(numero));
}

}  // namespace

int main(int argc, char** argv) {
    // Ignoring SIGPIPE makes writes to a closed pipe fail inside Imprime, so the command reports
    // them.
    std::signal(SIGPIPE, SIG_IGN);
    // Blocked before Qt starts any thread (D-Bus has its own), so that every
    // thread inherits the mask and the service reads them from a signalfd.
    sigset_t fin;
    sigemptyset(&fin);
    sigaddset(&fin, SIGTERM);
    sigaddset(&fin, SIGINT);
    // Runs before LeeOrden, whose callbacks read the user's QSettings files.
    CompletaHome();
    // The command line is parsed before QCoreApplication exists. This way the signal mask below
    // can depend on the action and still come before Qt starts any thread. The settings readers
    // are passed as callbacks, so they run only when the command needs them.
    const Avisos::Orden orden = [&] {
        QStringList argumentos;
        for (int i = 0; i < argc; ++i) argumentos << QString::fromLocal8Bit(argv[i]);
        return Avisos::LeeOrden(argumentos, LeeLugarDelUsuario, LeeFavoritos);
    }();
    // Only the service blocks SIGTERM and SIGINT. The one-shot commands keep the default
    // behaviour, so Ctrl-C still ends them.
    if (orden.accion == Avisos::Accion::Servicio) pthread_sigmask(SIG_BLOCK, &fin, nullptr);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vespalba-avisos"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VESPALBA_VERSION));
    // Every command returns its exit status here. Only Servicio goes on to start the service.
    switch (orden.accion) {
        case Avisos::Accion::Error: Dice(orden.mensaje); return SalidaDatoInvalido;
        case Avisos::Accion::Ayuda: return Imprime(Avisos::TextoAyuda());
        case Avisos::Accion::Version:
            return Imprime(QStringLiteral("vespalba-avisos " VESPALBA_VERSION "\n"));
        case Avisos::Accion::Agregar: return Agrega(orden.nuevo, orden.aviso);
        case Avisos::Accion::Lista: return Lista(orden.json);
        case Avisos::Accion::Quitar: return Quita(orden.numero);
        case Avisos::Accion::Servicio: break;
    }
    Avisos::Servicio servicio;
    // A value from Empieza ends the program at once with that status. Otherwise the event loop
    // runs until the service quits it.
    if (const std::optional<int> estado = servicio.Empieza()) return *estado;
    return QCoreApplication::exec();
}
