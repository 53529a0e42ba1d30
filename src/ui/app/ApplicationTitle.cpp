#include "ui/app/ApplicationTitle.h"

namespace korvel {

namespace {
QString& title() {
    static QString value;
    return value;
}
} // namespace

QString ApplicationTitle() {
    return title();
}

void SetApplicationTitle(const QString& value) {
    title() = value;
}

} // namespace korvel
