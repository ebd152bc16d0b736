// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordatorios/recordatorios.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

#include <chrono>
#include <cmath>
#include <memory>

#include "dias/celdas.h"
#include "dias/lectura.h"
#include "dias/presente.h"
#include "lugares/zonas.h"

namespace Vespalba::Recordatorios {

namespace {

using namespace std::chrono;

// Group names are this prefix followed by the reminder's number; NumeroDeGrupo,
// EscribeRecordatorio, NumeroNuevo, QuitaRecordatorio and PonActivo all build or parse names with
// it.
const QString prefijoGrupo = QStringLiteral("aviso_");

// The number of a group named aviso_N, none for any other group.
std::optional<int> NumeroDeGrupo(const QString& grupo) {
    if (!grupo.startsWith(prefijoGrupo)) return std::nullopt;
    const QStringView cifras = QStringView(grupo).mid(prefijoGrupo.size());
    // At most six digits, so the number always fits in an int. Leading zeros are accepted:
    // "aviso_007" gives 7.
    if (cifras.isEmpty() || cifras.size() > 6) return std::nullopt;
    for (const QChar c : cifras) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    const int n = cifras.toInt();
    // "aviso_0" is not a reminder's group, since numbers start at 1.
    if (n < 1) return std::nullopt;
    return n;
}

// A value stored as a QVariantList reads as empty text, the same as a missing key, so every caller
// treats it as absent.
QString Texto(const QVariant& v) {
    if (!v.isValid() || v.typeId() == QMetaType::QVariantList) return {};
    return v.toString();
}

// A missing key gives `porOmision`. A present value must be exactly "true" or "false" after
// trimming, so "True" or "1" gives none, and the reader rejects the reminder.
std::optional<bool> Booleano(const QVariant& v, bool porOmision) {
    if (!v.isValid()) return porOmision;
    const QString t = Texto(v).trimmed();
    if (t == QLatin1String("true")) return true;
    if (t == QLatin1String("false")) return false;
    return std::nullopt;
}

// Minutes since midnight as "HH:MM", for example 390 gives "06:30", so that Dias::LeeHoraDelDia
// can read it back.
QString HoraTexto(int minutos) {
    return QStringLiteral("%1:%2")
        .arg(minutos / 60, 2, 10, QLatin1Char('0'))
        .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

// Control characters out (they would break a message's line), at most
// `maximo` characters.
QString UnaLineaDeTexto(QString s, int maximo) {
    // The characters are removed before truncating, so `maximo` counts only the characters kept.
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    s.remove(control);
    return s.left(maximo);
}

// Fixed offsets from -12 to +14 hours, in quarter hours. For example, 5.75 times 4 is 23, which is
// accepted; 5.3 times 4 is 21.2, which is refused.
bool CuartoDeHora(double horas) {
    return std::isfinite(horas) && horas >= -12.0 && horas <= 14.0 &&
           std::fabs(horas * 4.0 - std::round(horas * 4.0)) < 1e-9;
}

}  // namespace

QStringList NombresDeDias() {
    return {QStringLiteral("lun"), QStringLiteral("mar"), QStringLiteral("mie"),
            QStringLiteral("jue"), QStringLiteral("vie"), QStringLiteral("sab"),
            QStringLiteral("dom")};
}

// For example, " Lun, mie " gives bits 0 and 2, which is mask 5. An empty part, as in "lun,,mar",
// matches no name, so the whole text is refused.
std::optional<unsigned> LeeDias(const QString& texto) {
    const QString t = texto.trimmed().toLower();
    if (t == QLatin1String("todos")) return TodosLosDias;
    const QStringList nombres = NombresDeDias();
    unsigned dias = 0;
    for (const QString& parte : t.split(QLatin1Char(','))) {
        const qsizetype i = nombres.indexOf(parte.trimmed());
        if (i < 0) return std::nullopt;
        dias |= 1u << unsigned(i);
    }
    if (dias == 0) return std::nullopt;
    return dias;
}

QString TextoDias(unsigned dias) {
    if ((dias & TodosLosDias) == TodosLosDias) return QStringLiteral("todos");
    QStringList partes;
    const QStringList nombres = NombresDeDias();
    for (int i = 0; i < 7; ++i) {
        if (dias & (1u << unsigned(i))) partes << nombres[i];
    }
    return partes.join(QLatin1Char(','));
}

Dias::Consulta ConsultaDe(const Recordatorio& r) {
    Dias::Consulta c;
    c.lugar = r.lugar.nombre;
    c.nombreCompleto = r.lugar.nombreCompleto;
    c.latitud = r.lugar.latitud;
    // Adding 0.0 turns the -0.0 that negating a zero longitude gives into +0.0.
    c.longitud = -r.lugar.longitud + 0.0;  // west positive for the search
    c.zonaDelLugar = r.lugar.zona;
    c.zonaHoraria = r.zonaHoraria;
    c.zona = r.zona;
    return c;
}

Dias::Objetivo ProximoAviso(const Recordatorio& r, qint64 ahora) {
    const Dias::Consulta c = ConsultaDe(r);
    // The days of the week pass over occurrences one by one: at most a
    // year's worth of the most frequent events, ~400 of them.
    qint64 desde = ahora;
    Dias::Objetivo o;
    // Each pass asks for the next occurrence from `desde`. Occurrences on days the mask excludes
    // are stepped over, which is why the limit is far above one occurrence a day for a year.
    for (int vuelta = 0; vuelta < 800; ++vuelta) {
        o = Dias::BuscaObjetivo(c, r.suceso, r.ajuste, desde);
        // Any state other than Hallado, such as no event at all, is passed on as it is.
        if (o.estado != Dias::EstadoProximo::Hallado) return o;
        // The ISO weekday runs from 1 for Monday to 7 for Sunday, so subtracting 1 matches bit 0
        // Monday of the mask.
        const unsigned dia = weekday{o.fecha}.iso_encoding() - 1;  // 0 Monday
        if (r.dias & (1u << dia)) return o;
        // The search stops once the occurrence found lies more than DiasDeBusqueda days after
        // `ahora`.
        if (o.instante->segundos - ahora > qint64(Dias::DiasDeBusqueda) * 86400) break;
        // The next search starts at the occurrence just refused.
        desde = o.instante->segundos;
    }
    // Keeps the date of the last occurrence examined, so the caller can tell how far the search
    // went.
    Dias::Objetivo ninguno;
    ninguno.estado = Dias::EstadoProximo::NingunoEnUnAnio;
    ninguno.fecha = o.fecha;
    return ninguno;
}

QString NombreDelLugar(const Recordatorio& r) {
    if (!r.lugar.nombreCompleto.isEmpty()) return r.lugar.nombreCompleto;
    if (!r.lugar.nombre.isEmpty()) return r.lugar.nombre.trimmed();
    // The coordinates are north and east positive. For example, -33.2667 and -71.5667 give
    // "33.2667 S, 71.5667 W".
    return QStringLiteral("%1 %2, %3 %4")
        .arg(std::fabs(r.lugar.latitud), 0, 'f', 4)
        .arg(r.lugar.latitud < 0 ? QLatin1Char('S') : QLatin1Char('N'))
        .arg(std::fabs(r.lugar.longitud), 0, 'f', 4)
        .arg(r.lugar.longitud < 0 ? QLatin1Char('W') : QLatin1Char('E'));
}

// A negative margin means before the event: -1800 gives TextoDuracion(1800) followed by " antes".
QString TextoMargen(qint64 margen) {
    if (margen == 0) return QStringLiteral("en el momento");
    return Dias::TextoDuracion(std::llabs(margen)) +
           (margen < 0 ? QStringLiteral(" antes") : QStringLiteral(" después"));
}

QString NombreDelEvento(const Dias::Suceso& s) {
    if (s.tipo == Dias::TipoSuceso::SolSube || s.tipo == Dias::TipoSuceso::SolBaja) {
        // The altitude uses Qt's default number format, with a decimal comma: -0.833 gives
        // "-0,833".
        return QStringLiteral("%1 a %2°")
            .arg(Dias::EtiquetaSuceso(s.tipo),
                 QString::number(s.altura).replace(QLatin1Char('.'), QLatin1Char(',')));
    }
    return Dias::EtiquetaSuceso(s.tipo);
}

QString Resumen(const Recordatorio& r) {
    const QString evento = NombreDelEvento(r.suceso);
    const qint64 m = r.ajuste.margen;
    // With a negative margin the notification comes before the event, so the event is still ahead
    // ("en"). With a positive margin it is already past ("hace").
    if (m < 0) return QStringLiteral("%1 en %2").arg(evento, Dias::TextoDuracion(-m));
    if (m > 0) return QStringLiteral("%1 hace %2").arg(evento, Dias::TextoDuracion(m));
    return evento;
}

QSettings* AbreArchivo() {
    return new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("vespalba"),
                         QStringLiteral("avisos"));
}

QString RutaDelArchivo() {
    // The QSettings object from AbreArchivo is owned here and deleted on return; it is only needed
    // for its file name.
    const std::unique_ptr<QSettings> s(AbreArchivo());
    return s->fileName();
}

// The checks run in order and the first that fails gives the reason; empty means every check
// passed. The same function also vets reminders built elsewhere, before they are written.
QString ProblemaDe(const Recordatorio& r) {
    const bool conAltura =
        r.suceso.tipo == Dias::TipoSuceso::SolSube || r.suceso.tipo == Dias::TipoSuceso::SolBaja;
    if (conAltura &&
        (!std::isfinite(r.suceso.altura) || r.suceso.altura < Dias::AlturaProximoMinima ||
         r.suceso.altura > Dias::AlturaProximoMaxima)) {
        return QStringLiteral("altura fuera de rango");
    }
    if (std::llabs(r.ajuste.margen) > Dias::MargenMaximo)
        return QStringLiteral("margen de más de un día");
    for (const std::optional<int>& cota : {r.ajuste.noAntes, r.ajuste.noDespues}) {
        // A time bound must be a minute of the day, from 0 to 1439.
        if (cota && (*cota < 0 || *cota >= 1440)) return QStringLiteral("hora del reloj no válida");
    }
    // Equal bounds are allowed; only a lower bound later than the upper one is refused.
    if (r.ajuste.noAntes && r.ajuste.noDespues && *r.ajuste.noAntes > *r.ajuste.noDespues) {
        return QStringLiteral("no_antes es más tarde que no_despues");
    }
    if (!LugarGuardadoValido(r.lugar)) return QStringLiteral("lugar no válido");
    // With an IANA zone only the name is checked. Without one, the fixed offset must be a quarter
    // hour within -12 to +14.
    if (r.zonaHoraria.isEmpty() ? !CuartoDeHora(r.zona) : !ZonaConocida(r.zonaHoraria)) {
        return QStringLiteral("zona no válida");
    }
    if (r.dias == 0 || (r.dias & ~TodosLosDias) != 0) return QStringLiteral("días no válidos");
    if (r.numero < 1) return QStringLiteral("número no válido");
    return {};
}

QString ProblemaDelArchivo(QSettings& s) {
    // QSettings' own status is checked first. After that, the raw text is checked, because
    // QSettings silently skips lines it cannot parse.
    switch (s.status()) {
        case QSettings::NoError: break;
        case QSettings::AccessError: return QStringLiteral("no se puede leer");
        case QSettings::FormatError:
            return QStringLiteral("no tiene el formato de un archivo de ajustes");
    }
    QFile f(s.fileName());
    // A file that does not exist yet counts as an empty, usable file.
    if (!f.exists()) return {};
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("no se puede leer");
    // The size is checked before readAll, so at most MaximoArchivo bytes are ever read.
    if (f.size() > MaximoArchivo) return QStringLiteral("es demasiado grande para ser de avisos");
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8.decode(bytes);
    if (utf8.hasError()) return QStringLiteral("no es texto UTF-8");
    int numero = 0;
    for (const QStringView linea : QStringView(texto).split(QLatin1Char('\n'))) {
        ++numero;
        const QStringView l = linea.trimmed();
        for (const QChar c : linea) {
            // Tab and carriage return are allowed, so files with CRLF line ends pass. Any other C0
            // character or DEL is refused, wherever it appears on the line.
            if ((c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r')) ||
                c.unicode() == 0x7f) {
                return QStringLiteral("lleva caracteres de control en la línea %1").arg(numero);
            }
        }
        if (l.isEmpty() || l.startsWith(QLatin1Char(';')) || l.startsWith(QLatin1Char('#')))
            continue;
        if (l.startsWith(QLatin1Char('[')) && l.endsWith(QLatin1Char(']'))) continue;
        // A key=value line needs a non-empty key, so a line starting with "=" is refused.
        if (l.contains(QLatin1Char('=')) && !l.startsWith(QLatin1Char('='))) continue;
        return QStringLiteral("no tiene el formato de un archivo de ajustes (línea %1)")
            .arg(numero);
    }
    return {};
}

Lista LeeRecordatorios(QSettings& s) {
    Lista lista;
    lista.problema = ProblemaDelArchivo(s);
    if (!lista.problema.isEmpty()) return lista;
    // Groups not named aviso_N are skipped and left untouched.
    for (const QString& grupo : s.childGroups()) {
        const std::optional<int> numero = NumeroDeGrupo(grupo);
        if (!numero) continue;  // not a reminder: left alone
        auto descarta = [&](const QString& motivo) {
            lista.descartados << QStringLiteral("%1: %2").arg(grupo, motivo);
        };
        // Every beginGroup below is matched by an endGroup before the `continue` that discards a
        // reminder, so the next group is read from the top level.
        s.beginGroup(grupo);
        Recordatorio r;
        r.numero = *numero;
        QString motivo;
        // Each later check runs only while `motivo` is empty, so the reason reported is the first
        // problem found.
        const std::optional<Dias::TipoSuceso> tipo =
            Dias::TipoDeNombre(Texto(s.value(QStringLiteral("evento"))).trimmed());
        if (!tipo) {
            motivo = QStringLiteral("evento desconocido");
        } else {
            r.suceso.tipo = *tipo;
            if (r.suceso.tipo == Dias::TipoSuceso::SolSube ||
                r.suceso.tipo == Dias::TipoSuceso::SolBaja) {
                const std::optional<double> a = NumeroGuardado(s.value(QStringLiteral("altura")));
                if (!a)
                    motivo = QStringLiteral("falta la altura");
                else
                    r.suceso.altura = *a;
            }
        }
        // A missing margin keeps the Ajuste's default. A present margin must parse fully as an
        // integer.
        if (motivo.isEmpty() && s.contains(QStringLiteral("margen"))) {
            bool ok = false;
            r.ajuste.margen = Texto(s.value(QStringLiteral("margen"))).trimmed().toLongLong(&ok);
            if (!ok) motivo = QStringLiteral("margen no válido");
        }
        for (const char* clave : {"no_antes", "no_despues"}) {
            if (!motivo.isEmpty()) break;
            const QString t = Texto(s.value(QLatin1String(clave))).trimmed();
            if (t.isEmpty()) continue;
            const std::optional<int> m = Dias::LeeHoraDelDia(t);
            // The time is stored even when it fails to parse, but the reminder is discarded in
            // that case.
            if (!m) motivo = QStringLiteral("%1 no válido").arg(QLatin1String(clave));
            (QLatin1String(clave) == QLatin1String("no_antes") ? r.ajuste.noAntes
                                                               : r.ajuste.noDespues) = m;
        }
        if (motivo.isEmpty() && s.contains(QStringLiteral("dias"))) {
            const std::optional<unsigned> d = LeeDias(Texto(s.value(QStringLiteral("dias"))));
            if (!d)
                motivo = QStringLiteral("días no válidos");
            else
                r.dias = *d;
        }
        // The text is read even for a reminder that will be discarded. It is cleaned to one line
        // of at most MaximoTexto characters.
        r.texto = UnaLineaDeTexto(Texto(s.value(QStringLiteral("texto"))), MaximoTexto);
        const std::optional<bool> sonido = Booleano(s.value(QStringLiteral("sonido")), true);
        const std::optional<bool> activo = Booleano(s.value(QStringLiteral("activo")), true);
        if (motivo.isEmpty() && (!sonido || !activo))
            motivo = QStringLiteral("sonido o activo no válido");
        // The defaults only take effect here when the key is missing; an invalid value has already
        // set `motivo`.
        r.sonido = sonido.value_or(true);
        r.activo = activo.value_or(true);
        // The tz key takes precedence: zona is only read, and required, when tz is empty or
        // missing.
        r.zonaHoraria = TextoGuardado(s.value(QStringLiteral("tz"))).trimmed();
        if (motivo.isEmpty() && r.zonaHoraria.isEmpty()) {
            const std::optional<double> z = NumeroGuardado(s.value(QStringLiteral("zona")));
            if (!z)
                motivo = QStringLiteral("falta la zona");
            else
                r.zona = *z;
        }
        if (motivo.isEmpty()) {
            s.beginGroup(QStringLiteral("lugar"));
            const std::optional<LugarGuardado> l = LeeLugarGuardado(s);
            s.endGroup();
            if (!l)
                motivo = QStringLiteral("lugar no válido");
            else
                r.lugar = *l;
        }
        s.endGroup();
        // ProblemaDe checks ranges that parsing alone does not, such as altitude, margin size and
        // bound order.
        if (motivo.isEmpty()) motivo = ProblemaDe(r);
        if (!motivo.isEmpty()) {
            descarta(motivo);
            continue;
        }
        lista.recordatorios.push_back(r);
    }
    // The list is sorted by number, so aviso_2 comes before aviso_10 whatever order childGroups
    // returns.
    std::sort(lista.recordatorios.begin(), lista.recordatorios.end(),
              [](const Recordatorio& a, const Recordatorio& b) { return a.numero < b.numero; });
    return lista;
}

void EscribeRecordatorio(QSettings& s, const Recordatorio& r) {
    const QString grupo = prefijoGrupo + QString::number(r.numero);
    // The old group is removed first, so keys the new values no longer use (altura, no_antes, zona
    // or tz) do not remain.
    s.remove(grupo);
    s.beginGroup(grupo);
    s.setValue(QStringLiteral("evento"), Dias::NombreSuceso(r.suceso.tipo));
    if (r.suceso.tipo == Dias::TipoSuceso::SolSube || r.suceso.tipo == Dias::TipoSuceso::SolBaja) {
        // Seventeen significant digits let the double be read back unchanged.
        s.setValue(QStringLiteral("altura"), QString::number(r.suceso.altura, 'g', 17));
    }
    s.setValue(QStringLiteral("margen"), QString::number(r.ajuste.margen));
    if (r.ajuste.noAntes) s.setValue(QStringLiteral("no_antes"), HoraTexto(*r.ajuste.noAntes));
    if (r.ajuste.noDespues)
        s.setValue(QStringLiteral("no_despues"), HoraTexto(*r.ajuste.noDespues));
    s.setValue(QStringLiteral("dias"), TextoDias(r.dias));
    s.setValue(QStringLiteral("texto"), r.texto);
    s.setValue(QStringLiteral("sonido"),
               r.sonido ? QStringLiteral("true") : QStringLiteral("false"));
    s.setValue(QStringLiteral("activo"),
               r.activo ? QStringLiteral("true") : QStringLiteral("false"));
    // Exactly one of zona and tz is written, matching the reader's rule that tz takes precedence.
    if (r.zonaHoraria.isEmpty()) {
        s.setValue(QStringLiteral("zona"), QString::number(r.zona, 'g', 17));
    } else {
        s.setValue(QStringLiteral("tz"), r.zonaHoraria);
    }
    s.beginGroup(QStringLiteral("lugar"));
    EscribeLugarGuardado(s, r.lugar);
    s.endGroup();
    s.endGroup();
}

int NumeroNuevo(QSettings& s) {
    int mayor = 0;
    // Every group with an aviso_N name counts, including ones the reader discards, so a damaged
    // group keeps its number. With no such groups the result is 1.
    for (const QString& grupo : s.childGroups()) {
        if (const std::optional<int> n = NumeroDeGrupo(grupo)) mayor = std::max(mayor, *n);
    }
    return mayor + 1;
}

bool QuitaRecordatorio(QSettings& s, int numero) {
    const QString grupo = prefijoGrupo + QString::number(numero);
    if (!s.childGroups().contains(grupo)) return false;
    s.remove(grupo);
    return true;
}

bool PonActivo(QSettings& s, int numero, bool activo) {
    const QString grupo = prefijoGrupo + QString::number(numero);
    // The check comes first because setValue would otherwise create a group holding only activo.
    if (!s.childGroups().contains(grupo)) return false;
    s.setValue(grupo + QStringLiteral("/activo"),
               activo ? QStringLiteral("true") : QStringLiteral("false"));
    return true;
}

std::unique_ptr<QLockFile> CierraParaCambiar(const QString& ruta) {
    // The folder is created so that the lock file can be made before the settings file exists.
    QDir().mkpath(QFileInfo(ruta).absolutePath());  // the first reminder's folder
    auto cerrojo = std::make_unique<QLockFile>(ruta + QStringLiteral(".cambio.lock"));
    // A lock older than 30 s, such as one left by a process that died, is taken over.
    cerrojo->setStaleLockTime(30000);
    // The result of tryLock is not checked: the lock object is returned whether or not it was
    // acquired, and QLockFile releases a held lock when it is destroyed.
    cerrojo->tryLock(30000);
    return cerrojo;
}

QString TextoProximo(const Dias::Instante& t, qint64 ahora) {
    // Civil days since 1970 on the instant's clock (the offset of the
    // instant, for both: a clock change between them moves no day).
    auto dia = [](qint64 segundos) {
        // This is floor division, so negative times fall on the earlier day: -1 gives day -1, and
        // 86399 gives day 0.
        return segundos >= 0 ? segundos / 86400 : -((-segundos + 86399) / 86400);
    };
    // Both days use the instant's offset, so "today" is judged on the reminder's clock, not the
    // local one.
    const qint64 diaT = dia(t.segundos + t.desfase);
    const qint64 diaAhora = dia(ahora + t.desfase);
    const QString hora = Dias::HoraDeInstante(t);
    if (diaT == diaAhora) return QStringLiteral("hoy ") + hora;
    if (diaT == diaAhora + 1) return QStringLiteral("mañana ") + hora;
    const sys_days fecha{days{int(diaT)}};
    // Days from the second to the sixth after today get a weekday and day of the month, for
    // example "jue 14 20:19". Past days and later days fall through to the ISO date.
    if (diaT > diaAhora && diaT < diaAhora + 7) {
        // These names carry accents for display, unlike NombresDeDias, which gives the names the
        // file and the command line use.
        static const char* const nombres[] = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};
        return QStringLiteral("%1 %2 %3")
            .arg(QString::fromUtf8(nombres[weekday{fecha}.iso_encoding() - 1]))
            .arg(unsigned(year_month_day{fecha}.day()))
            .arg(hora);
    }
    return Dias::FechaIso(year_month_day{fecha}) + QLatin1Char(' ') + hora;
}

}  // namespace Vespalba::Recordatorios
