#include "ui/mainwindow/QtStepTimer.h"

namespace korvel {

QtStepTimer::QtStepTimer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void QtStepTimer::start(int intervalMs) {
    timer_.start(intervalMs);
}

void QtStepTimer::stop() {
    timer_.stop();
}

bool QtStepTimer::isActive() const {
    return timer_.isActive();
}

int QtStepTimer::interval() const {
    return timer_.interval();
}

} // namespace korvel
