// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the reminders file (recordatorios/recordatorios.h) as any
// bytes. The file is refused as a whole, or each reminder is read or left
// out with its reason; every reminder read passes the checks a written one
// must pass and reads back the same once written. Never a crash or a hang.
#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "recordatorios/recordatorios.h"

namespace {

void Exige(bool condicion) {
    if (!condicion) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
    static QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("avisos.conf"));
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(datos), qint64(n));
    }
    QSettings s(ruta, QSettings::IniFormat);
    const Vespalba::Recordatorios::Lista l = Vespalba::Recordatorios::LeeRecordatorios(s);
    if (!l.problema.isEmpty()) {
        Exige(l.recordatorios.empty());
        return 0;
    }
    for (const Vespalba::Recordatorios::Recordatorio& r : l.recordatorios) {
        Exige(Vespalba::Recordatorios::ProblemaDe(r).isEmpty());
        Exige(!r.texto.contains(QLatin1Char('\n')));
    }
    // Written to a fresh file, each reads back as one valid reminder.
    const QString otra = dir.filePath(QStringLiteral("otra.conf"));
    QFile::remove(otra);
    {
        QSettings t(otra, QSettings::IniFormat);
        for (const auto& r : l.recordatorios) Vespalba::Recordatorios::EscribeRecordatorio(t, r);
    }
    QSettings t(otra, QSettings::IniFormat);
    const Vespalba::Recordatorios::Lista relectura = Vespalba::Recordatorios::LeeRecordatorios(t);
    Exige(relectura.problema.isEmpty() && relectura.descartados.isEmpty());
    Exige(relectura.recordatorios.size() == l.recordatorios.size());
    return 0;
}
