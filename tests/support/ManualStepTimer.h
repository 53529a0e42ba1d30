#pragma once

#include "ui/mainwindow/StepTimer.h"

namespace korvel::test {

// A step timer whose clock moves only when the test says so.
class ManualStepTimer : public StepTimer {
public:
    void start(int intervalMs) override {
        interval_ = intervalMs;
        left_ = intervalMs;
        active_ = true;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }
    int interval() const override { return interval_; }

    // Moves the clock on by ms, ticking each time an interval runs out; a tick may restart or
    // stop the timer.
    void advance(int ms) {
        while (active_ && ms >= left_) {
            ms -= left_;
            left_ = interval_;
            tick();
        }
        if (active_)
            left_ -= ms;
    }

private:
    int interval_ = 0;
    int left_ = 0;
    bool active_ = false;
};

} // namespace korvel::test
