// SPDX-License-Identifier: GPL-3.0-or-later
// The almanac window on small and scaled screens (run on Qt's offscreen
// platform given a 1366 x 768 screen at twice the scale, 683 x 384 to lay
// out, and a 1024 x 600 one at the normal scale): its frame and its least
// size inside the available area, whatever size the settings remember, and
// every control of the day, the month and the year reached with Tab comes
// whole into view, within the screen.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "almanaque/preferencias.h"
#include "almanaque/ventana.h"
#include "almanaque_comun.h"

namespace {

using namespace Vespalba::Almanaque;

// 2026-12-10 15:30 UT.
constexpr qint64 Ahora = 1797031800;

// How the window opens: with no remembered size, or with one remembered
// from a larger screen (1500 x 1000 at 40, 30).
enum class Inicio { SinTamano, TamanoDeOtraPantalla };

class AlmanaqueEnPantalla : public ::testing::TestWithParam<Inicio> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        PruebasAlmanaque::GuardaValparaiso(Archivo(), Comun());
        if (GetParam() == Inicio::TamanoDeOtraPantalla) {
            // The geometry a window of that size saves, made on a window of
            // its own: the platform's screen is this test's.
            QMainWindow otra;
            otra.setGeometry(40, 30, 1500, 1000);
            QSettings a(Archivo(), QSettings::IniFormat);
            a.setValue(QStringLiteral("ventana/geometria"), otra.saveGeometry());
        }
        ventana_ = PruebasAlmanaque::AbreAlmanaque(Archivo(), Comun(), [] { return Ahora; });
        ASSERT_NE(ventana_, nullptr);
        zona_ = ventana_->screen()->availableGeometry();
        ASSERT_TRUE(zona_.width() <= 1024 && zona_.height() <= 600)
            << "this test wants a small or scaled screen, not " << zona_.width() << "x"
            << zona_.height();
    }
    QString Archivo() const { return dir_.filePath("almanaque.conf"); }
    QString Comun() const { return dir_.filePath("comun.conf"); }

    // Where `w` can be seen, in the window's coordinates: the window cut by
    // the view of every scroll area `w` lies in.
    QRect Vista(QWidget* w) const {
        QRect r = ventana_->rect();
        for (QWidget* p = w->parentWidget(); p != nullptr && p != ventana_.get();
             p = p->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
                QWidget* vista = area->viewport();
                if (vista != w && vista->isAncestorOf(w)) {
                    r &= QRect(vista->mapTo(ventana_.get(), QPoint(0, 0)), vista->size());
                }
            }
        }
        return r;
    }
    static QRect Entero(QWidget* w, QWidget* ventana) {
        return QRect(w->mapTo(ventana, QPoint(0, 0)), w->size());
    }

    QTemporaryDir dir_;
    std::unique_ptr<VentanaAlmanaque> ventana_;
    QRect zona_;
};

std::string Texto(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

TEST_P(AlmanaqueEnPantalla, DentroDelAreaDisponible) {
    VentanaAlmanaque& v = *ventana_;
    EXPECT_TRUE(zona_.contains(v.frameGeometry()))
        << "frame " << Texto(v.frameGeometry()) << " in " << Texto(zona_);
    // The user can make it as small as the area, and its layout asks no more.
    const QSize marco = v.frameGeometry().size() - v.size();
    const QSize cabe = zona_.size() - marco;
    EXPECT_LE(v.minimumSizeHint().width(), cabe.width());
    EXPECT_LE(v.minimumSizeHint().height(), cabe.height());
    EXPECT_LE(v.minimumSize().width(), cabe.width());
    EXPECT_LE(v.minimumSize().height(), cabe.height());
    // Made as small as it goes, it still keeps to it.
    v.resize(0, 0);
    QApplication::processEvents();
    EXPECT_LE(v.width(), cabe.width());
    EXPECT_LE(v.height(), cabe.height());
}

// Tab through each view: every control it stops at comes whole into view
// (or as much of it as the view has room for, for a table larger than the
// view), and so on the screen.
TEST_P(AlmanaqueEnPantalla, CadaControlAlAlcance) {
    VentanaAlmanaque& v = *ventana_;
    auto* pestanas = v.findChild<QTabWidget*>(QStringLiteral("pestanas"));
    ASSERT_NE(pestanas, nullptr);
    for (int vista = 0; vista < pestanas->count(); ++vista) {
        SCOPED_TRACE(pestanas->tabText(vista).toStdString());
        pestanas->setCurrentIndex(vista);
        QWidget* lugar = v.findChild<QWidget*>(QStringLiteral("cajaLugar"));
        ASSERT_NE(lugar, nullptr);
        lugar->setFocus(Qt::TabFocusReason);
        QStringList vistos;
        for (int i = 0; i < 40; ++i) {
            QWidget* foco = QApplication::focusWidget();
            ASSERT_NE(foco, nullptr);
            QString nombre = foco->objectName();
            for (QWidget* p = foco; nombre.isEmpty() && p != nullptr; p = p->parentWidget()) {
                nombre = p->objectName();
            }
            // Whole, or for a control larger than its view (the year's
            // chart) as much of it as the view holds; for a table larger
            // than its view (the month's), its current cell whole.
            const QRect entero = Entero(foco, &v);
            const QRect vista = Vista(foco);
            auto* tabla = qobject_cast<QAbstractItemView*>(foco);
            if (tabla != nullptr && !vista.contains(entero)) {
                const QRect celda = tabla->visualRect(tabla->currentIndex());
                const QRect enVentana(tabla->viewport()->mapTo(&v, celda.topLeft()), celda.size());
                const QRect suVista = Entero(tabla->viewport(), &v) & vista;
                EXPECT_TRUE(celda.isValid() && suVista.contains(enVentana))
                    << nombre.toStdString() << ": current cell at " << Texto(enVentana)
                    << ", seen in " << Texto(suVista);
            } else {
                EXPECT_EQ((entero & vista).size(), entero.size().boundedTo(vista.size()))
                    << nombre.toStdString() << " at " << Texto(entero) << ", seen in "
                    << Texto(vista);
            }
            vistos << nombre;
            QTest::keyClick(foco, Qt::Key_Tab);
            if (QApplication::focusWidget() == lugar) break;
        }
        for (const char* control : {"cajaLugar", "botonFavoritos", "cajaZona", "botonHoy"}) {
            EXPECT_TRUE(vistos.contains(QLatin1String(control)))
                << control << ": " << vistos.join(' ').toStdString();
        }
    }
}

// No control of the boxes above needs a sideways scroll of the whole
// window (the date's controls go under the zone box where they do not fit
// beside it), and the day's scroll bar, which the user needs to reach the
// Moon and the seasons, lies across the window's width, in sight. Where
// the window is shorter than the boxes and the views' least height, the
// whole window scrolls up and down too, and the day's bar comes wholly
// into sight with it.
TEST_P(AlmanaqueEnPantalla, BarrasDeDesplazamientoALaVista) {
    VentanaAlmanaque& v = *ventana_;
    auto* ventana = v.findChild<QScrollArea*>(QStringLiteral("desplazamientoVentana"));
    ASSERT_NE(ventana, nullptr);
    EXPECT_FALSE(ventana->horizontalScrollBar()->isVisible());
    // The window's own scroll areas' bars (a table's bars come with the
    // table into view).
    for (QScrollArea* area : v.findChildren<QScrollArea*>()) {
        for (QScrollBar* barra : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            if (!barra->isVisible()) continue;
            const QRect r = Entero(barra, &v);
            const QRect vista = Vista(barra);
            EXPECT_TRUE(vista.left() <= r.left() && r.right() <= vista.right() &&
                        vista.intersects(r))
                << Texto(r) << " seen in " << Texto(vista);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inicios, AlmanaqueEnPantalla,
                         ::testing::Values(Inicio::SinTamano, Inicio::TamanoDeOtraPantalla),
                         [](const ::testing::TestParamInfo<Inicio>& i) {
                             return i.param == Inicio::SinTamano ? "SinTamano"
                                                                 : "TamanoDeOtraPantalla";
                         });

}  // namespace
