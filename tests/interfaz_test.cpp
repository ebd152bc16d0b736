// SPDX-License-Identifier: GPL-3.0-or-later
// What the window programs share (interfaz/): Qt's own texts in Spanish
// whatever the locale, and a start that goes on without them when their
// file is missing or damaged; the frame of a window placed inside its
// screen's available area. Its own main: an application with no
// translation installed, as a program has before it loads one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "interfaz/idioma.h"
#include "interfaz/pantalla.h"

namespace {

using Vespalba::CargaTraduccionesQt;
using Vespalba::MarcoDentroDe;

QString Boton(QDialogButtonBox::StandardButton cual) {
    QDialogButtonBox caja(cual);
    return caja.button(cual)->text().remove(QLatin1Char('&'));
}

QString BotonDeMensaje(QMessageBox::StandardButton cual) {
    QMessageBox m(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("t"), cual);
    return m.button(cual)->text().remove(QLatin1Char('&'));
}

// Where the file is missing or is not a translation, nothing changes and
// the program goes on.
TEST(Traducciones, SinArchivoOEstropeadoNadaCambia) {
    QTemporaryDir vacia, estropeada;
    ASSERT_TRUE(vacia.isValid() && estropeada.isValid());
    QFile basura(estropeada.filePath(QStringLiteral("qtbase_es.qm")));
    ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
    basura.write(QByteArray(4096, '\x5a'));
    basura.close();
    QFile corta(estropeada.filePath(QStringLiteral("qtbase_es_ES.qm")));
    ASSERT_TRUE(corta.open(QIODevice::WriteOnly));
    corta.write("\x3c\xb8\x64\x18");  // the start of a translation's signature only
    corta.close();
    const QString antes = Boton(QDialogButtonBox::Cancel);
    for (const QString& carpeta :
         {vacia.path(), estropeada.path(), QStringLiteral("/no/existe/esta/carpeta")}) {
        EXPECT_FALSE(CargaTraduccionesQt(*qApp, carpeta)) << carpeta.toStdString();
        EXPECT_EQ(Boton(QDialogButtonBox::Cancel), antes) << carpeta.toStdString();
    }
}

// From Qt's folder: the buttons of Qt's dialogs, of the message boxes and
// the file dialog's texts in Spanish, whatever the locale.
TEST(Traducciones, LosDialogosDeQtEnCastellano) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(CargaTraduccionesQt(*qApp))
        << "qtbase_es.qm in Qt's translations folder (Debian's qt6-translations-l10n)";
    const struct {
        QDialogButtonBox::StandardButton boton;
        const char* texto;
    } botones[] = {
        {QDialogButtonBox::Cancel, "Cancelar"}, {QDialogButtonBox::Save, "Guardar"},
        {QDialogButtonBox::Ok, "Aceptar"},      {QDialogButtonBox::Yes, "Sí"},
        {QDialogButtonBox::No, "No"},           {QDialogButtonBox::Close, "Cerrar"},
    };
    for (const auto& b : botones) {
        EXPECT_EQ(Boton(b.boton), QString::fromUtf8(b.texto));
    }
    // The question before replacing a file.
    EXPECT_EQ(BotonDeMensaje(QMessageBox::Yes), QStringLiteral("Sí"));
    EXPECT_EQ(BotonDeMensaje(QMessageBox::No), QStringLiteral("No"));

    QFileDialog archivos(nullptr, QStringLiteral("Exportar"));
    archivos.setOption(QFileDialog::DontUseNativeDialog);
    archivos.setAcceptMode(QFileDialog::AcceptSave);
    QStringList etiquetas;
    for (const QLabel* l : archivos.findChildren<QLabel*>()) etiquetas << l->text();
    for (const char* ingles : {"Look in:", "File name:", "Files of type:"}) {
        EXPECT_FALSE(etiquetas.contains(QLatin1String(ingles)))
            << ingles << " in " << etiquetas.join(QStringLiteral(" | ")).toStdString();
    }
    QStringList textos;
    for (const QPushButton* b : archivos.findChildren<QPushButton*>()) {
        textos << b->text().remove(QLatin1Char('&'));
    }
    EXPECT_TRUE(textos.contains(QStringLiteral("Guardar"))) << textos.join(' ').toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("Cancelar"))) << textos.join(' ').toStdString();
    QLocale::setDefault(QLocale::system());
}

// The frame inside the area: the size bounded, centred where it fits, else
// from the area's left or top edge.
TEST(Pantalla, MarcoDentroDelArea) {
    const struct {
        const char* caso;
        QSize tamano, marco;
        QRect zona, esperado;
    } casos[] = {
        {"cabe: centrada", {400, 300}, {10, 30}, {0, 0, 1000, 800}, {295, 235, 410, 330}},
        {"683 x 384 (1366 x 768 a escala 2)",
         {1100, 720},
         {10, 30},
         {0, 0, 683, 384},
         {0, 0, 683, 384}},
        {"más alta que el área, bajo un panel de 27",
         {800, 900},
         {0, 0},
         {0, 27, 1366, 741},
         {283, 27, 800, 741}},
        {"más ancha, en la segunda pantalla",
         {1500, 400},
         {8, 8},
         {1366, 0, 1024, 600},
         {1366, 96, 1024, 408}},
        {"sin marco conocido", {1100, 720}, {0, 0}, {0, 0, 1024, 600}, {0, 0, 1024, 600}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(MarcoDentroDe(c.tamano, c.marco, c.zona), c.esperado) << c.caso;
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
