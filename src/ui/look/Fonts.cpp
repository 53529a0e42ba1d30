#include "ui/look/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace korvel {

namespace {

// The first of the families that is installed, alone. Given a list, Qt asks the platform for the
// fallback faces of every face it loads, a full font sort each (a few milliseconds at start-up);
// given one family it asks only if a character is missing from it. With none installed, the list,
// for the platform to stand another face in.
QStringList installed(const QStringList& families) {
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : families)
        if (installed.contains(family, Qt::CaseInsensitive))
            return {family};
    return families;
}

QFont fontOf(const QStringList& families, int pixels, bool bold) {
    QFont font;
    font.setFamilies(installed(families));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

QFont sansFont(int pixels, bool bold) {
#ifdef Q_OS_WIN
    // "MS Sans Serif" is a bitmap face on Windows, which Qt does not draw; its TrueType twin
    // comes with Windows 10 and 11, wine's own fonts bring one under the old name.
    return fontOf({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("MS Sans Serif"),
                   QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")},
                  pixels, bold);
#else
    return fontOf({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}, pixels, bold);
#endif
}

QFont monoFont(int pixels) {
#ifdef Q_OS_WIN
    QFont font =
        fontOf({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")}, pixels, false);
#else
    QFont font = fontOf({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")},
                        pixels, false);
#endif
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QFont serifFont(int pixels, bool bold) {
#ifdef Q_OS_WIN
    return fontOf({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")}, pixels,
                  bold);
#else
    return fontOf({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")}, pixels,
                  bold);
#endif
}

} // namespace korvel
