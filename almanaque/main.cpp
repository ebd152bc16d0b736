// SPDX-License-Identifier: GPL-3.0-or-later
// vespalba-almanaque: the almanac window.
#include <QApplication>
#include <QDateTime>
#include <QIcon>
#include <QSettings>

#include <cstdio>
#include <memory>

#include "almanaque/argumentos.h"
#include "almanaque/ventana.h"
#include "interfaz/idioma.h"
#include "interfaz/pintado.h"
#include "lugares/guardado.h"

int main(int argc, char** argv) {
    // Started without HOME (a session manager's job), the settings are
    // still the user's own.
    Vespalba::CompletaHome();
    QApplication aplicacion(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vespalba-almanaque"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vespalba: almanaque"));
    QApplication::setApplicationVersion(QStringLiteral(VESPALBA_VERSION));
    QApplication::setOrganizationName(QStringLiteral("vespalba"));
    QApplication::setDesktopFileName(QStringLiteral("vespalba-almanaque"));
    // Qt's own dialogs (the file dialog, the question before replacing a
    // file, the print preview) in Spanish, as the rest of the window.
    Vespalba::CargaTraduccionesQt(aplicacion);
    // A place, zone and date to open on (vespalba-avisos' "Abrir el
    // almanaque"); none: as the window was left.
    const Vespalba::Almanaque::Argumentos pedido =
        Vespalba::Almanaque::LeeArgumentos(QApplication::arguments());
    if (!pedido.problema.isEmpty()) {
        std::fprintf(stderr, "vespalba-almanaque: %s\n", pedido.problema.toUtf8().constData());
        return 2;
    }

    // ~/.config/vespalba/vespalba-almanaque.conf, and the settings both
    // programs share, ~/.config/vespalba/vespalba.conf.
    auto propios = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                               QStringLiteral("vespalba"),
                                               QStringLiteral("vespalba-almanaque"));
    auto comunes =
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                    QStringLiteral("vespalba"), QStringLiteral("vespalba"));
    Vespalba::Almanaque::VentanaAlmanaque ventana(
        std::move(propios), std::move(comunes), [] { return QDateTime::currentSecsSinceEpoch(); });
    ventana.AbreEn(pedido);
    ventana.show();
    // The icon, drawn from its SVG by Qt's SVG icon plugin, once the window
    // is seen: the window manager takes it whenever it comes.
    Vespalba::TrasPrimerPintado(&ventana, [] {
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/iconos/vespalba-almanaque.svg")));
    });
    return QApplication::exec();
}
