#pragma once

#include <QSize>

class QWidget;

namespace korvel {

// Keeps a window at its one size, which cannot be dragged, while still letting it be maximised to
// fill the screen (by its button, or by the starter of the program). Windows knows exactly that:
// a thin dialog border without the sizing frame, which Qt::MSWindowsFixedSizeDialogHint in the
// window's flags asks for. Other window systems only know minimum and maximum sizes; equal ones
// stop dragging, and they are lifted while the window is maximised. Called once the window has
// its flags, and again on every change of its state.
void keepClientSize(QWidget& window, QSize size);

} // namespace korvel
