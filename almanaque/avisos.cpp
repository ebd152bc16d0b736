// SPDX-License-Identifier: GPL-3.0-or-later
#include "almanaque/avisos.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

#include "recordatorios/recordatorios.h"

namespace Vespalba::Almanaque {

namespace {

using Recordatorios::Recordatorio;

constexpr int RolNumero = Qt::UserRole + 1;

}  // namespace

DialogoAvisos::DialogoAvisos(QString archivo, std::function<qint64()> ahora, QWidget* padre)
    : QDialog(padre), archivo_(std::move(archivo)), ahora_(std::move(ahora)) {
    setWindowTitle(QStringLiteral("Avisos"));
    auto* capas = new QVBoxLayout(this);
    estado_ = new QLabel(this);
    estado_->setWordWrap(true);
    estado_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    capas->addWidget(estado_);
    servicio_ = new QLabel(this);
    servicio_->setObjectName(QStringLiteral("estadoServicio"));
    servicio_->setWordWrap(true);
    capas->addWidget(servicio_);
    tabla_ = new QTableWidget(0, 4, this);
    tabla_->setObjectName(QStringLiteral("tablaAvisos"));
    tabla_->setAccessibleName(QStringLiteral("Avisos"));
    tabla_->setHorizontalHeaderLabels({QStringLiteral("Aviso"), QStringLiteral("Próximo"),
                                       QStringLiteral("Lugar"), QStringLiteral("Texto")});
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setSelectionMode(QAbstractItemView::SingleSelection);
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->verticalHeader()->hide();
    tabla_->horizontalHeader()->setStretchLastSection(true);
    capas->addWidget(tabla_);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Close, this);
    quitar_ = botones->addButton(QStringLiteral("&Quitar"), QDialogButtonBox::ActionRole);
    quitar_->setObjectName(QStringLiteral("quitarAviso"));
    quitar_->setAccessibleName(QStringLiteral("Quitar el aviso elegido"));
    probar_ = botones->addButton(QStringLiteral("&Probar"), QDialogButtonBox::ActionRole);
    probar_->setObjectName(QStringLiteral("probarAviso"));
    probar_->setAccessibleName(QStringLiteral("Probar el aviso elegido: notificarlo ahora"));
    botones->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Cerrar"));
    capas->addWidget(botones);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(quitar_, &QPushButton::clicked, this, &DialogoAvisos::Quita);
    connect(probar_, &QPushButton::clicked, this, &DialogoAvisos::Prueba);
    connect(tabla_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!llenando_ && item->column() == 0) CambiaActivo(item->row());
    });
    connect(tabla_, &QTableWidget::itemSelectionChanged, this, [this] {
        quitar_->setEnabled(!tabla_->selectedItems().isEmpty());
        probar_->setEnabled(!tabla_->selectedItems().isEmpty());
    });
    resize(720, 320);
    Actualiza();
}

void DialogoAvisos::Actualiza() {
    llenando_ = true;
    tabla_->setRowCount(0);
    QSettings s(archivo_, QSettings::IniFormat);
    const Recordatorios::Lista lista = Recordatorios::LeeRecordatorios(s);
    if (!lista.problema.isEmpty()) {
        estado_->setText(QStringLiteral("%1 %2: corríjalo o bórrelo; no se escribe en él.")
                             .arg(archivo_, lista.problema));
    } else if (lista.recordatorios.empty()) {
        estado_->setText(QStringLiteral(
            "No hay avisos. Se añaden con vespalba-avisos --agregar (vea man vespalba-avisos)."));
    } else {
        estado_->setText(QStringLiteral(
            "El servicio vespalba-avisos, que se inicia con la sesión, los notifica en su "
            "momento. La casilla de cada uno lo activa o lo desactiva."));
    }
    const qint64 ahora = ahora_();
    for (const Recordatorio& r : lista.recordatorios) {
        const int fila = tabla_->rowCount();
        tabla_->insertRow(fila);
        auto* aviso = new QTableWidgetItem(Recordatorios::Resumen(r));
        aviso->setFlags(aviso->flags() | Qt::ItemIsUserCheckable);
        aviso->setCheckState(r.activo ? Qt::Checked : Qt::Unchecked);
        aviso->setData(RolNumero, r.numero);
        tabla_->setItem(fila, 0, aviso);
        QString proximo = QStringLiteral("desactivado");
        if (r.activo) {
            const Dias::Objetivo o = Recordatorios::ProximoAviso(r, ahora);
            proximo = o.instante ? Recordatorios::TextoProximo(*o.instante, ahora)
                                 : QStringLiteral("ninguno en un año");
        }
        tabla_->setItem(fila, 1, new QTableWidgetItem(proximo));
        tabla_->setItem(fila, 2, new QTableWidgetItem(Recordatorios::NombreDelLugar(r)));
        tabla_->setItem(fila, 3, new QTableWidgetItem(r.texto));
    }
    tabla_->resizeColumnsToContents();
    quitar_->setEnabled(false);
    probar_->setEnabled(false);
    servicio_->setText(ServicioEnMarcha()
                           ? QStringLiteral("El servicio de avisos está en marcha en esta sesión.")
                           : QStringLiteral("El servicio de avisos no está en marcha: se inicia "
                                            "al entrar en la sesión, o con vespalba-avisos."));
    llenando_ = false;
}

void DialogoAvisos::CambiaActivo(int fila) {
    const QTableWidgetItem* item = tabla_->item(fila, 0);
    const int numero = item->data(RolNumero).toInt();
    {
        const std::unique_ptr<QLockFile> cerrojo = Recordatorios::CierraParaCambiar(archivo_);
        QSettings s(archivo_, QSettings::IniFormat);
        if (Recordatorios::ProblemaDelArchivo(s).isEmpty()) {
            Recordatorios::PonActivo(s, numero, item->checkState() == Qt::Checked);
            s.sync();
        }
    }
    Actualiza();
}

void DialogoAvisos::Quita() {
    const QList<QTableWidgetItem*> elegidos = tabla_->selectedItems();
    if (elegidos.isEmpty()) return;
    const int numero = tabla_->item(elegidos.front()->row(), 0)->data(RolNumero).toInt();
    {
        const std::unique_ptr<QLockFile> cerrojo = Recordatorios::CierraParaCambiar(archivo_);
        QSettings s(archivo_, QSettings::IniFormat);
        if (Recordatorios::ProblemaDelArchivo(s).isEmpty()) {
            Recordatorios::QuitaRecordatorio(s, numero);
            s.sync();
        }
    }
    Actualiza();
}

bool DialogoAvisos::ServicioEnMarcha() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() != nullptr &&
           bus.interface()->isServiceRegistered(QLatin1String(Recordatorios::NombreEnElBus));
}

void DialogoAvisos::Prueba() {
    const QList<QTableWidgetItem*> elegidos = tabla_->selectedItems();
    if (elegidos.isEmpty()) return;
    const int numero = tabla_->item(elegidos.front()->row(), 0)->data(RolNumero).toInt();
    if (!ServicioEnMarcha()) {
        servicio_->setText(
            QStringLiteral("No se puede probar: el servicio de avisos no está en "
                           "marcha (se inicia al entrar en la sesión, o con "
                           "vespalba-avisos)."));
        return;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(
        QLatin1String(Recordatorios::NombreEnElBus), QLatin1String(Recordatorios::RutaEnElBus),
        QLatin1String(Recordatorios::InterfazEnElBus), QStringLiteral("Prueba"));
    m << numero;
    const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
    const QString motivo = r.type() == QDBusMessage::ReplyMessage
                               ? r.arguments().value(0).toString()
                               : r.errorMessage();
    servicio_->setText(
        motivo.isEmpty()
            ? QStringLiteral("Aviso %1 notificado como prueba.").arg(numero)
            : QStringLiteral("No se pudo probar el aviso %1: %2.").arg(numero).arg(motivo));
}

}  // namespace Vespalba::Almanaque
