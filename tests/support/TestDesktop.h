#pragma once

#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>
#include <QtGlobal>

// Some window tests run a second time on a real X server under a desktop's own platform theme
// (korvel_add_x11_run in cmake/KorvelTest.cmake): GNOME's, which Qt chooses from
// XDG_CURRENT_DESKTOP, or the gtk3 theme with a dark GTK theme. The CTest entry names that desktop
// in KORVEL_TEST_DESKTOP, and the tests check that the theme really took effect, so that such a
// run cannot pass by quietly being the default one again.
namespace korvel::test {

// "gnome", "gtk3-dark", or empty for the ordinary offscreen run.
inline QString testDesktop() {
    return qEnvironmentVariable("KORVEL_TEST_DESKTOP");
}

// Why the platform theme that QT_QPA_PLATFORMTHEME names cannot be loaded, or empty when it can
// (or when none is named). The CTest entries skip on this text.
inline QString missingPlatformTheme() {
    const QString theme = qEnvironmentVariable("QT_QPA_PLATFORMTHEME");
    if (theme.isEmpty())
        return {};
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/platformthemes/libq") + theme + QStringLiteral(".so");
    if (QFileInfo::exists(plugin))
        return {};
    return QStringLiteral("the %1 platform theme is not installed (%2)").arg(theme, plugin);
}

} // namespace korvel::test
