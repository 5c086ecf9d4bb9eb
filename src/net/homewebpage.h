#pragma once
// The page behind the home view: it shows a local file and hands every link that
// leaves it to the window instead of following it.

#include <QWebEnginePage>

class CHomeWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

signals:
    void linkClicked(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};
