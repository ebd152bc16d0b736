// SPDX-License-Identifier: GPL-3.0-or-later
#include "almanaque/etiqueta.h"

#include <QEnterEvent>
#include <QEvent>

namespace Vespalba::Almanaque {

EtiquetaResultado::EtiquetaResultado(QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

int EtiquetaResultado::heightForWidth(int ancho) const {
    // QLabel::setText is not virtual: a text other than the one measured
    // shows itself here. Comparing is cheap beside measuring (the texts are
    // a few lines).
    if (text() != texto_) {
        texto_ = text();
        medidas_.fill({});
    }
    for (const Medida& m : medidas_) {
        if (m.ancho == ancho) return m.alto;
    }
    const int alto = QLabel::heightForWidth(ancho);
    medidas_[siguiente_] = {ancho, alto};
    siguiente_ = (siguiente_ + 1) % medidas_.size();
    return alto;
}

void EtiquetaResultado::enterEvent(QEnterEvent* evento) {
    if (textInteractionFlags() == Qt::NoTextInteraction) {
        setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    QLabel::enterEvent(evento);
}

void EtiquetaResultado::changeEvent(QEvent* evento) {
    // The font, the style (and with it the margins) or the contents' margins
    // measure the text anew.
    switch (evento->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ContentsRectChange: medidas_.fill({}); break;
        default: break;
    }
    QLabel::changeEvent(evento);
}

}  // namespace Vespalba::Almanaque
