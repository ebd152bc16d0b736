// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder service, the real program on a private D-Bus session bus
// (dbus-daemon --session) with a test notification server that records each
// Notify (notificaciones_prueba.cpp): a real crossing of the Sun seconds
// ahead notified at the instant vespalba-tabla --proximo gives, with its
// texts; on the test's own clock (VESPALBA_AVISOS_RELOJ, a file of seconds
// added to the real-time clock, whose change acts as a clock set) a clock
// set forward within and beyond 10 minutes and a suspend; a reminder added
// while it runs; one service per session; SIGTERM; no notification server;
// a damaged or unreadable file.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <cmath>
#include <csignal>
#include <memory>

#include "recordatorios/recordatorios.h"

namespace {

using namespace Vespalba;

struct Ejecucion {
    int estado = -1;
    QString salida, errores;
};

qint64 Ahora() { return QDateTime::currentSecsSinceEpoch(); }

qint64 DeIso(const QString& iso) {
    return QDateTime::fromString(iso, Qt::ISODate).toSecsSinceEpoch();
}

class ServicioAvisos : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath(QStringLiteral("config"));
        QDir(dir_.path()).mkpath(QStringLiteral("reloj"));
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus_.waitForStarted(10000));
        while (!bus_.canReadLine() && bus_.waitForReadyRead(10000)) {
        }
        direccion_ = QString::fromUtf8(bus_.readLine()).trimmed();
        ASSERT_FALSE(direccion_.isEmpty());
        PonDesfase(0);
    }

    void TearDown() override {
        for (QProcess* p : {servicio_.get(), &servidor_, &bus_}) {
            if (p != nullptr && p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("prueba"));
    }

    QProcessEnvironment Entorno(bool conReloj = true) const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        e.insert(QStringLiteral("HOME"), dir_.path());
        e.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), direccion_);
        if (conReloj) e.insert(QStringLiteral("VESPALBA_AVISOS_RELOJ"), Reloj());
        e.insert(QStringLiteral("VESPALBA_AVISOS_ALMANAQUE"),
                 dir_.filePath(QStringLiteral("almanaque.sh")));
        return e;
    }

    QString Reloj() const { return dir_.filePath(QStringLiteral("reloj/desfase")); }
    QString Archivo() const { return dir_.filePath(QStringLiteral("config/vespalba/avisos.conf")); }
    QString Registro() const { return dir_.filePath(QStringLiteral("notificaciones.jsonl")); }

    // The test clock: seconds added to the real-time clock, written whole.
    void PonDesfase(qint64 segundos) {
        QSaveFile f(Reloj());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(segundos));
        ASSERT_TRUE(f.commit());
    }
    // Sets the test clock to read `instante` now.
    void PonReloj(qint64 instante) { PonDesfase(instante - Ahora()); }

    void ArrancaServidor(bool invoca = false) {
        servidor_.setProcessEnvironment(Entorno());
        servidor_.start(
            QStringLiteral(VESPALBA_NOTIFICACIONES),
            invoca ? QStringList{Registro(), QStringLiteral("--invoca")} : QStringList{Registro()});
        ASSERT_TRUE(servidor_.waitForStarted(10000));
        while (!servidor_.canReadLine() && servidor_.waitForReadyRead(10000)) {
        }
        ASSERT_EQ(servidor_.readLine().trimmed(), QByteArray("listo"))
            << servidor_.readAllStandardError().toStdString();
    }

    Ejecucion Avisos(const QStringList& argumentos, bool conReloj = true) {
        QProcess p;
        p.setProcessEnvironment(Entorno(conReloj));
        p.start(QStringLiteral(VESPALBA_AVISOS), argumentos);
        Ejecucion e;
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "vespalba-avisos no terminó: " << argumentos.join(' ').toStdString();
            p.kill();
            p.waitForFinished();
            return e;
        }
        e.estado = p.exitCode();
        e.salida = QString::fromUtf8(p.readAllStandardOutput());
        e.errores = QString::fromUtf8(p.readAllStandardError());
        return e;
    }

    // --agregar: the number and the next instant it prints.
    qint64 Agrega(const QStringList& argumentos) {
        const Ejecucion e = Avisos(QStringList{QStringLiteral("--agregar")} + argumentos);
        EXPECT_EQ(e.estado, 0) << e.errores.toStdString();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^aviso (\\d+): (\\S+) ")).match(e.salida);
        EXPECT_TRUE(m.hasMatch()) << e.salida.toStdString();
        return DeIso(m.captured(2));
    }

    bool NombreTomado() {
        QDBusConnection c = QDBusConnection::connectToBus(direccion_, QStringLiteral("prueba"));
        return c.isConnected() &&
               c.interface()->isServiceRegistered(QStringLiteral("org.example.vespalba.Avisos"));
    }

    // Starts the service and waits until it owns its name.
    void ArrancaServicio(bool conReloj = true) {
        servicio_ = std::make_unique<QProcess>();
        servicio_->setProcessEnvironment(Entorno(conReloj));
        servicio_->start(QStringLiteral(VESPALBA_AVISOS), {});
        ASSERT_TRUE(servicio_->waitForStarted(10000));
        for (int i = 0; i < 200 && !NombreTomado(); ++i) {
            ASSERT_EQ(servicio_->state(), QProcess::Running)
                << servicio_->readAllStandardError().toStdString();
            QThread::msleep(25);
        }
        ASSERT_TRUE(NombreTomado());
    }

    // The service's standard error so far, kept whole.
    QString Errores() {
        if (servicio_) {
            // QProcess reads the pipe only while waiting: until it is quiet.
            while (servicio_->state() == QProcess::Running && servicio_->waitForReadyRead(50)) {
            }
            errores_ += QString::fromUtf8(servicio_->readAllStandardError());
        }
        return errores_;
    }

    // The notifications recorded so far.
    std::vector<QJsonObject> Notificaciones() const {
        std::vector<QJsonObject> v;
        QFile f(Registro());
        if (!f.open(QIODevice::ReadOnly)) return v;
        for (const QByteArray& l : f.readAll().split('\n')) {
            if (!l.isEmpty()) v.push_back(QJsonDocument::fromJson(l).object());
        }
        return v;
    }

    // Waits up to `ms` until there are `n` notifications.
    std::vector<QJsonObject> Espera(std::size_t n, int ms) {
        for (int t = 0; t < ms; t += 50) {
            if (Notificaciones().size() >= n) break;
            if (servicio_) servicio_->waitForReadyRead(0);
            QThread::msleep(50);
        }
        return Notificaciones();
    }

    // The reminder as the service reads it from the file.
    Recordatorios::Recordatorio Lee(int numero) const {
        QSettings s(Archivo(), QSettings::IniFormat);
        const Recordatorios::Lista l = Recordatorios::LeeRecordatorios(s);
        for (const auto& r : l.recordatorios) {
            if (r.numero == numero) return r;
        }
        ADD_FAILURE() << "no hay aviso " << numero;
        return {};
    }
    static qint64 Siguiente(const Recordatorios::Recordatorio& r, qint64 despues) {
        const Dias::Objetivo o = Recordatorios::ProximoAviso(r, despues);
        EXPECT_TRUE(o.instante);
        return o.instante ? o.instante->segundos : 0;
    }

    QTemporaryDir dir_;
    QProcess bus_, servidor_;
    std::unique_ptr<QProcess> servicio_;
    QString direccion_, errores_;
};

const QStringList Valparaiso = {"--lugar", "valparaiso"};

// A real crossing a few seconds ahead: on the equator where it is 9:00 local
// mean time, the Sun a tenth of a degree above its present altitude. The
// service, on the real clock, notifies at the instant --agregar printed and
// vespalba-tabla --proximo gives, with the texts it was given.
TEST_F(ServicioAvisos, UnCruceRealSeNotificaEnSuInstante) {
    ArrancaServidor();
    const qint64 t = Ahora();
    const double lon = std::remainder((9.0 - double(t % 86400) / 3600.0) * 15.0, 360.0);
    const QStringList lugar = {
        "--lat",  "0",
        "--lon",  QString::number(lon, 'f', 3),
        "--zona", QString::number(std::clamp(std::lround(lon / 15.0), -12L, 14L))};
    QProcess tabla;
    tabla.start(QStringLiteral(VESPALBA_TABLA),
                lugar + QStringList{"--ahora", "--formato", "json"});
    ASSERT_TRUE(tabla.waitForFinished(60000));
    const double altura = QJsonDocument::fromJson(tabla.readAllStandardOutput())
                              .object()["sol"]
                              .toObject()["altura"]
                              .toDouble();
    ASSERT_GT(altura, 20.0);
    ASSERT_LT(altura, 59.0);
    const QString grados = QString::number(altura + 0.1, 'f', 3);
    const qint64 hasta =
        Agrega(QStringList{"sube", "--altura", grados, "--texto", "Mirar el cielo"} + lugar);
    tabla.start(QStringLiteral(VESPALBA_TABLA),
                lugar + QStringList{"--proximo", "sube", "--altura", grados, "--formato", "json"});
    ASSERT_TRUE(tabla.waitForFinished(60000));
    const QByteArray proximo = tabla.readAllStandardOutput();
    EXPECT_TRUE(proximo.contains(
        QDateTime::fromSecsSinceEpoch(hasta, Qt::OffsetFromUTC, int(std::lround(lon / 15.0)) * 3600)
            .toString(Qt::ISODate)
            .toUtf8()))
        << proximo.toStdString();
    ASSERT_GT(hasta, Ahora());
    ASSERT_LT(hasta - Ahora(), 600);
    ArrancaServicio(false);
    const std::vector<QJsonObject> n = Espera(1, int(hasta - Ahora() + 10) * 1000);
    ASSERT_EQ(n.size(), 1u) << Errores().toStdString();
    const double recibido = n[0]["recibido"].toDouble() / 1000.0;
    EXPECT_GE(recibido, double(hasta));
    EXPECT_LT(recibido, double(hasta) + 2.0);
    EXPECT_EQ(n[0]["resumen"].toString(),
              QStringLiteral("El Sol sube a %1°")
                  .arg(QString::number(grados.toDouble()).replace('.', ',')));
    const QString cuerpo = n[0]["cuerpo"].toString();
    EXPECT_TRUE(cuerpo.startsWith(QStringLiteral("Mirar el cielo\n0.0000 N, ")))
        << cuerpo.toStdString();
    EXPECT_TRUE(cuerpo.contains(
        QDateTime::fromSecsSinceEpoch(hasta, Qt::OffsetFromUTC, int(std::lround(lon / 15.0)) * 3600)
            .toString(QStringLiteral("H:mm"))))
        << cuerpo.toStdString();
    EXPECT_FALSE(cuerpo.contains(QStringLiteral("retraso")));
    EXPECT_EQ(n[0]["icono"].toString(), QStringLiteral("vespalba-almanaque"));
    EXPECT_EQ(n[0]["acciones"].toArray(), QJsonArray({"abrir", "Abrir el almanaque"}));
    EXPECT_EQ(n[0]["pistas"].toObject()["sound-name"].toString(),
              QStringLiteral("alarm-clock-elapsed"));
}

// On the test's clock: set forward 2 minutes past the instant, notified and
// says how late; 20 minutes past the next, skipped, and the one after is
// notified on time; a suspend (the process stopped while the clock moves)
// 5 minutes past the next, notified late.
TEST_F(ServicioAvisos, RelojQueSaltaYSuspension) {
    ArrancaServidor();
    const qint64 s1 = Agrega(
        QStringList{"ocaso", "--margen", "-30m", "--texto", "Regar", "--sin-sonido"} + Valparaiso);
    const Recordatorios::Recordatorio r = Lee(1);
    EXPECT_EQ(Siguiente(r, Ahora()), s1);
    PonReloj(s1 - 3600);
    ArrancaServicio();
    PonReloj(s1 + 120);
    std::vector<QJsonObject> n = Espera(1, 5000);
    ASSERT_EQ(n.size(), 1u) << Errores().toStdString();
    EXPECT_EQ(n[0]["resumen"].toString(), QStringLiteral("Ocaso en 30 min"));
    EXPECT_TRUE(n[0]["cuerpo"].toString().startsWith(QStringLiteral("Regar\nValparaíso\nOcaso: ")));
    EXPECT_TRUE(n[0]["cuerpo"].toString().contains(QStringLiteral("Con 2 min")))
        << n[0]["cuerpo"].toString().toStdString();
    EXPECT_FALSE(n[0]["pistas"].toObject().contains(QStringLiteral("sound-name")));

    const qint64 s2 = Siguiente(r, s1 + 120);
    EXPECT_GT(s2 - s1, 20 * 3600);
    PonReloj(s2 + 1200);
    QThread::msleep(2000);
    EXPECT_EQ(Notificaciones().size(), 1u);
    EXPECT_TRUE(Errores().contains(QStringLiteral("más de 10 min: no se notifica")))
        << Errores().toStdString();

    const qint64 s3 = Siguiente(r, s2 + 1200);
    PonReloj(s3 - 2);
    n = Espera(2, 8000);
    ASSERT_EQ(n.size(), 2u) << Errores().toStdString();
    EXPECT_FALSE(n[1]["cuerpo"].toString().contains(QStringLiteral("retraso")));

    const qint64 s4 = Siguiente(r, s3);
    ::kill(pid_t(servicio_->processId()), SIGSTOP);
    PonReloj(s4 + 300);
    QThread::msleep(500);
    ::kill(pid_t(servicio_->processId()), SIGCONT);
    n = Espera(3, 5000);
    ASSERT_EQ(n.size(), 3u) << Errores().toStdString();
    EXPECT_TRUE(n[2]["cuerpo"].toString().contains(QStringLiteral("Con 5 min")));
    EXPECT_EQ(servicio_->state(), QProcess::Running);
}

// A reminder added while the service runs is scheduled at once: the test's
// clock stands seconds before it, and nothing else moves it.
TEST_F(ServicioAvisos, UnAvisoAgregadoMientrasCorre) {
    ArrancaServidor();
    Agrega(QStringList{"luna-llena"} + Valparaiso);
    Agrega(QStringList{"orto"} + Valparaiso);
    const qint64 orto = Siguiente(Lee(2), Ahora());
    ASSERT_TRUE(Avisos({"--quitar", "2"}).estado == 0);
    PonReloj(orto - 5);
    ArrancaServicio();
    const qint64 segundo = Agrega(QStringList{"orto", "--texto", "nuevo"} + Valparaiso);
    EXPECT_EQ(segundo, orto);  // --agregar reads the same clock
    const std::vector<QJsonObject> n = Espera(1, 10000);
    ASSERT_EQ(n.size(), 1u) << Errores().toStdString();
    EXPECT_EQ(n[0]["resumen"].toString(), QStringLiteral("Orto"));
    EXPECT_TRUE(n[0]["cuerpo"].toString().startsWith(QStringLiteral("nuevo\n")));
}

// The notification's action "Abrir el almanaque" starts the almanac on the
// reminder's place, civil time and the event's date, in the options the
// almanac reads (almanaque/argumentos.h, tested in almanaque_modelo_test).
TEST_F(ServicioAvisos, LaAccionAbreElAlmanaque) {
    const QString anotados = dir_.filePath(QStringLiteral("argumentos"));
    {
        QFile guion(dir_.filePath(QStringLiteral("almanaque.sh")));
        ASSERT_TRUE(guion.open(QIODevice::WriteOnly));
        guion.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + anotados.toUtf8() + "'\n");
        guion.setPermissions(guion.permissions() | QFileDevice::ExeOwner);
    }
    ArrancaServidor(true);
    const qint64 s = Agrega(QStringList{"ocaso"} + Valparaiso);
    PonReloj(s - 3600);
    ArrancaServicio();
    PonReloj(s - 1);
    ASSERT_EQ(Espera(1, 6000).size(), 1u) << Errores().toStdString();
    for (int i = 0; i < 100 && !QFile::exists(anotados); ++i) QThread::msleep(50);
    QFile f(anotados);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << Errores().toStdString();
    const QString fecha = QDateTime::fromSecsSinceEpoch(s, QTimeZone("America/Santiago"))
                              .toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts),
              QStringList({"--lat", "-33.266667", "--lon", "-71.566667", "--fecha", fecha,
                           "--nombre", "Valparaíso", "--tz", "America/Santiago"}));
}

// Eight --agregar at once: eight reminders, numbered 1 to 8, each whole.
TEST_F(ServicioAvisos, AgregarALaVezNoPierdeNinguno) {
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (int i = 0; i < 8; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(Entorno());
        p->start(QStringLiteral(VESPALBA_AVISOS),
                 {"--agregar", "orto", "--lugar", "valparaiso", "--texto", QString::number(i)});
        procesos.push_back(std::move(p));
    }
    for (auto& p : procesos) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    QSettings s(Archivo(), QSettings::IniFormat);
    const Recordatorios::Lista l = Recordatorios::LeeRecordatorios(s);
    EXPECT_TRUE(l.descartados.isEmpty()) << l.descartados.join('|').toStdString();
    ASSERT_EQ(l.recordatorios.size(), 8u);
    QStringList textos;
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(l.recordatorios[i].numero, int(i) + 1);
        textos << l.recordatorios[i].texto;
    }
    textos.sort();
    EXPECT_EQ(textos, QStringList({"0", "1", "2", "3", "4", "5", "6", "7"}));
}

// Prueba(N) on the bus, as the almanac's «Probar» calls it: the reminder
// notified at once, its summary marked as a test; an unknown number says so.
TEST_F(ServicioAvisos, PruebaPorElBus) {
    ArrancaServidor();
    Agrega(QStringList{"ocaso", "--margen", "-30m", "--texto", "Regar"} + Valparaiso);
    ArrancaServicio();
    QDBusConnection c = QDBusConnection::connectToBus(direccion_, QStringLiteral("prueba"));
    auto llama = [&](int n) {
        const QDBusMessage m = QDBusMessage::createMethodCall(
            "org.example.vespalba.Avisos", "/org/example/vespalba/Avisos",
            "org.example.vespalba.Avisos", "Prueba");
        return c.call(QDBusMessage(m) << n, QDBus::Block, 10000);
    };
    QDBusMessage r = llama(1);
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    EXPECT_EQ(r.arguments().value(0).toString(), QString());
    const std::vector<QJsonObject> n = Espera(1, 5000);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0]["resumen"].toString(), QStringLiteral("Prueba: Ocaso en 30 min"));
    EXPECT_TRUE(n[0]["cuerpo"].toString().startsWith(QStringLiteral("Regar\nValparaíso\n")));
    r = llama(7);
    EXPECT_TRUE(r.arguments().value(0).toString().contains(QStringLiteral("no hay aviso 7")));
}

// One service per session; SIGTERM ends it with status 0.
TEST_F(ServicioAvisos, UnoPorSesionYSigterm) {
    Agrega(QStringList{"ocaso"} + Valparaiso);
    ArrancaServicio();
    const Ejecucion otro = Avisos({});
    EXPECT_EQ(otro.estado, 0);
    EXPECT_TRUE(otro.errores.contains(QStringLiteral("ya hay un servicio")))
        << otro.errores.toStdString();
    EXPECT_EQ(servicio_->state(), QProcess::Running);
    servicio_->terminate();
    ASSERT_TRUE(servicio_->waitForFinished(5000));
    EXPECT_EQ(servicio_->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(servicio_->exitCode(), 0);
}

// Without a notification server the reminder goes to standard error and the
// service goes on.
TEST_F(ServicioAvisos, SinServidorDeNotificaciones) {
    const qint64 s =
        Agrega(QStringList{"ocaso", "--margen", "-30m", "--texto", "Regar"} + Valparaiso);
    PonReloj(s - 3600);
    ArrancaServicio();
    PonReloj(s - 1);
    for (int i = 0; i < 100 && !Errores().contains(QStringLiteral("Ocaso en 30 min")); ++i) {
        servicio_->waitForReadyRead(100);
    }
    EXPECT_TRUE(Errores().contains(QStringLiteral("Ocaso en 30 min — Regar — Valparaíso")))
        << Errores().toStdString();
    EXPECT_TRUE(Errores().contains(QStringLiteral("sin servidor de notificaciones")));
    QThread::msleep(300);
    EXPECT_EQ(servicio_->state(), QProcess::Running);
}

// A damaged or unreadable file: the message names it, nothing crashes; with
// nothing to wait for the service ends at once with status 0.
TEST_F(ServicioAvisos, ArchivoDanadoOIlegible) {
    QDir().mkpath(QFileInfo(Archivo()).absolutePath());
    {
        QFile f(Archivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\xff\xfe[aviso_1]\nevento=ocaso\n"));
    }
    Ejecucion e = Avisos({});
    EXPECT_EQ(e.estado, 0);
    EXPECT_TRUE(e.errores.contains(Archivo() + QStringLiteral(" no es texto UTF-8")))
        << e.errores.toStdString();
    e = Avisos({"--agregar", "orto", "--lugar", "valparaiso"});
    EXPECT_EQ(e.estado, 1);
    QFile f(Archivo());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xff\xfe[aviso_1]\nevento=ocaso\n"));  // never written over
    f.close();
    QFile::remove(Archivo());
    QDir().mkpath(Archivo());  // a folder where the file should be: cannot be read
    e = Avisos({});
    EXPECT_EQ(e.estado, 0);
    EXPECT_TRUE(e.errores.contains(Archivo() + QStringLiteral(" no se puede leer")))
        << e.errores.toStdString();
    QDir().rmdir(Archivo());
    e = Avisos({});
    EXPECT_EQ(e.estado, 0);
    EXPECT_TRUE(e.errores.contains(QStringLiteral("no hay avisos activos")));
}

// Damaged while the service runs: it says so and keeps the reminders it had.
TEST_F(ServicioAvisos, ArchivoDanadoMientrasCorre) {
    ArrancaServidor();
    const qint64 s = Agrega(QStringList{"ocaso"} + Valparaiso);
    PonReloj(s - 3600);
    ArrancaServicio();
    {
        QSaveFile f(Archivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("esto no es un archivo de avisos\n");
        ASSERT_TRUE(f.commit());
    }
    for (int i = 0; i < 50 && !Errores().contains(QStringLiteral("se siguen los avisos")); ++i) {
        servicio_->waitForReadyRead(100);
    }
    EXPECT_TRUE(Errores().contains(Archivo() + QStringLiteral(" no tiene el formato")))
        << Errores().toStdString();
    PonReloj(s - 1);
    EXPECT_EQ(Espera(1, 6000).size(), 1u) << Errores().toStdString();
}

}  // namespace
