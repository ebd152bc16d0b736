// SPDX-License-Identifier: GPL-3.0-or-later
#include "almanaque/mes.h"

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>

#include "almanaque/modelo.h"

namespace Vespalba::Almanaque {

namespace {

// The shading that stands for the window's frame colour: a dawn that never
// comes, as the text table prints it.
const QChar sombra(0x2593);

// The Moon's two cells of a day's row ("Luna primero", "Luna segundo"), on
// a day with a second moonrise or moonset: the first event in the first,
// the later ones in the second, in clock order ("Ocaso 18:48, Orto 23:38"),
// which a screen reader reads as they are shown.
void CeldasDeLuna(const std::vector<Dias::Columna>& columnas, const Dias::DiaCalculado& d,
                  std::vector<Dias::Celda>& fila) {
    // A day with at most one moonrise and one moonset keeps the Moon cells exactly as FilaTexto
    // filled them; only days with extra lunar events are rewritten here.
    if (d.lunaOtros.empty()) return;
    const std::vector<Dias::SucesoLuna> sucesos = Dias::SucesosLuna(d);
    QStringList textos;
    for (const Dias::SucesoLuna& s : sucesos) {
        // Each event becomes a word plus its clock time, in the order SucesosLuna returns them, so
        // the first entry is the day's earliest event.
        textos << (s.orto ? QStringLiteral("Orto ") : QStringLiteral("Ocaso ")) +
                      Dias::HoraDeReloj(s.hora);
    }
    // Bounded by both sizes, so a row holding fewer cells than there are columns is never indexed
    // past its end.
    for (std::size_t i = 0; i < columnas.size() && i < fila.size(); ++i) {
        if (columnas[i].grupo != QLatin1String("Luna")) continue;
        if (columnas[i].titulo == QLatin1String("primero")) {
            // QStringList::value gives an empty string when the list is empty, so a day with no
            // events leaves the first Moon cell blank.
            fila[i].texto = textos.value(0);
        } else if (columnas[i].titulo == QLatin1String("segundo")) {
            // All events after the first share this cell, joined by commas: with three events the
            // second cell reads, say, "Ocaso 18:48, Orto 23:38".
            fila[i].texto = textos.mid(1).join(QStringLiteral(", "));
        }
    }
}

QString Titulo(const Dias::Columna& c) {
    // A grouped column gets a two-line header such as "Luna\nprimero"; an ungrouped one shows its
    // title alone.
    return c.grupo.isEmpty() ? c.titulo : c.grupo + QLatin1Char('\n') + c.titulo;
}

}  // namespace

ModeloMes::ModeloMes(QObject* parent) : QAbstractTableModel(parent) {}

void ModeloMes::Muestra(const Dias::Consulta& consulta, const std::vector<Dias::DiaCalculado>& dias,
                        QDate hoy) {
    // The reset brackets the whole rebuild so attached views drop their old indices. Between the
    // two calls celdas_, fechas_ and notas_ each gain exactly one entry per day, which keeps a row
    // number valid in all three.
    beginResetModel();
    columnas_ = Dias::Columnas(consulta);
    explicaciones_ = Dias::ExplicacionDeColumnas(consulta);
    celdas_.clear();
    fechas_.clear();
    notas_.clear();
    for (const Dias::DiaCalculado& d : dias) {
        celdas_.push_back(Dias::FilaTexto(consulta, d));
        // Must follow the push_back above, because it rewrites the row just added through
        // celdas_.back().
        CeldasDeLuna(columnas_, d, celdas_.back());
        fechas_.push_back(FechaDe(std::chrono::sys_days{d.fecha}));
        notas_.push_back(Dias::NotasDeCambio(d).join(QLatin1Char('\n')));
    }
    hoy_ = hoy;
    endResetModel();
}

int ModeloMes::rowCount(const QModelIndex& padre) const {
    // A flat table: any valid parent index has no children.
    return padre.isValid() ? 0 : int(celdas_.size());
}

int ModeloMes::columnCount(const QModelIndex& padre) const {
    // The extra column 0 is the weekday, so model column n reads columnas_[n-1] and the row's cell
    // n-1.
    return padre.isValid() ? 0 : int(columnas_.size()) + 1;
}

QDate ModeloMes::Fecha(int fila) const {
    // A row out of range yields a null QDate rather than an error.
    return fila >= 0 && fila < int(fechas_.size()) ? fechas_[std::size_t(fila)] : QDate();
}

int ModeloMes::Fila(QDate fecha) const {
    // Linear scan that returns the first row with that date.
    for (std::size_t i = 0; i < fechas_.size(); ++i) {
        if (fechas_[i] == fecha) return int(i);
    }
    return -1;
}

QVariant ModeloMes::data(const QModelIndex& indice, int rol) const {
    // After this check every vector below can be indexed by the row.
    if (!indice.isValid() || indice.row() >= rowCount() || indice.column() >= columnCount()) {
        return {};
    }
    const std::size_t fila = std::size_t(indice.row());
    const int columna = indice.column();
    const QDate fecha = fechas_[fila];
    // Qt numbers Monday as 1, so 6 and 7 are Saturday and Sunday.
    const bool finDeSemana = fecha.dayOfWeek() >= 6;
    switch (rol) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: {
            if (columna == 0) {
                return QLocale(QLocale::Spanish).toString(fecha, QStringLiteral("ddd"));
            }
            const Dias::Celda& c = celdas_[fila][std::size_t(columna - 1)];
            if (c.marco) {
                // On screen a framed cell shows four shading characters; a screen reader gets the
                // words instead of the glyphs.
                return rol == Qt::DisplayRole ? QString(4, sombra)
                                              : QStringLiteral("la aurora no llega");
            }
            return c.texto;
        }
        case Qt::ToolTipRole: {
            // The tooltip is the same for the whole row, the full date plus any clock-change note;
            // only a framed cell adds the dawn sentence.
            QString t = FechaEnPalabras(fecha);
            if (!notas_[fila].isEmpty()) t += QLatin1Char('\n') + notas_[fila];
            if (columna > 0 && celdas_[fila][std::size_t(columna - 1)].marco) {
                t += QStringLiteral("\nLa aurora no llega: el Sol no alcanza esa altura.");
            }
            return t;
        }
        case Qt::TextAlignmentRole:
            // Column 0, the weekday, is always left-aligned; other columns follow the column's
            // derecha flag.
            if (columna > 0 && columnas_[std::size_t(columna - 1)].derecha) {
                return int(Qt::AlignRight | Qt::AlignVCenter);
            }
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::FontRole:
            // Only the row whose date equals the hoy given to Muestra is bold.
            if (fecha == hoy_) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::BackgroundRole:
            // Weekends on the palette's alternate base, which the desktop's
            // theme keeps legible against its text colour.
            if (finDeSemana) return QGuiApplication::palette().brush(QPalette::AlternateBase);
            return {};
        default: return {};
    }
}

QVariant ModeloMes::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    // Only horizontal headers have content; vertical ones and out-of-range sections return
    // nothing.
    if (orientacion != Qt::Horizontal || seccion < 0 || seccion >= columnCount()) return {};
    if (rol == Qt::DisplayRole) {
        return seccion == 0 ? QStringLiteral("Día") : Titulo(columnas_[std::size_t(seccion - 1)]);
    }
    if (rol == Qt::ToolTipRole && seccion > 0) {
        const Dias::Columna& c = columnas_[std::size_t(seccion - 1)];
        // The first explanation whose marca contains the group name (the title when there is no
        // group) supplies the tooltip; with no match the header has none.
        for (const Dias::Explicacion& e : explicaciones_) {
            if (e.marca.contains(c.grupo.isEmpty() ? c.titulo : c.grupo)) return e.significado;
        }
    }
    return {};
}

QString ModeloMes::TextoDeFilas(const std::vector<int>& filas) const {
    QStringList titulos;
    titulos << QStringLiteral("Día");
    for (const Dias::Columna& c : columnas_) {
        // A space, not the newline Titulo uses, so the header stays on one tab-separated line.
        titulos << (c.grupo.isEmpty() ? c.titulo : c.grupo + QLatin1Char(' ') + c.titulo);
    }
    QString texto = titulos.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int f : filas) {
        // Rows out of range are skipped silently; the given order and any repeated rows are kept.
        if (f < 0 || f >= rowCount()) continue;
        QStringList celdas;
        for (int c = 0; c < columnCount(); ++c) {
            // Taken from DisplayRole, so a framed cell exports as its shading characters and
            // column 0 as the weekday abbreviation.
            const QString t = data(index(f, c), Qt::DisplayRole).toString();
            // A tab inside a cell would shift every later column, so it becomes a space.
            celdas << QString(t).replace(QLatin1Char('\t'), QLatin1Char(' '));
        }
        texto += celdas.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return texto;
}

}  // namespace Vespalba::Almanaque
