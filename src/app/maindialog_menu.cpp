// Tray icon, main menu and interface language of the main window.
#include "app/maindialog.h"
#include "ui_maindialog.h"

void CMainDialog::InitTrayAndMenu() {}
void CMainDialog::ShowTrayBalloon() {}
void CMainDialog::OnHiddenToTray() {}
