// Clipboard capture in the main window.
#include "app/maindialog.h"
#include "ui_maindialog.h"

void CMainDialog::InitClipboard() {}
