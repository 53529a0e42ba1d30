#include "ui/helpwindow/LinkText.h"

#include "ui/app/MakerInfo.h"

namespace korvel {

QString lowerAsciiLetters(const QString& text) {
    QString lowered = text;
    for (QChar& c : lowered) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lowered;
}

QUrl siteLink() {
    return QUrl(QStringLiteral("http://") + lowerAsciiLetters(QString::fromUtf16(kSiteAddress)));
}

QUrl mailLink(const QString& subject) {
    // Tolerant parsing keeps the blanks of the subject; they are percent-encoded only when the
    // link is handed on, and decode back to the very same text.
    return QUrl(QStringLiteral("mailto:") + lowerAsciiLetters(QString::fromUtf16(kPostAddress)) +
                    QStringLiteral("?subject=") + subject,
                QUrl::TolerantMode);
}

} // namespace korvel
