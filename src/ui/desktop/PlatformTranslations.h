#pragma once

#include <QString>
#include <QStringList>

namespace korvel {

// Qt's own texts (the text areas' context menus, the standard buttons) in Russian, like the rest
// of the program, whatever the system's language: Qt's catalogue "qtbase_ru.qm".

// Where the catalogue is looked for, in this order: Qt's translations folder
// (QLibraryInfo::TranslationsPath; Debian's qt6-translations-l10n fills it), then the folder
// "translations" beside the program, for a portable copy that carries its own.
QStringList platformTranslationFolders();

// Loads the catalogue from the first of the folders that has it and installs it in the
// application. Returns the file loaded, or an empty text when none was found: the texts then
// stay English and nothing else changes.
QString loadRussianPlatformTexts(const QStringList& folders = platformTranslationFolders());

} // namespace korvel
