#pragma once

#include <functional>
#include <utility>

namespace korvel {

// What times the repeat steps of a held count-field button. The program's runs on Qt's event
// loop (QtStepTimer); a test gives the button one that it moves on by hand, so that the waits of
// 400 and 100 ms cost no real time.
class StepTimer {
public:
    StepTimer() = default;
    virtual ~StepTimer() = default;
    StepTimer(const StepTimer&) = delete;
    StepTimer& operator=(const StepTimer&) = delete;
    StepTimer(StepTimer&&) = delete;
    StepTimer& operator=(StepTimer&&) = delete;

    // Ticks intervalMs from now and then every intervalMs until stopped; a running timer starts
    // over with the new interval.
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;

    // What each tick calls.
    void onTick(std::function<void()> tick) { tick_ = std::move(tick); }

protected:
    void tick() const {
        if (tick_)
            tick_();
    }

private:
    std::function<void()> tick_;
};

} // namespace korvel
