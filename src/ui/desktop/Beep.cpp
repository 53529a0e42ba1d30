#include "ui/desktop/Beep.h"

#include <QApplication>

#include <utility>

namespace korvel {

namespace {
std::function<void()>& hook() {
    static std::function<void()> value;
    return value;
}
} // namespace

void Beep() {
    if (hook())
        hook()();
    else
        QApplication::beep();
}

void SetBeepHook(std::function<void()> newHook) {
    hook() = std::move(newHook);
}

} // namespace korvel
