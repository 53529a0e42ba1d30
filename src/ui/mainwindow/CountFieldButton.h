#pragma once

#include "ui/mainwindow/StepTimer.h"

#include <QPolygon>
#include <QWidget>

#include <memory>

namespace korvel {

// The up/down button at the right end of a count field: a square split by its diagonal from the
// lower-left to the upper-right corner. The upper-left half steps up, the lower-right half down.
// Holding the left mouse button repeats the step of the half first pressed, but only while the
// pointer stays over that half.
class CountFieldButton : public QWidget {
    Q_OBJECT
public:
    enum class Half { None, Up, Down };

    // The first repeat waits longer so that a single click never steps twice.
    static constexpr int kFirstRepeatMs = 400;
    static constexpr int kRepeatMs = 100;

    explicit CountFieldButton(QWidget* parent);

    // The half a point in the button's own coordinates lies on; None outside the button.
    Half halfAt(QPoint point) const;
    QPolygon upHalf() const;
    QPolygon downHalf() const;

    // The half held down by the left mouse button, or None.
    Half heldHalf() const { return held_; }
    // Ticks of this timer make the repeat steps; exposed so tests can see it run and stop.
    const StepTimer& repeatTimer() const { return *repeat_; }
    // Replaces the timer, which starts stopped: tests give one they move on by hand.
    void setRepeatTimer(std::unique_ptr<StepTimer> timer);

signals:
    // A left press, sent before its first step so the field can take the focus first.
    void pressed();
    // +1 for up, -1 for down.
    void step(int direction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void repeat();
    void stopRepeat();
    void drawArrow(QPainter& painter, QPointF centre, qreal size, bool up) const;

    std::unique_ptr<StepTimer> repeat_;
    Half held_ = Half::None;
    bool pointerOnHeld_ = false;
};

} // namespace korvel
