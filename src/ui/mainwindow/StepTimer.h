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
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    virtual int Interval() const = 0;

    // What each tick calls.
    void OnTick(std::function<void()> tick) { tick_ = std::move(tick); }

protected:
    void Tick() const {
        if (tick_)
            tick_();
    }

private:
    std::function<void()> tick_;
};

} // namespace korvel
