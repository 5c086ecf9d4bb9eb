// The main window's buttons and menu entries that open other windows.
#include "app/maindialog.h"
#include "ui_maindialog.h"

#include <QDebug>
#include <QMessageBox>

#include "app/appconfig.h"
#include "dict/dictmgrdialog.h"
#include "dialogs/dialogabout.h"
#include "dialogs/settingdialog.h"
#include "words/addworddialog.h"
#include "words/myword.h"
#include "words/myworddialog.h"
#include "words/notebook.h"
#include "words/notebookmgrdialog.h"

namespace {
// At most one add-word panel opened from the main window at a time (process-wide).
bool g_bAddWordOpen = false;

// Appends the search history, newest first, to the word input's list: the words up to
// and including index m_nHistoryCount. The combo box itself keeps at most 64 items.
void appendHistory(QComboBox *input)
{
    QVector<NotebookItem> history;
    CSearchHistory::Instance()->GetHistory(history);
    const int last = CAppConfig::Instance()->m_nHistoryCount;
    for (int i = 0; i < history.size() && i <= last; ++i)
        input->addItem(history[i].word);
    input->setEditText(QString());
}
} // namespace

void CMainDialog::on_btnSetting_clicked()
{
    CSettingDialog dlg;
    dlg.setWindowFlags(Qt::FramelessWindowHint);
    dlg.exec();
}

void CMainDialog::on_btnUserWordlib_clicked()
{
    CMyWordDialog dlg;
    dlg.exec();
}

void CMainDialog::on_menu_dictmgr_clicked()
{
    QDictMgrDialog dlg;
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The index was rebuilt and word ids changed: list the typed text again so that no
    // row of the old index stays on screen.
    const QString text = ui->cmbWordInput->currentText();
    if (text.isEmpty()) {
        StartInitialLookup();
        ui->sw_dict->setCurrentIndex(0);
    } else {
        on_cmbWordInput_textChanged(text);
    }
}

void CMainDialog::on_menu_feedback_clicked()
{
    QMessageBox::information(nullptr, tr("Feedback"), tr("Feedback is not available in this version."));
}

void CMainDialog::on_menu_about_clicked()
{
    qDebug() << "about";
    DialogAbout dlg;
    dlg.exec();
}

void CMainDialog::on_btnNotebook_clicked()
{
    {
        CNotebookMgrDialog dlg;
        dlg.exec();
    }
    appendHistory(ui->cmbWordInput);
}

void CMainDialog::on_btnAddWord_clicked()
{
    AddWordAction(QString());
}

void CMainDialog::AddWordAction(const QString &word)
{
    if (g_bAddWordOpen)
        return;
    g_bAddWordOpen = true;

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
    g_bAddWordOpen = false;
    if (result == QDialog::Accepted) {
        // A word already in the personal list stays as stored.
        CMyWord::Instance()->AddWord(dlg.GetItem());
    } else {
        qDebug() << "rejected";
    }
}
