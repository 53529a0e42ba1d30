#include "ui/app/KorvelFonts.h"

#include <QStringList>

namespace korvel {

namespace {

QFont Font(const QStringList& families, int pixels, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

QFont SansFont(int pixels, bool bold) {
#ifdef Q_OS_WIN
    return Font({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")}, pixels,
                bold);
#else
    return Font({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}, pixels, bold);
#endif
}

QFont MonoFont(int pixels) {
#ifdef Q_OS_WIN
    QFont font = Font({QStringLiteral("Courier New")}, pixels, false);
#else
    QFont font = Font({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")},
                      pixels, false);
#endif
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QFont SerifFont(int pixels, bool bold) {
#ifdef Q_OS_WIN
    return Font({QStringLiteral("Times New Roman")}, pixels, bold);
#else
    return Font({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")}, pixels, bold);
#endif
}

} // namespace korvel
