// SPDX-License-Identifier: GPL-3.0-or-later
// A notification server for the tests: it owns org.freedesktop.Notifications
// on the session bus it is given (DBUS_SESSION_BUS_ADDRESS) and writes each
// Notify it receives as one JSON line to the file named by its argument:
// the instant received (milliseconds since 1970), the application, icon,
// summary, body, actions and hints. It answers each with a new id. Ends with
// SIGTERM. With --invoca, each notification's first action is invoked at
// once (the signal ActionInvoked), as a click would.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

namespace {

class Servidor final : public QDBusVirtualObject {
public:
    Servidor(const QString& ruta, bool invoca) : archivo_(ruta), invoca_(invoca) {
        archivo_.open(QIODevice::WriteOnly | QIODevice::Append);
    }

    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.freedesktop.Notifications\">"
            "<method name=\"Notify\"><arg type=\"s\" direction=\"in\"/><arg type=\"u\" "
            "direction=\"in\"/><arg type=\"s\" direction=\"in\"/><arg type=\"s\" "
            "direction=\"in\"/><arg type=\"s\" direction=\"in\"/><arg type=\"as\" "
            "direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/><arg type=\"i\" "
            "direction=\"in\"/><arg type=\"u\" direction=\"out\"/></method>"
            "<method name=\"GetCapabilities\"><arg type=\"as\" direction=\"out\"/></method>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        if (m.member() == QLatin1String("GetCapabilities")) {
            bus.send(m.createReply(QVariant(QStringList{"body", "actions", "sound"})));
            return true;
        }
        if (m.member() != QLatin1String("Notify") || m.arguments().size() != 8) return false;
        const QVariantList a = m.arguments();
        QJsonObject o;
        o.insert("recibido", double(QDateTime::currentMSecsSinceEpoch()));
        o.insert("aplicacion", a[0].toString());
        o.insert("icono", a[2].toString());
        o.insert("resumen", a[3].toString());
        o.insert("cuerpo", a[4].toString());
        o.insert("acciones", QJsonArray::fromStringList(a[5].toStringList()));
        QJsonObject pistas;
        const QVariantMap mapa = qdbus_cast<QVariantMap>(a[6]);
        for (auto i = mapa.cbegin(); i != mapa.cend(); ++i) {
            pistas.insert(i.key(), QJsonValue::fromVariant(i.value()));
        }
        o.insert("pistas", pistas);
        o.insert("expira", a[7].toInt());
        archivo_.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
        archivo_.flush();
        bus.send(m.createReply(QVariant::fromValue(uint(++ultimo_))));
        if (invoca_) {
            // As if the user clicked the notification's first action, a
            // moment after it showed.
            QDBusMessage senal = QDBusMessage::createSignal(
                QStringLiteral("/org/freedesktop/Notifications"),
                QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
            senal << uint(ultimo_) << a[5].toStringList().value(0);
            QTimer::singleShot(300, [senal, bus] { QDBusConnection(bus).send(senal); });
        }
        return true;
    }

private:
    QFile archivo_;
    bool invoca_ = false;
    uint ultimo_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool invoca = argc == 3 && QByteArray(argv[2]) == "--invoca";
    if (argc != 2 && !invoca) {
        std::fprintf(stderr, "uso: notificaciones_prueba ARCHIVO [--invoca]\n");
        return 2;
    }
    Servidor servidor(QString::fromLocal8Bit(argv[1]), invoca);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &servidor) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "notificaciones_prueba: %s\n",
                     bus.lastError().message().toUtf8().constData());
        return 1;
    }
    std::printf("listo\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
