// SPDX-License-Identifier: GPL-3.0-or-later
// A label of the almanac's results: plain text, wrapped to the width it is
// given, that the mouse can select for copying.
//
// Two costs of QLabel are avoided, both paid while the window is first laid
// out, before anything is painted:
//  - A label selectable by the mouse keeps a whole text document, and lays
//    it out again at each width asked for. Selection is turned on only when
//    the mouse first enters the label, which is before any press can select;
//    the keyboard never selected these labels (they take no focus).
//  - The layouts ask a wrapped label for its height at a width many times
//    over while they settle (about a hundred asks for a dozen labels at the
//    first show), and QLabel measures the text again each time. The last few
//    answers are kept, for as long as the text, the font and the margins
//    that they were measured with.
#pragma once

#include <QLabel>
#include <QString>

#include <array>

namespace Vespalba::Almanaque {

class EtiquetaResultado : public QLabel {
public:
    explicit EtiquetaResultado(QWidget* parent = nullptr);

    int heightForWidth(int ancho) const override;

protected:
    void enterEvent(QEnterEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    struct Medida {
        int ancho = -1;
        int alto = 0;
    };
    // What the kept heights were measured with; any change empties them.
    mutable QString texto_;
    mutable std::array<Medida, 4> medidas_{};
    mutable std::size_t siguiente_ = 0;
};

}  // namespace Vespalba::Almanaque
