#pragma once

#include "ui/mainwindow/StepTimer.h"

#include <QTimer>

namespace korvel {

// The step timer of the program: a QTimer on the event loop.
class QtStepTimer : public StepTimer {
public:
    QtStepTimer();

    void Start(int intervalMs) override;
    void Stop() override;
    bool IsActive() const override;
    int Interval() const override;

private:
    QTimer timer_;
};

} // namespace korvel
