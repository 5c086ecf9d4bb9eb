// The Dictionary tab of the main window: lookup flow and result page.
#include "app/maindialog.h"
#include "ui_maindialog.h"

#include <QClipboard>
#include <QCursor>
#include <QDebug>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalBlocker>

#include "app/appconfig.h"
#include "clip/customtooltip.h"
#include "dict/dictarray.h"
#include "lookup/lookuprules.h"
#include "lookup/qindexmodel.h"
#include "lookup/qresultpage.h"
#include "words/myword.h"
#include "words/notebook.h"

namespace {
// Fonts that show Arabic with its vowel marks and Chinese well, after the form's own.
void addScriptFonts(QWidget *w)
{
    QFont f = w->font();
    QStringList families{f.family()};
    families << QStringLiteral("Noto Sans") << QStringLiteral("Noto Naskh Arabic") << QStringLiteral("Amiri")
             << QStringLiteral("Noto Sans CJK SC");
    f.setFamilies(families);
    w->setFont(f);
}

void selectRow(QAbstractItemView *view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    view->setCurrentIndex(index);
    view->scrollTo(index);
}
} // namespace

void CMainDialog::InitDictionaryTab()
{
    CAppConfig *config = CAppConfig::Instance();
    // The page itself (ResultPageUrl of the language) is loaded by ApplyLanguage.
    m_pResultPage = new QResultPage(ui->wbResult);
    ui->wbResult->setPage(m_pResultPage);
    connect(m_pResultPage, &QResultPage::linkClicked, this, &CMainDialog::on_wbResult_linkClicked);

    m_pIndexModel = new QIndexModel(this);
    DictArray::Instance()->Open(config->GetDataPath());
    ui->listviewIndex->setModel(m_pIndexModel);
    addScriptFonts(ui->listviewIndex);
    addScriptFonts(ui->cmbWordInput);

    // History fill: the words up to index m_nHistoryCount, newest first.
    QVector<NotebookItem> history;
    CSearchHistory::Instance()->GetHistory(history);
    for (qsizetype i = 0; i < history.size(); ++i) {
        ui->cmbWordInput->addItem(history.at(i).word);
        if (i >= config->m_nHistoryCount)
            break;
    }
    ui->cmbWordInput->setEditText(QString());
    connect(ui->cmbWordInput, &QComboBox::editTextChanged, this, &CMainDialog::on_cmbWordInput_textChanged);
}

void CMainDialog::StartInitialLookup()
{
    on_cmbWordInput_textChanged(QStringLiteral("\u0622"));
}

void CMainDialog::on_cmbWordInput_textChanged(const QString &text)
{
    const QString t = normaliseTypedText(text);
    if (t.isEmpty()) {
        ui->sw_dict->setCurrentIndex(0);
        return;
    }
    ui->sw_dict->setCurrentIndex(1);

    const int row = m_pIndexModel->FindPrefix(t);
    if (row >= 1) {
        qDebug() << "current index:" << row;
        selectRow(ui->listviewIndex, row);
        return;
    }
    QVector<WordIndexItem> rows;
    DictArray::Instance()->LookupPrefix(t, rows);
    QVector<DictItem> personal;
    CMyWord::Instance()->FindWords(t, false, personal);
    rows = BuildIndexRows(t, rows, personal);
    if (IsMissedRowList(rows))
        RecordMissedWord(t);
    m_pCurItem = nullptr; // points into the rows replaced now
    m_pIndexModel->SetItems(rows);
    selectRow(ui->listviewIndex, 0);
}

void CMainDialog::RecordMissedWord(const QString &word)
{
    qDebug() << "Missed the word:" << word;
    NotebookItem item;
    item.type = NotebookMissedWord;
    item.word = word;
    CNotebook::Instance()->AddItem(item);
}

void CMainDialog::on_btnLocalSearch_clicked()
{
    const QString t = ui->cmbWordInput->currentText().trimmed();
    if (t.isEmpty())
        return;
    if (DictArray::Instance()->LookupExact(t) == -1)
        RecordMissedWord(t);
    // The index holds its words normalised, as the typing lookup asks for them.
    QVector<WordIndexItem> rows;
    DictArray::Instance()->LookupPrefix(normaliseTypedText(t), rows);
    m_pCurItem = nullptr;
    m_pIndexModel->SetItems(rows);
    selectRow(ui->listviewIndex, 0);
}

void CMainDialog::on_listviewIndex_selectedChanged(const QModelIndex &current)
{
    if (!m_pResultPage || !m_pIndexModel)
        return; // still being built
    if (!m_pResultPage->IsReady()) {
        qDebug() << "the content element is null,need reload!";
        return;
    }
    m_pCurItem = m_pIndexModel->ItemAt(current.row());
    if (!m_pCurItem)
        return;
    m_vecEntries.clear();
    m_strShownWord = m_pCurItem->word;
    if (m_pCurItem->id == RowMissedWord) {
        ShowNotFoundPage();
        return;
    }
    QVector<PageEntry> entries;
    if (m_pCurItem->id > 0) {
        QVector<DictResult> results;
        DictArray::Instance()->LookupEntries(m_pCurItem->id, results);
        entries.reserve(results.size());
        for (const DictResult &r : results)
            entries.append(PageEntry{r.dict.name, r.item, false});
    }
    QVector<DictItem> personal;
    CMyWord::Instance()->FindWords(m_pCurItem->word, true, personal);
    for (const DictItem &p : personal)
        entries.append(PageEntry{tr("My Word"), p, true});
    if (entries.isEmpty()) {
        ShowNotFoundPage();
        return;
    }
    CAppConfig *config = CAppConfig::Instance();
    const QString html = RenderEntries(config->m_strResultItemTpl, entries, config->m_nLang,
                                       PageTexts{tr("Add to newwrod"), tr("Perfect the Word")}, m_vecEntries);
    // Online translation (with the online services): when m_bSearchOnInternet is on,
    // append the waiting box here and start m_nTransTimerId as a 1 ms one-shot timer.
    RenderResultPage(html);
}

void CMainDialog::ShowNotFoundPage()
{
    if (!m_pCurItem)
        return;
    if (!m_pResultPage->IsReady()) {
        qDebug() << "the content element is null,need reload!";
        return;
    }
    // Online translation (with the online services): waiting box and timer as above.
    RenderResultPage(NotFoundBlock(m_pCurItem->word, tr("The current word is not found! we will record it,thanks!"),
                                   tr("Perfect the Word")));
}

void CMainDialog::RenderResultPage(const QString &html)
{
    m_pResultPage->SetContent(html);
}

void CMainDialog::on_listviewIndex_clicked(const QModelIndex &index)
{
    const WordIndexItem *item = m_pIndexModel->ItemAt(index.row());
    if (!item || item->id == RowMissedWord)
        return;
    NotebookItem history;
    history.idxid = quint32(item->id);
    history.word = item->word;
    history.desc = item->brief;
    CSearchHistory::Instance()->AddItem(history);
    // Appending to an empty list would make the item current and retype the input.
    const QString typed = ui->cmbWordInput->currentText();
    ui->cmbWordInput->addItem(history.word);
    if (ui->cmbWordInput->currentText() != typed) {
        const QSignalBlocker block(ui->cmbWordInput);
        ui->cmbWordInput->setEditText(typed);
    }
}

void CMainDialog::on_btnPreview_clicked()
{
    const QString word = CSearchHistory::Instance()->PrevWord();
    if (!word.isEmpty())
        ui->cmbWordInput->setEditText(word);
}

void CMainDialog::on_btnNext_clicked()
{
    const QString word = CSearchHistory::Instance()->NextWord();
    if (!word.isEmpty())
        ui->cmbWordInput->setEditText(word);
}

void CMainDialog::on_btnWebSearch_clicked()
{
    const QString text = ui->cmbWordInput->lineEdit() ? ui->cmbWordInput->lineEdit()->text() : QString();
    if (!text.isEmpty())
        QDesktopServices::openUrl(WebSearchUrl(text));
}

void CMainDialog::on_tbtnZoomout_clicked()
{
    m_pResultPage->runJavaScript(QStringLiteral("fontZoomout();"),
                                 [](const QVariant &v) { qDebug() << "fontZoomout:" << v; });
}

void CMainDialog::on_tbtnZoomin_clicked()
{
    m_pResultPage->runJavaScript(QStringLiteral("fontZoomin();"),
                                 [](const QVariant &v) { qDebug() << "fontZoomin:" << v; });
}

void CMainDialog::on_wbResult_linkClicked(const QUrl &url)
{
    qDebug() << "on_wbResult_linkClicked:" << url;
    const AppLink link = ParseAppLink(url);
    if (link.kind == AppLinkKind::None)
        return;
    if (link.kind == AppLinkKind::PerfectWord) {
        if (m_pCurItem)
            AddWordAction(m_pCurItem->word);
        return;
    }
    if (link.idx < 0 || link.idx >= m_vecEntries.size())
        return;
    const DictItem &entry = m_vecEntries.at(link.idx);
    if (link.kind == AppLinkKind::Copy) {
        QGuiApplication::clipboard()->setText(EntryCopyText(entry, CAppConfig::Instance()->m_bOnlyCopyDesc));
        return;
    }
    NotebookItem item;
    item.type = NotebookNewWord;
    item.word = entry.word;
    item.desc = entry.desc;
    item.idxid = m_pCurItem ? quint32(m_pCurItem->id) : 0;
    CNotebook::Instance()->AddItem(item);
    // The links sit at the page's right edge, and the balloon goes back over the page;
    // the Arabic page has them at its left edge, where the balloon starts at the pointer.
    const QPoint cursor = QCursor::pos();
    const int x = CAppConfig::Instance()->m_nLang == LangArabic ? cursor.x()
                                                                : cursor.x() - ui->wbResult->width() + 50;
    QCustomToolTip::ShowTip(tr("Add New Word"),
                            tr("Add the Newword <font color=blue>%1</font> successfully.")
                                .arg(m_strShownWord.toHtmlEscaped()),
                            QPoint(x, cursor.y() + 40), 3000, true, QColor(240, 249, 254),
                            QColor(182, 216, 235));
}
