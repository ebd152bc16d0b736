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

class QLabel;
class QPushButton;
class QTableWidget;

namespace Vespalba::Almanaque {

class DialogoAvisos : public QDialog {
    Q_OBJECT
public:
    // `archivo`: the reminders file (Recordatorios::RutaDelArchivo, or a
    // test's); `ahora`: the present instant, seconds since 1970 UT.
    DialogoAvisos(QString archivo, std::function<qint64()> ahora, QWidget* padre = nullptr);

    // Reads the file again and fills the list.
    void Actualiza();

private:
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
    bool llenando_ = false;
};

}  // namespace Vespalba::Almanaque
