// SPDX-License-Identifier: GPL-3.0-or-later
// A window kept inside the screen it is on: on a small screen, or at a large
// scale factor (1366 x 768 at twice the scale leaves 683 x 384 to lay out),
// in the available size at most, with its title bar and its menu on view.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace Vespalba {

// The frame (window and platform frame together, in logical pixels) of a
// window that wants to be `tamano` large without its frame, the platform
// adding `marco` around it, inside the available area `zona`: `tamano`
// bounded by the area less the frame; in each direction centred when that
// fits, else from the area's left or top edge, so that the title bar with
// its close button and the window's menu are always on the screen.
QRect MarcoDentroDe(QSize tamano, QSize marco, const QRect& zona);

// Resizes and moves the top-level `ventana` to MarcoDentroDe its screen's
// available area (nothing without a screen). `marco`: the frame's size less
// the window's, zero where the platform has not told it yet (before the
// window is first shown, on most platforms).
void AjustaAPantalla(QWidget& ventana, QSize tamano, QSize marco);

// The frame the platform adds around a top-level window: its frame
// geometry's size less its own.
QSize MarcoDe(const QWidget& ventana);

// From now on, the control of `ventana` that takes the focus comes into
// view whole, in every scroll area of the window it lies in, the innermost
// first; a control larger than a view fills it. (A scroll area by itself
// keeps only a margin of the control, or a text box's cursor, in view.)
void SigueElFoco(QWidget& ventana);

}  // namespace Vespalba
