#include "ui/app/KorvelIcon.h"

#include <QSize>
#include <QString>

#include <array>

// The resources sit in a static library; naming them here keeps the linker from dropping them.
// Qt's resource initialiser is a global function, so it is named from outside the namespace.
static void InitKorvelResources() {
    Q_INIT_RESOURCE(korvel);
}

namespace korvel {

QIcon KorvelIcon() {
    InitKorvelResources();
    QIcon icon;
    for (const int size : std::array{16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/korvel-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace korvel
