/*
 * Keeps the title in a function-local static, which stays empty until setApplicationTitle replaces
 * it.
 */
#include "ui/app/ApplicationTitle.h"

namespace korvel {

namespace {
QString& storedTitle() {
    static QString value;
    return value;
}
} // namespace

QString applicationTitle() {
    return storedTitle();
}

void setApplicationTitle(const QString& title) {
    storedTitle() = title;
}

} // namespace korvel
