#include "net/homewebpage.h"

CWebPage::Route CHomeWebPage::RouteFor(const QUrl &, NavigationType type, bool isMainFrame) const
{
    return type == NavigationTypeLinkClicked && isMainFrame ? Route::HandOver : Route::Follow;
}
