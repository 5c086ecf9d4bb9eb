// The main window's buttons and menu entries that open other windows.
#include "app/maindialog.h"
#include "ui_maindialog.h"

void CMainDialog::on_btnSetting_clicked() {}
void CMainDialog::on_btnUserWordlib_clicked() {}
void CMainDialog::on_menu_dictmgr_clicked() {}
void CMainDialog::on_menu_feedback_clicked() {}
void CMainDialog::on_menu_about_clicked() {}
void CMainDialog::on_btnNotebook_clicked() {}
void CMainDialog::on_btnAddWord_clicked() {}
void CMainDialog::AddWordAction(const QString &) {}
