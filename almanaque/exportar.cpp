// SPDX-License-Identifier: GPL-3.0-or-later
#include "almanaque/exportar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

#include "almanaque/modelo.h"
#include "astro/dominio.h"
#include "dibujo/paginas.h"
#include "lugares/nombres.h"
#include "salidas/dibujo.h"
#include "salidas/formatos.h"

namespace Vespalba::Almanaque {

namespace {

using namespace std::chrono;

// Searches by name; an unknown name falls back to the first format in Salidas::Formatos().
const Salidas::FormatoSalida* FormatoDe(const char* nombre) {
    for (const Salidas::FormatoSalida& f : Salidas::Formatos()) {
        if (qstrcmp(f.nombre, nombre) == 0) return &f;
    }
    return &Salidas::Formatos().front();
}

// The calendar's events as the dialog offers them, in Spanish: the names
// of vespalba-tabla's --eventos are written without accents.
QString TextoDeEvento(unsigned bit) {
    // A bit not listed here gives an empty text, and its check box would show no label.
    switch (bit) {
        case Salidas::EventoOrto: return QStringLiteral("Orto");
        case Salidas::EventoOcaso: return QStringLiteral("Ocaso");
        case Salidas::EventoCivil: return QStringLiteral("Civil");
        case Salidas::EventoNautico: return QStringLiteral("Náutico");
        case Salidas::EventoAstronomico: return QStringLiteral("Astronómico");
        case Salidas::EventoLuna: return QStringLiteral("Luna");
        case Salidas::EventoFases: return QStringLiteral("Fases");
        case Salidas::EventoMediodia: return QStringLiteral("Mediodía");
        case Salidas::EventoDorada: return QStringLiteral("Hora dorada");
        case Salidas::EventoAzul: return QStringLiteral("Hora azul");
        default: return {};
    }
}

// A date box with a calendar's drop-down button, as wide as its widest date
// needs: Qt sizes it for two spin arrows, and the drop-down button, wider,
// cut the date ("2026-01-0").
class CajaFecha : public QDateEdit {
public:
    explicit CajaFecha(QDate fecha) : QDateEdit(fecha) {}
    // Each dimension takes the larger of Qt's own hint and the measured need, so the box never
    // shrinks below either.
    QSize sizeHint() const override { return QDateEdit::sizeHint().expandedTo(Necesario()); }
    QSize minimumSizeHint() const override {
        return QDateEdit::minimumSizeHint().expandedTo(Necesario());
    }

private:
    // The box around the widest text the format can show, the same digit
    // in every place ("0000-00-00" to "9999-99-99"), as a drop-down box is
    // sized around its edit field.
    QSize Necesario() const {
        // The font and style must be final before measuring, or the first hint would use the
        // defaults.
        ensurePolished();
        const QFontMetrics letra(font());
        int ancho = 0;
        // Digits may differ in width in a proportional font, so each digit is tried in every
        // place. With "yyyy-MM-dd" this runs from "0000-00-00" to "9999-99-99", the hyphens kept,
        // and the widest width is used.
        for (char cifra = '0'; cifra <= '9'; ++cifra) {
            QString texto = displayFormat();
            for (QChar& c : texto) {
                if (c == QLatin1Char('y') || c == QLatin1Char('M') || c == QLatin1Char('d')) {
                    c = QLatin1Char(cifra);
                }
            }
            ancho = std::max(ancho, letra.horizontalAdvance(texto));
        }
        // The edit field's own margins: 2 pixels either side of the text,
        // and the cursor's pixel.
        const QSize campo(ancho + 2 * 2 + 1, QDateEdit::sizeHint().height());
        QStyleOptionComboBox op;
        op.initFrom(this);
        // An editable, framed combo box matches the look of a date box with a calendar drop-down.
        // The style adds its frame and the drop-down button around the field.
        op.editable = true;
        op.frame = true;
        return style()->sizeFromContents(QStyle::CT_ComboBox, &op, campo, this);
    }
};

}  // namespace

// VESPALBA_VERSION is a string literal joined to the name by the language's literal concatenation.
QString NombreDelPrograma() { return QStringLiteral("vespalba-almanaque " VESPALBA_VERSION); }

Salidas::Peticion PeticionDe(const Dias::Consulta& consulta, QDate desde, QDate hasta,
                             const char* formato) {
    Salidas::Peticion p;
    // Assigns only the Consulta part of the request: the place, zone and the other query fields.
    static_cast<Dias::Consulta&>(p) = consulta;
    p.desde = DiaDe(desde);
    // An end before the start collapses to a single day. For example, from 2026-03-10 to
    // 2026-03-01 gives just 2026-03-10.
    p.hasta = DiaDe(std::max(desde, hasta));
    p.formato = FormatoDe(formato);
    // A set SOURCE_DATE_EPOCH fixes the stamp, so repeated exports come out identical. A value
    // that is not a number reads as 0.
    p.sello = qEnvironmentVariableIsSet("SOURCE_DATE_EPOCH")
                  ? qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong()
                  : QDateTime::currentSecsSinceEpoch();
    return p;
}

QString MensajeDeFallo(const QString& motivo) {
    QString texto = motivo;
    // "no se pudo escribir" becomes "No se pudo escribir."; an empty reason gives just ".".
    if (!texto.isEmpty()) texto[0] = texto[0].toUpper();
    return texto + QLatin1Char('.');
}

bool PintaPaginas(QPrinter& impresora, const Salidas::Peticion& peticion) {
    Salidas::Peticion p = peticion;
    // Only the Letter page size maps to Carta; every other size is drawn as A4.
    p.papel = impresora.pageLayout().pageSize().id() == QPageSize::Letter ? Salidas::Papel::Carta
                                                                          : Salidas::Papel::A4;
    const std::vector<Dias::DiaCalculado> dias = Dias::CalculaDias(Salidas::ConsultaDeDias(p));
    // A printer and its preview keep one orientation for the whole job
    // (the preview even when the printer would write PDF).
    return Dibujo::DibujaDocumento(impresora, Salidas::AlmanaqueDe(p, dias),
                                   Salidas::DocumentoDe(p, NombreDelPrograma()), {},
                                   Dibujo::Orientaciones::UnaSola);
}

void MuestraImpresion(QWidget* padre, const Salidas::Peticion& peticion) {
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setDocName(QStringLiteral("Vespalba"));
    // The preview calls paintRequested for each redraw, for instance when the page setup changes.
    // The lambda holds `peticion` by reference, which stays valid because exec() returns before
    // this function does.
    QPrintPreviewDialog vista(&impresora, padre);
    vista.setObjectName(QStringLiteral("vistaImpresion"));
    vista.setWindowTitle(QStringLiteral("Vista previa de la impresión"));
    QObject::connect(&vista, &QPrintPreviewDialog::paintRequested, &vista,
                     [&](QPrinter* p) { PintaPaginas(*p, peticion); });
    vista.exec();
}

// ------------------------------------------------------------ the dialog

DialogoExportar::DialogoExportar(const Dias::Consulta& consulta, QDate fecha, QWidget* padre)
    : QDialog(padre), consulta_(consulta), fecha_(fecha) {
    setObjectName(QStringLiteral("dialogoExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    auto* columna = new QVBoxLayout(this);
    auto* forma = new QFormLayout;
    formato_ = new QComboBox;
    formato_->setObjectName(QStringLiteral("formatoExportar"));
    // Each entry's name goes into the item data that Actualiza and Peticion read, and its text is
    // what is shown. The order is the list's order, so PDF comes first and is chosen at the start.
    const struct {
        const char* nombre;
        const char* texto;
    } formatos[] = {
        {"pdf", "PDF: las hojas de cada mes para imprimir"},
        {"csv", "CSV: una fila por día, para hojas de cálculo"},
        {"json", "JSON Lines: un objeto por día"},
        {"ics", "iCalendar: los sucesos, para un calendario"},
        {"texto", "Texto: la tabla de vespalba-tabla"},
        {"svg", "SVG: el gráfico de luz, vectorial"},
        {"png", "PNG: el gráfico de luz, imagen"},
    };
    for (const auto& f : formatos) {
        formato_->addItem(QString::fromUtf8(f.texto), QString::fromLatin1(f.nombre));
    }
    forma->addRow(QStringLiteral("&Formato:"), formato_);

    auto* dias = new QWidget;
    auto* filaDias = new QVBoxLayout(dias);
    filaDias->setContentsMargins(0, 0, 0, 0);
    // Built once; gives the Spanish month name, as in "El mes: marzo de 2026".
    static const QLocale es(QLocale::Spanish, QLocale::Chile);
    mes_ = new QRadioButton(QStringLiteral("El &mes: ") +
                            es.toString(fecha, QStringLiteral("MMMM 'de' yyyy")));
    anio_ = new QRadioButton(QStringLiteral("El &año %1").arg(fecha.year()));
    rango_ = new QRadioButton(QStringLiteral("&Desde"));
    mes_->setObjectName(QStringLiteral("exportarMes"));
    anio_->setObjectName(QStringLiteral("exportarAnio"));
    rango_->setObjectName(QStringLiteral("exportarRango"));
    mes_->setChecked(true);
    // The range starts as the whole year of `fecha`, and its boxes stay disabled until "Desde" is
    // chosen.
    desde_ = new CajaFecha(QDate(fecha.year(), 1, 1));
    hasta_ = new CajaFecha(QDate(fecha.year(), 12, 31));
    for (QDateEdit* e : {desde_, hasta_}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setDateRange(QDate(ModuloVespalba::AnioMinimo, 1, 1),
                        QDate(ModuloVespalba::AnioMaximo, 12, 31));
        e->setCalendarPopup(true);
    }
    desde_->setObjectName(QStringLiteral("exportarDesde"));
    hasta_->setObjectName(QStringLiteral("exportarHasta"));
    desde_->setAccessibleName(QStringLiteral("Desde el día"));
    hasta_->setAccessibleName(QStringLiteral("Hasta el día"));
    auto* filaRango = new QHBoxLayout;
    filaRango->addWidget(rango_);
    filaRango->addWidget(desde_);
    filaRango->addWidget(new QLabel(QStringLiteral("hasta")));
    filaRango->addWidget(hasta_);
    filaRango->addStretch(1);
    filaDias->addWidget(mes_);
    filaDias->addWidget(anio_);
    filaDias->addLayout(filaRango);
    forma->addRow(QStringLiteral("Días:"), dias);

    eventos_ = new QGroupBox(QStringLiteral("Sucesos del calendario"));
    auto* cajas = new QHBoxLayout(eventos_);
    // The check boxes start from the events of a default request.
    const unsigned porOmision = Salidas::Peticion().eventos;
    for (const Salidas::NombreEventoCalendario& e : Salidas::EventosCalendario) {
        auto* c = new QCheckBox(TextoDeEvento(e.bit));
        c->setObjectName(QStringLiteral("evento_") + QLatin1String(e.nombre));
        // The bit rides on the box as a property, and Peticion ORs the checked boxes' bits back
        // together.
        c->setProperty("bit", e.bit);
        c->setChecked((porOmision & e.bit) != 0);
        cajas->addWidget(c);
        cajasEventos_.push_back(c);
    }
    grafico_ = new QGroupBox(QStringLiteral("Gráfico"));
    auto* filaGrafico = new QHBoxLayout(grafico_);
    ancho_ = new QSpinBox;
    alto_ = new QSpinBox;
    ancho_->setRange(Salidas::TamanoMinimo.width(), Salidas::TamanoMaximo.width());
    alto_->setRange(Salidas::TamanoMinimo.height(), Salidas::TamanoMaximo.height());
    ancho_->setValue(Salidas::TamanoPorDefecto.width());
    alto_->setValue(Salidas::TamanoPorDefecto.height());
    ancho_->setSuffix(QStringLiteral(" px"));
    alto_->setSuffix(QStringLiteral(" px"));
    // Both in the group "Gráfico": each named for what it sets.
    ancho_->setObjectName(QStringLiteral("exportarAncho"));
    alto_->setObjectName(QStringLiteral("exportarAlto"));
    ancho_->setAccessibleName(QStringLiteral("Ancho del gráfico"));
    alto_->setAccessibleName(QStringLiteral("Alto del gráfico"));
    filaGrafico->addWidget(new QLabel(QStringLiteral("Tamaño:")));
    filaGrafico->addWidget(ancho_);
    filaGrafico->addWidget(new QLabel(QStringLiteral("×")));
    filaGrafico->addWidget(alto_);
    luna_ = new QCheckBox(QStringLiteral("Horas de la Luna"));
    dorada_ = new QCheckBox(QStringLiteral("Horas dorada y azul"));
    filaGrafico->addWidget(luna_);
    filaGrafico->addWidget(dorada_);
    papel_ = new QComboBox;
    papel_->addItem(QStringLiteral("A4"));
    papel_->addItem(QStringLiteral("Carta"));
    // Letter paper is the default only where the locale's territory is the United States or
    // Canada.
    if (QLocale().territory() == QLocale::UnitedStates ||
        QLocale().territory() == QLocale::Canada) {
        papel_->setCurrentIndex(1);
    }
    forma->addRow(QStringLiteral("&Papel:"), papel_);

    columna->addLayout(forma);
    columna->addWidget(eventos_);
    columna->addWidget(grafico_);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    botones->button(QDialogButtonBox::Save)->setText(QStringLiteral("&Guardar…"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    columna->addWidget(botones);
    connect(formato_, &QComboBox::currentIndexChanged, this, &DialogoExportar::Actualiza);
    for (QRadioButton* r : {mes_, anio_, rango_}) {
        connect(r, &QRadioButton::toggled, this, &DialogoExportar::Actualiza);
    }
    // Called once so the visible groups and enabled boxes match the initial choices before the
    // dialog is first shown.
    Actualiza();
}

void DialogoExportar::Actualiza() {
    const QString f = formato_->currentData().toString();
    const bool grafico = f == QLatin1String("svg") || f == QLatin1String("png");
    // The calendar events matter only for iCalendar. The chart group shows for SVG, PNG and PDF,
    // but its size boxes are enabled only for the two images. Paper applies only to PDF, and the
    // date boxes only to a range.
    eventos_->setVisible(f == QLatin1String("ics"));
    grafico_->setVisible(grafico || f == QLatin1String("pdf"));
    ancho_->setEnabled(grafico);
    alto_->setEnabled(grafico);
    papel_->setEnabled(f == QLatin1String("pdf"));
    desde_->setEnabled(rango_->isChecked());
    hasta_->setEnabled(rango_->isChecked());
}

Salidas::Peticion DialogoExportar::Peticion() const {
    // The default is the month of `fecha`, from its first day to the day before the next month
    // begins; 2026-02-14 gives 2026-02-01 to 2026-02-28.
    QDate desde(fecha_.year(), fecha_.month(), 1), hasta = desde.addMonths(1).addDays(-1);
    if (anio_->isChecked()) {
        desde = QDate(fecha_.year(), 1, 1);
        hasta = QDate(fecha_.year(), 12, 31);
    } else if (rango_->isChecked()) {
        desde = desde_->date();
        hasta = std::max(desde, hasta_->date());
    }
    // The byte array stays alive through the PeticionDe call, which receives a pointer into it.
    const QByteArray formato = formato_->currentData().toString().toLatin1();
    Salidas::Peticion p = PeticionDe(consulta_, desde, hasta, formato.constData());
    p.eventos = 0;
    for (QCheckBox* c : cajasEventos_) {
        if (c->isChecked()) p.eventos |= c->property("bit").toUInt();
    }
    // With no box checked, the default events are used instead of an empty set.
    if (p.eventos == 0) p.eventos = Salidas::Peticion().eventos;
    p.tamano = QSize(ancho_->value(), alto_->value());
    p.luna = luna_->isChecked();
    p.dorada = dorada_->isChecked();
    // Index 1 is "Carta", as added in the constructor.
    p.papel = papel_->currentIndex() == 1 ? Salidas::Papel::Carta : Salidas::Papel::A4;
    return p;
}

QString DialogoExportar::NombreSugerido() const {
    const Salidas::Peticion p = Peticion();
    QString lugar = NombreComparable(consulta_.lugar.trimmed());
    lugar.replace(QLatin1Char(' '), QLatin1Char('-'));
    // A name that ends up empty after trimming gives "vespalba".
    if (lugar.isEmpty()) lugar = QStringLiteral("vespalba");
    const std::chrono::year_month_day d{p.desde}, h{p.hasta};
    QString dias = QStringLiteral("%1-%2-%3")
                       .arg(int(d.year()))
                       .arg(unsigned(d.month()), 2, 10, QLatin1Char('0'))
                       .arg(unsigned(d.day()), 2, 10, QLatin1Char('0'));
    // The full start date is cut to its month ("2026-03") or its year ("2026") to match the
    // choice.
    if (mes_->isChecked()) dias = dias.left(7);
    if (anio_->isChecked()) dias = dias.left(4);
    // A range of more than one day adds its end, as in "2026-01-05_2026-02-10"; a one-day range
    // keeps only its date.
    if (rango_->isChecked() && p.hasta != p.desde) {
        dias += QStringLiteral("_%1-%2-%3")
                    .arg(int(h.year()))
                    .arg(unsigned(h.month()), 2, 10, QLatin1Char('0'))
                    .arg(unsigned(h.day()), 2, 10, QLatin1Char('0'));
    }
    // The format named "texto" is saved as ".txt"; every other format uses its name as the
    // extension.
    const QString extension = QLatin1String(p.formato->nombre) == QLatin1String("texto")
                                  ? QStringLiteral("txt")
                                  : QLatin1String(p.formato->nombre);
    return QStringLiteral("%1-%2.%3").arg(lugar, dias, extension);
}

}  // namespace Vespalba::Almanaque
