// Clipboard capture in the main window: a known word copied in any program pops up a
// balloon with its first entries and goes into the search history.
#include <QClipboard>
#include <QCursor>
#include <QDebug>
#include <QGuiApplication>

#include "app/appconfig.h"
#include "app/maindialog.h"
#include "clip/customtooltip.h"
#include "clip/getwordpopup.h"
#include "dict/dictarray.h"
#include "ui_maindialog.h"
#include "words/notebook.h"

void CMainDialog::InitClipboard()
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &CMainDialog::on_clipboard_datachanged);
}

void CMainDialog::on_chkClipGetword_clicked(bool checked)
{
    CAppConfig *config = CAppConfig::Instance();
    if (checked == config->m_bClipboardGetWord)
        return;
    config->m_bClipboardGetWord = checked;
    config->m_bSaved = false;
}

void CMainDialog::on_clipboard_datachanged()
{
    CAppConfig *config = CAppConfig::Instance();
    if (!config->m_bClipboardGetWord)
        return;
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    if (text.isEmpty())
        return;
    // A copied paragraph or file is no headword: skipped before it is logged or looked up.
    if (!IsCaptureCandidate(text)) {
        qDebug() << "on_clipboard_datachanged: skipped, length:" << text.size();
        return;
    }
    qDebug() << "on_clipboard_datachanged:" << text;

    DictArray *dicts = DictArray::Instance();
    const int wordId = dicts->LookupExact(text);
    if (wordId <= 0)
        return;
    QVector<DictResult> results;
    dicts->LookupEntries(wordId, results);
    if (results.isEmpty())
        return;

    QVector<GetwordEntry> entries;
    entries.reserve(results.size());
    for (const DictResult &r : results)
        entries.append({r.dict.name, r.item.word, r.item.desc, r.item.comment});
    const GetwordPopup popup = BuildGetwordPopup(config->m_strGetwordTpl, entries);

    NotebookItem item;
    item.word = text;
    item.idxid = 0;
    item.desc = popup.lastDesc;
    CSearchHistory::Instance()->AddItem(item);

    qDebug() << popup.html;
    const QString title = QStringLiteral("<b><font size='4' color='#1E4363'>%1</font></b>")
                              .arg(tr("Zindar Dict"));
    QCustomToolTip::ShowTip(title, popup.html, QCursor::pos(), 20000, true,
                            QCustomToolTip::DefaultFill(), QCustomToolTip::DefaultBorder());
}
