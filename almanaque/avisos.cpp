// SPDX-License-Identifier: GPL-3.0-or-later
#include "almanaque/avisos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "dias/lectura.h"
#include "dias/presente.h"
#include "recordatorios/recordatorios.h"

namespace Vespalba::Almanaque {

namespace {

using Recordatorios::Recordatorio;

// Dialogs to list, add, edit, switch on or off, remove and test reminders kept in an INI file that
// the vespalba-avisos service reads. Every write takes the lock from CierraParaCambiar, reopens
// the file, skips writing when ProblemaDelArchivo reports a fault, and syncs before the lock is
// released; Actualiza then reloads the whole table. FormularioAviso edits a copy of a
// Recordatorio, and its Lee validates the fields. The service is looked up on the session bus,
// started as a detached process when missing, and asked over the bus to notify a reminder at once.
// RolNumero is the data role that holds each row's reminder number on its first cell.
constexpr int RolNumero = Qt::UserRole + 1;

// A margin as the form takes it back (LeeDuracion): "-30m", "+1h15m",
// "+45s", "0m"; seconds in, signed.
QString MargenTecleado(qint64 margen) {
    // Writes the largest units first and skips units with a zero count. For example, -5430 gives
    // "-1h30m30s" and 3600 gives "+1h".
    if (margen == 0) return QStringLiteral("0m");
    QString t = margen < 0 ? QStringLiteral("-") : QStringLiteral("+");
    qint64 resto = std::llabs(margen);
    const std::pair<qint64, char> partes[] = {{86400, 'd'}, {3600, 'h'}, {60, 'm'}, {1, 's'}};
    for (const auto& [segundos, letra] : partes) {
        if (resto >= segundos) {
            t += QString::number(resto / segundos) + QLatin1Char(letra);
            resto %= segundos;
        }
    }
    return t;
}

// Minutes after 0:00 as "HH:MM".
QString HoraTecleada(int minutos) {
    // Both fields are zero-padded to two digits, so 425 gives "07:05".
    return QStringLiteral("%1:%2")
        .arg(minutos / 60, 2, 10, QLatin1Char('0'))
        .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

FormularioAviso::FormularioAviso(Recordatorio base, QWidget* padre)
    : QDialog(padre), base_(std::move(base)) {
    setWindowTitle(QStringLiteral("Nuevo aviso en %1").arg(Recordatorios::NombreDelLugar(base_)));
    auto* forma = new QFormLayout(this);
    lugar_ = new QComboBox(this);
    lugar_->setObjectName(QStringLiteral("lugarAviso"));
    // The base place is always entry 0 of both lugares_ and the combo. Because r starts as base_,
    // Lee copies place fields only when a later entry is chosen.
    lugares_.push_back(base_);
    lugar_->addItem(Recordatorios::NombreDelLugar(base_));
    forma->addRow(QStringLiteral("&Lugar:"), lugar_);
    evento_ = new QComboBox(this);
    evento_->setObjectName(QStringLiteral("eventoAviso"));
    // Each item carries the TipoSuceso's integer value, which Lee and Llena read back. The default
    // selects the row whose index equals Ocaso's value.
    for (const Dias::TipoSuceso t : Dias::TiposDeSuceso) {
        evento_->addItem(Dias::EtiquetaSuceso(t), int(t));
    }
    evento_->setCurrentIndex(int(Dias::TipoSuceso::Ocaso));
    forma->addRow(QStringLiteral("&Suceso:"), evento_);
    altura_ = new QDoubleSpinBox(this);
    altura_->setObjectName(QStringLiteral("alturaAviso"));
    altura_->setRange(Dias::AlturaProximoMinima, Dias::AlturaProximoMaxima);
    altura_->setDecimals(1);
    altura_->setSuffix(QStringLiteral("°"));
    forma->addRow(QStringLiteral("Altura del So&l:"), altura_);
    // The sun altitude applies only to SolSube and SolBaja. While the box is disabled, Lee keeps
    // the altitude already in base_.
    auto actualizaAltura = [this] {
        const auto t = Dias::TipoSuceso(evento_->currentData().toInt());
        altura_->setEnabled(t == Dias::TipoSuceso::SolSube || t == Dias::TipoSuceso::SolBaja);
    };
    connect(evento_, &QComboBox::currentIndexChanged, this, actualizaAltura);
    // Run once so the box's enabled state matches the default event before any change.
    actualizaAltura();
    margen_ = new QLineEdit(QStringLiteral("0m"), this);
    margen_->setObjectName(QStringLiteral("margenAviso"));
    margen_->setToolTip(
        QStringLiteral("Antes (-30m) o después (+1h) del suceso, un día como mucho"));
    forma->addRow(QStringLiteral("&Margen:"), margen_);
    noAntes_ = new QLineEdit(this);
    noAntes_->setObjectName(QStringLiteral("noAntesAviso"));
    noAntes_->setPlaceholderText(QStringLiteral("HH:MM"));
    forma->addRow(QStringLiteral("&No antes de:"), noAntes_);
    noDespues_ = new QLineEdit(this);
    noDespues_->setObjectName(QStringLiteral("noDespuesAviso"));
    noDespues_->setPlaceholderText(QStringLiteral("HH:MM"));
    forma->addRow(QStringLiteral("No &después de:"), noDespues_);
    auto* semana = new QWidget(this);
    auto* filaDias = new QHBoxLayout(semana);
    filaDias->setContentsMargins(0, 0, 0, 0);
    const QStringList nombres = {
        QStringLiteral("lun"), QStringLiteral("mar"), QStringLiteral("mié"), QStringLiteral("jue"),
        QStringLiteral("vie"), QStringLiteral("sáb"), QStringLiteral("dom")};
    const QStringList largos = {QStringLiteral("lunes"),     QStringLiteral("martes"),
                                QStringLiteral("miércoles"), QStringLiteral("jueves"),
                                QStringLiteral("viernes"),   QStringLiteral("sábado"),
                                QStringLiteral("domingo")};
    // Checkbox i stands for bit i of the day mask, from Monday at bit 0 to Sunday at bit 6, and
    // every day starts checked.
    for (int i = 0; i < 7; ++i) {
        auto* c = new QCheckBox(nombres[i], semana);
        c->setChecked(true);
        c->setAccessibleName(largos[i]);
        filaDias->addWidget(c);
        dias_.push_back(c);
    }
    forma->addRow(QStringLiteral("Días:"), semana);
    texto_ = new QLineEdit(this);
    texto_->setObjectName(QStringLiteral("textoAviso"));
    texto_->setMaxLength(Recordatorios::MaximoTexto);
    forma->addRow(QStringLiteral("&Texto:"), texto_);
    sonido_ = new QCheckBox(QStringLiteral("Con s&onido"), this);
    sonido_->setChecked(true);
    forma->addRow(sonido_);
    problema_ = new QLabel(this);
    problema_->setObjectName(QStringLiteral("problemaAviso"));
    problema_->setWordWrap(true);
    forma->addRow(problema_);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botones->setObjectName(QStringLiteral("botonesAviso"));
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Agregar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    forma->addRow(botones);
    // Ok closes the form only when Lee succeeds. Otherwise problema_ shows the reason and the form
    // stays open for correction.
    connect(botones, &QDialogButtonBox::accepted, this, [this] {
        if (Lee()) accept();
    });
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Starts from base_, so fields the form does not show (such as the number) carry over. At the
// first invalid field it returns nullopt, puts the reason in problema_ and, for the margin and the
// hours, moves the focus there.
std::optional<Recordatorio> FormularioAviso::Lee() {
    Recordatorio r = base_;
    if (const int i = lugar_->currentIndex(); i > 0 && std::size_t(i) < lugares_.size()) {
        const Recordatorio& l = lugares_[std::size_t(i)];
        r.lugar = l.lugar;
        r.zonaHoraria = l.zonaHoraria;
        r.zona = l.zona;
    }
    r.suceso.tipo = Dias::TipoSuceso(evento_->currentData().toInt());
    if (altura_->isEnabled()) r.suceso.altura = altura_->value();
    // The margin must be a signed duration, and anything beyond MargenMaximo in either direction
    // is refused.
    const std::optional<qint64> margen = Dias::LeeDuracion(margen_->text(), true);
    if (!margen || std::llabs(*margen) > Dias::MargenMaximo) {
        problema_->setText(
            QStringLiteral(
                "El margen «%1» no vale: escriba una duración con signo, como -30m (antes del "
                "suceso) o +1h15m (después), de un día como mucho.")
                .arg(margen_->text()));
        margen_->setFocus();
        return std::nullopt;
    }
    r.ajuste.margen = *margen;
    // Both limits are cleared first, so emptying a box removes a limit that the base had.
    r.ajuste.noAntes.reset();
    r.ajuste.noDespues.reset();
    for (QLineEdit* caja : {noAntes_, noDespues_}) {
        const QString t = caja->text().trimmed();
        if (t.isEmpty()) continue;
        const std::optional<int> m = Dias::LeeHoraDelDia(t);
        if (!m) {
            problema_->setText(
                QStringLiteral("«%1» no es una hora del reloj: escriba de 0:00 a 23:59, como 7:00.")
                    .arg(t));
            caja->setFocus();
            return std::nullopt;
        }
        (caja == noAntes_ ? r.ajuste.noAntes : r.ajuste.noDespues) = m;
    }
    // When both limits are given, "no antes" must not be later: 22:00 and 6:00 are refused, while
    // equal times pass.
    if (r.ajuste.noAntes && r.ajuste.noDespues && *r.ajuste.noAntes > *r.ajuste.noDespues) {
        problema_->setText(QStringLiteral("«No antes de» es más tarde que «No después de»."));
        return std::nullopt;
    }
    // For example, only Monday and Sunday checked gives 1 + 64 = 65. An empty mask is refused.
    unsigned dias = 0;
    for (std::size_t i = 0; i < dias_.size(); ++i) {
        if (dias_[i]->isChecked()) dias |= 1u << unsigned(i);
    }
    if (dias == 0) {
        problema_->setText(QStringLiteral("Elija al menos un día de la semana."));
        return std::nullopt;
    }
    r.dias = dias;
    // simplified() trims the text and collapses inner runs of whitespace to single spaces.
    r.texto = texto_->text().simplified();
    r.sonido = sonido_->isChecked();
    // A new reminder starts active. While editing (cambiando_), the stored active flag is kept.
    if (!cambiando_) r.activo = true;
    problema_->clear();
    return r;
}

void FormularioAviso::OfreceLugares(const std::vector<Recordatorio>& lugares) {
    for (const Recordatorio& l : lugares) {
        // A place counts as already offered when latitude, longitude, time zone and zone all match
        // an entry, the base included. Names are not compared, so the first name seen is the one
        // kept.
        const bool repetido =
            std::any_of(lugares_.begin(), lugares_.end(), [&](const Recordatorio& o) {
                return o.lugar.latitud == l.lugar.latitud && o.lugar.longitud == l.lugar.longitud &&
                       o.zonaHoraria == l.zonaHoraria && o.zona == l.zona;
            });
        if (repetido) continue;
        lugares_.push_back(l);
        lugar_->addItem(Recordatorios::NombreDelLugar(l));
    }
}

// Turns the form into an edit of r. r replaces both base_ and entry 0, and cambiando_ stops Lee
// from forcing the reminder active. The margin and hours are typed back as text that Lee parses
// again.
void FormularioAviso::Llena(const Recordatorio& r) {
    base_ = r;
    lugares_.front() = r;
    lugar_->setItemText(0, Recordatorios::NombreDelLugar(r));
    lugar_->setCurrentIndex(0);
    cambiando_ = true;
    setWindowTitle(
        QStringLiteral("Aviso %1 en %2").arg(r.numero).arg(Recordatorios::NombreDelLugar(r)));
    evento_->setCurrentIndex(evento_->findData(int(r.suceso.tipo)));
    altura_->setValue(r.suceso.altura);
    margen_->setText(MargenTecleado(r.ajuste.margen));
    noAntes_->setText(r.ajuste.noAntes ? HoraTecleada(*r.ajuste.noAntes) : QString());
    noDespues_->setText(r.ajuste.noDespues ? HoraTecleada(*r.ajuste.noDespues) : QString());
    for (std::size_t i = 0; i < dias_.size(); ++i) {
        dias_[i]->setChecked((r.dias & (1u << unsigned(i))) != 0);
    }
    texto_->setText(r.texto);
    sonido_->setChecked(r.sonido);
    // The Ok button is found by its object name because the constructor keeps no member for it.
    if (auto* botones = findChild<QDialogButtonBox*>(QStringLiteral("botonesAviso"))) {
        botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Guardar"));
    }
}

// The add button stays disabled until PonLugar supplies a base place. Actualiza fills the table
// and the service line right away.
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
    iniciar_ = new QPushButton(QStringLiteral("&Iniciar el servicio"), this);
    iniciar_->setObjectName(QStringLiteral("iniciarServicio"));
    iniciar_->setAccessibleName(QStringLiteral("Iniciar el servicio de avisos"));
    iniciar_->setAutoDefault(false);
    connect(iniciar_, &QPushButton::clicked, this, [this] { IniciaServicio(); });
    auto* filaServicio = new QHBoxLayout;
    filaServicio->addWidget(servicio_, 1);
    filaServicio->addWidget(iniciar_);
    capas->addLayout(filaServicio);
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
    agregar_ = botones->addButton(QStringLiteral("&Agregar…"), QDialogButtonBox::ActionRole);
    agregar_->setObjectName(QStringLiteral("agregarAviso"));
    agregar_->setAccessibleName(QStringLiteral("Agregar un aviso en el lugar mostrado"));
    agregar_->setEnabled(false);
    // Lee is called again after exec to get the reminder; since the form only accepts when Lee
    // succeeded, this call gives the same validated value.
    connect(agregar_, &QPushButton::clicked, this, [this] {
        if (!base_) return;
        FormularioAviso forma(*base_, this);
        forma.OfreceLugares(otrosLugares_);
        if (forma.exec() != QDialog::Accepted) return;
        if (const std::optional<Recordatorio> r = forma.Lee()) Agrega(*r);
    });
    editar_ = botones->addButton(QStringLiteral("&Editar…"), QDialogButtonBox::ActionRole);
    editar_->setObjectName(QStringLiteral("editarAviso"));
    editar_->setAccessibleName(QStringLiteral("Modificar el aviso elegido"));
    connect(editar_, &QPushButton::clicked, this, &DialogoAvisos::Edita);
    // A double-click on any cell edits its row, just like the Editar button.
    connect(tabla_, &QTableWidget::itemDoubleClicked, this, [this] { Edita(); });
    // Return on a row edits it (and is kept from the dialog's default button).
    tabla_->installEventFilter(this);
    probar_ = botones->addButton(QStringLiteral("&Probar"), QDialogButtonBox::ActionRole);
    probar_->setObjectName(QStringLiteral("probarAviso"));
    probar_->setAccessibleName(QStringLiteral("Probar el aviso elegido: notificarlo ahora"));
    botones->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Cerrar"));
    capas->addWidget(botones);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(quitar_, &QPushButton::clicked, this, &DialogoAvisos::Quita);
    connect(probar_, &QPushButton::clicked, this, &DialogoAvisos::Prueba);
    // Only checkbox changes in column 0 write to the file. llenando_ is set while Actualiza fills
    // the table, so the items it creates do not call CambiaActivo.
    connect(tabla_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!llenando_ && item->column() == 0) CambiaActivo(item->row());
    });
    // Remove, test and edit act on the selected row, so they are enabled only while one is
    // selected.
    connect(tabla_, &QTableWidget::itemSelectionChanged, this, [this] {
        quitar_->setEnabled(!tabla_->selectedItems().isEmpty());
        probar_->setEnabled(!tabla_->selectedItems().isEmpty());
        editar_->setEnabled(!tabla_->selectedItems().isEmpty());
    });
    resize(720, 320);
    Actualiza();
}

// Rebuilds the table from the file on every call. lista_ keeps the reminders in row order, which
// Edita indexes by row. The selection buttons are disabled because the rows are new and nothing is
// selected.
void DialogoAvisos::Actualiza() {
    llenando_ = true;
    tabla_->setRowCount(0);
    QSettings s(archivo_, QSettings::IniFormat);
    const Recordatorios::Lista lista = Recordatorios::LeeRecordatorios(s);
    // A faulty file is reported here; the same check in the write methods keeps them from writing
    // to it.
    if (!lista.problema.isEmpty()) {
        estado_->setText(QStringLiteral("%1 %2: corríjalo o bórrelo; no se escribe en él.")
                             .arg(archivo_, lista.problema));
    } else if (lista.recordatorios.empty()) {
        estado_->setText(QStringLiteral(
            "No hay avisos. Se añaden con «Agregar…» o con vespalba-avisos --agregar."));
    } else {
        estado_->setText(QStringLiteral(
            "El servicio vespalba-avisos, que se inicia con la sesión, los notifica en su "
            "momento. La casilla de cada uno lo activa o lo desactiva."));
    }
    lista_ = lista.recordatorios;
    // The current time is read once, so every row's "Próximo" is measured from the same instant.
    const qint64 ahora = ahora_();
    for (const Recordatorio& r : lista.recordatorios) {
        const int fila = tabla_->rowCount();
        tabla_->insertRow(fila);
        auto* aviso = new QTableWidgetItem(Recordatorios::Resumen(r));
        aviso->setFlags(aviso->flags() | Qt::ItemIsUserCheckable);
        aviso->setCheckState(r.activo ? Qt::Checked : Qt::Unchecked);
        aviso->setData(RolNumero, r.numero);
        tabla_->setItem(fila, 0, aviso);
        // Inactive reminders are not scheduled; active ones with no instant within a year say so.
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
    editar_->setEnabled(false);
    // The service line and the start button follow whether the service's bus name is registered
    // right now.
    const bool enMarcha = ServicioEnMarcha();
    servicio_->setText(
        enMarcha ? QStringLiteral("El servicio de avisos está en marcha en esta sesión.")
                 : QStringLiteral("El servicio de avisos no está en marcha: se inicia "
                                  "al entrar en la sesión, o con «Iniciar el servicio»."));
    iniciar_->setVisible(!enMarcha);
    llenando_ = false;
}

// Writes the row's checkbox state as the reminder's active flag, then reloads. If the file has a
// problem nothing is written, and the reload restores the stored state and shows the reason.
void DialogoAvisos::CambiaActivo(int fila) {
    const QTableWidgetItem* item = tabla_->item(fila, 0);
    const int numero = item->data(RolNumero).toInt();
    {
        // The inner block releases the settings and the lock before Actualiza reads the file
        // again.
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
    // The number is read from column 0 of the selected row, whichever of its cells was selected.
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

void DialogoAvisos::PonLugar(const Recordatorio& base) {
    // Stores the place for new reminders and enables the add button, whose tooltip names that
    // place.
    base_ = base;
    agregar_->setEnabled(true);
    agregar_->setToolTip(QStringLiteral("Un aviso en %1").arg(Recordatorios::NombreDelLugar(base)));
}

void DialogoAvisos::PonOtrosLugares(std::vector<Recordatorio> lugares) {
    otrosLugares_ = std::move(lugares);
}

bool DialogoAvisos::Agrega(Recordatorio r) { return Escribe(std::move(r), true); }

bool DialogoAvisos::Modifica(const Recordatorio& r) { return Escribe(r, false); }

// Shared by Agrega and Modifica. New reminders get their number from NumeroNuevo, while edits are
// written only if their group is still in the file (reminder 3 needs "aviso_3"). Success means
// QSettings reports no error after sync.
bool DialogoAvisos::Escribe(Recordatorio r, bool nuevo) {
    bool escrito = false;
    {
        const std::unique_ptr<QLockFile> cerrojo = Recordatorios::CierraParaCambiar(archivo_);
        QSettings s(archivo_, QSettings::IniFormat);
        if (const QString problema = Recordatorios::ProblemaDelArchivo(s); !problema.isEmpty()) {
            estado_->setText(QStringLiteral("%1 %2: corríjalo o bórrelo; no se escribe en él.")
                                 .arg(archivo_, problema));
            // The early return skips Actualiza, so the reason just set stays visible.
            return false;
        }
        if (nuevo) {
            r.numero = Recordatorios::NumeroNuevo(s);
        } else if (!s.childGroups().contains(QStringLiteral("aviso_%1").arg(r.numero))) {
            // Removed meanwhile (vespalba-avisos --quitar): not brought back.
            estado_->setText(QStringLiteral("El aviso %1 ya no está en %2: no se guarda.")
                                 .arg(r.numero)
                                 .arg(archivo_));
            return false;
        }
        Recordatorios::EscribeRecordatorio(s, r);
        s.sync();
        escrito = s.status() == QSettings::NoError;
    }
    Actualiza();
    // The failure message is set after the reload so that Actualiza does not overwrite it.
    if (!escrito) {
        estado_->setText(QStringLiteral("No se pudo escribir %1.").arg(archivo_));
        return false;
    }
    // A reminder is of no use without the service that notifies it.
    if (!ServicioEnMarcha()) IniciaServicio();
    return true;
}

bool DialogoAvisos::IniciaServicio() {
    const qint64 ahora = QDeadlineTimer::current().deadline();
    // A start within 10 s of the last one (monotonic milliseconds) counts as done, so quick
    // repeated writes or clicks do not launch several processes.
    if (iniciado_ >= 0 && ahora - iniciado_ < 10000) return true;
    QString programa = qEnvironmentVariable("VESPALBA_AVISOS_PROGRAMA");
    // The program is taken from the environment variable; otherwise the one next to this
    // executable, then the build-tree sibling, and last the bare name, found through PATH.
    if (programa.isEmpty()) {
        const QString carpeta = QCoreApplication::applicationDirPath();
        const QString instalado = carpeta + QStringLiteral("/vespalba-avisos");
        const QString compilado = carpeta + QStringLiteral("/../avisos/vespalba-avisos");
        programa = QFileInfo::exists(instalado)   ? instalado
                   : QFileInfo::exists(compilado) ? compilado
                                                  : QStringLiteral("vespalba-avisos");
    }
    if (!QProcess::startDetached(programa, {})) {
        servicio_->setText(
            QStringLiteral("No se pudo iniciar el servicio de avisos (%1).").arg(programa));
        return false;
    }
    // The time is recorded only after a successful launch, so a failed launch can be retried at
    // once.
    iniciado_ = ahora;
    servicio_->setText(QStringLiteral("Iniciando el servicio de avisos…"));
    // It owns its name on the bus once it has read the file: said when seen.
    QTimer::singleShot(1500, this, [this] {
        const bool enMarcha = ServicioEnMarcha();
        servicio_->setText(
            enMarcha ? QStringLiteral("El servicio de avisos está en marcha en esta sesión.")
                     : QStringLiteral("El servicio de avisos no se ha puesto en marcha: "
                                      "pruebe vespalba-avisos en una terminal."));
        // Hides the button once the name is seen; otherwise the button stays so the user can try
        // again.
        iniciar_->setVisible(!enMarcha);
    });
    return true;
}

void DialogoAvisos::Edita() {
    const QList<QTableWidgetItem*> elegidos = tabla_->selectedItems();
    if (elegidos.isEmpty()) return;
    const int fila = elegidos.front()->row();
    // The row must exist in lista_, which Actualiza fills in the same order as the table.
    if (fila < 0 || std::size_t(fila) >= lista_.size()) return;
    // The stored reminder is both the base and entry 0, so an edit keeps its number and any fields
    // the form does not show.
    FormularioAviso forma(lista_[std::size_t(fila)], this);
    forma.Llena(lista_[std::size_t(fila)]);
    forma.OfreceLugares(otrosLugares_);
    if (forma.exec() != QDialog::Accepted) return;
    if (const std::optional<Recordatorio> r = forma.Lee()) Modifica(*r);
}

// Return or Enter with a row selected opens the editor and is consumed, so the dialog's default
// button never gets it. Other events pass on unchanged.
bool DialogoAvisos::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == tabla_ && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) &&
            !tabla_->selectedItems().isEmpty()) {
            Edita();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// True only when a session bus is connected and the reminder service's name is registered on it;
// without a bus the service counts as not running.
bool DialogoAvisos::ServicioEnMarcha() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() != nullptr &&
           bus.interface()->isServiceRegistered(QLatin1String(Recordatorios::NombreEnElBus));
}

void DialogoAvisos::Prueba() {
    const QList<QTableWidgetItem*> elegidos = tabla_->selectedItems();
    if (elegidos.isEmpty()) return;
    // A test needs the running service, since the notification is sent by it and not by this
    // dialog.
    const int numero = tabla_->item(elegidos.front()->row(), 0)->data(RolNumero).toInt();
    if (!ServicioEnMarcha()) {
        servicio_->setText(
            QStringLiteral("No se puede probar: el servicio de avisos no está en "
                           "marcha (se inicia al entrar en la sesión, o con "
                           "«Iniciar el servicio»)."));
        return;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(
        QLatin1String(Recordatorios::NombreEnElBus), QLatin1String(Recordatorios::RutaEnElBus),
        QLatin1String(Recordatorios::InterfazEnElBus), QStringLiteral("Prueba"));
    m << numero;
    // A blocking call that waits at most 5000 ms with the dialog frozen. An empty first reply
    // argument means the test was notified. A non-empty one, or the message of an error reply, is
    // shown as the reason.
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
