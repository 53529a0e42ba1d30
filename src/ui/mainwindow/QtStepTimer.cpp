#include "ui/mainwindow/QtStepTimer.h"

namespace korvel {

QtStepTimer::QtStepTimer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

void QtStepTimer::Start(int intervalMs) {
    timer_.start(intervalMs);
}

void QtStepTimer::Stop() {
    timer_.stop();
}

bool QtStepTimer::IsActive() const {
    return timer_.isActive();
}

int QtStepTimer::Interval() const {
    return timer_.interval();
}

} // namespace korvel
