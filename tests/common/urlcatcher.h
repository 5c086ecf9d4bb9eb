#pragma once
// Stands in for the user's browser: set it as QDesktopServices' handler of a scheme
// and it records the URLs the program asked to open. List this header in the test's
// SOURCES so that moc sees it.

#include <QList>
#include <QObject>
#include <QUrl>

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};
