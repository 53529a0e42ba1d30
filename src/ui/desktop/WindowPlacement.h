#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace korvel {

// Where a window of the given outer size (frame included) goes on its first showing: centred on
// the area that all monitors span together, each half truncated toward zero, and never left of
// or above that area's corner, so a window larger than the desktop keeps its title bar on it.
QPoint centredOnDesktop(const QRect& desktop, const QSize& outer);

// Moves a top-level window to the centre of the whole desktop. Before a window's first showing
// the window system has not told us its frame yet (X11 tells it only once the window manager has
// framed it); a visible window of ours, the parent first, wears the same kind of frame, so its
// margins stand in. With no such window the frame counts as nothing until it is known. The
// window's client area is placed where it sits inside that frame, so the placement does not
// depend on whether Qt knows the frame yet.
void moveToDesktopCentre(QWidget* window);

// For a window just shown: centres it once more as soon as its own frame is known, and again if
// the window manager still moves it within the next 300 ms (checked every 50 ms for up to two
// seconds, however busy the machine), unless it is maximised, minimised or full screen by then.
// Where the frame is never told (offscreen), it does nothing.
void centreWhenFramed(QWidget* window);

} // namespace korvel
