#include "ui/app/ApplicationTitle.h"

namespace korvel {

namespace {
QString& Title() {
    static QString value;
    return value;
}
} // namespace

QString ApplicationTitle() {
    return Title();
}

void SetApplicationTitle(const QString& title) {
    Title() = title;
}

} // namespace korvel
