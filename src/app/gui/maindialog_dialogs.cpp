// The main window's buttons and menu entries that open other windows.
#include "maindialog.h"

#include <QEventLoop>
#include <QMessageBox>

#include "appconfig.h"
#include "dialogabout.h"
#include "dictmgrdialog.h"
#include "settingdialog.h"
#include "dictionarytab.h"
#include "feedbackdialog.h"
#include "servercontroller.h"
#include "addworddialog.h"
#include "myword.h"
#include "myworddialog.h"
#include "notebook.h"
#include "notebookmgrdialog.h"
#include "logging.h"

void CMainDialog::on_btnSetting_clicked()
{
    CSettingDialog dlg;
    dlg.setWindowFlags(Qt::FramelessWindowHint);
    // Linked to another computer: its lists come now, not at the next refresh.
    connect(&dlg, &CSettingDialog::computerLinked, m_pServer, &CServerController::RefreshServerData);
    dlg.exec();
}

void CMainDialog::on_btnUserWordlib_clicked()
{
    CMyWordDialog dlg;
    dlg.exec();
}

void CMainDialog::on_menu_dictmgr_clicked()
{
    if (m_pDictMgr) { // still open, rebuilding without blocking this window
        m_pDictMgr->raise();
        m_pDictMgr->activateWindow();
        return;
    }
    // Modal as exec() would run it, until a rebuild starts: the dialog then lets this
    // window answer lookups on the old index, which exec() could not survive.
    QDictMgrDialog dlg;
    dlg.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(&dlg, &QDialog::finished, &loop, &QEventLoop::quit);
    m_pDictMgr = &dlg;
    dlg.show();
    loop.exec(QEventLoop::DialogExec);
    m_pDictMgr = nullptr;
    if (dlg.result() == QDialog::Accepted)
        m_pDictionary->ListAgain();
}

void CMainDialog::on_menu_feedback_clicked()
{
    QFeedbackDialog dlg;
    dlg.exec();
}

void CMainDialog::on_menu_about_clicked()
{
    qCDebug(lcApp) << "about";
    DialogAbout dlg;
    dlg.exec();
}

void CMainDialog::on_btnNotebook_clicked()
{
    QString chosen;
    {
        CNotebookMgrDialog dlg;
        connect(&dlg, &CNotebookMgrDialog::wordActivated, &dlg, [&dlg, &chosen](const QString &word) {
            chosen = word;
            dlg.accept();
        });
        dlg.exec();
    }
    m_pDictionary->AppendHistory();
    if (!chosen.isEmpty())
        m_pDictionary->LookUp(chosen);
}

void CMainDialog::on_btnAddWord_clicked()
{
    AddWordAction(QString());
}

void CMainDialog::PerfectWordAction(const DictItem &entry, bool fromMyWord)
{
    if (m_bAddWordOpen)
        return;
    m_bAddWordOpen = true;
    QAddwordDialog dlg(this);
    dlg.move(width() - 320, height() - 350);
    dlg.setWindowOpacity(0.9);
    dlg.SetPerfectItem(entry, fromMyWord);
    dlg.exec(); // Save stores the user's version itself and says when nothing changed
    m_bAddWordOpen = false;
    if (dlg.LastPerfectResult() == PerfectResult::Added || dlg.LastPerfectResult() == PerfectResult::Updated)
        m_pDictionary->ShowSavedWord(dlg.GetItem().word); // the page shows the user's version
}

void CMainDialog::AddWordAction(const QString &word)
{
    if (m_bAddWordOpen)
        return;
    m_bAddWordOpen = true;

    // A child panel near the window's lower right corner; the window stays usable.
    QAddwordDialog dlg(this);
    dlg.move(width() - 320, height() - 350);
    dlg.setWindowOpacity(0.9);
    if (!word.isEmpty()) {
        DictItem item;
        item.word = word;
        dlg.SetItem(item);
    }
    const int result = dlg.exec();
    m_bAddWordOpen = false;
    if (result == QDialog::Accepted) {
        // A word already in the personal list stays as stored.
        CMyWord::Instance()->AddWord(dlg.GetItem());
    } else {
        qCDebug(lcApp) << "rejected";
    }
}
