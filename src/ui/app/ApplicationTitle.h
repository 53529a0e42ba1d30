#pragma once

#include <QString>

namespace korvel {

// The one application title: main window caption, message box caption and mail subject.
// Start-up sets it once; everyone else asks for it at the moment of use.
inline constexpr char16_t kApplicationTitle[] = u"Korvel  ver 1.0";

QString applicationTitle();
void setApplicationTitle(const QString& title);

} // namespace korvel
