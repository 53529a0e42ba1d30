#include "ui/desktop/FilePath.h"

#include <QFile>

namespace korvel {

std::filesystem::path toFilePath(const QString& name) {
#ifdef Q_OS_WIN
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

} // namespace korvel
