// SPDX-License-Identifier: GPL-3.0-or-later
#include "almanaque/preferencias.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
#include <cmath>

#include "lugares/guardado.h"
#include "lugares/zonas.h"

namespace Vespalba::Almanaque {

namespace {

// Most favourites kept; a longer list in the file is cut.
constexpr int MaximoFavoritos = 100;

// The stored form of a place, and back.
LugarGuardado Guardado(const Sitio& l) {
    return {l.nombre, l.nombreCompleto, l.latitud, l.longitud, l.zona};
}
Sitio DeGuardado(const LugarGuardado& l) {
    Sitio s;
    s.nombre = l.nombre;
    s.nombreCompleto = l.nombreCompleto;
    s.latitud = l.latitud;
    s.longitud = l.longitud;
    s.zona = l.zona;
    return s;
}

// A place read from the current group of `s`; none when any part is bad.
std::optional<Sitio> LeeSitio(QSettings& s) {
    const std::optional<LugarGuardado> l = LeeLugarGuardado(s);
    if (!l) return std::nullopt;
    return DeGuardado(*l);
}

void GuardaSitio(QSettings& s, const Sitio& l) { EscribeLugarGuardado(s, Guardado(l)); }

}  // namespace

std::optional<Sitio> LeeLugarPorOmision(QSettings& comun) {
    const std::optional<LugarGuardado> l = Vespalba::LeeLugarPorOmision(comun);
    if (!l) return std::nullopt;
    return DeGuardado(*l);
}

Preferencias LeePreferencias(QSettings& almanaque, QSettings& comun) {
    Preferencias p;
    // When the almanac file reports a read error, its whole part is skipped and p keeps its
    // defaults. The default place from the common file is still read below.
    if (almanaque.status() == QSettings::NoError) {
        almanaque.beginGroup(QStringLiteral("ultimo"));
        p.ultimo = LeeSitio(almanaque);
        almanaque.endGroup();

        // A missing or unknown type, an IANA name that ZonaConocida rejects, or hours out of range
        // all leave the default DelLugar choice untouched.
        const QString tipo = TextoGuardado(almanaque.value(QStringLiteral("zona/tipo")));
        if (tipo == QLatin1String("iana")) {
            const QString iana = TextoGuardado(almanaque.value(QStringLiteral("zona/iana")));
            if (ZonaConocida(iana)) {
                p.zona.tipo = EleccionZona::Tipo::Iana;
                p.zona.iana = iana;
            }
        } else if (tipo == QLatin1String("fija")) {
            const std::optional<double> h =
                NumeroGuardado(almanaque.value(QStringLiteral("zona/horas")));
            // -12 to +14 in quarter hours, as a fixed zone is accepted.
            if (h && *h >= -12.0 && *h <= 14.0 && std::fmod(*h * 4.0, 1.0) == 0.0) {
                p.zona.tipo = EleccionZona::Tipo::Fija;
                p.zona.horas = *h;
            }
        }

        const QVariant g = almanaque.value(QStringLiteral("ventana/geometria"));
        // Only a byte array under 4096 bytes is taken; anything else leaves p.geometria empty.
        if (g.typeId() == QMetaType::QByteArray && g.toByteArray().size() < 4096) {
            p.geometria = g.toByteArray();
        }

        // A folder's path, whole (a cut one could name another folder):
        // absolute, of one line, of a sane length; whether it still exists
        // is asked when it is used (CarpetaDeExportar).
        const QVariant c = almanaque.value(QStringLiteral("exportar/carpeta"));
        if (c.typeId() == QMetaType::QString) {
            const QString carpeta = c.toString();
            // Any character below 0x20 (newline, tab, carriage return) rejects the path, not just
            // line breaks.
            const bool unaLinea = std::none_of(carpeta.begin(), carpeta.end(),
                                               [](QChar ch) { return ch.unicode() < 0x20; });
            if (carpeta.size() < 4096 && unaLinea && QDir::isAbsolutePath(carpeta)) {
                p.carpeta = carpeta;
            }
        }

        // At most the first MaximoFavoritos indexes are read. An entry LeeSitio refuses, or one
        // equal in all five fields to an earlier one, is skipped but still uses up its index.
        const int n = almanaque.beginReadArray(QStringLiteral("favoritos"));
        for (int i = 0; i < std::min(n, MaximoFavoritos); ++i) {
            almanaque.setArrayIndex(i);
            if (std::optional<Sitio> s = LeeSitio(almanaque)) {
                if (std::find(p.favoritos.begin(), p.favoritos.end(), *s) == p.favoritos.end()) {
                    p.favoritos.push_back(*s);
                }
            }
        }
        almanaque.endArray();
    }
    // The default place lives in the common settings. When it is not among the favourites it is
    // appended, so porOmision always indexes an existing favourite.
    if (const std::optional<Sitio> omision = LeeLugarPorOmision(comun)) {
        auto it = std::find(p.favoritos.begin(), p.favoritos.end(), *omision);
        if (it == p.favoritos.end()) {
            p.favoritos.push_back(*omision);
            it = p.favoritos.end() - 1;
        }
        p.porOmision = int(it - p.favoritos.begin());
    }
    return p;
}

namespace {

// The favourites and the default place, written whole.
void EscribeFavoritos(const Preferencias& p, QSettings& almanaque, QSettings& comun) {
    // Removing first clears old entries past the new size; five stored and three written would
    // otherwise leave indexes 3 and 4 behind.
    almanaque.remove(QStringLiteral("favoritos"));
    almanaque.beginWriteArray(QStringLiteral("favoritos"), int(p.favoritos.size()));
    for (int i = 0; i < int(p.favoritos.size()); ++i) {
        almanaque.setArrayIndex(i);
        GuardaSitio(almanaque, p.favoritos[std::size_t(i)]);
    }
    almanaque.endArray();
    almanaque.sync();

    std::optional<LugarGuardado> omision;
    // An out-of-range index such as -1 writes none, clearing the default place in the common file.
    if (p.porOmision >= 0 && p.porOmision < int(p.favoritos.size())) {
        omision = Guardado(p.favoritos[std::size_t(p.porOmision)]);
    }
    GuardaLugarPorOmision(comun, omision);
    comun.sync();
}

}  // namespace

void GuardaEstado(const Preferencias& p, QSettings& almanaque) {
    // Removing each group before writing keeps stale keys out. Switching from an IANA to a fixed
    // zone would otherwise leave zona/iana behind.
    almanaque.remove(QStringLiteral("ultimo"));
    if (p.ultimo) {
        almanaque.beginGroup(QStringLiteral("ultimo"));
        GuardaSitio(almanaque, *p.ultimo);
        almanaque.endGroup();
    }
    almanaque.remove(QStringLiteral("zona"));
    switch (p.zona.tipo) {
        case EleccionZona::Tipo::DelLugar:
            almanaque.setValue(QStringLiteral("zona/tipo"), QStringLiteral("lugar"));
            break;
        case EleccionZona::Tipo::Iana:
            almanaque.setValue(QStringLiteral("zona/tipo"), QStringLiteral("iana"));
            almanaque.setValue(QStringLiteral("zona/iana"), p.zona.iana);
            break;
        case EleccionZona::Tipo::Fija:
            almanaque.setValue(QStringLiteral("zona/tipo"), QStringLiteral("fija"));
            // Seventeen significant digits let the double read back unchanged through
            // NumeroGuardado.
            almanaque.setValue(QStringLiteral("zona/horas"),
                               QString::number(p.zona.horas, 'g', 17));
            break;
    }
    // Empty geometry or folder is not written, but since those keys are not removed either, a
    // previously stored value stays in the file.
    if (!p.geometria.isEmpty()) {
        almanaque.setValue(QStringLiteral("ventana/geometria"), p.geometria);
    }
    if (!p.carpeta.isEmpty()) {
        almanaque.setValue(QStringLiteral("exportar/carpeta"), p.carpeta);
    }
    almanaque.sync();
}

// The order is the remembered folder if it is still a directory, then the Documents location if it
// exists, and then the home directory.
QString CarpetaDeExportar(const QString& recordada) {
    if (!recordada.isEmpty() && QFileInfo(recordada).isDir()) return recordada;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documentos.isEmpty() && QFileInfo(documentos).isDir()) return documentos;
    return QDir::homePath();
}

void GuardaPreferencias(const Preferencias& p, QSettings& almanaque, QSettings& comun) {
    GuardaEstado(p, almanaque);
    EscribeFavoritos(p, almanaque, comun);
}

Preferencias RecargaPreferencias(QSettings& almanaque, QSettings& comun) {
    // Syncing first picks up what another process wrote to either file since these objects last
    // read them.
    almanaque.sync();
    comun.sync();
    return LeePreferencias(almanaque, comun);
}

Preferencias CambiaFavoritos(QSettings& almanaque, QSettings& comun, CambioFavorito cambio,
                             const Sitio& sitio) {
    // Held while the files are read, changed and written; a lock left by a
    // program that died is taken over after 10 s. Without the lock (a
    // folder that cannot hold it) the change is still made: losing the
    // user's action would be worse than the rare race.
    QLockFile candado(almanaque.fileName() + QStringLiteral(".favoritos.lock"));
    // A lock older than 10000 ms counts as stale; tryLock waits up to 5000 ms, and the code goes
    // on whether or not it got the lock.
    candado.setStaleLockTime(10000);
    const bool cerrado = candado.tryLock(5000);
    // The change is applied to the files as re-read under the lock, not to a copy held in memory,
    // so another instance's edits are not overwritten.
    Preferencias p = RecargaPreferencias(almanaque, comun);
    auto& f = p.favoritos;
    auto it = std::find(f.begin(), f.end(), sitio);
    switch (cambio) {
        case CambioFavorito::Anade:
            // Adding a place already present changes nothing, yet the list is still rewritten
            // below.
            if (it == f.end()) f.push_back(sitio);
            break;
        case CambioFavorito::Quita:
            if (it != f.end()) {
                const int i = int(it - f.begin());
                f.erase(it);
                // Indexes after the removed one shift down. With the default at 3, removing 1
                // makes it 2; removing the default itself clears it to -1.
                if (p.porOmision == i) p.porOmision = -1;
                if (p.porOmision > i) --p.porOmision;
            }
            break;
        case CambioFavorito::PorOmision: {
            if (it == f.end()) {
                f.push_back(sitio);
                it = f.end() - 1;
            }
            const int i = int(it - f.begin());
            // This toggles the default. Choosing the current default clears it to -1; choosing a
            // place that is not a favourite first adds it, then makes it the default.
            p.porOmision = p.porOmision == i ? -1 : i;
            break;
        }
    }
    EscribeFavoritos(p, almanaque, comun);
    // Only a lock that was actually taken is released.
    if (cerrado) candado.unlock();
    return p;
}

namespace {

// ISO 6709 "+DDMM" / "+DDDMM" / "+DDMMSS" / "+DDDMMSS": degrees.
std::optional<double> Iso6709(const QString& t, int cifrasGrados) {
    // With two degree digits the text is 5 or 7 characters long; with three it is 6 or 8, the
    // longer forms carrying seconds.
    if (t.size() != 1 + cifrasGrados + 2 && t.size() != 1 + cifrasGrados + 4) return std::nullopt;
    const QChar signo = t[0];
    if (signo != QLatin1Char('+') && signo != QLatin1Char('-')) return std::nullopt;
    bool ok1 = false, ok2 = false, ok3 = true;
    const int g = t.mid(1, cifrasGrados).toInt(&ok1);
    const int m = t.mid(1 + cifrasGrados, 2).toInt(&ok2);
    // ok3 starts true, so the short form without seconds passes the check below with s = 0.
    const int s = t.size() > 1 + cifrasGrados + 2 ? t.mid(3 + cifrasGrados, 2).toInt(&ok3) : 0;
    if (!ok1 || !ok2 || !ok3 || m >= 60 || s >= 60) return std::nullopt;
    // For example "-3302" gives 33 + 2/60 ≈ 33.033, negated to -33.033.
    const double v = g + m / 60.0 + s / 3600.0;
    return signo == QLatin1Char('-') ? -v : v;
}

}  // namespace

// Lines are tab-separated, with coordinates in the second field and the zone name in the third.
// The first line whose zone matches decides: bad coordinates break out to Valparaíso rather than
// searching further.
Sitio SitioInicial(const QByteArray& zona, const QString& tabla) {
    QFile f(tabla);
    if (!zona.isEmpty() && f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!f.atEnd()) {
            const QByteArray linea = f.readLine(4096);
            if (linea.startsWith('#')) continue;
            const QList<QByteArray> campos = linea.trimmed().split('\t');
            if (campos.size() < 3 || campos[2] != zona) continue;
            const QString c = QString::fromLatin1(campos[1]);
            // The search starts at index 1, past the latitude's own sign; the next sign begins the
            // longitude. For "-3302-07138" the cut is 5, giving "-3302" and "-07138".
            const qsizetype corte = c.indexOf(QRegularExpression(QStringLiteral("[+-]")), 1);
            if (corte < 0) break;
            const std::optional<double> lat = Iso6709(c.left(corte), 2);
            const std::optional<double> lon = Iso6709(c.mid(corte), 3);
            if (!lat || !lon) break;
            Sitio s;
            // The name is the zone's last path segment with underscores as spaces, so
            // "America/Buenos_Aires" becomes "Buenos Aires". nombreCompleto stays empty.
            s.nombre = QString::fromLatin1(zona.mid(zona.lastIndexOf('/') + 1)).replace('_', ' ');
            s.latitud = *lat;
            s.longitud = *lon;
            s.zona = QString::fromLatin1(zona);
            // A place that SitioValido refuses also falls back to Valparaíso.
            if (SitioValido(s)) return s;
            break;
        }
    }
    return Valparaiso();
}

}  // namespace Vespalba::Almanaque
