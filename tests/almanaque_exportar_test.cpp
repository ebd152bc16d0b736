// SPDX-License-Identifier: GPL-3.0-or-later
// The almanac window's export and printing: every format written as
// vespalba-tabla writes it (the same bytes for the same request; for the
// PDF the same pages and text, as its fonts are embedded in the order of a
// hash that differs between processes), a cancelled export and the
// failures that leave an existing file as it was, the year's pages on a
// printer (the same pages as vespalba-tabla's, the chart landscape) and in the print
// preview, and the window's export with its progress dialog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "almanaque/exportar.h"
#include "almanaque/modelo.h"
#include "almanaque/preferencias.h"
#include "almanaque/ventana.h"
#include "almanaque_comun.h"
#include "programa_tabla.h"
#include "salidas/exporta.h"
#include "tabla/orden.h"

namespace {

using namespace Vespalba;

const QString Programa = QStringLiteral("vespalba-tabla " VESPALBA_VERSION);

QByteArray Lee(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Corre(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << argumentos.join(' ').toStdString() << ": "
                               << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// pdfinfo's page count and every page's size and rotation.
QStringList Paginas(const QString& ruta) {
    const QString info =
        QString::fromUtf8(Corre(QStringLiteral("pdfinfo"), {"-f", "1", "-l", "9999", ruta}));
    QStringList lineas;
    for (const QString& l : info.split(QLatin1Char('\n'))) {
        if (l.startsWith(QStringLiteral("Page")) || l.startsWith(QStringLiteral("Pages:"))) {
            lineas << l;
        }
    }
    return lineas;
}

Tabla::Peticion Peticion(const QStringList& argumentos) {
    const Tabla::Orden o =
        Tabla::LeeOrden(QStringList{QStringLiteral("vespalba-tabla")} + argumentos, 1797031800,
                        QStringLiteral("1797031800"));
    EXPECT_EQ(o.accion, Tabla::Accion::Calcular) << o.mensaje.toStdString();
    return o.peticion;
}

TEST(Exportar, LosMismosBytesQueVespalbaTabla) {
    QTemporaryDir dir;
    qputenv("SOURCE_DATE_EPOCH", "1797031800");
    const QStringList base = {"--lugar", "valparaiso", "--mes", "2026-04"};
    for (const char* formato : {"texto", "csv", "json", "ics", "svg", "png", "pdf"}) {
        SCOPED_TRACE(formato);
        QStringList args = base + QStringList{"--formato", formato};
        if (QLatin1String(formato) == QLatin1String("ics"))
            args << "--eventos"
                 << "orto,ocaso,dorada";
        if (QLatin1String(formato) == QLatin1String("png"))
            args << "--tamano"
                 << "800x450";
        const QString nuestra = dir.filePath(QStringLiteral("a.") + formato);
        const QString suya = dir.filePath(QStringLiteral("b.") + formato);
        const Salidas::Exportacion e = Salidas::Exporta(Peticion(args), nuestra, Programa);
        ASSERT_TRUE(e.escrito) << e.motivo.toStdString();
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert("SOURCE_DATE_EPOCH", "1797031800");
        const PruebasTabla::Ejecucion t =
            PruebasTabla::Ejecuta(args + QStringList{"--salida", suya}, entorno);
        ASSERT_EQ(t.estado, 0) << t.errores.toStdString();
        if (QLatin1String(formato) != QLatin1String("pdf")) {
            EXPECT_EQ(Lee(nuestra), Lee(suya));
            EXPECT_FALSE(Lee(nuestra).isEmpty());
            continue;
        }
        // The PDF: the same pages, sizes and text.
        EXPECT_EQ(Corre(QStringLiteral("pdftotext"), {"-layout", nuestra, "-"}),
                  Corre(QStringLiteral("pdftotext"), {"-layout", suya, "-"}));
        EXPECT_EQ(Paginas(nuestra), Paginas(suya));
    }
    qunsetenv("SOURCE_DATE_EPOCH");
}

TEST(Exportar, CanceladoOFallidoDejaElArchivoComoEstaba) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("anio.pdf"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("lo de antes");
    }
    const Tabla::Peticion anio =
        Peticion({"--lugar", "valparaiso", "--anio", "2026", "--formato", "pdf"});
    // Cancelled at the third page.
    qint64 visto = 0;
    const Salidas::Exportacion c = Salidas::Exporta(anio, ruta, Programa, [&](qint64 h, qint64 t) {
        visto = t;
        return h < 3;
    });
    EXPECT_FALSE(c.escrito);
    EXPECT_TRUE(c.cancelado);
    EXPECT_EQ(visto, 13);  // the chart and twelve months
    EXPECT_EQ(Lee(ruta), QByteArray("lo de antes"));
    const Tabla::Peticion csv =
        Peticion({"--lugar", "valparaiso", "--anio", "2026", "--formato", "csv"});
    const Salidas::Exportacion c2 =
        Salidas::Exporta(csv, ruta, Programa, [](qint64, qint64) { return false; });
    EXPECT_TRUE(c2.cancelado);
    EXPECT_EQ(Lee(ruta), QByteArray("lo de antes"));

    // A folder for a name, a folder that is a file, a full device.
    const struct {
        QString ruta;
        const char* motivo;
        bool archivo;  // a file's path, which the message says is kept
    } fallos[] = {
        {dir.path(), "carpeta", true},
        {ruta + QStringLiteral("/x.csv"), "", true},
        {QStringLiteral("/dev/full"), "espacio", false},
    };
    for (const auto& f : fallos) {
        const Salidas::Exportacion e = Salidas::Exporta(csv, f.ruta, Programa);
        EXPECT_FALSE(e.escrito) << f.ruta.toStdString();
        EXPECT_FALSE(e.cancelado);
        EXPECT_FALSE(e.motivo.isEmpty()) << f.ruta.toStdString();
        EXPECT_TRUE(e.motivo.contains(QString::fromUtf8(f.motivo))) << e.motivo.toStdString();
        // The window's message: one sentence naming the file and, for a
        // file, saying that an existing one is kept.
        const QString mensaje = Almanaque::MensajeDeFallo(e.motivo);
        EXPECT_TRUE(mensaje.startsWith(QStringLiteral("No se pudo escribir «%1»: ").arg(f.ruta)))
            << mensaje.toStdString();
        EXPECT_TRUE(mensaje.endsWith(f.archivo ? QStringLiteral("; el archivo queda como estaba.")
                                               : QStringLiteral(".")))
            << mensaje.toStdString();
    }
    EXPECT_EQ(Lee(ruta), QByteArray("lo de antes"));
}

// The year's pages on a printer writing PDF, and in the preview.
TEST(Imprimir, PaginasDelAnio) {
    QTemporaryDir dir;
    const Tabla::Peticion anio =
        Peticion({"--lugar", "valparaiso", "--anio", "2026", "--formato", "pdf"});
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(dir.filePath(QStringLiteral("impreso.pdf")));
    ASSERT_TRUE(Almanaque::PintaPaginas(impresora, anio));
    // The same pages as vespalba-tabla's year: 13, the chart landscape.
    const QString suya = dir.filePath(QStringLiteral("tabla.pdf"));
    Corre(QStringLiteral(VESPALBA_TABLA),
          {"--lugar", "valparaiso", "--anio", "2026", "--formato", "pdf", "--salida", suya});
    const QStringList paginas = Paginas(dir.filePath(QStringLiteral("impreso.pdf")));
    EXPECT_EQ(paginas, Paginas(suya));
    EXPECT_TRUE(paginas.contains(QStringLiteral("Pages:           13")))
        << paginas.join('\n').toStdString();
    EXPECT_TRUE(paginas.contains(QStringLiteral("Page    1 size:  842 x 595 pts (A4)")))
        << paginas.join('\n').toStdString();

    QPrinter otra(QPrinter::HighResolution);
    QPrintPreviewWidget vista(&otra);
    QObject::connect(&vista, &QPrintPreviewWidget::paintRequested,
                     [&](QPrinter* p) { Almanaque::PintaPaginas(*p, anio); });
    vista.updatePreview();
    EXPECT_EQ(vista.pageCount(), 13);
}

TEST(Exportar, DesdeLaVentana) {
    QTemporaryDir dir;
    PruebasAlmanaque::GuardaValparaiso(dir.filePath("a.conf"), dir.filePath("c.conf"));
    const auto ventana = PruebasAlmanaque::AbreAlmanaque(
        dir.filePath("a.conf"), dir.filePath("c.conf"), [] { return qint64(1797031800); });
    ASSERT_NE(ventana, nullptr);
    Almanaque::VentanaAlmanaque& v = *ventana;
    Almanaque::DialogoExportar d(v.ConsultaActual(), v.FechaActual(), &v);
    EXPECT_TRUE(d.NombreSugerido().endsWith(QStringLiteral("-2026-12.pdf")))
        << d.NombreSugerido().toStdString();
    const Salidas::Peticion pedida = d.Peticion();
    EXPECT_EQ(pedida.hasta - pedida.desde, std::chrono::days{30});
    const QString ruta = dir.filePath(QStringLiteral("mes.pdf"));
    ASSERT_TRUE(v.ExportaA(pedida, ruta));
    EXPECT_TRUE(Lee(ruta).startsWith("%PDF"));
    const QByteArray texto = Corre(QStringLiteral("pdftotext"), {ruta, "-"});
    EXPECT_TRUE(texto.contains("vespalba-almanaque")) << "el pie nombra el programa";
    EXPECT_TRUE(texto.contains("Diciembre de 2026") || texto.contains("diciembre de 2026"));
}

// The modal dialogs the window opens, each answered by `responde` in turn
// as it comes up (polled every 20 ms, at most 20 s in all): it returns true
// once it has closed the dialog it was given. Runs `accion`, which opens
// the first one.
void Responde(const std::function<void()>& accion,
              std::vector<std::function<bool(QWidget*)>> respuestas) {
    std::size_t siguiente = 0;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || siguiente >= respuestas.size()) return;
        if (respuestas[siguiente](modal)) ++siguiente;
    });
    reloj.start(20);
    accion();
    EXPECT_TRUE(QTest::qWaitFor([&] { return siguiente >= respuestas.size(); }, 20000))
        << "answered " << siguiente << " of " << respuestas.size();
    reloj.stop();
}

QAction* Accion(QWidget& ventana, const QString& texto) {
    for (QAction* a : ventana.findChildren<QAction*>()) {
        if (a->text() == texto) return a;
    }
    ADD_FAILURE() << texto.toStdString();
    return nullptr;
}

// Archivo › Exportar… with the export dialog accepted as it comes: gives
// the folder the file dialog starts in, and `ruta` typed there (or the file
// dialog cancelled when `ruta` is empty). The file dialog's buttons are
// Qt's own, in Spanish.
QString ExportaPorLaVentana(QWidget& ventana, const QString& ruta) {
    QString inicial;
    QAction* exportar = Accion(ventana, QStringLiteral("&Exportar…"));
    if (exportar == nullptr) return {};
    Responde([&] { exportar->trigger(); },
             {[](QWidget* w) {
                  auto* d = qobject_cast<Almanaque::DialogoExportar*>(w);
                  if (d == nullptr) return false;
                  d->accept();
                  return true;
              },
              [&](QWidget* w) {
                  auto* archivos = qobject_cast<QFileDialog*>(w);
                  if (archivos == nullptr) return false;
                  inicial = archivos->directory().absolutePath();
                  QStringList botones;
                  for (const QPushButton* b : archivos->findChildren<QPushButton*>()) {
                      botones << b->text().remove(QLatin1Char('&'));
                  }
                  EXPECT_TRUE(botones.contains(QStringLiteral("Guardar")) &&
                              botones.contains(QStringLiteral("Cancelar")))
                      << botones.join(' ').toStdString();
                  if (ruta.isEmpty()) {
                      archivos->reject();
                  } else {
                      archivos->setDirectory(QFileInfo(ruta).absolutePath());
                      // The name box, as the user types in it.
                      auto* nombre =
                          archivos->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                      EXPECT_NE(nombre, nullptr);
                      if (nombre != nullptr) nombre->setText(QFileInfo(ruta).fileName());
                      static_cast<QDialog*>(archivos)->accept();  // QFileDialog's own
                  }
                  return true;
              }});
    return inicial;
}

// The file dialog starts in the user's documents folder, then in the folder
// of the last export, also in the next run; in the documents folder again
// once that folder is gone.
TEST(Exportar, CarpetaDelDialogoDeArchivos) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The user's folders: a home of the test's own, whose documents folder
    // the desktop's user-dirs.dirs names "Documentos".
    const QByteArray casaAntes = qgetenv("HOME"), configAntes = qgetenv("XDG_CONFIG_HOME");
    const QString casa = dir.filePath(QStringLiteral("casa"));
    const QString documentos = casa + QStringLiteral("/Documentos");
    ASSERT_TRUE(QDir().mkpath(documentos));
    ASSERT_TRUE(QDir().mkpath(casa + QStringLiteral("/.config")));
    {
        QFile f(casa + QStringLiteral("/.config/user-dirs.dirs"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n");
    }
    qputenv("HOME", casa.toUtf8());
    qputenv("XDG_CONFIG_HOME", (casa + QStringLiteral("/.config")).toUtf8());
    const QString otra = dir.filePath(QStringLiteral("otra"));
    ASSERT_TRUE(QDir().mkpath(otra));
    const QString a = dir.filePath(QStringLiteral("a.conf")),
                  c = dir.filePath(QStringLiteral("c.conf"));
    PruebasAlmanaque::GuardaValparaiso(a, c);
    const auto abre = [&] {
        return PruebasAlmanaque::AbreAlmanaque(a, c, [] { return qint64(1797031800); });
    };
    {
        auto ventana = abre();
        ASSERT_NE(ventana, nullptr);
        EXPECT_EQ(ExportaPorLaVentana(*ventana, QString()), documentos);
        const QString ruta = otra + QStringLiteral("/mes.pdf");
        EXPECT_EQ(ExportaPorLaVentana(*ventana, ruta), documentos);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ruta); }, 20000));
        EXPECT_EQ(ExportaPorLaVentana(*ventana, QString()), otra);
    }
    {
        auto ventana = abre();
        ASSERT_NE(ventana, nullptr);
        EXPECT_EQ(ExportaPorLaVentana(*ventana, QString()), otra) << "remembered in the settings";
    }
    ASSERT_TRUE(QDir(otra).removeRecursively());
    {
        auto ventana = abre();
        ASSERT_NE(ventana, nullptr);
        EXPECT_EQ(ExportaPorLaVentana(*ventana, QString()), documentos);
    }
    qputenv("HOME", casaAntes);
    qputenv("XDG_CONFIG_HOME", configAntes);
}

// What a screen reader reads of the export dialog: every control it can
// reach has a name, no two alike, the calendar's events in Spanish words.
TEST(DialogoExportar, CadaControlConSuNombre) {
    Dias::Consulta consulta;
    Almanaque::DialogoExportar d(consulta, QDate(2026, 1, 1));
    QStringList nombres;
    for (QWidget* w : d.findChildren<QWidget*>()) {
        // The text box inside a date or number box is the box's own.
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget())) continue;
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QAbstractSpinBox*>(w) &&
            !qobject_cast<QComboBox*>(w)) {
            continue;
        }
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        const QString nombre = a->text(QAccessible::Name);
        EXPECT_FALSE(nombre.trimmed().isEmpty())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
        nombres << nombre;
    }
    QStringList distintos = nombres;
    distintos.removeDuplicates();
    EXPECT_EQ(distintos.size(), nombres.size()) << nombres.join(" | ").toStdString();
    QStringList eventos;
    for (const Salidas::NombreEventoCalendario& e : Salidas::EventosCalendario) {
        auto* caja = d.findChild<QCheckBox*>(QStringLiteral("evento_") + QLatin1String(e.nombre));
        ASSERT_NE(caja, nullptr) << e.nombre;
        eventos << caja->text();
    }
    EXPECT_EQ(eventos, (QStringList{"Orto", "Ocaso", "Civil", "Náutico", "Astronómico", "Luna",
                                    "Fases", "Mediodía", "Hora dorada", "Hora azul"}));
}

// The dates "2026-01-01" to "2040-12-31" whole beside the calendar's
// drop-down button, in every style Qt has here (the classic Windows one
// draws a wider button than the room Qt keeps): at its size hint, the
// box's text field holds the widest of them.
TEST(DialogoExportar, FechasEnteras) {
    const QString antes = QApplication::style()->name();
    for (const QString& estilo : QStyleFactory::keys()) {
        SCOPED_TRACE(estilo.toStdString());
        QApplication::setStyle(estilo);
        Dias::Consulta consulta;
        Almanaque::DialogoExportar d(consulta, QDate(2026, 1, 1));
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        for (const char* nombre : {"exportarDesde", "exportarHasta"}) {
            auto* caja = d.findChild<QDateEdit*>(QLatin1String(nombre));
            ASSERT_NE(caja, nullptr) << nombre;
            caja->resize(caja->sizeHint());
            QApplication::processEvents();
            auto* campo = caja->findChild<QLineEdit*>();
            ASSERT_NE(campo, nullptr);
            // QLineEdit keeps 2 pixels free on either side of its text.
            const QMargins m = campo->textMargins();
            const int util = campo->width() - m.left() - m.right() - 2 * 2;
            const QFontMetrics letra(caja->font());
            for (const QDate fecha : {QDate(1980, 1, 1), QDate(2026, 1, 1), QDate(2000, 8, 28),
                                      QDate(2008, 8, 8), QDate(2040, 12, 31)}) {
                caja->setDate(fecha);
                EXPECT_LE(letra.horizontalAdvance(caja->text()), util)
                    << nombre << " " << caja->text().toStdString() << " in " << campo->width()
                    << " px of a box of " << caja->width();
            }
        }
    }
    QApplication::setStyle(antes);
}

// The export's progress dialog has a title, which a screen reader reads as
// its name; cancelled there, nothing is written.
TEST(Exportar, ElAvanceSeLlamaExportar) {
    QTemporaryDir dir;
    PruebasAlmanaque::GuardaValparaiso(dir.filePath("a.conf"), dir.filePath("c.conf"));
    const auto ventana = PruebasAlmanaque::AbreAlmanaque(
        dir.filePath("a.conf"), dir.filePath("c.conf"), [] { return qint64(1797031800); });
    ASSERT_NE(ventana, nullptr);
    // 1980 to 2040 as PDF: far longer than the dialog's wait to show.
    const Salidas::Peticion todo = Almanaque::PeticionDe(
        ventana->ConsultaActual(), QDate(1980, 1, 1), QDate(2040, 12, 31), "pdf");
    QString titulo, nombre;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        for (QProgressDialog* p : ventana->findChildren<QProgressDialog*>()) {
            if (!p->isVisible()) continue;
            titulo = p->windowTitle();
            if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(p)) {
                nombre = a->text(QAccessible::Name);
            }
            // As a user cancels: the dialog's button.
            if (auto* boton = p->findChild<QPushButton*>()) boton->click();
        }
    });
    reloj.start(20);
    const QString ruta = dir.filePath(QStringLiteral("todo.pdf"));
    EXPECT_FALSE(ventana->ExportaA(todo, ruta));
    reloj.stop();
    EXPECT_EQ(titulo, QStringLiteral("Exportar"));
    EXPECT_EQ(nombre, QStringLiteral("Exportar"));
    EXPECT_FALSE(QFile::exists(ruta));
}

}  // namespace
