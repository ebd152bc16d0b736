// SPDX-License-Identifier: GPL-3.0-or-later
// Work a window can leave until it is seen.
#pragma once

#include <functional>

class QWidget;

namespace Vespalba {

// Runs `accion` once, a tenth of a second after the widget's first paint:
// what changes nothing of the first picture (a clear button whose icon is
// searched for in the icon themes, a long list, a hidden table, the
// window's icon) is left until the window is seen. The paint is watched
// with an event filter and the action timed from it. Nothing runs if the
// widget is never painted.
void TrasPrimerPintado(QWidget* widget, std::function<void()> accion);

}  // namespace Vespalba
