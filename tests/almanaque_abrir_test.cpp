// SPDX-License-Identifier: GPL-3.0-or-later
// The almanac window opened on what its command line asks (vespalba-avisos'
// "Abrir el almanaque"): the place in its own zone, over a zone choice the
// window remembered, and the date.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "almanaque/argumentos.h"
#include "almanaque_comun.h"

namespace {

using namespace Vespalba::Almanaque;

TEST(AlmanaqueAbrir, ElLugarLaZonaYElDiaPedidos) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("almanaque.conf"));
    const QString comun = dir.filePath(QStringLiteral("vespalba.conf"));
    {
        Preferencias p;
        p.ultimo = Valparaiso();
        p.zona.tipo = EleccionZona::Tipo::Iana;  // a zone chosen by hand, remembered
        p.zona.iana = QStringLiteral("Europe/Madrid");
        QSettings a(archivo, QSettings::IniFormat);
        QSettings c(comun, QSettings::IniFormat);
        GuardaPreferencias(p, a, c);
    }
    const qint64 ahora = 1796954400;  // 2026-12-11 02:00 UT
    auto v = PruebasAlmanaque::AbreAlmanaque(archivo, comun, [=] { return ahora; });
    ASSERT_TRUE(v);
    ASSERT_EQ(v->ConsultaActual().zonaHoraria, QStringLiteral("Europe/Madrid"));
    const Argumentos pedido =
        LeeArgumentos({"vespalba-almanaque", "--lat", "-41.4717", "--lon", "-72.9369", "--nombre",
                       "Puerto Montt", "--tz", "America/Santiago", "--fecha", "2027-01-05"});
    ASSERT_TRUE(pedido.problema.isEmpty());
    v->AbreEn(pedido);
    EXPECT_EQ(v->SitioActual().nombre, QStringLiteral("Puerto Montt"));
    EXPECT_DOUBLE_EQ(v->ConsultaActual().latitud, -41.4717);
    EXPECT_DOUBLE_EQ(v->ConsultaActual().longitud, 72.9369);  // west positive for the search
    EXPECT_EQ(v->ConsultaActual().zonaHoraria, QStringLiteral("America/Santiago"));
    EXPECT_EQ(v->FechaActual(), QDate(2027, 1, 5));
    // Nothing asked: nothing changes.
    v->AbreEn(LeeArgumentos({"vespalba-almanaque"}));
    EXPECT_EQ(v->FechaActual(), QDate(2027, 1, 5));
    EXPECT_EQ(v->SitioActual().nombre, QStringLiteral("Puerto Montt"));
}

}  // namespace
