// SPDX-License-Identifier: GPL-3.0-or-later
#include "interfaz/pintado.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace Vespalba {

namespace {

class TrasPintarse : public QObject {
public:
    TrasPintarse(QWidget* w, std::function<void()> accion)
        : QObject(w), accion_(std::move(accion)) {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && accion_) {
            // A tenth of a second later: the flushed picture is then on the
            // screen, and the work does not take the processor from the
            // display server while it shows it (on two cores, the first
            // picture came 6 ms later when the work followed at once).
            QTimer::singleShot(100, parent(), std::exchange(accion_, nullptr));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> accion_;
};

}  // namespace

void TrasPrimerPintado(QWidget* widget, std::function<void()> accion) {
    new TrasPintarse(widget, std::move(accion));
}

}  // namespace Vespalba
