#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window of the given outer size (frame included) goes on its first showing: centred on
// the area that all monitors span together, each half truncated toward zero, and never left of
// or above that area's corner, so a window larger than the desktop keeps its title bar on it.
QPoint CentredOnDesktop(const QRect& desktop, const QSize& outer);

// Moves a top-level window that has not been shown yet to the centre of the whole desktop.
// Before the first showing the window system has not told us the frame yet; a visible parent
// window wears the same kind of frame, so its margins stand in for ours.
void MoveToDesktopCentre(QWidget* window);
