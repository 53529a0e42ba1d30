#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace korvel {

// Where a window of the given outer size (frame included) goes on its first showing: centred on
// the area that all monitors span together, each half truncated toward zero, and never left of
// or above that area's corner, so a window larger than the desktop keeps its title bar on it.
QPoint CentredOnDesktop(const QRect& desktop, const QSize& outer);

// Moves a top-level window to the centre of the whole desktop. Before a window's first showing
// the window system has not told us its frame yet (X11 tells it only once the window is up); a
// visible window of ours, the parent first, wears the same kind of frame, so its margins stand
// in. With no such window the frame counts as nothing until it is known.
void MoveToDesktopCentre(QWidget* window);

} // namespace korvel
