#pragma once
// The page behind the home view: it shows a local file and hands every link that
// leaves it to the window instead of following it.

#include "app/webpage.h"

class CHomeWebPage : public CWebPage
{
    Q_OBJECT
public:
    using CWebPage::CWebPage;

protected:
    Route RouteFor(const QUrl &url, NavigationType type, bool isMainFrame) const override;
};
