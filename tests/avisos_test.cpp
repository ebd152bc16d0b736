// SPDX-License-Identifier: GPL-3.0-or-later
// vespalba-avisos without its service: the command line (what --agregar
// takes and what it refuses), the reminders file read and written back (a
// damaged group left out and kept, a file QSettings would half read
// refused), the days of the week, and the notification's summary.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>

#include "avisos/orden.h"
#include "dias/objetivo.h"
#include "recordatorios/recordatorios.h"

namespace {

using namespace std::chrono;
using namespace Vespalba;
using Avisos::Accion;
using Recordatorios::Recordatorio;

// Puts the program name in front as argv[0], so each test lists only the options. The callback
// handed to LeeOrden returns the stored default place, `porOmision`, which is empty unless a test
// passes one, together with a fixed file path.
Avisos::Orden Lee(const QStringList& argumentos,
                  std::optional<LugarGuardado> porOmision = std::nullopt) {
    return Avisos::LeeOrden(QStringList{QStringLiteral("vespalba-avisos")} + argumentos, [&] {
        Avisos::LugarPorOmision l;
        l.lugar = porOmision;
        l.archivo = QStringLiteral("/x/vespalba.conf");
        return l;
    });
}

// 2026-12-11 02:00 UT.
constexpr qint64 Diciembre2026 = 1796954400;

// Traced values: "-30m" becomes -1800 seconds and "7:00" and "22:30" become minutes of the day
// (420 and 1350). "lun,VIE, dom" becomes bits 0, 4 and 6 (1|16|64 = 81), so day names ignore case
// and take a space after the comma.
TEST(AvisosOrden, AgregarLeeCadaParte) {
    const Avisos::Orden o = Lee({"--agregar", "ocaso", "--lugar", "valparaiso", "--margen", "-30m",
                                 "--no-antes", "7:00", "--no-despues", "22:30", "--dias",
                                 "lun,VIE, dom", "--texto", "Regar", "--sin-sonido"});
    ASSERT_EQ(o.accion, Accion::Agregar) << o.mensaje.toStdString();
    const Recordatorio& r = o.nuevo;
    EXPECT_EQ(r.suceso.tipo, Dias::TipoSuceso::Ocaso);
    EXPECT_EQ(r.ajuste.margen, -1800);
    EXPECT_EQ(r.ajuste.noAntes, 7 * 60);
    EXPECT_EQ(r.ajuste.noDespues, 22 * 60 + 30);
    EXPECT_EQ(r.dias, 1u | 16u | 64u);
    EXPECT_EQ(r.texto, QStringLiteral("Regar"));
    EXPECT_FALSE(r.sonido);
    EXPECT_EQ(r.lugar.nombre, QStringLiteral("Valparaíso"));
    EXPECT_EQ(r.zonaHoraria, QStringLiteral("America/Santiago"));  // the place's own
    EXPECT_LT(r.lugar.longitud, -71.0);                            // stored east positive
}

// Three ways to get the place and zone. Explicit degrees:minutes with a hemisphere letter and a
// fixed --zona, which leaves zonaHoraria empty. Bare coordinates, whose zone is looked up from the
// point. No place at all, which falls back to the stored default with its zone unless --tz
// overrides it.
TEST(AvisosOrden, LugarYZonaComoVespalbaTabla) {
    // Coordinates: east positive kept; --zona a fixed offset.
    Avisos::Orden o = Lee({"--agregar", "sube", "--altura", "10.5", "--lat", "33:02S", "--lon",
                           "71:38W", "--zona", "-4"});
    ASSERT_EQ(o.accion, Accion::Agregar) << o.mensaje.toStdString();
    EXPECT_DOUBLE_EQ(o.nuevo.suceso.altura, 10.5);
    // 71°38′W is -(71 + 38/60) ≈ -71.6333: a W letter gives a negative longitude.
    EXPECT_NEAR(o.nuevo.lugar.longitud, -(71 + 38 / 60.0), 1e-9);
    EXPECT_TRUE(o.nuevo.zonaHoraria.isEmpty());
    EXPECT_EQ(o.nuevo.zona, -4.0);
    // Coordinates alone: the zone of the point.
    o = Lee({"--agregar", "orto", "--lat", "-33.04", "--lon", "-71.6"});
    ASSERT_EQ(o.accion, Accion::Agregar) << o.mensaje.toStdString();
    EXPECT_EQ(o.nuevo.zonaHoraria, QStringLiteral("America/Santiago"));
    // No place: the stored default one, with its zone.
    const LugarGuardado guardado{QStringLiteral("Hanga Roa"), QString(), -27.15, -109.42,
                                 QStringLiteral("Pacific/Easter")};
    o = Lee({"--agregar", "luna-llena"}, guardado);
    ASSERT_EQ(o.accion, Accion::Agregar) << o.mensaje.toStdString();
    EXPECT_EQ(o.nuevo.lugar, guardado);
    EXPECT_EQ(o.nuevo.zonaHoraria, QStringLiteral("Pacific/Easter"));
    o = Lee({"--agregar", "luna-llena", "--tz", "UTC"}, guardado);
    EXPECT_EQ(o.nuevo.zonaHoraria, QStringLiteral("UTC"));
}

// A favourite of the almanac by its name or full name, before the forty
// places and the gazetteer.
TEST(AvisosOrden, UnFavoritoPorSuNombre) {
    const std::vector<LugarGuardado> favoritos = {
        {QStringLiteral("Mi casa"), QString(), -36.6, -72.1, QStringLiteral("America/Santiago")},
        {QStringLiteral("Valparaíso"), QStringLiteral("Valparaíso, cerro Alegre"), -33.04, -71.63,
         QString()},
    };
    // Calls LeeOrden directly: no default-place callback ({}) and a third argument that supplies
    // the favourites.
    auto lee = [&](const QStringList& a) {
        return Avisos::LeeOrden(QStringList{QStringLiteral("vespalba-avisos")} + a, {},
                                [&] { return favoritos; });
    };
    // "MI CASA " with a trailing space and other capitals still matches "Mi casa", so the name
    // lookup ignores case and the surrounding space.
    Avisos::Orden o = lee({"--agregar", "ocaso", "--lugar", "MI CASA "});
    ASSERT_EQ(o.accion, Accion::Agregar) << o.mensaje.toStdString();
    EXPECT_EQ(o.nuevo.lugar, favoritos[0]);
    EXPECT_EQ(o.nuevo.zonaHoraria, QStringLiteral("America/Santiago"));
    // "valparaiso" without the accent matches the favourite's full name before the built-in place
    // of the same name.
    o = lee({"--agregar", "ocaso", "--lugar", "valparaiso"});
    ASSERT_EQ(o.accion, Accion::Agregar) << o.mensaje.toStdString();
    EXPECT_EQ(o.nuevo.lugar, favoritos[1]);  // not the table's Valparaíso
    EXPECT_EQ(o.nuevo.zonaHoraria, QStringLiteral("America/Santiago"));  // the point's zone
    // A name that no favourite matches is still resolved. Only its latitude is checked, loosely.
    o = lee({"--agregar", "ocaso", "--lugar", "Concepción, Chile"});     // not a favourite
    ASSERT_EQ(o.accion, Accion::Agregar) << o.mensaje.toStdString();
    EXPECT_NEAR(o.nuevo.lugar.latitud, -36.8, 0.1);
}

// No arguments means run the service, and -v is accepted for the version. --quitar carries its
// number in `numero`.
TEST(AvisosOrden, OtrasAcciones) {
    EXPECT_EQ(Lee({}).accion, Accion::Servicio);
    EXPECT_EQ(Lee({"--help"}).accion, Accion::Ayuda);
    EXPECT_EQ(Lee({"-v"}).accion, Accion::Version);
    Avisos::Orden o = Lee({"--lista", "--formato", "json"});
    EXPECT_EQ(o.accion, Accion::Lista);
    EXPECT_TRUE(o.json);
    o = Lee({"--quitar", "12"});
    EXPECT_EQ(o.accion, Accion::Quitar);
    EXPECT_EQ(o.numero, 12);
}

// Each refusal is one line that names what was wrong.
TEST(AvisosOrden, Rechazos) {
    // Each row holds the arguments and a fragment that the refusal message must contain.
    const struct {
        QStringList argumentos;
        const char* dice;
    } casos[] = {
        {{"--agregar", "atardecer", "--lugar", "valparaiso"}, "--agregar «atardecer»"},
        {{"--agregar", "sube", "--lugar", "valparaiso"}, "necesita --altura"},
        {{"--agregar", "ocaso", "--altura", "5", "--lugar", "valparaiso"}, "--altura solo vale"},
        {{"--agregar", "sube", "--altura", "61", "--lugar", "valparaiso"}, "--altura «61»"},
        {{"--agregar", "ocaso", "--margen", "-25h", "--lugar", "valparaiso"}, "más de un día"},
        {{"--agregar", "ocaso", "--margen", "media hora", "--lugar", "valparaiso"}, "--margen"},
        {{"--agregar", "ocaso", "--no-antes", "24:00", "--lugar", "valparaiso"}, "--no-antes"},
        {{"--agregar", "ocaso", "--no-antes", "22:00", "--no-despues", "7:00", "--lugar",
          "valparaiso"},
         "más tarde"},
        {{"--agregar", "ocaso", "--dias", "lun,lunes", "--lugar", "valparaiso"}, "--dias"},
        {{"--agregar", "ocaso", "--dias", "", "--lugar", "valparaiso"}, "--dias"},
        {{"--agregar", "ocaso", "--texto", "a\nb", "--lugar", "valparaiso"}, "control"},
        {{"--agregar", "ocaso", "--lugar", "valparaiso", "--lat", "1", "--lon", "1"}, "--lugar"},
        {{"--agregar", "ocaso", "--lat", "10"}, "--lat necesita también --lon"},
        {{"--agregar", "ocaso", "--lat", "80", "--lon", "0"}, "--lat «80»"},
        {{"--agregar", "ocaso", "--lugar", "Qxzqxzq"}, "lugar desconocido"},
        {{"--agregar", "ocaso", "--lugar", "valparaiso", "--tz", "Marte/Olimpo"}, "--tz"},
        {{"--agregar", "ocaso", "--lugar", "valparaiso", "--tz", "UTC", "--zona", "0"},
         "se excluyen"},
        {{"--agregar", "ocaso", "--lugar", "valparaiso", "--zona", "3.3"}, "--zona"},
        {{"--agregar", "ocaso"}, "--guardar-lugar"},
        {{"--agregar", "ocaso", "--lista"}, "se excluyen"},
        {{"--margen", "5m"}, "--margen solo vale con --agregar"},
        {{"--formato", "json"}, "--formato solo vale con --lista"},
        {{"--lista", "--formato", "csv"}, "--formato «csv»"},
        {{"--quitar", "0"}, "--quitar «0»"},
        {{"--quitar", "dos"}, "--quitar «dos»"},
        {{"--quitar"}, "falta el valor de --quitar"},
        {{"--lista", "--lista"}, "más de una vez"},
        {{"--borrar", "1"}, "opción desconocida «--borrar»"},
        {{"-x"}, "opción desconocida «-x»"},
        {{"--agregar", "ocaso", "--texto"}, "falta el valor de --texto"},
        {{"ocaso"}, "argumento de más"},
    };
    // Every case must end in Accion::Error with a one-line message containing its fragment. The
    // last check keeps each refusal to a single line of output.
    for (const auto& c : casos) {
        const Avisos::Orden o = Lee(c.argumentos);
        EXPECT_EQ(o.accion, Accion::Error) << c.argumentos.join(' ').toStdString();
        EXPECT_TRUE(o.mensaje.contains(QString::fromUtf8(c.dice)))
            << c.argumentos.join(' ').toStdString() << " → " << o.mensaje.toStdString();
        EXPECT_FALSE(o.mensaje.contains(QLatin1Char('\n'))) << o.mensaje.toStdString();
    }
}

// ------------------------------------------------------------- the file

Recordatorio Completo() {
    // A reminder with most fields away from their defaults. It has number 4, SolBaja at -4.25°, a
    // margin of -5400 s (1 h 30 min before) and a window from 6:00 to 23:59. Its days are bits 1
    // and 5 (2|32). Its text holds quotes, guillemets and a percent sign, and sound and activity
    // are off. Its zonaHoraria differs from the place's own zone, so a round trip must keep the
    // two apart.
    Recordatorio r;
    r.numero = 4;
    r.suceso = {Dias::TipoSuceso::SolBaja, -4.25};
    r.ajuste = {-5400, 6 * 60, 23 * 60 + 59};
    r.lugar = {QStringLiteral("Concepción"), QStringLiteral("Concepción, Región del Biobío, Chile"),
               -36.82699, -73.04977, QStringLiteral("America/Santiago")};
    r.zonaHoraria = QStringLiteral("America/Punta_Arenas");
    r.dias = 2u | 32u;
    r.texto = QStringLiteral("Fotos en «el muelle», 100 %");
    r.sonido = false;
    r.activo = false;
    return r;
}

// Compares field by field so that a failure names the field that differs. Altitude is compared
// exactly, so writing and reading must not round it.
void ExpectIguales(const Recordatorio& a, const Recordatorio& b) {
    EXPECT_EQ(a.numero, b.numero);
    EXPECT_EQ(a.suceso.tipo, b.suceso.tipo);
    EXPECT_EQ(a.suceso.altura, b.suceso.altura);
    EXPECT_EQ(a.ajuste.margen, b.ajuste.margen);
    EXPECT_EQ(a.ajuste.noAntes, b.ajuste.noAntes);
    EXPECT_EQ(a.ajuste.noDespues, b.ajuste.noDespues);
    EXPECT_EQ(a.lugar, b.lugar);
    EXPECT_EQ(a.zonaHoraria, b.zonaHoraria);
    EXPECT_EQ(a.zona, b.zona);
    EXPECT_EQ(a.dias, b.dias);
    EXPECT_EQ(a.texto, b.texto);
    EXPECT_EQ(a.sonido, b.sonido);
    EXPECT_EQ(a.activo, b.activo);
}

// Completo (number 4) is written before fijo (number 1), yet reading returns fijo first, so the
// list comes back ordered by number.
TEST(AvisosArchivo, SeLeeComoSeEscribio) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("avisos.conf"));
    Recordatorio fijo;  // a fixed offset, every day, the defaults
    fijo.numero = 1;
    fijo.suceso.tipo = Dias::TipoSuceso::LunaLlena;
    fijo.lugar = {QString(), QString(), 10.5, -20.25, QString()};
    // 5.75 h is a fixed offset that is not a whole hour. zonaHoraria stays empty, so `zona` is the
    // field that must round-trip.
    fijo.zona = 5.75;
    {
        // In its own block so this QSettings is destroyed, and its writes flushed to disk, before
        // the second one reads the file.
        QSettings s(ruta, QSettings::IniFormat);
        EXPECT_EQ(Recordatorios::NumeroNuevo(s), 1);
        Recordatorios::EscribeRecordatorio(s, Completo());
        Recordatorios::EscribeRecordatorio(s, fijo);
        // One past the highest number (4), not the count plus one: NumeroNuevo gives 1 on an empty
        // file and 5 here.
        EXPECT_EQ(Recordatorios::NumeroNuevo(s), 5);
    }
    QSettings s(ruta, QSettings::IniFormat);
    EXPECT_EQ(Recordatorios::ProblemaDelArchivo(s), QString());
    const Recordatorios::Lista l = Recordatorios::LeeRecordatorios(s);
    EXPECT_TRUE(l.problema.isEmpty());
    EXPECT_TRUE(l.descartados.isEmpty()) << l.descartados.join('|').toStdString();
    ASSERT_EQ(l.recordatorios.size(), 2u);
    ExpectIguales(l.recordatorios[0], fijo);
    ExpectIguales(l.recordatorios[1], Completo());
    // Removing returns true once. A second removal of the same number finds nothing and returns
    // false.
    EXPECT_TRUE(Recordatorios::QuitaRecordatorio(s, 4));
    EXPECT_FALSE(Recordatorios::QuitaRecordatorio(s, 4));
    EXPECT_EQ(Recordatorios::LeeRecordatorios(s).recordatorios.size(), 1u);
}

// A group with one bad value is left out with its reason, the others are
// read, and writing a new reminder keeps the bad group as it was.
TEST(AvisosArchivo, UnGrupoDanadoSeOmiteYSeConserva) {
    // Each row names one key of group aviso_7, a bad value for it, and a word the discard reason
    // must contain.
    const struct {
        const char* clave;
        const char* valor;
        const char* motivo;
    } casos[] = {
        {"evento", "atardecer", "evento"},  {"margen", "-90000", "margen"},
        {"margen", "treinta", "margen"},    {"no_antes", "25:00", "no_antes"},
        {"dias", "lun,feriado", "días"},    {"sonido", "quizá", "sonido"},
        {"tz", "Marte/Olimpo", "zona"},     {"lugar/latitud", "80", "lugar"},
        {"lugar/longitud", "nan", "lugar"},
    };
    // Each case starts from a fresh file with two copies of Completo, as groups 2 and 7. Then one
    // key of group 7 is overwritten through QSettings directly, which bypasses
    // EscribeRecordatorio's checks.
    for (const auto& c : casos) {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("avisos.conf"));
        {
            QSettings s(ruta, QSettings::IniFormat);
            Recordatorio r = Completo();
            r.numero = 2;
            Recordatorios::EscribeRecordatorio(s, r);
            r.numero = 7;
            Recordatorios::EscribeRecordatorio(s, r);
            s.setValue(QStringLiteral("aviso_7/") + QLatin1String(c.clave), QLatin1String(c.valor));
        }
        QSettings s(ruta, QSettings::IniFormat);
        const Recordatorios::Lista l = Recordatorios::LeeRecordatorios(s);
        // Only group 2 survives the read. Group 7 must appear once in `descartados`, prefixed
        // "aviso_7: ".
        ASSERT_EQ(l.recordatorios.size(), 1u) << c.clave;
        EXPECT_EQ(l.recordatorios[0].numero, 2);
        ASSERT_EQ(l.descartados.size(), 1) << c.clave;
        EXPECT_TRUE(l.descartados[0].startsWith(QStringLiteral("aviso_7: ")));
        EXPECT_TRUE(l.descartados[0].contains(QString::fromUtf8(c.motivo)))
            << c.clave << ": " << l.descartados[0].toStdString();
        // A new one takes the next number after the damaged group's.
        Recordatorio nuevo = Completo();
        // 8, not 3: the damaged group's number still counts, so a new reminder never reuses it.
        nuevo.numero = Recordatorios::NumeroNuevo(s);
        EXPECT_EQ(nuevo.numero, 8);
        Recordatorios::EscribeRecordatorio(s, nuevo);
        // Flushes to disk so the separate QSettings below reads the file as written. The damaged
        // key must still hold its bad value after a write.
        s.sync();
        QSettings otra(ruta, QSettings::IniFormat);
        EXPECT_EQ(otra.value(QStringLiteral("aviso_7/") + QLatin1String(c.clave)).toString(),
                  QLatin1String(c.valor));
    }
}

// Raw bytes written straight to the file. ProblemaDelArchivo must accept the empty and
// comment-only cases. For the others its message must contain the given word, and LeeRecordatorios
// must return no reminders at all rather than the part QSettings could parse.
TEST(AvisosArchivo, UnArchivoQueQSettingsLeeriaAMediasSeRechaza) {
    const struct {
        QByteArray bytes;
        const char* motivo;  // empty: usable
    } casos[] = {
        {"", ""},
        {"; comentario\n\n[aviso_1]\nevento=ocaso\n", ""},
        {"[aviso_1\nevento=ocaso\n", "formato"},
        {QByteArray("\x00\xff\xfe[[[\n=\n", 9), "UTF-8"},
        {"[aviso_1]\nevento=ocaso\x01\n", "control"},
        {"[aviso_1]\nevento ocaso\n", "línea 2"},
        {"[aviso_1]\n=ocaso\n", "línea 2"},
    };
    for (const auto& c : casos) {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("avisos.conf"));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        QSettings s(ruta, QSettings::IniFormat);
        const QString problema = Recordatorios::ProblemaDelArchivo(s);
        if (*c.motivo == 0) {
            EXPECT_TRUE(problema.isEmpty()) << c.bytes.toStdString() << problema.toStdString();
        } else {
            EXPECT_TRUE(problema.contains(QString::fromUtf8(c.motivo)))
                << c.bytes.toStdString() << " → " << problema.toStdString();
            EXPECT_TRUE(Recordatorios::LeeRecordatorios(s).recordatorios.empty());
        }
    }
}

// --------------------------------------------------- the next instant

// On every day: BuscaObjetivo's instant. On some days of the week: the
// first occurrence on one of them, every earlier one on another day.
TEST(AvisosProximo, DiasDeLaSemana) {
    // Sunset at Valparaíso with the notice 30 minutes before.
    Recordatorio r;
    r.numero = 1;
    r.suceso.tipo = Dias::TipoSuceso::Ocaso;
    r.ajuste.margen = -1800;
    r.lugar = {QStringLiteral("Valparaíso"), QString(), -33.2667, -71.5667,
               QStringLiteral("America/Santiago")};
    r.zonaHoraria = QStringLiteral("America/Santiago");
    const Dias::Consulta c = Recordatorios::ConsultaDe(r);
    // With r.dias as constructed, which the test treats as every day, ProximoAviso must agree
    // exactly with a direct BuscaObjetivo search.
    const Dias::Objetivo todos = Recordatorios::ProximoAviso(r, Diciembre2026);
    const Dias::Objetivo solo = Dias::BuscaObjetivo(c, r.suceso, r.ajuste, Diciembre2026);
    ASSERT_TRUE(todos.instante && solo.instante);
    EXPECT_EQ(todos.instante->segundos, solo.instante->segundos);
    // Bit `dia` must land on ISO weekday dia + 1: bit 0 is Monday and bit 6 is Sunday.
    for (unsigned dia = 0; dia < 7; ++dia) {
        r.dias = 1u << dia;
        const Dias::Objetivo o = Recordatorios::ProximoAviso(r, Diciembre2026);
        ASSERT_TRUE(o.instante) << dia;
        EXPECT_EQ(weekday{o.fecha}.iso_encoding(), dia + 1);
        // Each day's sunset from the first on, a day apart: the one kept is
        // the first on that day of the week.
        qint64 desde = Diciembre2026;
        // Steps through the occurrences one after another, each search starting from the previous
        // instant. The first whose date falls on the wanted weekday must be the one ProximoAviso
        // picked. This makes ProximoAviso skip earlier occurrences rather than move them.
        for (;;) {
            const Dias::Objetivo a = Dias::BuscaObjetivo(c, r.suceso, r.ajuste, desde);
            ASSERT_TRUE(a.instante);
            if (weekday{a.fecha}.iso_encoding() == dia + 1) {
                EXPECT_EQ(a.instante->segundos, o.instante->segundos);
                break;
            }
            desde = a.instante->segundos;
        }
        // Any single weekday is reached in under 8 days from the start.
        EXPECT_LT(o.instante->segundos - Diciembre2026, 8 * 86400);
    }
}

// A negative margin reads "en" (before), a positive one "hace" (after), and zero adds nothing.
// 3600 s gives "1 h" and -4500 s gives "en 1 h 15 min". The altitude uses a decimal comma,
// "10,5°".
TEST(AvisosTextos, Resumen) {
    Recordatorio r;
    const struct {
        Dias::Suceso suceso;
        qint64 margen;
        const char* resumen;
    } casos[] = {
        {{Dias::TipoSuceso::Ocaso}, -1800, "Ocaso en 30 min"},
        {{Dias::TipoSuceso::Orto}, 3600, "Orto hace 1 h"},
        {{Dias::TipoSuceso::LunaLlena}, 0, "Luna llena"},
        {{Dias::TipoSuceso::SolSube, 10.5}, -4500, "El Sol sube a 10,5° en 1 h 15 min"},
    };
    for (const auto& c : casos) {
        r.suceso = c.suceso;
        r.ajuste.margen = c.margen;
        EXPECT_EQ(Recordatorios::Resumen(r), QString::fromUtf8(c.resumen));
    }
    EXPECT_EQ(Recordatorios::TextoDias(Recordatorios::TodosLosDias), QStringLiteral("todos"));
    // The next instant on its own clock, against `ahora`: 2026-12-10 23:00
    // at -03 is 2026-12-11 02:00 UT.
    const struct {
        qint64 segundos;  // UT
        int desfase;
        const char* texto;
    } proximos[] = {
        {Diciembre2026 + 1800, -3 * 3600, "hoy 23:30"},
        {Diciembre2026 + 3600, -3 * 3600, "mañana 0:00"},
        {Diciembre2026 + 3600 * 24, -3 * 3600, "mañana 23:00"},
        {Diciembre2026 + 3600 * 25, -3 * 3600, "sáb 12 0:00"},
        {Diciembre2026 + 86400 * 6, -3 * 3600, "mié 16 23:00"},
        {Diciembre2026 + 86400 * 7, -3 * 3600, "2026-12-17 23:00"},
        {Diciembre2026 + 1800, 0, "hoy 2:30"},  // on a clock at UT, the 11th too
    };
    for (const auto& p : proximos) {
        // The relative label depends on the local date at the given offset. Now, Diciembre2026, is
        // the 10th at 23:00 at -03. +1 h is the 11th at 0:00, "mañana". +25 h is the 12th, shown
        // as weekday and day. +6 days is the 16th, still weekday form. +7 days switches to the
        // full date. At offset 0, now is already the 11th at 2:00, so +30 min is "hoy".
        EXPECT_EQ(Recordatorios::TextoProximo({p.segundos, p.desfase}, Diciembre2026 - 0),
                  QString::fromUtf8(p.texto))
            << p.texto;
    }
    // LeeDias reads back what TextoDias writes, here for Monday, Thursday and Sunday (1|8|64).
    EXPECT_EQ(Recordatorios::LeeDias(Recordatorios::TextoDias(1u | 8u | 64u)), 1u | 8u | 64u);
}

}  // namespace
