// SPDX-License-Identifier: GPL-3.0-or-later
#include "interfaz/idioma.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Vespalba {

bool CargaTraduccionesQt(QCoreApplication& app, const QString& carpeta) {
    const QString donde =
        carpeta.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : carpeta;
    auto* traductor = new QTranslator(&app);
    // qtbase_es_ES.qm first, then qtbase_es.qm: Spain's Spanish, whatever
    // the user's locale, the language of every other text of the programs.
    if (traductor->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"),
                        QStringLiteral("_"), donde) &&
        QCoreApplication::installTranslator(traductor)) {
        return true;
    }
    delete traductor;
    return false;
}

}  // namespace Vespalba
