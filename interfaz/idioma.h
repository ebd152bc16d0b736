// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in Spanish: the file dialog ("Buscar en", "Nombre del
// archivo", "Guardar"), the question before replacing a file, the message
// box's "Aceptar", the print preview's buttons. The programs speak only
// Spanish, so these load whatever the user's locale.
#pragma once

#include <QString>

class QCoreApplication;

namespace Vespalba {

// Installs Qt's Spanish translation (qtbase_es.qm, Debian's
// qt6-translations-l10n) on `app`, read from `carpeta`, by default Qt's own
// translations folder. Where the file is missing or damaged nothing is
// installed and Qt's English texts stay: false, and the program starts as
// usual. Call right after constructing the application, before any window.
bool CargaTraduccionesQt(QCoreApplication& app, const QString& carpeta = QString());

}  // namespace Vespalba
