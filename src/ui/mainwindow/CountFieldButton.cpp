#include "ui/mainwindow/CountFieldButton.h"

#include "ui/desktop/Accessibility.h"
#include "ui/mainwindow/QtStepTimer.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace korvel {

CountFieldButton::CountFieldButton(QWidget* parent) : QWidget(parent) {
    // A screen reader hears a button with the increase and decrease actions.
    installAccessibility();
    setFocusPolicy(Qt::NoFocus);
    // The field's I-beam would suggest the button takes text.
    setCursor(Qt::ArrowCursor);
    // A right click here is no edit of the text, so the field's menu is not offered either.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setRepeatTimer(std::make_unique<QtStepTimer>());
}

void CountFieldButton::setRepeatTimer(std::unique_ptr<StepTimer> timer) {
    stopRepeat();
    repeat_ = std::move(timer);
    repeat_->onTick([this] { repeat(); });
}

CountFieldButton::Half CountFieldButton::halfAt(QPoint point) const {
    const int w = width();
    const int h = height();
    if (!rect().contains(point))
        return Half::None;
    // The pixel centre (x + 0.5, y + 0.5) against the line x / w + y / h = 1, in integers.
    const long long lhs = (2LL * point.x() + 1) * h + (2LL * point.y() + 1) * w;
    return lhs < 2LL * w * h ? Half::Up : Half::Down;
}

QPolygon CountFieldButton::upHalf() const {
    return QPolygon({QPoint(0, 0), QPoint(width(), 0), QPoint(0, height())});
}

QPolygon CountFieldButton::downHalf() const {
    return QPolygon({QPoint(width(), 0), QPoint(width(), height()), QPoint(0, height())});
}

void CountFieldButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, palette().button());
    if (held_ != Half::None && pointerOnHeld_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().mid());
        painter.drawPolygon(held_ == Half::Up ? upHalf() : downHalf());
    }
    qDrawShadePanel(&painter, area, palette(), false, 1);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(area.bottomLeft(), area.topRight());

    painter.setRenderHint(QPainter::Antialiasing);
    const qreal size = std::max<qreal>(2.0, std::min(width(), height()) / 5.5);
    drawArrow(painter, QPointF(width() / 3.0, height() / 3.0), size, true);
    drawArrow(painter, QPointF(width() * 2.0 / 3.0, height() * 2.0 / 3.0), size, false);
}

void CountFieldButton::drawArrow(QPainter& painter, QPointF centre, qreal size, bool up) const {
    const qreal tip = up ? -size : size;
    const QPointF points[] = {
        centre + QPointF(0, tip * 0.7),
        centre + QPointF(-size, -tip * 0.5),
        centre + QPointF(size, -tip * 0.5),
    };
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().buttonText());
    painter.drawPolygon(points, 3);
}

void CountFieldButton::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || held_ != Half::None)
        return;
    const Half half = halfAt(event->position().toPoint());
    if (half == Half::None)
        return;
    held_ = half;
    pointerOnHeld_ = true;
    update();
    emit pressed();
    emit step(half == Half::Up ? 1 : -1);
    repeat_->start(kFirstRepeatMs);
}

void CountFieldButton::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (held_ == Half::None)
        return;
    const bool onHeld = halfAt(event->position().toPoint()) == held_;
    if (onHeld != pointerOnHeld_) {
        pointerOnHeld_ = onHeld;
        update();
    }
}

void CountFieldButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton)
        stopRepeat();
}

// A hidden or disabled button gets no release, so the repeat would never end.
void CountFieldButton::hideEvent(QHideEvent* event) {
    stopRepeat();
    QWidget::hideEvent(event);
}

void CountFieldButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        stopRepeat();
    QWidget::changeEvent(event);
}

void CountFieldButton::repeat() {
    if (repeat_->interval() != kRepeatMs)
        repeat_->start(kRepeatMs);
    // Off the half first pressed the timer keeps running, so moving back resumes the steps.
    if (pointerOnHeld_)
        emit step(held_ == Half::Up ? 1 : -1);
}

void CountFieldButton::stopRepeat() {
    if (repeat_)
        repeat_->stop();
    if (held_ != Half::None) {
        held_ = Half::None;
        update();
    }
}

} // namespace korvel
