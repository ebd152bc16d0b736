// SPDX-License-Identifier: GPL-3.0-or-later
// vespalba-almanaque's command line (almanaque/argumentos.h): the place,
// zone and date vespalba-avisos opens it on, and what it refuses.
#include <gtest/gtest.h>

#include "almanaque/argumentos.h"

namespace {

using namespace Vespalba::Almanaque;

// Prepends the program name, so each case lists only the options and LeeArgumentos receives a
// whole command line in the usual argv order.
Argumentos Lee(const QStringList& a) {
    return LeeArgumentos(QStringList{QStringLiteral("vespalba-almanaque")} + a);
}

TEST(AlmanaqueArgumentos, ElPedidoDeUnAviso) {
    // What vespalba-avisos passes (tests/avisos_servicio_test.cpp).
    const Argumentos a = Lee({"--lat", "-33.266667", "--lon", "-71.566667", "--fecha", "2026-12-12",
                              "--nombre", "Valparaíso", "--tz", "America/Santiago"});
    // The problem text is printed on failure, so a command line that is refused shows its reason.
    ASSERT_TRUE(a.problema.isEmpty()) << a.problema.toStdString();
    ASSERT_TRUE(a.sitio);
    EXPECT_DOUBLE_EQ(a.sitio->latitud, -33.266667);
    EXPECT_DOUBLE_EQ(a.sitio->longitud, -71.566667);  // east positive, as given
    EXPECT_EQ(a.sitio->nombre, QStringLiteral("Valparaíso"));
    EXPECT_EQ(a.sitio->zona, QStringLiteral("America/Santiago"));
    EXPECT_TRUE(SitioValido(*a.sitio));
    ASSERT_TRUE(a.zona);
    // The choice recorded is DelLugar even though --tz names a zone. The named zone travels in
    // sitio->zona, and the window follows the place's own zone.
    EXPECT_EQ(a.zona->tipo, EleccionZona::Tipo::DelLugar);
    EXPECT_EQ(a.fecha, QDate(2026, 12, 12));
    // Nothing: as the window was left.
    const Argumentos nada = Lee({});
    // An empty command line sets no place, zone or date and raises no problem, so the caller can
    // leave the window as it was.
    EXPECT_TRUE(nada.problema.isEmpty() && !nada.sitio && !nada.zona && !nada.fecha);
    // The window's own form of coordinates.
    const Argumentos c = Lee({"--lat", "33:16S", "--lon", "71:36W"});
    ASSERT_TRUE(c.sitio);
    // A minute-form longitude with W comes out negative: 71:36W is -(71 + 36/60) = -71.6, the same
    // east-positive sign as the decimal form.
    EXPECT_NEAR(c.sitio->longitud, -71.6, 1e-12);
    // Without --nombre the place keeps an empty name and is still accepted.
    EXPECT_TRUE(c.sitio->nombre.isEmpty());
}

TEST(AlmanaqueArgumentos, Rechazos) {
    // Each case pairs a command line with a fragment its problem text must contain. Only the
    // fragment is checked, so the wording around it may change.
    const struct {
        QStringList a;
        const char* dice;
    } casos[] = {
        {{"--lat", "10"}, "juntas"},
        {{"--nombre", "X"}, "--nombre"},
        {{"--lat", "80", "--lon", "0"}, "--lat «80»"},
        {{"--lat", "0", "--lon", "200"}, "--lon «200»"},
        {{"--tz", "Marte/Olimpo"}, "--tz"},
        {{"--fecha", "2041-01-01"}, "--fecha"},
        {{"--fecha", "2026-02-30"}, "--fecha"},
        {{"--otra"}, "no válida"},
        {{"Valparaíso"}, "de más"},
    };
    for (const auto& c : casos) {
        const Argumentos a = Lee(c.a);
        // A command line that is accepted leaves problema empty, which contains no fragment, so it
        // fails its case.
        EXPECT_TRUE(a.problema.contains(QString::fromUtf8(c.dice)))
            << c.a.join(' ').toStdString() << " → " << a.problema.toStdString();
    }
}

}  // namespace
