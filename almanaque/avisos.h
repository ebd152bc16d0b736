// SPDX-License-Identifier: GPL-3.0-or-later
// The almanac's "Avisos" dialog: the reminders of vespalba-avisos
// (recordatorios/recordatorios.h) with their next instants ("hoy 20:19"),
// each enabled or disabled by its check box, removed with "Quitar", tried
// with "Probar" (the service notifies it at once, over D-Bus); whether the
// service runs in the session. The changes are written to the reminders
// file as vespalba-avisos writes them, so that its service follows them at
// once.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

#include <optional>

#include "recordatorios/recordatorios.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace Vespalba::Almanaque {

// The form of a new reminder at a place: the event (with the Sun's
// altitude for sube and baja), the margin as typed ("-30m"), the clock
// times it is held within ("7:00", optional), the days of the week, a
// text, sound.
class FormularioAviso : public QDialog {
    Q_OBJECT
public:
    // `base`: the place and civil time the reminder is for.
    explicit FormularioAviso(Recordatorios::Recordatorio base, QWidget* padre = nullptr);
    // The reminder as filled in; none, with the reason shown, when a value
    // is not valid (the margin).
    std::optional<Recordatorios::Recordatorio> Lee();
    // Fills the form with reminder `r` to change it: its values, the title
    // "Aviso N en <lugar>", the button «Guardar»; Lee keeps its number and
    // whether it is enabled.
    void Llena(const Recordatorios::Recordatorio& r);
    // Adds places to the choice «Lugar» after the form's own (the shown
    // one, or the reminder's): the favourites and the default place, each
    // with its place and civil time (lugar, zonaHoraria, zona); one already
    // offered (same coordinates and civil time) is not repeated.
    void OfreceLugares(const std::vector<Recordatorios::Recordatorio>& lugares);

private:
    Recordatorios::Recordatorio base_;
    bool cambiando_ = false;                            // an existing reminder: Lee keeps `activo`
    std::vector<Recordatorios::Recordatorio> lugares_;  // the choice's, in order
    QComboBox* lugar_ = nullptr;
    QComboBox* evento_ = nullptr;
    QDoubleSpinBox* altura_ = nullptr;
    QLineEdit* margen_ = nullptr;
    QLineEdit* noAntes_ = nullptr;    // HH:MM or empty
    QLineEdit* noDespues_ = nullptr;  // HH:MM or empty
    std::vector<QCheckBox*> dias_;
    QLineEdit* texto_ = nullptr;
    QCheckBox* sonido_ = nullptr;
    QLabel* problema_ = nullptr;
};

class DialogoAvisos : public QDialog {
    Q_OBJECT
public:
    // `archivo`: the reminders file (Recordatorios::RutaDelArchivo, or a
    // test's); `ahora`: the present instant, seconds since 1970 UT.
    DialogoAvisos(QString archivo, std::function<qint64()> ahora, QWidget* padre = nullptr);

    // Reads the file again and fills the list.
    void Actualiza();
    // The place and civil time a new reminder is for (the almanac's shown
    // place); without it «Agregar» is disabled.
    void PonLugar(const Recordatorios::Recordatorio& base);
    // The other places the form offers (FormularioAviso::OfreceLugares).
    void PonOtrosLugares(std::vector<Recordatorios::Recordatorio> lugares);
    // Adds `r` to the file with the next number; false when the file cannot
    // be written (the reason is shown).
    bool Agrega(Recordatorios::Recordatorio r);
    // Rewrites group [aviso_<r.numero>] with `r`; false when the file is
    // damaged, the group is no longer there, or the file cannot be written
    // (the reason is shown).
    bool Modifica(const Recordatorios::Recordatorio& r);
    // Starts the service vespalba-avisos detached, unless this window
    // started it less than 10 s ago: the program beside the almanac's own
    // (installed in the same folder; in the build tree
    // ../avisos/vespalba-avisos), else from the PATH; the environment
    // variable VESPALBA_AVISOS_PROGRAMA names another. The state line is
    // read again after a short delay. False when it could not be started.
    bool IniciaServicio();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Opens the form on the chosen reminder and saves it when accepted.
    void Edita();
    // Writes `r` under the lock: with the next number when `nuevo`.
    bool Escribe(Recordatorios::Recordatorio r, bool nuevo);
    void CambiaActivo(int fila);
    void Quita();
    void Prueba();
    // Whether the service owns its name on the session bus.
    static bool ServicioEnMarcha();

    QString archivo_;
    std::function<qint64()> ahora_;
    QLabel* estado_ = nullptr;
    QLabel* servicio_ = nullptr;
    QTableWidget* tabla_ = nullptr;
    QPushButton* quitar_ = nullptr;
    QPushButton* probar_ = nullptr;
    QPushButton* agregar_ = nullptr;
    QPushButton* editar_ = nullptr;
    QPushButton* iniciar_ = nullptr;                  // shown while the service does not run
    qint64 iniciado_ = -1;                            // when this window started it, ms (monotonic)
    std::vector<Recordatorios::Recordatorio> lista_;  // as listed, row by row
    std::optional<Recordatorios::Recordatorio> base_;
    std::vector<Recordatorios::Recordatorio> otrosLugares_;
    bool llenando_ = false;
};

}  // namespace Vespalba::Almanaque
