#pragma once

#include <QIcon>

namespace korvel {

// The application icon, a padlock with a row of dots, in the sizes that title bars, task bars
// and launchers ask for. Start-up sets it with QApplication::setWindowIcon.
QIcon korvelIcon();

} // namespace korvel
