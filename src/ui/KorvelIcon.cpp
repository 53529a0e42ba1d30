#include "KorvelIcon.h"

#include <QSize>
#include <QString>

#include <array>

QIcon KorvelIcon() {
    // The resources sit in a static library; naming them here keeps the linker from dropping them.
    Q_INIT_RESOURCE(korvel);
    QIcon icon;
    for (const int size : std::array{16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/korvel-%1.png").arg(size), QSize(size, size));
    return icon;
}
