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

void beep() {
    if (hook())
        hook()();
    else
        QApplication::beep();
}

void setBeepHook(std::function<void()> newHook) {
    hook() = std::move(newHook);
}

} // namespace korvel
