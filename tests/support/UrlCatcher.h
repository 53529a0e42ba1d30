#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the browser and the mail program: registered with
// QDesktopServices::setUrlHandler, it keeps the addresses a test's links open instead. A test that
// uses it lists this header among its sources, so that it gets its meta-object.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};
