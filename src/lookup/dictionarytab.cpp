#include "lookup/dictionarytab.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/appconfig.h"
#include "clip/customtooltip.h"
#include "dict/dictarray.h"
#include "input/qcomboboxarinput.h"
#include "lookup/lookuprules.h"
#include "lookup/qindexmodel.h"
#include "lookup/qresultpage.h"
#include "lookup/qznd_listview.h"
#include "words/myword.h"
#include "words/notebook.h"

namespace {
// The tab's texts are the main window's: they keep its translation context.
QString windowText(const char *source)
{
    return QCoreApplication::translate("CMainDialog", source);
}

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

CDictionaryTab::CDictionaryTab(const Widgets &widgets, QObject *parent)
    : QObject(parent)
    , m_w(widgets)
{
    // The page itself (ResultPageUrl of the language) is loaded by ApplyLanguage.
    m_pResultPage = new QResultPage(m_w.resultView);
    m_w.resultView->setPage(m_pResultPage);
    connect(m_pResultPage, &QResultPage::linkClicked, this, &CDictionaryTab::OnLinkClicked);

    m_pIndexModel = new QIndexModel(this);
    DictArray::Instance()->Open(CAppConfig::Instance()->GetDataPath());
    m_w.indexList->setModel(m_pIndexModel);
    addScriptFonts(m_w.indexList);
    addScriptFonts(m_w.wordInput);

    AppendHistory();
    connect(m_w.wordInput, &QComboBox::editTextChanged, this, &CDictionaryTab::OnTextChanged);
}

void CDictionaryTab::AppendHistory()
{
    // The combo box itself keeps at most 64 items.
    QVector<NotebookItem> history;
    CSearchHistory::Instance()->GetHistory(history);
    m_w.wordInput->addItems(HistoryWordsToShow(history, CAppConfig::Instance()->m_nHistoryCount));
    m_w.wordInput->setEditText(QString());
}

void CDictionaryTab::StartInitialLookup()
{
    OnTextChanged(QStringLiteral("\u0622"));
}

void CDictionaryTab::ShowPage(int page)
{
    m_w.pages->setCurrentIndex(page);
}

void CDictionaryTab::ListRows(const QVector<WordIndexItem> &rows)
{
    m_pCurItem = nullptr; // points into the rows replaced now
    m_pIndexModel->SetItems(rows);
    selectRow(m_w.indexList, 0);
}

void CDictionaryTab::OnTextChanged(const QString &text)
{
    const TypedTextStep step = StepForTypedText(text, m_pIndexModel->Items());
    if (step.action == TypedTextAction::ShowHome) {
        ShowPage(0);
        return;
    }
    ShowPage(1);
    if (step.action == TypedTextAction::SelectRow) {
        qDebug() << "current index:" << step.row;
        selectRow(m_w.indexList, step.row);
        return;
    }
    QVector<WordIndexItem> indexRows;
    DictArray::Instance()->LookupPrefix(step.text, indexRows);
    QVector<DictItem> personal;
    CMyWord::Instance()->FindWords(step.text, false, personal);
    const QueryRows query = RowsForQuery(step.text, indexRows, personal);
    if (query.recordMissed)
        RecordMissedWord(step.text);
    ListRows(query.rows);
}

void CDictionaryTab::RecordMissedWord(const QString &word)
{
    qDebug() << "Missed the word:" << word;
    NotebookItem item;
    item.type = NotebookMissedWord;
    item.word = word;
    CNotebook::Instance()->AddItem(item);
}

void CDictionaryTab::LocalSearch()
{
    const QString t = m_w.wordInput->currentText().trimmed();
    if (t.isEmpty())
        return;
    if (DictArray::Instance()->LookupExact(t) == -1)
        RecordMissedWord(t);
    // The index holds its words normalised, as the typing lookup asks for them.
    QVector<WordIndexItem> rows;
    DictArray::Instance()->LookupPrefix(normaliseTypedText(t), rows);
    ListRows(rows);
}

void CDictionaryTab::ListAgain()
{
    // Every listed row is of the old index: none may be reused for the typed text.
    m_pCurItem = nullptr;
    m_pIndexModel->SetItems({});
    const QString text = m_w.wordInput->currentText();
    if (text.isEmpty()) {
        StartInitialLookup();
        ShowPage(0);
    } else {
        OnTextChanged(text);
    }
}

void CDictionaryTab::OnCurrentRowChanged(const QModelIndex &current)
{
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
    QVector<DictResult> results;
    if (m_pCurItem->id > 0)
        DictArray::Instance()->LookupEntries(m_pCurItem->id, results);
    QVector<DictItem> personal;
    CMyWord::Instance()->FindWords(m_pCurItem->word, true, personal);
    const QVector<PageEntry> entries = PageEntriesFor(m_pCurItem->id, results, personal, windowText("My Word"));
    if (entries.isEmpty()) {
        ShowNotFoundPage();
        return;
    }
    CAppConfig *config = CAppConfig::Instance();
    const QString html =
        RenderEntries(config->m_strResultItemTpl, entries, config->m_nLang,
                      PageTexts{windowText("Add to newwrod"), windowText("Perfect the Word")}, m_vecEntries);
    RenderResultPage(html, true);
}

void CDictionaryTab::ShowNotFoundPage()
{
    if (!m_pCurItem)
        return;
    if (!m_pResultPage->IsReady()) {
        qDebug() << "the content element is null,need reload!";
        return;
    }
    RenderResultPage(NotFoundBlock(m_pCurItem->word,
                                   windowText("The current word is not found! we will record it,thanks!"),
                                   windowText("Perfect the Word")),
                     false);
}

void CDictionaryTab::RenderResultPage(const QString &html, bool found)
{
    m_pResultPage->SetContent(html);
    emit pageShown(m_strShownWord, found);
}

void CDictionaryTab::SetOnlineBlock(const QString &word, const QString &html)
{
    if (word != m_strShownWord || !m_pResultPage->IsReady())
        return;
    m_pResultPage->runJavaScript(
        QStringLiteral("(function(){var b=document.querySelector('#bingtrans');"
                       "if(b){b.outerHTML=%1;return true;}"
                       "var c=document.querySelector('#content');"
                       "if(c){c.insertAdjacentHTML('beforeend',%1);return true;}return false;})()")
            .arg(JsString(html)));
}

void CDictionaryTab::OnRowClicked(const QModelIndex &index)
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
    const QString typed = m_w.wordInput->currentText();
    m_w.wordInput->addItem(history.word);
    if (m_w.wordInput->currentText() != typed) {
        const QSignalBlocker block(m_w.wordInput);
        m_w.wordInput->setEditText(typed);
    }
}

void CDictionaryTab::HistoryBack()
{
    const QString word = CSearchHistory::Instance()->PrevWord();
    if (!word.isEmpty())
        m_w.wordInput->setEditText(word);
}

void CDictionaryTab::HistoryForward()
{
    const QString word = CSearchHistory::Instance()->NextWord();
    if (!word.isEmpty())
        m_w.wordInput->setEditText(word);
}

void CDictionaryTab::WebSearch()
{
    const QString text = m_w.wordInput->lineEdit() ? m_w.wordInput->lineEdit()->text() : QString();
    if (!text.isEmpty())
        QDesktopServices::openUrl(WebSearchUrl(text));
}

void CDictionaryTab::ZoomOut()
{
    m_pResultPage->runJavaScript(QStringLiteral("fontZoomout();"),
                                 [](const QVariant &v) { qDebug() << "fontZoomout:" << v; });
}

void CDictionaryTab::ZoomIn()
{
    m_pResultPage->runJavaScript(QStringLiteral("fontZoomin();"),
                                 [](const QVariant &v) { qDebug() << "fontZoomin:" << v; });
}

void CDictionaryTab::SetArabicInput(bool on)
{
    m_w.wordInput->m_bArabicInput = on;
    m_w.wordInput->setEditText(QString());
}

void CDictionaryTab::OnLinkClicked(const QUrl &url)
{
    qDebug() << "on_wbResult_linkClicked:" << url;
    const AppLink link = ParseAppLink(url);
    if (link.kind == AppLinkKind::None)
        return;
    if (link.kind == AppLinkKind::PerfectWord) {
        if (m_pCurItem)
            emit addWordRequested(m_pCurItem->word);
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
                                                                : cursor.x() - m_w.resultView->width() + 50;
    QCustomToolTip::ShowTip(windowText("Add New Word"),
                            windowText("Add the Newword <font color=blue>%1</font> successfully.")
                                .arg(m_strShownWord.toHtmlEscaped()),
                            QPoint(x, cursor.y() + 40), 3000, true, QColor(240, 249, 254),
                            QColor(182, 216, 235));
}

void CDictionaryTab::ApplyLanguage(int lang)
{
    const Qt::LayoutDirection dir = LanguageDirection(lang);
    m_w.indexList->setLayoutDirection(dir);
    if (QLineEdit *edit = m_w.wordInput->lineEdit())
        edit->setPlaceholderText(windowText("Input keyword")); // not part of the form's texts
    m_w.resultView->setLayoutDirection(dir);
    // The reloaded page starts empty: show the current row on it again once it is there.
    connect(
        m_pResultPage, &QWebEnginePage::loadFinished, this,
        [this](bool ok) {
            const QModelIndex current = m_w.indexList->currentIndex();
            if (ok && current.isValid())
                OnCurrentRowChanged(current);
        },
        Qt::SingleShotConnection);
    m_w.resultView->load(ResultPageUrl(lang));
}
