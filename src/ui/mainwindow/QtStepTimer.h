#pragma once

#include "ui/mainwindow/StepTimer.h"

#include <QTimer>

namespace korvel {

// The step timer of the program: a QTimer on the event loop.
class QtStepTimer : public StepTimer {
public:
    QtStepTimer();

    void start(int intervalMs) override;
    void stop() override;
    bool isActive() const override;
    int interval() const override;

private:
    QTimer timer_;
};

} // namespace korvel
