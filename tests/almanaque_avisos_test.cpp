// SPDX-License-Identifier: GPL-3.0-or-later
// The almanac's "Avisos" window: the reminders of a file with their next
// instants on their clock ("mañana 6:29"), enabled and disabled by their
// check box and removed with "Quitar", each change written to the file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "almanaque/avisos.h"
#include "recordatorios/recordatorios.h"

namespace {

using namespace Vespalba;

// Builds a reminder of the given number and event at Valparaíso, with the named zone both in the
// place and as the reminder's own zone. Callers change margin, text, days or state afterwards.
Recordatorios::Recordatorio EnValparaiso(int numero, Dias::TipoSuceso tipo) {
    Recordatorios::Recordatorio r;
    r.numero = numero;
    r.suceso.tipo = tipo;
    r.lugar = {QStringLiteral("Valparaíso"), QString(), -33.2667, -71.5667,
               QStringLiteral("America/Santiago")};
    r.zonaHoraria = QStringLiteral("America/Santiago");
    return r;
}

TEST(AlmanaqueAvisos, ListaActivaYQuita) {
    // The socket path inside the temporary directory never exists, so connecting to the session
    // bus fails the same way on any machine.
    QTemporaryDir dir;
    // A session bus that is not there, whatever the machine has.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + dir.filePath(QStringLiteral("ningun-bus")).toUtf8());
    const QString ruta = dir.filePath(QStringLiteral("avisos.conf"));
    {
        // The QSettings lives in its own block, so it is destroyed and the file written before the
        // dialog reads it.
        QSettings s(ruta, QSettings::IniFormat);
        Recordatorios::EscribeRecordatorio(s, EnValparaiso(1, Dias::TipoSuceso::Orto));
        Recordatorios::Recordatorio r = EnValparaiso(2, Dias::TipoSuceso::Ocaso);
        // A margin of -1800 s, half an hour before sunset, which the table later labels «Ocaso en
        // 30 min».
        r.ajuste.margen = -1800;
        r.texto = QStringLiteral("Regar");
        // A disabled reminder shows «desactivado» instead of a next instant, and its box is
        // unchecked.
        r.activo = false;
        Recordatorios::EscribeRecordatorio(s, r);
    }
    // 2026-12-10 23:00 in Valparaíso (-03): sunrise and sunset are tomorrow's.
    const qint64 ahora = 1796954400;
    // The clock is a function returning a fixed instant, so «mañana» and the hours shown depend
    // only on this value and not on when the test runs.
    Almanaque::DialogoAvisos d(ruta, [=] { return ahora; });
    d.show();
    auto* tabla = d.findChild<QTableWidget*>(QStringLiteral("tablaAvisos"));
    auto* quitar = d.findChild<QPushButton*>(QStringLiteral("quitarAviso"));
    ASSERT_TRUE(tabla && quitar);
    EXPECT_EQ(tabla->accessibleName(), QStringLiteral("Avisos"));
    EXPECT_FALSE(quitar->accessibleName().isEmpty());
    // Rows follow the file's order, reminder 1 then 2. The columns are event, next instant, place
    // and text.
    ASSERT_EQ(tabla->rowCount(), 2);
    EXPECT_EQ(tabla->item(0, 0)->text(), QStringLiteral("Orto"));
    EXPECT_EQ(tabla->item(0, 0)->checkState(), Qt::Checked);
    // The minutes are left open: the test only needs tomorrow's sunrise to fall in the 6 o'clock
    // hour.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^mañana 6:\\d\\d$"))
                    .match(tabla->item(0, 1)->text())
                    .hasMatch())
        << tabla->item(0, 1)->text().toStdString();
    EXPECT_EQ(tabla->item(0, 2)->text(), QStringLiteral("Valparaíso"));
    EXPECT_EQ(tabla->item(1, 0)->text(), QStringLiteral("Ocaso en 30 min"));
    EXPECT_EQ(tabla->item(1, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(tabla->item(1, 1)->text(), QStringLiteral("desactivado"));
    EXPECT_EQ(tabla->item(1, 3)->text(), QStringLiteral("Regar"));

    // Enabled: written, and its next instant shown (half an hour before a
    // sunset after 20:00).
    tabla->item(1, 0)->setCheckState(Qt::Checked);
    {
        QSettings s(ruta, QSettings::IniFormat);
        // Ticking the box writes at once, with no separate save. A fresh QSettings already reads
        // activo as "true".
        EXPECT_EQ(s.value(QStringLiteral("aviso_2/activo")).toString(), QStringLiteral("true"));
    }
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^mañana 20:\\d\\d$"))
                    .match(tabla->item(1, 1)->text())
                    .hasMatch())
        << tabla->item(1, 1)->text().toStdString();

    // The first one chosen and removed.
    // No service (the test's session bus is none): said, and «Probar» says
    // why it cannot.
    auto* servicio = d.findChild<QLabel*>(QStringLiteral("estadoServicio"));
    auto* probar = d.findChild<QPushButton*>(QStringLiteral("probarAviso"));
    ASSERT_TRUE(servicio && probar);
    EXPECT_TRUE(servicio->text().contains(QStringLiteral("no está en marcha")));
    // With no row chosen, Quitar and Probar are both disabled, and choosing row 0 enables them.
    EXPECT_FALSE(quitar->isEnabled());
    EXPECT_FALSE(probar->isEnabled());
    tabla->selectRow(0);
    ASSERT_TRUE(quitar->isEnabled());
    ASSERT_TRUE(probar->isEnabled());
    // Probar needs the service, so with no bus the status label is replaced by the reason it
    // cannot test.
    QTest::mouseClick(probar, Qt::LeftButton);
    EXPECT_TRUE(servicio->text().startsWith(QStringLiteral("No se puede probar")));
    // Removing row 0 deletes reminder 1 from the file. The one left keeps its number 2 and is not
    // renumbered.
    QTest::mouseClick(quitar, Qt::LeftButton);
    QSettings s(ruta, QSettings::IniFormat);
    const Recordatorios::Lista l = Recordatorios::LeeRecordatorios(s);
    ASSERT_EQ(l.recordatorios.size(), 1u);
    EXPECT_EQ(l.recordatorios[0].numero, 2);
    EXPECT_EQ(tabla->rowCount(), 1);
}

// A new reminder from the form, at the place given: written with the next
// number; a margin that is no duration is refused with the reason.
TEST(AlmanaqueAvisos, AgregarDesdeElFormulario) {
    QTemporaryDir dir;
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + dir.filePath(QStringLiteral("ningun-bus")).toUtf8());
    const QString ruta = dir.filePath(QStringLiteral("avisos.conf"));
    // "true" is a command that exits at once, so adding a reminder can start "the service" here
    // without anything running.
    qputenv("VESPALBA_AVISOS_PROGRAMA", "true");  // adding starts the service: none here
    Almanaque::DialogoAvisos d(ruta, [] { return qint64(1796954400); });
    auto* agregar = d.findChild<QPushButton*>(QStringLiteral("agregarAviso"));
    ASSERT_TRUE(agregar);
    // Agregar stays disabled until PonLugar gives the dialog a place for new reminders.
    EXPECT_FALSE(agregar->isEnabled());  // no place yet
    const Recordatorios::Recordatorio base = EnValparaiso(0, Dias::TipoSuceso::Orto);
    d.PonLugar(base);
    EXPECT_TRUE(agregar->isEnabled());

    // The form is built from base, so a new reminder inherits its place and zone unless the form
    // changes them.
    Almanaque::FormularioAviso forma(base);
    auto* evento = forma.findChild<QComboBox*>(QStringLiteral("eventoAviso"));
    auto* altura = forma.findChild<QDoubleSpinBox*>(QStringLiteral("alturaAviso"));
    auto* margen = forma.findChild<QLineEdit*>(QStringLiteral("margenAviso"));
    auto* texto = forma.findChild<QLineEdit*>(QStringLiteral("textoAviso"));
    ASSERT_TRUE(evento && altura && margen && texto);
    // The altitude box is enabled only for an event that takes an altitude: Orto does not, SolSube
    // does.
    EXPECT_FALSE(altura->isEnabled());
    evento->setCurrentIndex(evento->findData(int(Dias::TipoSuceso::SolSube)));
    EXPECT_TRUE(altura->isEnabled());
    altura->setValue(10.5);
    margen->setText(QStringLiteral("media hora"));
    // Lee returns nothing while any field is bad, and writes the reason in problemaAviso, quoting
    // the refused text.
    EXPECT_FALSE(forma.Lee());
    EXPECT_TRUE(forma.findChild<QLabel*>(QStringLiteral("problemaAviso"))
                    ->text()
                    .contains(QStringLiteral("«media hora»")));
    // "-30m" is read as -1800 s, the margin the saved reminder carries.
    margen->setText(QStringLiteral("-30m"));
    auto* noAntes = forma.findChild<QLineEdit*>(QStringLiteral("noAntesAviso"));
    auto* noDespues = forma.findChild<QLineEdit*>(QStringLiteral("noDespuesAviso"));
    ASSERT_TRUE(noAntes && noDespues);
    // 25:00 is no clock time. After it, a lower bound of 9:00 above an upper bound of 8:00 is
    // refused as well.
    noAntes->setText(QStringLiteral("25:00"));
    EXPECT_FALSE(forma.Lee());
    noAntes->setText(QStringLiteral("9:00"));
    noDespues->setText(QStringLiteral("8:00"));
    EXPECT_FALSE(forma.Lee());
    // An empty upper bound means no bound at all, read back as an empty value.
    noDespues->clear();
    // Surrounding spaces are trimmed when the form is read, so «Salir a mirar» is what gets
    // stored.
    texto->setText(QStringLiteral("  Salir a mirar  "));
    const std::optional<Recordatorios::Recordatorio> r = forma.Lee();
    ASSERT_TRUE(r);
    ASSERT_TRUE(d.Agrega(*r));
    // Adding the same reminder twice gives two entries, because Agrega gives each one the next
    // number, so the second becomes 2.
    ASSERT_TRUE(d.Agrega(*r));
    QSettings s(ruta, QSettings::IniFormat);
    const Recordatorios::Lista l = Recordatorios::LeeRecordatorios(s);
    ASSERT_EQ(l.recordatorios.size(), 2u);
    EXPECT_EQ(l.recordatorios[1].numero, 2);
    const Recordatorios::Recordatorio& leido = l.recordatorios[0];
    EXPECT_EQ(leido.suceso.tipo, Dias::TipoSuceso::SolSube);
    EXPECT_EQ(leido.suceso.altura, 10.5);
    EXPECT_EQ(leido.ajuste.margen, -1800);
    // Clock bounds are stored in minutes after midnight: 9:00 is 540.
    EXPECT_EQ(leido.ajuste.noAntes, 9 * 60);
    EXPECT_FALSE(leido.ajuste.noDespues);
    EXPECT_EQ(leido.texto, QStringLiteral("Salir a mirar"));
    EXPECT_EQ(leido.lugar, base.lugar);
    EXPECT_EQ(leido.zonaHoraria, QStringLiteral("America/Santiago"));
    EXPECT_EQ(d.findChild<QTableWidget*>(QStringLiteral("tablaAvisos"))->rowCount(), 2);
}

// «Editar…» on a chosen reminder: the form shows its values (the margin as
// typed, the clock bounds, the days), and «Guardar» rewrites the same group
// with the changes, its number and enabled state kept, the others untouched.
TEST(AlmanaqueAvisos, EditarElElegido) {
    QTemporaryDir dir;
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + dir.filePath(QStringLiteral("ningun-bus")).toUtf8());
    const QString ruta = dir.filePath(QStringLiteral("avisos.conf"));
    {
        QSettings s(ruta, QSettings::IniFormat);
        Recordatorios::EscribeRecordatorio(s, EnValparaiso(1, Dias::TipoSuceso::Orto));
        Recordatorios::Recordatorio r = EnValparaiso(4, Dias::TipoSuceso::Ocaso);
        // -(3600 + 900) = -4500 s, which the form shows back as "-1h15m".
        r.ajuste.margen = -(3600 + 15 * 60);
        // 7·60 + 5 = 425 minutes, shown zero-padded as "07:05".
        r.ajuste.noAntes = 7 * 60 + 5;
        // Five bits set, so the form must show exactly five day boxes checked.
        r.dias = 0b0011111;  // Monday to Friday
        r.texto = QStringLiteral("Regar");
        r.sonido = false;
        r.activo = false;
        Recordatorios::EscribeRecordatorio(s, r);
    }
    // Collects aviso_1's keys and values into one byte string, so the test can show that saving
    // reminder 4 leaves reminder 1 byte for byte unchanged.
    QByteArray antes;
    {
        QSettings s(ruta, QSettings::IniFormat);
        s.beginGroup(QStringLiteral("aviso_1"));
        for (const QString& k : s.childKeys()) antes += (k + s.value(k).toString()).toUtf8();
    }
    Almanaque::DialogoAvisos d(ruta, [] { return qint64(1796954400); });
    d.show();
    auto* tabla = d.findChild<QTableWidget*>(QStringLiteral("tablaAvisos"));
    auto* editar = d.findChild<QPushButton*>(QStringLiteral("editarAviso"));
    ASSERT_TRUE(tabla && editar);
    EXPECT_EQ(editar->accessibleName(), QStringLiteral("Modificar el aviso elegido"));
    EXPECT_FALSE(editar->isEnabled());
    ASSERT_EQ(tabla->rowCount(), 2);

    // What the form showed, read while it is open; then changed and saved.
    QString titulo, margenVisto, noAntesVisto, guardar;
    int diasMarcados = -1;
    bool sonidoVisto = true;
    // The form is modal, and the click that opens it blocks in its own event loop. So the
    // inspection is queued with singleShot(0) and runs inside that loop once the form is up: it
    // records what was shown, sets margin and text, then presses Ok.
    auto cambiaYGuarda = [&](const QString& margen, const QString& texto) {
        QTimer::singleShot(0, [&, margen, texto] {
            auto* forma =
                qobject_cast<Almanaque::FormularioAviso*>(QApplication::activeModalWidget());
            // Without this, a missing form would leave the blocking click waiting forever. The
            // failure is recorded and any other modal widget closed so the click returns.
            if (forma == nullptr) {  // no form: closed, so that the test goes on
                ADD_FAILURE() << "no form open";
                if (QWidget* w = QApplication::activeModalWidget()) w->close();
                return;
            }
            titulo = forma->windowTitle();
            margenVisto = forma->findChild<QLineEdit*>(QStringLiteral("margenAviso"))->text();
            noAntesVisto = forma->findChild<QLineEdit*>(QStringLiteral("noAntesAviso"))->text();
            diasMarcados = 0;
            // Day boxes carry an accessible name and the sound box does not, which is how the two
            // loops tell them apart.
            for (QCheckBox* c : forma->findChildren<QCheckBox*>()) {
                if (c != nullptr && !c->accessibleName().isEmpty() && c->isChecked()) {
                    ++diasMarcados;
                }
            }
            for (QCheckBox* c : forma->findChildren<QCheckBox*>()) {
                if (c->accessibleName().isEmpty()) sonidoVisto = c->isChecked();
            }
            auto* ok = forma->findChild<QDialogButtonBox*>(QStringLiteral("botonesAviso"))
                           ->button(QDialogButtonBox::Ok);
            guardar = ok->text();
            forma->findChild<QLineEdit*>(QStringLiteral("margenAviso"))->setText(margen);
            forma->findChild<QLineEdit*>(QStringLiteral("textoAviso"))->setText(texto);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    };
    // Row 1 is reminder 4, since rows follow the file's order.
    tabla->selectRow(1);
    ASSERT_TRUE(editar->isEnabled());
    cambiaYGuarda(QStringLiteral("+20m"), QStringLiteral("Cerrar el invernadero"));
    QTest::mouseClick(editar, Qt::LeftButton);
    // The title joins the reminder's number and its place's name.
    EXPECT_EQ(titulo, QStringLiteral("Aviso 4 en Valparaíso"));
    EXPECT_EQ(margenVisto, QStringLiteral("-1h15m"));
    EXPECT_EQ(noAntesVisto, QStringLiteral("07:05"));
    EXPECT_EQ(diasMarcados, 5);
    EXPECT_FALSE(sonidoVisto);
    // When editing, the Ok button reads «&Guardar», where the ampersand marks the keyboard
    // mnemonic.
    EXPECT_EQ(guardar, QStringLiteral("&Guardar"));
    {
        QSettings s(ruta, QSettings::IniFormat);
        const Recordatorios::Lista l = Recordatorios::LeeRecordatorios(s);
        ASSERT_EQ(l.recordatorios.size(), 2u);
        const Recordatorios::Recordatorio& r = l.recordatorios[1];
        EXPECT_EQ(r.numero, 4);
        EXPECT_EQ(r.suceso.tipo, Dias::TipoSuceso::Ocaso);
        // "+20m" becomes 1200 s. Every field not touched in the form keeps its earlier value,
        // including activo false.
        EXPECT_EQ(r.ajuste.margen, 20 * 60);
        EXPECT_EQ(r.ajuste.noAntes, 7 * 60 + 5);
        EXPECT_EQ(r.dias, 0b0011111u);
        EXPECT_EQ(r.texto, QStringLiteral("Cerrar el invernadero"));
        EXPECT_FALSE(r.sonido);
        EXPECT_FALSE(r.activo);
        EXPECT_EQ(r.lugar, EnValparaiso(4, Dias::TipoSuceso::Ocaso).lugar);
        QByteArray despues;
        s.beginGroup(QStringLiteral("aviso_1"));
        for (const QString& k : s.childKeys()) despues += (k + s.value(k).toString()).toUtf8();
        EXPECT_EQ(despues, antes);
        // There is no aviso_5: the edit rewrote group aviso_4 and did not append a new reminder.
        EXPECT_FALSE(s.childGroups().contains(QStringLiteral("aviso_5")));
    }
    EXPECT_EQ(tabla->item(1, 3)->text(), QStringLiteral("Cerrar el invernadero"));

    // Return on the chosen row opens it too.
    tabla->selectRow(1);
    tabla->setFocus();
    cambiaYGuarda(QStringLiteral("-5m"), QStringLiteral("Otra vez"));
    // Return on the chosen row opens the same form, which now shows "+20m", the margin saved by
    // the first edit.
    QTest::keyClick(tabla, Qt::Key_Return);
    EXPECT_EQ(margenVisto, QStringLiteral("+20m"));
    QSettings s(ruta, QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("aviso_4/texto")).toString(), QStringLiteral("Otra vez"));
    EXPECT_EQ(s.childGroups().size(), 2);

    // Removed by another program meanwhile: not written back.
    Recordatorios::Recordatorio quitado = EnValparaiso(4, Dias::TipoSuceso::Ocaso);
    // A separate QSettings removes reminder 4 and syncs, as another program would. Modifica then
    // returns false and writes nothing back.
    Recordatorios::QuitaRecordatorio(s, 4);
    s.sync();
    EXPECT_FALSE(d.Modifica(quitado));
    // sync also reloads the file, so the check sees what the dialog left on disk: only aviso_1.
    s.sync();
    EXPECT_EQ(s.childGroups(), QStringList{QStringLiteral("aviso_1")});
}

// «Agregar…» offers the favourites beside the shown place (a repeated one
// once): the reminder takes the chosen one's coordinates, name and civil
// time.
TEST(AlmanaqueAvisos, AgregarEnUnFavorito) {
    QTemporaryDir dir;
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + dir.filePath(QStringLiteral("ningun-bus")).toUtf8());
    const QString ruta = dir.filePath(QStringLiteral("avisos.conf"));
    qputenv("VESPALBA_AVISOS_PROGRAMA", "true");  // adding starts the service: none here
    Almanaque::DialogoAvisos d(ruta, [] { return qint64(1796954400); });
    d.show();
    const Recordatorios::Recordatorio base = EnValparaiso(0, Dias::TipoSuceso::Orto);
    // PonLugar sets the shown place. PonOtrosLugares then offers favourites beside it, and base
    // repeats the shown place.
    d.PonLugar(base);
    Recordatorios::Recordatorio punta;
    punta.lugar = {QStringLiteral("Punta Arenas"), QString(), -53.1638, -70.9171,
                   QStringLiteral("America/Punta_Arenas")};
    punta.zonaHoraria = QStringLiteral("America/Punta_Arenas");
    Recordatorios::Recordatorio mar;  // bare coordinates at sea: a fixed offset
    mar.lugar = {QString(), QString(), -40.0, -100.0, QString()};
    mar.zona = -7.0;
    // Four places go in but three are offered, since base duplicates the shown place. The bare sea
    // coordinates carry a fixed offset instead of a named zone.
    d.PonOtrosLugares({base, punta, mar});
    QStringList ofrecidos;
    // As in the edit test, the form is handled from a queued call inside the modal loop. Index 1,
    // Punta Arenas, is chosen and Ok pressed.
    QTimer::singleShot(0, [&] {
        auto* forma = qobject_cast<Almanaque::FormularioAviso*>(QApplication::activeModalWidget());
        if (forma == nullptr) {
            ADD_FAILURE() << "no form open";
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
            return;
        }
        auto* lugar = forma->findChild<QComboBox*>(QStringLiteral("lugarAviso"));
        for (int i = 0; lugar != nullptr && i < lugar->count(); ++i)
            ofrecidos << lugar->itemText(i);
        if (lugar != nullptr) lugar->setCurrentIndex(1);
        QTest::mouseClick(forma->findChild<QDialogButtonBox*>(QStringLiteral("botonesAviso"))
                              ->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    });
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("agregarAviso")), Qt::LeftButton);
    ASSERT_EQ(ofrecidos.size(), 3) << ofrecidos.join(u'|').toStdString();
    EXPECT_EQ(ofrecidos[0], QStringLiteral("Valparaíso"));
    EXPECT_EQ(ofrecidos[1], QStringLiteral("Punta Arenas"));
    QSettings s(ruta, QSettings::IniFormat);
    const Recordatorios::Lista l = Recordatorios::LeeRecordatorios(s);
    ASSERT_EQ(l.recordatorios.size(), 1u);
    // The saved reminder takes Punta Arenas's place and zone rather than the shown Valparaíso.
    EXPECT_EQ(l.recordatorios[0].lugar, punta.lugar);
    EXPECT_EQ(l.recordatorios[0].zonaHoraria, QStringLiteral("America/Punta_Arenas"));
}

// No service on the bus: «Iniciar el servicio» is offered, and adding a
// reminder starts the program VESPALBA_AVISOS_PROGRAMA names, once (not
// again for a second reminder right after).
TEST(AlmanaqueAvisos, AgregarIniciaElServicio) {
    QTemporaryDir dir;
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + dir.filePath(QStringLiteral("ningun-bus")).toUtf8());
    const QString ruta = dir.filePath(QStringLiteral("avisos.conf"));
    // The script appends "inicio" and its argument count to the log file, so each start of the
    // service leaves one line.
    const QString guion = dir.filePath(QStringLiteral("servicio.sh"));
    const QString registro = dir.filePath(QStringLiteral("inicios"));
    {
        QFile f(guion);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"inicio $#\" >> '" + registro.toUtf8() + "'\n");
        // Owner execute permission is set so the script can be launched as a program.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    qputenv("VESPALBA_AVISOS_PROGRAMA", guion.toUtf8());
    Almanaque::DialogoAvisos d(ruta, [] { return qint64(1796954400); });
    d.show();
    auto* iniciar = d.findChild<QPushButton*>(QStringLiteral("iniciarServicio"));
    ASSERT_TRUE(iniciar);
    // With no service on the bus, «Iniciar el servicio» is shown.
    EXPECT_TRUE(iniciar->isVisible());
    auto inicios = [&] {
        QFile f(registro);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    EXPECT_TRUE(inicios().isEmpty());  // not started by opening the window
    const Recordatorios::Recordatorio r = EnValparaiso(0, Dias::TipoSuceso::Ocaso);
    ASSERT_TRUE(d.Agrega(r));
    // The start runs asynchronously, so the test waits up to five seconds for the log to appear.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !inicios().isEmpty(); }, 5000));
    // "inicio 0": the program ran once, with no arguments.
    EXPECT_EQ(inicios(), QStringLiteral("inicio 0\n"));
    ASSERT_TRUE(d.Agrega(r));
    // A short wait gives a second start time to appear. The log still has a single line, so the
    // second Agrega did not start the program again.
    QTest::qWait(300);
    EXPECT_EQ(inicios(), QStringLiteral("inicio 0\n"));
    // The status label keeps speaking of the service after the start.
    EXPECT_TRUE(d.findChild<QLabel*>(QStringLiteral("estadoServicio"))
                    ->text()
                    .contains(QStringLiteral("servicio")));
}

}  // namespace
