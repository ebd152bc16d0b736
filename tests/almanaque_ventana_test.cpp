// SPDX-License-Identifier: GPL-3.0-or-later
// The almanac window driven with real key and mouse events on Qt's
// offscreen platform: the place box and its suggestions, the messages under
// it, the keys for days and months, the month table and its copy, the
// settings kept on closing, hostile texts in every box, and a monkey.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>
#include <QWidget>

#include <cmath>
#include <memory>
#include <random>

#include "almanaque/anio.h"
#include "almanaque/modelo.h"
#include "almanaque/preferencias.h"
#include "almanaque/ventana.h"
#include "almanaque_comun.h"
#include "dias/cielo.h"
#include "dias/dias.h"
#include "dias/proximo.h"

namespace {

using namespace Vespalba::Almanaque;

// 2026-12-11 01:00 UT: still the 10th on Chile's clock (-03).
constexpr qint64 Ahora = 1796950800;

class VentanaAlmanaqueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The last place shown: Valparaíso.
        PruebasAlmanaque::GuardaValparaiso(Archivo(), Comun());
        Abre();
    }
    void Abre() {
        ventana_ = PruebasAlmanaque::AbreAlmanaque(Archivo(), Comun(), [] { return Ahora; });
        ASSERT_NE(ventana_, nullptr);
    }
    QString Archivo() const { return dir_.filePath("almanaque.conf"); }
    QString Comun() const { return dir_.filePath("comun.conf"); }
    template <class T>
    T* Hijo(const char* nombre) {
        T* w = ventana_->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    QLineEdit* Lugar() { return Hijo<QLineEdit>("cajaLugar"); }
    // The suggestions' list: a pop-up window of its own.
    QAbstractItemView* Lista() {
        for (QWidget* w : QApplication::allWidgets()) {
            if (w->objectName() == QLatin1String("listaSugerencias")) {
                return qobject_cast<QAbstractItemView*>(w);
            }
        }
        ADD_FAILURE() << "no listaSugerencias";
        return nullptr;
    }
    QTableWidget* Sol() { return Hijo<QTableWidget>("tablaSol"); }
    QString HoraDe(const QString& suceso) {
        QTableWidget* t = Sol();
        for (int i = 0; i < t->rowCount(); ++i) {
            if (t->item(i, 0)->text() == suceso) return t->item(i, 1)->text();
        }
        return {};
    }
    // Every text the window shows: labels and both tables' cells.
    QStringList Textos() {
        QStringList t;
        for (QLabel* l : ventana_->findChildren<QLabel*>()) t << l->text();
        for (QTableWidget* w : ventana_->findChildren<QTableWidget*>()) {
            for (int i = 0; i < w->rowCount(); ++i) {
                for (int j = 0; j < w->columnCount(); ++j) {
                    if (w->item(i, j)) t << w->item(i, j)->text();
                }
            }
        }
        QAbstractItemModel* m = Hijo<QTableView>("tablaMes")->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            for (int j = 0; j < m->columnCount(); ++j) t << m->index(i, j).data().toString();
        }
        return t;
    }
    void SinNan() {
        static const QRegularExpression nan(QStringLiteral("\\b(nan|inf)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
        // What the user typed may come back quoted in a message, «nan».
        static const QRegularExpression citado(QStringLiteral("«[^»]*»"));
        for (QString t : Textos()) {
            t.remove(citado);
            ASSERT_FALSE(nan.match(t).hasMatch()) << t.toStdString();
        }
    }

    QTemporaryDir dir_;
    std::unique_ptr<VentanaAlmanaque> ventana_;
};

TEST_F(VentanaAlmanaqueTest, BuscaYEligeUnPuebloConElTeclado) {
    EXPECT_EQ(ventana_->SitioActual(), Valparaiso());
    EXPECT_EQ(ventana_->FechaActual(), QDate(2026, 12, 10)) << "today on Chile's clock";
    QTest::keyClick(ventana_.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(Lugar()->hasFocus());
    QTest::keyClicks(Lugar(), QStringLiteral("Concep"));
    ASSERT_TRUE(Lista()->isVisible());
    // Down the list to the town, then Return.
    int fila = -1;
    for (int i = 0; i < Lista()->model()->rowCount(); ++i) {
        if (Lista()->model()->index(i, 0).data().toString().startsWith(
                QStringLiteral("Concepción, Región del Biobío, Chile"))) {
            fila = i;
            break;
        }
    }
    ASSERT_GE(fila, 0);
    for (int i = 0; i <= fila; ++i) QTest::keyClick(Lista(), Qt::Key_Down);
    QTest::keyClick(Lista(), Qt::Key_Return);
    EXPECT_FALSE(Lista()->isVisible());
    EXPECT_EQ(ventana_->SitioActual().nombreCompleto, "Concepción, Región del Biobío, Chile");
    EXPECT_EQ(Lugar()->text(), "Concepción, Región del Biobío, Chile");
    const QString linea = Hijo<QLabel>("lineaLugar")->text();
    EXPECT_TRUE(linea.contains("America/Santiago, -03")) << linea.toStdString();
    EXPECT_TRUE(linea.contains("36°")) << linea.toStdString();

    // The day's sunrise and sunset are the command line's for the same
    // request (its JSON keeps the window's form, " 6: 17").
    QProcess p;
    p.start(QStringLiteral(VESPALBA_TABLA),
            {"--lugar", "Concepción, Chile", "--fecha", "2026-12-10", "--formato", "json"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString json = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* caja : {"Orto", "Ocaso"}) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("\"%1\":\" (\\d+): ?(\\d+)\"").arg(caja)).match(json);
        ASSERT_TRUE(m.hasMatch()) << json.toStdString();
        EXPECT_EQ(HoraDe(QString::fromLatin1(caja)),
                  QStringLiteral("%1:%2")
                      .arg(m.captured(1))
                      .arg(m.captured(2).toInt(), 2, 10, QLatin1Char('0')));
    }
}

TEST_F(VentanaAlmanaqueTest, UnNombreDesconocidoDejaLosResultados) {
    const QString orto = HoraDe(QStringLiteral("Orto"));
    ASSERT_FALSE(orto.isEmpty());
    Lugar()->setFocus();
    Lugar()->selectAll();
    QTest::keyClicks(Lugar(), QStringLiteral("Valparaisso"));
    QTest::keyClick(Lista(), Qt::Key_Escape);
    QTest::keyClick(Lugar(), Qt::Key_Return);
    QLabel* aviso = Hijo<QLabel>("avisoLugar");
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_TRUE(aviso->text().contains(QStringLiteral("Valparaíso")))
        << aviso->text().toStdString();
    EXPECT_EQ(ventana_->SitioActual(), Valparaiso());
    EXPECT_EQ(HoraDe(QStringLiteral("Orto")), orto);

    // Coordinates out of range: the accepted range said.
    Lugar()->selectAll();
    QTest::keyClicks(Lugar(), QStringLiteral("80:00S 71:36W"));
    QTest::keyClick(Lugar(), Qt::Key_Return);
    EXPECT_TRUE(aviso->text().contains(QStringLiteral("75°"))) << aviso->text().toStdString();
    EXPECT_EQ(ventana_->SitioActual(), Valparaiso());

    // Valid coordinates: shown in the nautical zone of their longitude.
    Lugar()->selectAll();
    QTest::keyClicks(Lugar(), QStringLiteral("-33.27 -80.5"));
    QTest::keyClick(Lugar(), Qt::Key_Return);
    EXPECT_FALSE(aviso->isVisible());
    EXPECT_NEAR(ventana_->SitioActual().longitud, -80.5, 1e-12);
    EXPECT_TRUE(Hijo<QLabel>("lineaLugar")->text().contains(QStringLiteral("-5 h (zona náutica)")));
}

// A town beyond 75 degrees (Longyearbyen, 78 N) is not offered in the
// list; Return on its name says why under the box, in place of an older
// message.
TEST_F(VentanaAlmanaqueTest, UnLugarFueraDelAlcanceDicePorQue) {
    for (const Sugerencia& s : Sugerencias(QStringLiteral("Longyearbyen"), 8)) {
        EXPECT_LT(std::fabs(s.sitio.latitud), 75.0) << s.texto.toStdString();
    }
    QLabel* aviso = Hijo<QLabel>("avisoLugar");
    Lugar()->setFocus();
    Lugar()->selectAll();
    QTest::keyClicks(Lugar(), QStringLiteral("xqzwv"));
    QTest::keyClick(Lugar(), Qt::Key_Return);
    EXPECT_TRUE(aviso->text().contains(QStringLiteral("xqzwv"))) << aviso->text().toStdString();
    Lugar()->selectAll();
    QTest::keyClicks(Lugar(), QStringLiteral("Longyearbyen"));
    QTest::keyClick(Lugar(), Qt::Key_Return);
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_TRUE(aviso->text().contains(QStringLiteral("Longyearbyen")) &&
                aviso->text().contains(QStringLiteral("75°")) &&
                !aviso->text().contains(QStringLiteral("xqzwv")))
        << aviso->text().toStdString();
    EXPECT_EQ(ventana_->SitioActual(), Valparaiso());
}

TEST_F(VentanaAlmanaqueTest, TeclasDeDiasMesesYHoy) {
    QTest::keyClick(ventana_.get(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(ventana_->FechaActual(), QDate(2026, 12, 11));
    QTest::keyClick(ventana_.get(), Qt::Key_PageDown, Qt::AltModifier);
    EXPECT_EQ(ventana_->FechaActual(), QDate(2027, 1, 11));
    QTest::keyClick(ventana_.get(), Qt::Key_PageUp, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(ventana_->FechaActual(), QDate(2026, 1, 11));
    QTest::keyClick(ventana_.get(), Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(ventana_->FechaActual(), QDate(2026, 12, 10));
    EXPECT_EQ(Hijo<QDateEdit>("cajaFecha")->date(), QDate(2026, 12, 10));

    // The limits said plainly.
    ventana_->EligeFecha(QDate(2040, 12, 31));
    QTest::keyClick(ventana_.get(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(ventana_->FechaActual(), QDate(2040, 12, 31));
    EXPECT_TRUE(Hijo<QLabel>("avisoFecha")->isVisible());
    EXPECT_TRUE(Hijo<QLabel>("avisoFecha")->text().contains(QStringLiteral("2040")));
    QTest::keyClick(ventana_.get(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_FALSE(Hijo<QLabel>("avisoFecha")->isVisible());
}

// Samoa skipped 2011-12-30 (its clock went from 2011-12-29 23:59:59 -10 to
// 2011-12-31 00:00 +14). On that date the window says so and shows only
// what is true there: the Moon, its next phases and the next season as at
// the instant of the jump, between the days either side (before, "0 %",
// no phases and the 1970 equinox, "viernes 20 de marzo"), and the place
// line's offsets either side of the jump (before, "+00 → -10"; and
// "-10 → +00" on the 29th). The month and the year mark the date without
// hours, and nothing shows NaN.
TEST_F(VentanaAlmanaqueTest, UnaFechaQueLaZonaSeSalta) {
    using Vespalba::TextoDesfase;
    Sitio apia;
    apia.nombre = QStringLiteral("Apia");
    apia.latitud = -13.83;
    apia.longitud = -171.77;
    apia.zona = QStringLiteral("Pacific/Apia");
    ventana_->EligeSitio(apia);
    const QString menosDiez = TextoDesfase(-10 * 3600);
    const QString catorce = TextoDesfase(14 * 3600);
    const struct {
        QDate fecha;
        QString desfases;  // how the place line ends
    } dias[] = {
        {QDate(2011, 12, 29), menosDiez},
        {QDate(2011, 12, 30), menosDiez + QStringLiteral(" → ") + catorce},
        {QDate(2011, 12, 31), catorce},
    };
    static const QRegularExpression porcentaje(QStringLiteral("^(\\d+) % iluminada, (\\w+)"));
    int luz[3] = {};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(dias[i].fecha.toString(Qt::ISODate).toStdString());
        ventana_->EligeFecha(dias[i].fecha);
        const QString linea = Hijo<QLabel>("lineaLugar")->text();
        EXPECT_TRUE(linea.endsWith(QStringLiteral("Pacific/Apia, ") + dias[i].desfases))
            << linea.toStdString();
        const QString luna = Hijo<QLabel>("textoLuna")->text();
        const QRegularExpressionMatch m = porcentaje.match(luna);
        EXPECT_TRUE(m.hasMatch()) << luna.toStdString();
        luz[i] = m.captured(1).toInt();
        EXPECT_EQ(m.captured(2), QStringLiteral("creciente"))
            << "waxing, a week before the first quarter";
        // The drawing's name says the same light.
        EXPECT_TRUE(Hijo<QWidget>("dibujoLuna")
                        ->accessibleName()
                        .contains(QStringLiteral("%1 %").arg(luz[i])))
            << Hijo<QWidget>("dibujoLuna")->accessibleName().toStdString();
        const QStringList fases = Hijo<QLabel>("fasesLuna")->text().split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(fases.size(), 5)
            << "a title and four phases: " << fases.join(" | ").toStdString();
        const QString estaciones = Hijo<QLabel>("estaciones")->text();
        EXPECT_TRUE(
            estaciones.startsWith(QStringLiteral("Equinoccio de marzo: martes 20 de marzo")))
            << estaciones.toStdString();
        const QString avisos = Hijo<QLabel>("avisosDia")->text();
        EXPECT_EQ(avisos.contains(QStringLiteral("no existe en la zona")), i == 1)
            << avisos.toStdString();
        SinNan();
    }
    EXPECT_LT(luz[0], luz[1]);
    EXPECT_LT(luz[1], luz[2]);
    ventana_->EligeFecha(QDate(2011, 12, 30));
    // The month: the date's row says it does not exist, with no hours.
    QAbstractItemModel* m = Hijo<QTableView>("tablaMes")->model();
    ASSERT_EQ(m->rowCount(), 31);
    QStringList fila;
    for (int c = 0; c < m->columnCount(); ++c) fila << m->index(29, c).data().toString();
    EXPECT_TRUE(fila.join(' ').contains(QStringLiteral("no existe en la zona")))
        << fila.join(" | ").toStdString();
    EXPECT_FALSE(fila.join(' ').contains(QRegularExpression(QStringLiteral("\\d:\\d\\d"))))
        << fila.join(" | ").toStdString();
    // The year (drawn when its tab is shown): the date's text says the
    // zone skips it; the chosen date stays the skipped one.
    Hijo<QTabWidget>("pestanas")->setCurrentIndex(2);
    auto* anio = ventana_->findChild<GraficoAnio*>(QStringLiteral("graficoAnio"));
    ASSERT_NE(anio, nullptr);
    EXPECT_EQ(ventana_->FechaActual(), QDate(2011, 12, 30));
    EXPECT_EQ(anio->TextoDelDia(QDate(2011, 12, 30)),
              QStringLiteral("viernes 30 de diciembre de 2011\nLa zona se salta esta fecha."));
}

// Dates of another year beside the shown day carry their year: on
// 2026-12-28 some of the next four phases and the next equinox fall in
// 2027 ("... de enero de 2027"); in the shown year's dates no year.
TEST_F(VentanaAlmanaqueTest, FechasDeOtroAnioConSuAnio) {
    ventana_->EligeFecha(QDate(2026, 12, 28));
    const QString fases = Hijo<QLabel>("fasesLuna")->text();
    EXPECT_TRUE(fases.contains(QRegularExpression(QStringLiteral("\\d+ de enero de 2027, "))))
        << fases.toStdString();
    EXPECT_FALSE(fases.contains(QStringLiteral("de 2026"))) << fases.toStdString();
    const QString estaciones = Hijo<QLabel>("estaciones")->text();
    EXPECT_TRUE(estaciones.contains(QRegularExpression(QStringLiteral("\\d+ de marzo de 2027, "))))
        << estaciones.toStdString();
    EXPECT_FALSE(estaciones.contains(QStringLiteral("de 2026"))) << estaciones.toStdString();
}

// A place whose coordinates need decimals in one of them only: the place
// line writes both with the same precision.
TEST_F(VentanaAlmanaqueTest, CoordenadasConUnaPrecision) {
    Sitio sitio;
    sitio.nombre = QStringLiteral("Prueba");
    sitio.latitud = 9 + 56 / 60.0;
    sitio.longitud = 37 + 20.363 / 60.0;
    sitio.zona = QStringLiteral("Africa/Addis_Ababa");
    ventana_->EligeSitio(sitio);
    const QString linea = Hijo<QLabel>("lineaLugar")->text();
    EXPECT_TRUE(linea.contains(QStringLiteral("9° 56.000' N, 37° 20.363' E")))
        << linea.toStdString();
}

// The shown day's golden and blue hours in the Sun's table, each from–to
// the clock reading (hours and truncated minutes) of the boundaries the
// next-event search finds from the day's first instant: Valparaíso in its
// zone on an ordinary day, on the two days around the clock going back
// (2026-04-04, 25 hours long) and forward (2026-09-06); at 70 N on the
// June solstice the thresholds the Sun does not cross show as "—".
TEST_F(VentanaAlmanaqueTest, HorasDoradaYAzulDelDia) {
    using Vespalba::Dias::TipoSuceso;
    Sitio valparaiso;
    valparaiso.latitud = -33.03;
    valparaiso.longitud = -71.63;
    valparaiso.zona = QStringLiteral("America/Santiago");
    ventana_->EligeSitio(valparaiso);
    struct Fila {
        const char* nombre;
        TipoSuceso desde, hasta;
    };
    const Fila filas[] = {
        {"Hora azul de la mañana", TipoSuceso::InicioAzulManana, TipoSuceso::InicioDoradaManana},
        {"Hora dorada de la mañana", TipoSuceso::InicioDoradaManana, TipoSuceso::FinDoradaManana},
        {"Hora dorada de la tarde", TipoSuceso::InicioDoradaTarde, TipoSuceso::InicioAzulTarde},
        {"Hora azul de la tarde", TipoSuceso::InicioAzulTarde, TipoSuceso::FinAzulTarde},
    };
    const QTimeZone zona("America/Santiago");
    for (const QDate fecha :
         {QDate(2026, 1, 15), QDate(2026, 4, 4), QDate(2026, 4, 5), QDate(2026, 9, 6)}) {
        SCOPED_TRACE(fecha.toString(Qt::ISODate).toStdString());
        ventana_->EligeFecha(fecha);
        const Vespalba::Dias::Consulta& c = ventana_->ConsultaActual();
        const qint64 inicio = fecha.startOfDay(zona).toSecsSinceEpoch();
        const auto reloj = [&](TipoSuceso t) {
            const Vespalba::Dias::Proximo p = Vespalba::Dias::BuscaProximo(c, {t, 0.0}, inicio - 1);
            EXPECT_EQ(p.estado, Vespalba::Dias::EstadoProximo::Hallado);
            EXPECT_EQ(FechaDe(p.fecha), fecha);
            const QDateTime t0 = QDateTime::fromSecsSinceEpoch(
                p.instante->segundos, Qt::OffsetFromUTC, p.instante->desfase);
            return QStringLiteral("%1:%2")
                .arg(t0.time().hour())
                .arg(t0.time().minute(), 2, 10, QLatin1Char('0'));
        };
        for (const Fila& f : filas) {
            EXPECT_EQ(HoraDe(QString::fromUtf8(f.nombre)),
                      reloj(f.desde) + QStringLiteral(" – ") + reloj(f.hasta))
                << f.nombre;
        }
    }
    // After the day's other rows: the sunrise's and the daylight's first.
    QTableWidget* t = Sol();
    ASSERT_GE(t->rowCount(), 4);
    EXPECT_EQ(t->item(t->rowCount() - 4, 0)->text(), QStringLiteral("Hora azul de la mañana"));
    EXPECT_EQ(t->item(t->rowCount() - 5, 0)->text(), QStringLiteral("Horas de luz"));

    // 70 N, 20 E on 2026-06-21: the Sun between +3.4 and +43.4 degrees.
    Sitio polar;
    polar.latitud = 70.0;
    polar.longitud = 20.0;
    polar.zona = QStringLiteral("Europe/Oslo");
    ventana_->EligeSitio(polar);
    ventana_->EligeFecha(QDate(2026, 6, 21));
    EXPECT_EQ(HoraDe(QStringLiteral("Hora azul de la mañana")), QStringLiteral("—"));
    EXPECT_EQ(HoraDe(QStringLiteral("Hora azul de la tarde")), QStringLiteral("—"));
    static const QRegularExpression hora(QStringLiteral("^\\d{1,2}:\\d\\d$"));
    const QStringList manana = HoraDe(QStringLiteral("Hora dorada de la mañana")).split(" – ");
    ASSERT_EQ(manana.size(), 2);
    EXPECT_EQ(manana[0], QStringLiteral("—"));
    EXPECT_TRUE(hora.match(manana[1]).hasMatch()) << manana[1].toStdString();
    const QStringList tarde = HoraDe(QStringLiteral("Hora dorada de la tarde")).split(" – ");
    ASSERT_EQ(tarde.size(), 2);
    EXPECT_TRUE(hora.match(tarde[0]).hasMatch()) << tarde[0].toStdString();
    EXPECT_EQ(tarde[1], QStringLiteral("—"));
    SinNan();
}

// Tromsø, 2026-06-11: the Moon rises at 0:23, sets at 18:48 and rises again
// at 23:38 (PyEphem: 23:38:00, +02). The day's Moon table lists the second
// rise as its own row, after the set; the month's Moon cells hold it, for
// the eye and for a screen reader; the next day has no second rise.
TEST_F(VentanaAlmanaqueTest, SegundoOrtoDeLaLunaEnElDiaYElMes) {
    Sitio tromso;
    tromso.latitud = 69.65;
    tromso.longitud = 18.96;
    tromso.zona = QStringLiteral("Europe/Oslo");
    ventana_->EligeSitio(tromso);
    ventana_->EligeFecha(QDate(2026, 6, 11));
    QTableWidget* luna = Hijo<QTableWidget>("tablaLuna");
    QStringList nombres, horas;
    for (int i = 0; i < luna->rowCount(); ++i) {
        nombres << luna->item(i, 0)->text();
        horas << luna->item(i, 1)->text();
    }
    ASSERT_EQ(nombres,
              (QStringList{"Orto de la Luna", "Ocaso de la Luna", "Segundo orto de la Luna"}));
    EXPECT_EQ(horas.value(0), "0:23");
    EXPECT_EQ(horas.value(1), "18:48");
    // Minutes of the day of a clock time "H:MM".
    const auto minutos = [](const QString& t) {
        const QStringList p = t.split(':');
        return p.size() == 2 ? p[0].toInt() * 60 + p[1].toInt() : -1;
    };
    EXPECT_LE(std::abs(minutos(horas.value(2)) - (23 * 60 + 38)), 2)
        << horas.value(2).toStdString();
    // A screen reader's name of the row, and of its first cell.
    EXPECT_TRUE(luna->verticalHeaderItem(2)->text().startsWith(
        "Segundo orto de la Luna: " + horas.value(2) + ", hacia "))
        << luna->verticalHeaderItem(2)->text().toStdString();
    EXPECT_EQ(luna->item(2, 0)->data(Qt::AccessibleTextRole).toString(),
              "Suceso: Segundo orto de la Luna");

    QAbstractItemModel* m = Hijo<QTableView>("tablaMes")->model();
    ASSERT_EQ(m->rowCount(), 30);
    int primero = -1, segundo = -1;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString titulo = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (titulo == "Luna\nprimero") primero = c;
        if (titulo == "Luna\nsegundo") segundo = c;
    }
    ASSERT_GT(primero, 0);
    ASSERT_GT(segundo, 0);
    for (const int rol : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)}) {
        EXPECT_EQ(m->index(10, primero).data(rol).toString(), "Orto 0:23");
        EXPECT_EQ(m->index(10, segundo).data(rol).toString(),
                  "Ocaso 18:48, Orto " + horas.value(2));
        EXPECT_FALSE(m->index(11, segundo).data(rol).toString().contains(','));
    }
    ventana_->EligeFecha(QDate(2026, 6, 12));
    for (int i = 0; i < luna->rowCount(); ++i) {
        EXPECT_FALSE(luna->item(i, 0)->text().startsWith("Segundo"));
    }
    SinNan();
}

TEST_F(VentanaAlmanaqueTest, MesIgualALaLineaDeOrdenesYCopiaDeFilas) {
    Sitio santiago;
    santiago.nombre = QStringLiteral("Santiago");
    santiago.latitud = -33.45;
    santiago.longitud = -70.67;
    santiago.zona = QStringLiteral("America/Santiago");
    ventana_->EligeSitio(santiago);
    ventana_->EligeFecha(QDate(2026, 4, 4));
    QTableView* tabla = Hijo<QTableView>("tablaMes");
    QAbstractItemModel* m = tabla->model();
    ASSERT_EQ(m->rowCount(), 30);
    QProcess p;
    p.start(QStringLiteral(VESPALBA_TABLA),
            {"--lat", "-33.45", "--lon", "-70.67", "--tz", "America/Santiago", "--mes", "2026-04"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList filas = QString::fromUtf8(p.readAllStandardOutput())
                                  .split('\n')
                                  .filter(QRegularExpression("^2026-04-\\d\\d "));
    ASSERT_EQ(filas.size(), 30);
    for (int i = 0; i < 30; ++i) {
        QStringList celdas;
        for (int c = 1; c < m->columnCount(); ++c) {
            const QString t = m->index(i, c).data().toString();
            if (!t.isEmpty()) celdas << t;
        }
        EXPECT_EQ(celdas.join(" | "),
                  filas[i].split(QRegularExpression("  +"), Qt::SkipEmptyParts).join(" | "));
    }
    EXPECT_TRUE(m->index(3, 1).data(Qt::ToolTipRole).toString().contains("cambio de hora"));
    EXPECT_TRUE(m->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString().contains("desfase"))
        << "the offset column explained, as the table's legend does with a zone";
    // The place line names both offsets of the clock-change days.
    EXPECT_TRUE(Hijo<QLabel>("lineaLugar")->text().endsWith("America/Santiago, -03 → -04"))
        << Hijo<QLabel>("lineaLugar")->text().toStdString();
    ventana_->EligeFecha(QDate(2026, 9, 6));
    EXPECT_TRUE(Hijo<QLabel>("lineaLugar")->text().endsWith("America/Santiago, -04 → -03"))
        << Hijo<QLabel>("lineaLugar")->text().toStdString();
    ventana_->EligeFecha(QDate(2026, 4, 4));

    // Choosing a row shows its day; Ctrl+C copies the rows with a header.
    ventana_->findChild<QTabWidget*>("pestanas")->setCurrentIndex(1);
    tabla->setFocus();
    tabla->selectRow(9);
    EXPECT_EQ(ventana_->FechaActual(), QDate(2026, 4, 10));
    QTest::keyClick(tabla, Qt::Key_Down, Qt::ShiftModifier);
    QApplication::clipboard()->clear();
    QTest::keyClick(tabla, Qt::Key_C, Qt::ControlModifier);
    const QStringList copiadas = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copiadas.size(), 3) << QApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(copiadas[0].startsWith("Día\tFecha\tDesf.\t")) << copiadas[0].toStdString();
    EXPECT_TRUE(copiadas[1].contains("\t2026-04-10\t"));
    EXPECT_TRUE(copiadas[2].contains("\t2026-04-11\t"));
    EXPECT_EQ(ventana_->statusBar()->currentMessage(), QStringLiteral("2 filas copiadas"));
    // One row: the singular.
    tabla->clearSelection();
    tabla->selectRow(3);
    QTest::keyClick(tabla, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ventana_->statusBar()->currentMessage(), QStringLiteral("1 fila copiada"));
}

// The month's table is filled a moment after the window's first paint;
// shown at once (its tab chosen as soon as the window is up), it has the
// month.
TEST_F(VentanaAlmanaqueTest, MesMostradoEnSeguida) {
    ventana_.reset();
    VentanaAlmanaque v(std::make_unique<QSettings>(Archivo(), QSettings::IniFormat),
                       std::make_unique<QSettings>(Comun(), QSettings::IniFormat),
                       [] { return Ahora; });
    v.show();
    v.findChild<QTabWidget*>(QStringLiteral("pestanas"))->setCurrentIndex(1);
    QAbstractItemModel* m = v.findChild<QTableView*>(QStringLiteral("tablaMes"))->model();
    EXPECT_EQ(m->rowCount(), 31);  // December 2026
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    EXPECT_EQ(m->rowCount(), 31);
}

TEST_F(VentanaAlmanaqueTest, RecuerdaLugarZonaYFavoritos) {
    LecturaLugar l = LeeLugar(QStringLiteral("Concepción, Chile"));
    ASSERT_TRUE(l.sitio);
    ventana_->EligeSitio(*l.sitio);
    EleccionZona fija;
    fija.tipo = EleccionZona::Tipo::Fija;
    fija.horas = -4;
    ventana_->EligeZona(fija);
    QTest::keyClick(ventana_.get(), Qt::Key_D, Qt::ControlModifier);  // a favourite
    ventana_->close();
    ventana_.reset();
    Abre();
    EXPECT_EQ(ventana_->SitioActual(), *l.sitio);
    EXPECT_EQ(ventana_->ZonaActual(), fija);
    QSettings a(Archivo(), QSettings::IniFormat);
    QSettings c(Comun(), QSettings::IniFormat);
    const Preferencias p = LeePreferencias(a, c);
    ASSERT_EQ(p.favoritos.size(), 1u);
    EXPECT_EQ(p.favoritos[0], *l.sitio);
}

// The zones by name join the zone box's list after the window's first
// paint: a zone by name remembered from the last time is then the list's
// current row, and a fixed offset stays the row it was.
TEST_F(VentanaAlmanaqueTest, ZonaRecordadaEnLaListaCompleta) {
    EleccionZona apia;
    apia.tipo = EleccionZona::Tipo::Iana;
    apia.iana = QStringLiteral("Pacific/Apia");
    EleccionZona fija;
    fija.tipo = EleccionZona::Tipo::Fija;
    fija.horas = 5.5;
    for (const EleccionZona& z : {apia, fija}) {
        ventana_->EligeZona(z);
        ventana_->close();
        ventana_.reset();
        Abre();
        QComboBox* zona = Hijo<QComboBox>("cajaZona");
        const QString texto = zona->currentText();
        EXPECT_EQ(zona->currentIndex(), zona->findText(texto)) << texto.toStdString();
        EXPECT_EQ(ventana_->ZonaActual(), z) << texto.toStdString();
        EXPECT_GE(zona->findText(QStringLiteral("Pacific/Apia")), 0);
    }
    EXPECT_EQ(Hijo<QComboBox>("cajaZona")->currentText(), QStringLiteral("+5,5 h"));
}

// Two almanac windows on the same settings: what each adds with Ctrl+D is
// kept, a removal in one keeps what the other added, and the other's menu
// follows the file without reopening.
TEST_F(VentanaAlmanaqueTest, DosVentanasNoPierdenFavoritos) {
    auto otra = PruebasAlmanaque::AbreAlmanaque(Archivo(), Comun(), [] { return Ahora; });
    ASSERT_NE(otra, nullptr);
    const LecturaLugar arica = LeeLugar(QStringLiteral("Arica"));
    const LecturaLugar puntaArenas = LeeLugar(QStringLiteral("Punta Arenas"));
    ASSERT_TRUE(arica.sitio && puntaArenas.sitio);
    // Each window's own menu action (a key goes to the active window's).
    // (Triggered after the search: the menu is rebuilt by the action.)
    const auto accion = [](VentanaAlmanaque& v, const QString& texto) {
        QAction* elegida = nullptr;
        for (QAction* a :
             v.findChild<QToolButton*>(QStringLiteral("botonFavoritos"))->menu()->actions()) {
            if (a->text() == texto) elegida = a;
        }
        ASSERT_NE(elegida, nullptr) << texto.toStdString();
        elegida->trigger();
    };
    ventana_->EligeSitio(*arica.sitio);
    accion(*ventana_, QStringLiteral("&Añadir el lugar mostrado"));
    otra->EligeSitio(*puntaArenas.sitio);
    accion(*otra, QStringLiteral("&Añadir el lugar mostrado"));
    const auto enElArchivo = [&] {
        QSettings a(Archivo(), QSettings::IniFormat);
        QSettings c(Comun(), QSettings::IniFormat);
        return LeePreferencias(a, c).favoritos;
    };
    EXPECT_EQ(enElArchivo(), (std::vector<Sitio>{*arica.sitio, *puntaArenas.sitio}));
    // The first window's menu lists Punta Arenas once the file's change
    // reaches it.
    const auto enElMenu = [&](VentanaAlmanaque& v, const QString& nombre) {
        for (QAction* a :
             v.findChild<QToolButton*>(QStringLiteral("botonFavoritos"))->menu()->actions()) {
            if (a->text().startsWith(nombre)) return true;
        }
        return false;
    };
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return enElMenu(*ventana_, QStringLiteral("Punta Arenas")); }, 5000));
    // A removal in the second window keeps the first one's Arica.
    accion(*otra, QStringLiteral("&Quitar el lugar mostrado"));
    EXPECT_EQ(enElArchivo(), (std::vector<Sitio>{*arica.sitio}));
    ventana_->close();  // its own state written on closing, not its list
    otra->close();
    EXPECT_EQ(enElArchivo(), (std::vector<Sitio>{*arica.sitio}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !enElMenu(*ventana_, QStringLiteral("Punta Arenas")); }, 5000));
}

// A favourite restores its own zone: after a fixed +5.5 h chosen for
// another place, picking the favourite Valparaíso (saved with
// America/Santiago) shows it in its zone again.
TEST_F(VentanaAlmanaqueTest, UnFavoritoTraeSuZona) {
    ventana_->EligeSitio(Valparaiso());
    QAction* anadir = nullptr;
    for (QAction* a : Hijo<QToolButton>("botonFavoritos")->menu()->actions()) {
        if (a->text() == QStringLiteral("&Añadir el lugar mostrado")) anadir = a;
    }
    ASSERT_NE(anadir, nullptr);
    anadir->trigger();
    const LecturaLugar otro = LeeLugar(QStringLiteral("Arica"));
    ASSERT_TRUE(otro.sitio);
    ventana_->EligeSitio(*otro.sitio);
    EleccionZona fija;
    fija.tipo = EleccionZona::Tipo::Fija;
    fija.horas = 5.5;
    ventana_->EligeZona(fija);
    QAction* favorito = nullptr;
    for (QAction* a : Hijo<QToolButton>("botonFavoritos")->menu()->actions()) {
        if (a->text().startsWith(Valparaiso().Nombre())) favorito = a;
    }
    ASSERT_NE(favorito, nullptr);
    favorito->trigger();
    EXPECT_EQ(ventana_->SitioActual(), Valparaiso());
    EXPECT_EQ(ventana_->ZonaActual(), EleccionZona{});
    EXPECT_TRUE(Hijo<QComboBox>("cajaZona")->currentText().contains("America/Santiago"))
        << Hijo<QComboBox>("cajaZona")->currentText().toStdString();
}

// Tab reaches every control of the day's view and the month's, and each one
// has a name a screen reader reads.
TEST_F(VentanaAlmanaqueTest, TabLlegaACadaControlConSuNombre) {
    const auto recorre = [&] {
        QStringList vistos;
        Lugar()->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 60; ++i) {
            QWidget* w = QApplication::focusWidget();
            if (w == nullptr) break;
            QString nombre = w->objectName();
            if (nombre.isEmpty() && w->parentWidget()) nombre = w->parentWidget()->objectName();
            if (!vistos.contains(nombre)) vistos << nombre;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            EXPECT_TRUE(a && !a->text(QAccessible::Name).trimmed().isEmpty())
                << "sin nombre accesible: " << nombre.toStdString() << " "
                << w->metaObject()->className();
            QTest::keyClick(w, Qt::Key_Tab);
        }
        return vistos;
    };
    const QStringList dia = recorre();
    for (const char* control :
         {"cajaLugar", "botonFavoritos", "cajaZona", "anioAnterior", "mesAnterior", "diaAnterior",
          "cajaFecha", "diaSiguiente", "mesSiguiente", "anioSiguiente", "botonHoy", "tablaSol",
          "tablaLuna"}) {
        EXPECT_TRUE(dia.contains(QLatin1String(control)))
            << control << ": " << dia.join(' ').toStdString();
    }
    QTest::keyClick(ventana_.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(recorre().contains(QStringLiteral("tablaMes")));
}

// Where the Sun and the Moon rise and set, in the day tables' column
// "Dirección": the day model's azimuth and compass point on the rise and
// set rows only, and in the row's name a screen reader reads. Valparaíso at
// the June solstice: the Sun rises in the ENE and sets in the WNW.
TEST_F(VentanaAlmanaqueTest, DireccionDeOrtosYOcasos) {
    Sitio valpo;
    valpo.latitud = -33.0458;
    valpo.longitud = -71.6197;
    valpo.zona = QStringLiteral("America/Santiago");
    ventana_->EligeSitio(valpo);
    ventana_->EligeFecha(QDate(2026, 6, 21));
    Vespalba::Dias::Consulta c;
    c.latitud = valpo.latitud;
    c.longitud = -valpo.longitud;  // WEST positive
    c.zonaHoraria = valpo.zona;
    c.desde = c.hasta = std::chrono::sys_days{std::chrono::year(2026) / 6 / 21};
    const Vespalba::Dias::DiaCalculado d = Vespalba::Dias::CalculaDia(c, c.desde);
    using Vespalba::Dias::Astro;
    const struct {
        const char* tabla;
        const char* suceso;
        Astro astro;
        bool orto;
        const char* punto;
    } casos[] = {
        {"tablaSol", "Orto", Astro::Sol, true, "ENE"},
        {"tablaSol", "Ocaso", Astro::Sol, false, "WNW"},
        {"tablaLuna", "Orto de la Luna", Astro::Luna, true, nullptr},
        {"tablaLuna", "Ocaso de la Luna", Astro::Luna, false, nullptr},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.suceso);
        QTableWidget* t = Hijo<QTableWidget>(caso.tabla);
        ASSERT_EQ(t->columnCount(), 4);
        EXPECT_EQ(t->horizontalHeaderItem(2)->text(), "Dirección");
        const std::optional<double> azimut = d.Azimut(caso.astro, caso.orto);
        ASSERT_TRUE(azimut);
        const QString esperada = Vespalba::Dias::TextoDireccion(*azimut);
        int fila = -1;
        for (int i = 0; i < t->rowCount(); ++i) {
            if (t->item(i, 0)->text() == caso.suceso) fila = i;
        }
        ASSERT_GE(fila, 0);
        EXPECT_EQ(t->item(fila, 2)->text(), esperada);
        if (caso.punto) {
            EXPECT_TRUE(esperada.endsWith(QLatin1String(caso.punto))) << esperada.toStdString();
        }
        EXPECT_TRUE(t->verticalHeaderItem(fila)->text().contains(", hacia " + esperada));
    }
    // The twilights, noon and the other rows have no direction.
    QTableWidget* sol = Sol();
    int conDireccion = 0;
    for (int i = 0; i < sol->rowCount(); ++i) {
        if (!sol->item(i, 2)->text().isEmpty()) ++conDireccion;
    }
    EXPECT_EQ(conDireccion, 2);
}

// Bare coordinates named by their nearest town in the place line, once the
// gazetteer (opened on a worker thread at the first show) is ready; at sea,
// the coordinates alone.
TEST_F(VentanaAlmanaqueTest, CoordenadasConElPuebloMasCercano) {
    QLabel* linea = Hijo<QLabel>("lineaLugar");
    Sitio hangaRoa;
    hangaRoa.latitud = -27.15;
    hangaRoa.longitud = -109.42;  // EAST positive
    ventana_->EligeSitio(hangaRoa);
    QTRY_VERIFY_WITH_TIMEOUT(linea->text().contains(", a 1 km de Hanga Roa, Chile · "), 10000);
    EXPECT_TRUE(linea->text().startsWith("27° 9.0' S, 109° 25.2' W, a 1 km de Hanga Roa, Chile"))
        << linea->text().toStdString();
    EXPECT_EQ(linea->accessibleDescription(), linea->text());
    Sitio mar;
    mar.latitud = -30.0;
    mar.longitud = -100.0;
    ventana_->EligeSitio(mar);
    EXPECT_TRUE(linea->text().startsWith("30° 0' S, 100° 0' W · ")) << linea->text().toStdString();
    // A named place keeps its name and coordinates, no town added.
    Sitio valpo;
    valpo.nombre = QStringLiteral("Valparaíso");
    valpo.nombreCompleto = QStringLiteral("Valparaíso, Chile");
    valpo.latitud = -33.0458;
    valpo.longitud = -71.6197;
    valpo.zona = QStringLiteral("America/Santiago");
    ventana_->EligeSitio(valpo);
    EXPECT_FALSE(linea->text().contains(" km ")) << linea->text().toStdString();
}

// A screen reader reads each row of the day's tables once: the row by its
// one name, "Orto: 7:57", each cell by its column, "Hora: 7:57"; never the
// same name for the cells of a row.
TEST_F(VentanaAlmanaqueTest, FilasDelDiaLeidasUnaVez) {
    for (const char* nombre : {"tablaSol", "tablaLuna"}) {
        SCOPED_TRACE(nombre);
        QTableWidget* t = Hijo<QTableWidget>(nombre);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(t);
        ASSERT_TRUE(a != nullptr && a->tableInterface() != nullptr);
        QAccessibleTableInterface* tabla = a->tableInterface();
        ASSERT_GE(tabla->rowCount(), 2);
        QStringList filas;
        for (int r = 0; r < tabla->rowCount(); ++r) {
            const QString suceso = t->item(r, 0)->text(), hora = t->item(r, 1)->text();
            const QString fila = tabla->rowDescription(r);
            EXPECT_TRUE(fila.startsWith(suceso + QStringLiteral(": ") + hora))
                << fila.toStdString();
            filas << fila;
            QStringList celdas;
            for (int c = 0; c < tabla->columnCount(); ++c) {
                const QString columna = t->horizontalHeaderItem(c)->text();
                const QString texto = t->item(r, c)->text();
                QAccessibleInterface* celda = tabla->cellAt(r, c);
                ASSERT_NE(celda, nullptr);
                const QString leido = celda->text(QAccessible::Name);
                EXPECT_TRUE(leido.startsWith(columna + QStringLiteral(": ")) &&
                            (texto.isEmpty() || leido.endsWith(texto)))
                    << leido.toStdString() << " in column " << columna.toStdString();
                celdas << leido;
            }
            EXPECT_EQ(celdas.removeDuplicates(), 0) << celdas.join(" | ").toStdString();
        }
        EXPECT_EQ(filas.removeDuplicates(), 0) << filas.join(" | ").toStdString();
    }
}

// Every control a user can press, type in or choose from has a name for a
// screen reader, whether or not it shows or takes the focus now: the place
// box's clear button and the menu bar's button for more menus too.
TEST_F(VentanaAlmanaqueTest, CadaControlTieneNombre) {
    Lugar()->setText(QStringLiteral("Valpo"));  // the clear button shows
    // The menu bar's button for the menus that do not fit shows on a
    // narrow window.
    ventana_->resize(200, ventana_->height());
    auto* mas = ventana_->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(mas, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mas->isVisible(); }, 2000));
    int vistos = 0;
    for (QWidget* w : ventana_->findChildren<QWidget*>()) {
        QWidget* padre = w->parentWidget();
        // Parts of a box that the box names: the text of a date or zone
        // box, the list of a drop-down box; a table's headers, read through
        // the table as its columns' names.
        if (qobject_cast<QAbstractSpinBox*>(padre) || qobject_cast<QComboBox*>(padre) ||
            qobject_cast<QAbstractItemView*>(padre)) {
            continue;
        }
        const bool control = qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w);
        if (!control || qobject_cast<QComboBox*>(w->window()->parentWidget())) continue;
        ++vistos;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
            << w->metaObject()->className() << " " << w->objectName().toStdString() << " in "
            << (padre ? padre->objectName().toStdString() : "");
    }
    EXPECT_GE(vistos, 15);
    QStringList nombres;
    for (QAbstractButton* b : Lugar()->findChildren<QAbstractButton*>()) {
        nombres << QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name);
    }
    EXPECT_EQ(nombres, QStringList{QStringLiteral("Borrar el lugar")});
}

// Types any text, one key event per character with the character as its
// text (QTest's own typing takes ASCII only).
void Teclea(QWidget* w, const QString& texto) {
    for (const QChar c : texto) {
        QKeyEvent pulsa(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent suelta(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &pulsa);
        QApplication::sendEvent(w, &suelta);
    }
}

// What the calculator's boxes withstand, typed into every box of this one.
TEST_F(VentanaAlmanaqueTest, TextosHostilesEnCadaCaja) {
    const QString hostiles[] = {
        QString(10000, QLatin1Char('9')),
        QStringLiteral("\x01\x02\x1b[31m\t\r"),
        QStringLiteral(
            "\u0663\u0663:\u0661\u0666S \u0667\u0661:\u0663\u0666W"),  // Arabic-Indic digits
        QStringLiteral("NaN nan"),
        QStringLiteral("inf -inf"),
        QStringLiteral("1e999 -1e999"),
        QStringLiteral("漢字 עברית"),
        QStringLiteral("-0 -0"),
    };
    QComboBox* zona = Hijo<QComboBox>("cajaZona");
    QDateEdit* fecha = Hijo<QDateEdit>("cajaFecha");
    for (const QString& h : hostiles) {
        SCOPED_TRACE(h.left(20).toStdString());
        Lugar()->setFocus();
        Lugar()->selectAll();
        Teclea(Lugar(), h.left(300));
        QTest::keyClick(Lugar(), Qt::Key_Return);
        zona->setFocus();
        zona->lineEdit()->selectAll();
        Teclea(zona->lineEdit(), h.left(300));
        QTest::keyClick(zona->lineEdit(), Qt::Key_Return);
        fecha->setFocus();
        Teclea(fecha, h.left(50));
        QTest::keyClick(fecha, Qt::Key_Return);
        EXPECT_TRUE(SitioValido(ventana_->SitioActual()));
        EXPECT_GE(ventana_->FechaActual(), PrimeraFecha);
        EXPECT_LE(ventana_->FechaActual(), UltimaFecha);
        SinNan();
    }
    // A paste of 10,000 characters through the clipboard, too.
    Lugar()->setText(QString(10000, QLatin1Char('x')));
    QTest::keyClick(Lugar(), Qt::Key_Return);
    EXPECT_TRUE(Hijo<QLabel>("avisoLugar")->isVisible());
}

// Random actions over the window; after each, the invariants.
TEST_F(VentanaAlmanaqueTest, Mono) {
    std::mt19937 azar(1980);
    const QString textos[] = {"valpa", "Concep", "Punta",  "33:16S 71:36W", "-70 20",
                              "xq",    "Apia",   "Tromsø", "-89 0",         ""};
    const QString zonas[] = {
        "-4", "America/Santiago", "Pacific/Apia", "Europe/Oslo", "+14", "-12", "Zona del lugar",
        "x"};
    QComboBox* zona = Hijo<QComboBox>("cajaZona");
    for (int paso = 0; paso < 400; ++paso) {
        switch (azar() % 7) {
            case 0:
                Lugar()->setFocus();
                Lugar()->selectAll();
                Teclea(Lugar(), textos[azar() % std::size(textos)]);
                if (Lista()->isVisible() && azar() % 2) {
                    QTest::keyClick(Lista(), Qt::Key_Down);
                    QTest::keyClick(Lista(), Qt::Key_Return);
                } else {
                    QTest::keyClick(Lugar(), Qt::Key_Escape);
                    QTest::keyClick(Lugar(), Qt::Key_Return);
                }
                break;
            case 1:
                zona->lineEdit()->selectAll();
                Teclea(zona->lineEdit(), zonas[azar() % std::size(zonas)]);
                QTest::keyClick(zona->lineEdit(), Qt::Key_Return);
                break;
            case 2: QTest::keyClick(ventana_.get(), Qt::Key_Right, Qt::AltModifier); break;
            case 3: QTest::keyClick(ventana_.get(), Qt::Key_PageUp, Qt::AltModifier); break;
            case 4:
                QTest::keyClick(ventana_.get(), Qt::Key_PageDown,
                                Qt::AltModifier | Qt::ShiftModifier);
                break;
            case 5:
                ventana_->EligeFecha(
                    QDate(1975 + int(azar() % 70), 1 + int(azar() % 12), 1 + int(azar() % 28)));
                break;
            case 6: QTest::keyClick(ventana_.get(), Qt::Key_Home, Qt::AltModifier); break;
        }
        ASSERT_TRUE(SitioValido(ventana_->SitioActual()));
        ASSERT_GE(ventana_->FechaActual(), PrimeraFecha);
        ASSERT_LE(ventana_->FechaActual(), UltimaFecha);
        ASSERT_EQ(Hijo<QDateEdit>("cajaFecha")->date(), ventana_->FechaActual());
        if (paso % 20 == 0) SinNan();
    }
}

}  // namespace
