// SPDX-License-Identifier: GPL-3.0-or-later
#include "interfaz/pantalla.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace Vespalba {

QRect MarcoDentroDe(QSize tamano, QSize marco, const QRect& zona) {
    // The size is bounded by the area less the frame, then the frame is added back. For example,
    // tamano 800 x 600, marco 0 x 30 and zona 683 x 384 give 683 x 354 plus the frame, 683 x 384;
    // the centring offset is then 0, so the window starts at the area's edge.
    const QSize conMarco = tamano.boundedTo(zona.size() - marco) + marco;
    const int x = zona.left() + std::max(0, (zona.width() - conMarco.width()) / 2);
    const int y = zona.top() + std::max(0, (zona.height() - conMarco.height()) / 2);
    return QRect(QPoint(x, y), conMarco);
}

void AjustaAPantalla(QWidget& ventana, QSize tamano, QSize marco) {
    const QScreen* pantalla = ventana.screen();
    if (pantalla == nullptr) return;
    const QRect dentro = MarcoDentroDe(tamano, marco, pantalla->availableGeometry());
    // resize takes the size without the frame, so the frame is taken off again.
    ventana.resize(dentro.size() - marco);
    // A top-level widget's position is its frame's.
    ventana.move(dentro.topLeft());
}

QSize MarcoDe(const QWidget& ventana) {
    return ventana.frameGeometry().size() - ventana.geometry().size();
}

void SigueElFoco(QWidget& ventana) {
    QObject::connect(
        qApp, &QApplication::focusChanged, &ventana, [&ventana](QWidget*, QWidget* ahora) {
            // Focus moving to a widget outside this window is ignored.
            if (ahora == nullptr || !ventana.isAncestorOf(ahora)) return;
            // The part of the control to show, in `en`'s coordinates:
            // at first the whole control, then what an inner view
            // shows of it.
            QRect parte(QPoint(0, 0), ahora->size());
            QWidget* en = ahora;
            for (QWidget* p = ahora->parentWidget(); p != nullptr && p != &ventana;
                 p = p->parentWidget()) {
                auto* area = qobject_cast<QScrollArea*>(p);
                if (area == nullptr || area->widget() == nullptr ||
                    !area->widget()->isAncestorOf(en)) {
                    continue;
                }
                QWidget* contenido = area->widget();
                const QRect r(en->mapTo(contenido, parte.topLeft()), parte.size());
                // ensureVisible centres on the point with margins of half the size plus one, so
                // the whole rectangle fits.
                area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1,
                                    r.height() / 2 + 1);
                // Only the part the viewport shows is kept, in its coordinates, so each outer
                // scroll area brings that part into view.
                parte = QRect(contenido->mapTo(area->viewport(), r.topLeft()), r.size()) &
                        area->viewport()->rect();
                en = area->viewport();
            }
        });
}

}  // namespace Vespalba
