// The Dictionary tab of the main window: lookup flow and result page.
#include "app/maindialog.h"
#include "ui_maindialog.h"

void CMainDialog::InitDictionaryTab() {}
void CMainDialog::StartInitialLookup() {}
