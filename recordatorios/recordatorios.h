// SPDX-License-Identifier: GPL-3.0-or-later
// Reminders: "30 minutes before sunset at Valparaíso, on weekdays", kept in
// the user's ~/.config/vespalba/avisos.conf (QSettings "vespalba",
// "avisos"), which vespalba-avisos writes and its service and the almanac
// read. Each reminder is one group [aviso_N]; every value is checked when
// read, and a reminder whose values are bad is left out (and left in the
// file as it is) with the reason. Qt Core only.
#pragma once

#include <QLockFile>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "dias/consulta.h"
#include "dias/objetivo.h"
#include "dias/proximo.h"
#include "lugares/guardado.h"

namespace Vespalba::Recordatorios {

// The name the reminder service owns on the D-Bus session bus, its object
// and interface: methods Recarga() (read the file again) and
// Prueba(int N) -> string (notify reminder N now, as a test; the reason
// when it cannot, or empty).
inline constexpr char NombreEnElBus[] = "org.example.vespalba.Avisos";
inline constexpr char RutaEnElBus[] = "/org/example/vespalba/Avisos";
inline constexpr char InterfazEnElBus[] = "org.example.vespalba.Avisos";

// Days of the week as a mask: bit 0 Monday ... bit 6 Sunday.
inline constexpr unsigned TodosLosDias = 0x7f;

// The names the command line and the file take, Monday first: "lun" ... "dom".
QStringList NombresDeDias();
// "lun,mar,mie": a comma-separated list of those names (no repetition
// needed; blanks and capitals accepted); none for anything else or nothing.
std::optional<unsigned> LeeDias(const QString& texto);
// The mask as the file and the list write it: "lun,mar,mie"; "todos" for
// every day.
QString TextoDias(unsigned dias);

// Longest text of a reminder kept, characters.
inline constexpr int MaximoTexto = 500;

struct Recordatorio {
    int numero = 0;  // 1, 2, ...: its group [aviso_N]
    Dias::Suceso suceso;
    Dias::Ajuste ajuste;
    LugarGuardado lugar;  // coordinates north and EAST positive; zona: the place's own
    // The civil time its instants are read in: an IANA zone, or when empty
    // the fixed offset `zona` (hours east).
    QString zonaHoraria;
    double zona = 0.0;
    unsigned dias = TodosLosDias;  // the event's civil dates it applies on
    QString texto;                 // the user's own, one line
    bool sonido = true;
    bool activo = true;
};

// The request the day model takes for it: its place and civil time.
Dias::Consulta ConsultaDe(const Recordatorio& r);

// The reminder's next instant after `ahora` (seconds since 1970 UT): the
// event moved by the margin and held within the bounds (BuscaObjetivo),
// on the first occurrence whose civil date is one of its days of the
// week. Not Hallado when there is none within a year (or before 2041).
Dias::Objetivo ProximoAviso(const Recordatorio& r, qint64 ahora);

// How the list and the notification name the place: the full name, the
// name, or the coordinates ("33.2667 S, 71.5667 W").
QString NombreDelLugar(const Recordatorio& r);
// The margin as the list writes it: "30 min antes", "1 h después", "en el
// momento".
QString TextoMargen(qint64 margen);
// The notification's summary for an instant due now: "Ocaso en 30 min",
// "Ocaso", "Luna llena", "Ocaso hace 1 h" (the event named as the almanac
// names it).
QString Resumen(const Recordatorio& r);
// The event's name for the summary: "Ocaso", "El Sol sube a 10°".
QString NombreDelEvento(const Dias::Suceso& s);

// The reminders file: QSettings "vespalba", "avisos" in the user's
// configuration folder.
QSettings* AbreArchivo();  // caller owns it
QString RutaDelArchivo();

struct Lista {
    std::vector<Recordatorio> recordatorios;  // valid ones, by number
    // Why the file as a whole cannot be used ("no se puede leer", "no tiene el
    // formato de un archivo de ajustes"): empty when it can (a missing file is
    // an empty list).
    QString problema;
    // One line per reminder left out: "aviso_3: margen no válido".
    QStringList descartados;
};

// Why the file of `s` as a whole cannot be used, or empty: QSettings'
// status, and the text itself, since QSettings passes over what it cannot
// parse (and would drop it on the next write): a file that is not UTF-8
// text, holds control characters, a line that is neither a [group], a
// key=value, a comment nor blank, or more than MaximoArchivo bytes. A
// missing file is an empty one.
QString ProblemaDelArchivo(QSettings& s);
inline constexpr qint64 MaximoArchivo = 1 << 20;

// Reads every reminder of `s` (ProblemaDelArchivo first).
Lista LeeRecordatorios(QSettings& s);

// Whether a reminder's values are in range (the same checks as reading).
QString ProblemaDe(const Recordatorio& r);

// Writes `r` as group [aviso_<r.numero>] of `s`, replacing that group.
void EscribeRecordatorio(QSettings& s, const Recordatorio& r);

// The number a new reminder gets: one more than the highest group
// [aviso_N] of `s`, valid or not, so that no number is reused while a
// damaged group keeps its own.
int NumeroNuevo(QSettings& s);

// Removes group [aviso_N]; false when there is none.
bool QuitaRecordatorio(QSettings& s, int numero);

// Enables or disables reminder N (key activo); false when there is none.
bool PonActivo(QSettings& s, int numero, bool activo);

// A lock held over a change's reading, numbering and writing of the file
// at `ruta` (QSettings' own lock covers only the write: two changes at once
// would otherwise take the same number). Creates the file's folder. Waits
// up to 30 s for another change, then goes on without it.
std::unique_ptr<QLockFile> CierraParaCambiar(const QString& ruta);

// The next instant as the almanac's list says it, on the reminder's clock
// relative to `ahora`: "hoy 20:19", "mañana 6:30", "lun 14 20:19" (within a
// week), "2027-01-05 20:19" (later).
QString TextoProximo(const Dias::Instante& t, qint64 ahora);

}  // namespace Vespalba::Recordatorios
