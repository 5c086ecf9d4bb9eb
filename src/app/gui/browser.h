#pragma once
// Opening a web address in the desktop's browser; where none can be started the user is
// told so, with the address to copy, instead of nothing happening.

#include <QUrl>

class QWidget;

// True when the desktop took the address. Otherwise a message box on `parent` says that
// no browser could be opened and shows the address.
bool OpenInBrowser(QWidget *parent, const QUrl &url);
