#pragma once

#include <QString>
#include <QUrl>

namespace korvel {

// Lowers the letters A to Z only. Every other character, Latin-1 and Cyrillic capitals among
// them, stays as it is, so an address is never changed beyond its ASCII letters.
QString lowerAsciiLetters(const QString& text);

// "http://" and the site address, lowered.
QUrl siteLink();

// "mailto:", the lowered post address, "?subject=" and the given subject, left unencoded in the
// link text so that the subject arrives with its blanks exactly as given.
QUrl mailLink(const QString& subject);

} // namespace korvel
