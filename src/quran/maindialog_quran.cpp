// The Quran tab of the main window.
#include "app/maindialog.h"
#include "ui_maindialog.h"

void CMainDialog::InitQuranTab() {}
void CMainDialog::RestoreQuranPosition() {}
