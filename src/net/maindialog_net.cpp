// The Translate tab and the periodic server work of the main window.
#include "app/maindialog.h"
#include "ui_maindialog.h"

void CMainDialog::RefreshServerData() {}
void CMainDialog::ShowOnlineTranslation() {}
