#include "ui/helpwindow/LinkText.h"

#include "ui/app/MakerInfo.h"

namespace korvel {

QString LowerAsciiLetters(const QString& text) {
    QString lowered = text;
    for (QChar& c : lowered) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lowered;
}

QUrl SiteLink() {
    return QUrl(QStringLiteral("http://") + LowerAsciiLetters(QString::fromUtf16(SiteAddress)));
}

QUrl MailLink(const QString& subject) {
    // Tolerant parsing keeps the blanks of the subject; they are percent-encoded only when the
    // link is handed on, and decode back to the very same text.
    return QUrl(QStringLiteral("mailto:") + LowerAsciiLetters(QString::fromUtf16(PostAddress)) +
                    QStringLiteral("?subject=") + subject,
                QUrl::TolerantMode);
}

} // namespace korvel
