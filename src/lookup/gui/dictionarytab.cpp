#include "dictionarytab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QClipboard>
#include <QUrlQuery>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QToolTip>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "appconfig.h"
#include "platform.h"
#include "webpage.h"
#include "windowstate.h"
#include "clipcapture.h"
#include "customtooltip.h"
#include "dictarray.h"
#include "indexterms.h"
#include "scrambler.h"
#include "qcomboboxarinput.h"
#include "lookuppage.h"
#include "lookuprules.h"
#include "qindexmodel.h"
#include "qresultpage.h"
#include "qznd_listview.h"
#include "myword.h"
#include "speech.h"
#include "strokeblock.h"
#include "strokedata.h"
#include "notebook.h"
#include "logging.h"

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
             << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("HanaMinA") << QStringLiteral("HanaMinB");
    f.setFamilies(families);
    w->setFont(f);
}

// The personal words whose word, folded as the index folds words, begins with (or,
// `exact`, is) the folded text: "Water" and "كِتَاب" belong to the rows water and كتاب.
QVector<DictItem> personalWordsFor(const QString &text, bool exact)
{
    QVector<DictItem> all;
    CMyWord::Instance()->GetAllWords(all);
    return PersonalWordsFor(all, text, exact);
}

// Whether a shown entry is one of the user's own words (plain text, not a dictionary's).
bool isPersonalWord(const DictItem &entry)
{
    QVector<DictItem> personal;
    CMyWord::Instance()->FindWords(entry.word, true, personal);
    return std::any_of(personal.cbegin(), personal.cend(),
                       [&](const DictItem &p) { return p.id == entry.id && p.desc == entry.desc; });
}

constexpr int kCopiedMarkMs = 1500;

} // namespace

CDictionaryTab::CDictionaryTab(const Widgets &widgets, QObject *parent)
    : QObject(parent)
    , m_w(widgets)
{
    // The page itself (ResultPageUrl of the language) is loaded by ApplyLanguage.
    m_pResultPage = new QResultPage(m_w.resultView);
    m_w.resultView->setPage(m_pResultPage);
    DrawFramesPromptly(m_w.resultView);
    connect(m_pResultPage, &QResultPage::linkClicked, this, &CDictionaryTab::OnLinkClicked);

    m_pIndexModel = new QIndexModel(this);
    DictArray::Instance()->Open(CAppConfig::Instance()->GetDataPath());
    DictArray::Instance()->PrefetchFiles();
    // A busy or broken database is said, with where it is, once the window shows.
    SayDatabaseProblem();
    m_w.indexList->setModel(m_pIndexModel);
    addScriptFonts(m_w.indexList);
    addScriptFonts(m_w.wordInput);

    AppendHistory();
    connect(m_w.wordInput, &QComboBox::editTextChanged, this, &CDictionaryTab::OnTextChanged);
    m_missedTimer.setSingleShot(true);
    m_missedTimer.setInterval(kMissedWordDelayMs);
    connect(&m_missedTimer, &QTimer::timeout, this, &CDictionaryTab::RecordPendingMissedWord);
    ApplyZoom();
    UpdateHistoryButtons();

    m_dwellTimer.setSingleShot(true);
    m_dwellTimer.setInterval(kHistoryDwellMs);
    connect(&m_dwellTimer, &QTimer::timeout, this, &CDictionaryTab::RecordDwelt);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { OnFocusChanged(now); });
    // The home page's way back to the word shown, beside its title ("2" as on the results).
    QWidget *home = m_w.pages->widget(0);
    auto *title = home ? home->findChild<QLabel *>(QStringLiteral("lblGuideTitle")) : nullptr;
    auto *homeLayout = home ? qobject_cast<QBoxLayout *>(home->layout()) : nullptr;
    if (title && homeLayout) {
        const int at = homeLayout->indexOf(title);
        homeLayout->removeWidget(title);
        auto *row = new QHBoxLayout;
        row->addWidget(title, 1);
        m_pBtnResults = new QToolButton(home);
        m_pBtnResults->setObjectName(QStringLiteral("tbtnHomeResults"));
        m_pBtnResults->setText(QStringLiteral("2"));
        m_pBtnResults->setToolTip(windowText("Search Page"));
        m_pBtnResults->hide();
        connect(m_pBtnResults, &QToolButton::clicked, this, [this] { ShowPage(1); });
        row->addWidget(m_pBtnResults);
        homeLayout->insertLayout(at, row);
    }
}

void CDictionaryTab::SayDatabaseProblem()
{
    // Said once the window shows, and once only: a busy, damaged or foreign database,
    // or a read-only folder (lookups work, nothing can be saved).
    const CDictIndexSql *index = DictArray::Instance()->Index();
    if (m_bProblemSaid || !index || (index->Status() == DictCode::Ok && !index->IsReadOnly()))
        return;
    m_bProblemSaid = true;
    const QString path = index->DatabasePath();
    QString text = index->Status() != DictCode::Ok ? DatabaseProblemMessage(index->Status(), path)
                   : index->IsNewerSchema()        ? NewerDatabaseNote(path)
                                                   : ReadOnlyDatabaseNote(path);
    if (!index->Damage().isEmpty())
        text += QStringLiteral(" (%1)").arg(index->Damage());
    QTimer::singleShot(0, this, [this, text] {
        auto *box = new QMessageBox(QMessageBox::Warning, windowText("Zindar Dict"), text, QMessageBox::Ok,
                                    m_w.wordInput->window());
        box->setObjectName(QStringLiteral("databaseProblem"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
}

void CDictionaryTab::LookUp(const QString &word)
{
    if (word.isEmpty())
        return;
    m_w.wordInput->setEditText(word);
}

void CDictionaryTab::ApplyZoom()
{
    m_w.resultView->setZoomFactor(WindowState::Zoom());
}

void CDictionaryTab::AppendHistory()
{
    // The combo box itself keeps at most 64 items.
    QVector<NotebookItem> history;
    CSearchHistory::Instance()->GetHistory(history);
    // Only the words the list lacks, and the word being looked up stays where it is.
    const QString typed = m_w.wordInput->currentText();
    const QSignalBlocker block(m_w.wordInput);
    for (const QString &word : HistoryWordsToShow(history, CAppConfig::Instance()->m_nHistoryCount))
        if (m_w.wordInput->findText(word, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            m_w.wordInput->addItem(word);
    m_w.wordInput->setEditText(typed);
    UpdateHistoryButtons();
}

void CDictionaryTab::StartInitialLookup()
{
    OnTextChanged(QStringLiteral("\u0622"));
    // The list's start, not a word the user typed: never a missed word.
    m_missedTimer.stop();
    m_strMissedPending.clear();
}

void CDictionaryTab::ShowPage(int page)
{
    m_w.pages->setCurrentIndex(page);
    if (m_pBtnResults && page != 0)
        m_pBtnResults->hide();
}

void CDictionaryTab::ShowHomeFromResults()
{
    ShowPage(0);
    if (m_pBtnResults)
        m_pBtnResults->setVisible(m_pIndexModel->rowCount() > 0);
}

void CDictionaryTab::ListRows(const QVector<WordIndexItem> &rows)
{
    m_pCurItem = nullptr; // points into the rows replaced now
    m_pIndexModel->SetItems(rows);
    m_w.indexList->ShowRowAtTop(0);
}

void CDictionaryTab::OnTextChanged(const QString &text)
{
    // Whether the key changed the page, for the diagnostics (the paint benchmark reads it).
    const int pagesBefore = m_nPagesShown;
    auto said = qScopeGuard([&] {
        qCDebug(lcLookup).noquote() << (m_nPagesShown == pagesBefore ? "typed: page kept" : "typed: page changed");
    });
    // The key shows in the input now, on its own: the lookup and the list below take a
    // few milliseconds that the echo need not wait for.
    if (QLineEdit *edit = m_w.wordInput->lineEdit(); edit && edit->isVisible())
        edit->repaint();
    const TypedTextStep step = StepForTypedTextIn(*DictArray::Instance(), text, m_pIndexModel->Items());
    if (step.action == TypedTextAction::ShowHome) {
        said.dismiss();
        ShowPage(0);
        return;
    }
    ShowPage(1);
    m_strTyped = step.text;
    if (step.action == TypedTextAction::SelectRow) {
        qCDebug(lcLookup) << "current index:" << step.row;
        m_w.indexList->ShowRowAtTop(step.row);
        return;
    }
    const QVector<DictItem> personal = personalWordsFor(step.text, false);
    const TypedRows typed = LookupTypedRows(*DictArray::Instance(), step.text, personal);
    SayDatabaseProblem(); // damage the lookup met
    // A missed word counts once the typing pauses on it, not at every keystroke.
    if (typed.missed) {
        m_strMissedPending = step.text;
        m_missedTimer.start();
    } else {
        m_missedTimer.stop();
    }
    ListRows(typed.rows);
}

void CDictionaryTab::RecordPendingMissedWord()
{
    m_missedTimer.stop();
    if (!m_strMissedPending.isEmpty())
        RecordMissedWord(m_strMissedPending);
    m_strMissedPending.clear();
}

void CDictionaryTab::LookUpWord(const QString &word)
{
    if (m_w.wordInput->currentText() == word) {
        // The same text again: no change signal; looked up and shown anew, from its top.
        m_pResultPage->ShowAnew();
        OnTextChanged(word);
    } else {
        m_w.wordInput->setEditText(word);
    }
}

void CDictionaryTab::RecordMissedWord(const QString &word)
{
    const MissedWordStep step = NextMissedWordStep(m_strMissedRecorded, word);
    if (step == MissedWordStep::Nothing)
        return;
    qCDebug(lcLookup) << "Missed a word"; // never the word: it goes into the user's notebook
    // The user went on typing the word recorded a moment ago: keep only the longer one.
    if (step == MissedWordStep::Replace && m_nMissedRecordedId > 0)
        CNotebook::Instance()->DeleteItem(m_nMissedRecordedId);
    NotebookItem item;
    item.type = NotebookMissedWord;
    item.word = word;
    m_nMissedRecordedId = CNotebook::Instance()->AddItem(item);
    m_strMissedRecorded = word;
}

void CDictionaryTab::LocalSearch()
{
    const QString t = m_w.wordInput->currentText().trimmed();
    if (t.isEmpty())
        return;
    ShowPage(1); // also from the home page
    // Enter records at once what the pause would have recorded.
    m_missedTimer.stop();
    m_strMissedPending.clear();
    // The index holds its words normalised, as the typing lookup asks for them; a word
    // with attached prefixes or another spelling lists the form that is indexed.
    const QString indexed = DictArray::Instance()->IndexedForm(t);
    if (indexed.isEmpty())
        RecordMissedWord(t);
    m_strTyped = normaliseTypedText(t);
    QVector<WordIndexItem> rows;
    DictArray::Instance()->LookupPrefix(indexed.isEmpty() ? normaliseTypedText(t) : indexed, rows);
    ListRows(rows);
    // A word looked up with Enter is history as a clicked one is, so that back and
    // forward walk the words the user asked for; the input already holds it, so the
    // drop-down list gets no copy of it.
    if (!indexed.isEmpty() && !rows.isEmpty())
        RecordHistory(rows.first());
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

void CDictionaryTab::ShowSavedWord(const QString &word)
{
    const QString typed = m_w.wordInput->currentText();
    if (normaliseTypedText(typed).isEmpty() && !word.isEmpty()) {
        LookUpWord(word);
        return;
    }
    ListAgain();
    const QString key = PersonalWordKey(word);
    const QVector<WordIndexItem> &rows = m_pIndexModel->Items();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (PersonalWordKey(rows.at(i).word) == key) {
            if (i != m_w.indexList->currentIndex().row())
                m_w.indexList->ShowRowAtTop(int(i));
            return;
        }
    }
    if (!word.isEmpty())
        LookUpWord(word); // saved under another word than the one typed
}

void CDictionaryTab::OnCurrentRowChanged(const QModelIndex &current)
{
    if (!m_pResultPage->IsReady()) {
        qCDebug(lcLookup) << "the content element is null,need reload!";
        return;
    }
    m_pCurItem = m_pIndexModel->ItemAt(current.row());
    if (!m_pCurItem)
        return;
    m_vecEntries.clear();
    // The reverse matches opened by "more" stay open while the same word is shown.
    if (m_pCurItem->word != m_strShownWord || m_pCurItem->id != m_nShownId)
        m_mapMoreShown.clear();
    m_strShownWord = m_pCurItem->word;
    m_strShownHeading = m_pCurItem->display.isEmpty() ? m_pCurItem->word : m_pCurItem->display;
    m_nShownId = m_pCurItem->id;
    if (m_pCurItem->id == RowMissedWord) {
        ShowNotFoundPage();
        return;
    }
    // Only what the page shows is read: the word's own entries and the best few
    // reverse matches of each dictionary; "My Word" first.
    const QVector<DictItem> personal = personalWordsFor(m_pCurItem->word, true);
    const PageModel page = BuildPageModel(*DictArray::Instance(), m_pCurItem->id, m_pCurItem->word, personal,
                                          windowText("My Word"), m_mapMoreShown);
    SayDatabaseProblem();
    if (page.IsEmpty()) {
        ShowNotFoundPage();
        return;
    }
    CAppConfig *config = CAppConfig::Instance();
    const QString html = RenderPage(config->m_strResultItemTpl, page, config->m_nLang,
                                    PageTexts{windowText("Add to newwrod"), windowText("Perfect the Word"),
                                              SpeakableWords(), windowText("Speak")},
                                    PageExtraTexts{windowText("%1 more"), windowText("Chinese (via English)"),
                                                   windowText("Arabic (via English)"), windowText("via %1")},
                                    m_vecEntries);
    // Another word's page for a typed word no dictionary has: said on top, with the
    // other forms that have entries.
    const FallbackNotice notice = FallbackFor(*DictArray::Instance(), m_strTyped, m_pCurItem->word);
    // A Chinese character's page (or a short word's) shows how it is written first.
    const QString strokes = StrokeOrderBlock(
        m_pCurItem->word, [](const QString &ch) { return StrokeDataOf(ch); }, windowText("Stroke order"),
        windowText("Click to write it again"));
    RenderResultPage(FallbackNoticeHtml(notice, windowText("Shown for %1 \u2014 no entry for %2"), windowText("Also: %1"))
                         + strokes + html,
                     true);
}

std::function<bool(const QString &)> CDictionaryTab::SpeakableWords()
{
    CSpeech *speech = CSpeech::Instance();
    if (!speech)
        return {};
    return [speech](const QString &word) { return speech->CanSpeak(word); };
}

void CDictionaryTab::RefreshPage()
{
    const QModelIndex current = m_w.indexList->currentIndex();
    if (current.isValid() && m_pCurItem)
        OnCurrentRowChanged(current);
}

void CDictionaryTab::ShowNotFoundPage()
{
    if (!m_pCurItem)
        return;
    if (!m_pResultPage->IsReady()) {
        qCDebug(lcLookup) << "the content element is null,need reload!";
        return;
    }
    RenderResultPage(NotFoundBlock(m_pCurItem->word,
                                   windowText("The current word is not found! we will record it,thanks!"),
                                   windowText("Perfect the Word")),
                     false);
}

void CDictionaryTab::RenderResultPage(const QString &html, bool found)
{
    // The same page again (a key after which the list keeps its row): it stays as it is,
    // with its online block, and it is no new page for the history or the translation.
    if (!m_pResultPage->SetContent(html, m_bKeepScroll))
        return;
    // Building a page frees blocks all over the heap, which the C library keeps: they go
    // back to the system every 64 pages (as the page collects its replaced content).
    if (++m_nPagesShown % 64 == 0)
        Platform::releaseFreeHeap();
    // The word counts as looked up once its page has stayed a moment.
    m_dwellRow = WordIndexItem{};
    m_dwellTimer.stop();
    if (found && m_pCurItem && !m_bKeepScroll) {
        m_dwellRow = *m_pCurItem;
        m_dwellTimer.start();
    }
    UpdateHistoryButtons(); // back steps over the word shown now
    emit pageShown(m_strShownHeading, found); // the online block heads with the row's own case
}

void CDictionaryTab::RecordDwelt()
{
    m_dwellTimer.stop();
    const WordIndexItem row = std::exchange(m_dwellRow, WordIndexItem{});
    // Only a page the user could see; a word reached by back or forward is history already.
    if (row.id == 0 || row.word != m_strShownWord || m_w.pages->currentIndex() != 1
        || !m_w.resultView->isVisible())
        return;
    if (!m_strHistoryStep.isEmpty() && PersonalWordKey(row.word) == PersonalWordKey(m_strHistoryStep))
        return;
    RecordHistory(row);
}

void CDictionaryTab::OnFocusChanged(QWidget *now)
{
    // A click in the page makes its word history at once.
    if (now && m_dwellTimer.isActive() && (now == m_w.resultView || m_w.resultView->isAncestorOf(now)))
        RecordDwelt();
}

void CDictionaryTab::SetOnlineBlock(const QString &word, const QString &html)
{
    if (word != m_strShownHeading || !m_pResultPage->IsReady())
        return;
    m_pResultPage->SetOnlineBlock(html);
}

void CDictionaryTab::RecordHistory(const WordIndexItem &row)
{
    NotebookItem history;
    history.idxid = quint32(row.id);
    history.word = row.word;
    history.desc = row.brief;
    CSearchHistory::Instance()->AddItem(history);
    m_nHistoryCursor = -1; // back and forward walk from the word looked up now
    UpdateHistoryButtons();
}

void CDictionaryTab::OnRowClicked(const QModelIndex &index)
{
    const WordIndexItem *item = m_pIndexModel->ItemAt(index.row());
    if (!item || item->id == RowMissedWord)
        return;
    RecordHistory(*item);
    // Appending to an empty list would make the item current and retype the input.
    const QString typed = m_w.wordInput->currentText();
    m_w.wordInput->addItem(item->word);
    if (m_w.wordInput->currentText() != typed) {
        const QSignalBlocker block(m_w.wordInput);
        m_w.wordInput->setEditText(typed);
    }
}

// Back goes to the word looked up before the one shown (older), forward returns
// (newer), as a browser's buttons do; the word already shown is stepped over.
void CDictionaryTab::HistoryBack()
{
    StepHistory(+1);
}

void CDictionaryTab::HistoryForward()
{
    StepHistory(-1);
}

QStringList CDictionaryTab::HistoryWords()
{
    return CSearchHistory::Instance()->Words();
}

void CDictionaryTab::StepHistory(int direction)
{
    const QStringList words = HistoryWords(); // newest first
    const int next = WindowState::NextHistoryIndex(words, m_nHistoryCursor, direction, m_strShownWord);
    if (next >= 0) {
        m_nHistoryCursor = next;
        m_strHistoryStep = words.at(next);
        LookUpWord(words.at(next)); // also when the input holds it already (the home page)
    }
    UpdateHistoryButtons();
}

void CDictionaryTab::UpdateHistoryButtons()
{
    const QStringList words = HistoryWords();
    if (m_w.back)
        m_w.back->setEnabled(WindowState::NextHistoryIndex(words, m_nHistoryCursor, +1, m_strShownWord) >= 0);
    if (m_w.forward)
        m_w.forward->setEnabled(WindowState::NextHistoryIndex(words, m_nHistoryCursor, -1, m_strShownWord) >= 0);
}

void CDictionaryTab::WebSearch()
{
    const QString text = m_w.wordInput->lineEdit() ? m_w.wordInput->lineEdit()->text() : QString();
    if (!text.isEmpty())
        QDesktopServices::openUrl(WebSearchUrl(text));
}

// The whole page zooms, so every part of an entry grows alike (name, kind, phonetic
// too), and the level is kept for the next start.
void CDictionaryTab::ZoomOut()
{
    WindowState::SetZoom(WindowState::Zoom() + WindowState::kZoomStep);
    ApplyZoom();
}

void CDictionaryTab::ZoomIn()
{
    WindowState::SetZoom(WindowState::Zoom() - WindowState::kZoomStep);
    ApplyZoom();
}

void CDictionaryTab::SetArabicInput(bool on)
{
    m_w.wordInput->m_bArabicInput = on;
    m_w.wordInput->setEditText(QString());
}

void CDictionaryTab::OnLinkClicked(const QUrl &url)
{
    qCDebug(lcLookup) << "on_wbResult_linkClicked:" << url;
    const AppLink link = ParseAppLink(url);
    if (link.kind == AppLinkKind::None)
        return;
    if (link.kind == AppLinkKind::PerfectWord) {
        // The entry whose link was clicked; the not-found page offers the bare word.
        if (QUrlQuery(url).hasQueryItem(QStringLiteral("idx")) && link.idx >= 0 && link.idx < m_vecEntries.size()) {
            const DictItem &entry = m_vecEntries.at(link.idx);
            emit perfectRequested(entry, isPersonalWord(entry));
        } else if (m_pCurItem) {
            DictItem bare;
            bare.word = m_pCurItem->word;
            emit perfectRequested(bare, false);
        }
        return;
    }
    if (link.kind == AppLinkKind::Word) {
        if (!link.word.isEmpty())
            LookUpWord(link.word);
        return;
    }
    if (link.kind == AppLinkKind::More) {
        // The same page, updated with the next matches of that dictionary.
        const QModelIndex current = m_w.indexList->currentIndex();
        if (link.dict == 0 || !current.isValid())
            return;
        m_mapMoreShown[link.dict] = m_mapMoreShown.value(link.dict, kReverseShown) + kReverseMoreStep;
        m_bKeepScroll = true;
        OnCurrentRowChanged(current);
        m_bKeepScroll = false;
        return;
    }
    if (link.idx < 0 || link.idx >= m_vecEntries.size())
        return;
    const DictItem &entry = m_vecEntries.at(link.idx);
    if (link.kind == AppLinkKind::Speak) {
        if (CSpeech *speech = CSpeech::Instance())
            speech->Toggle(entry.word);
        return;
    }
    if (link.kind == AppLinkKind::Copy) {
        CClipCapture::CopyText(EntryCopyText(entry, CAppConfig::Instance()->m_bOnlyCopyDesc, isPersonalWord(entry)));
        // A short mark at the pointer says it is done.
        QToolTip::showText(QCursor::pos() + QPoint(12, 12), windowText("Copied"), m_w.resultView, {},
                           kCopiedMarkMs);
        emit copied();
        return;
    }
    NotebookItem item;
    item.type = NotebookNewWord;
    item.word = entry.word;
    item.desc = entry.desc;
    item.idxid = m_pCurItem ? quint32(m_pCurItem->id) : 0;
    CNotebook::Instance()->AddItem(item);
    // The pointer is on the link just clicked: the balloon's arrow points at it, and the
    // balloon keeps to the screen on whichever side there is room.
    const QPoint cursor = QCursor::pos();
    QCustomToolTip::ShowTip(windowText("Add New Word"),
                            windowText("Add the Newword <font color=blue>%1</font> successfully.")
                                .arg(entry.word.toHtmlEscaped()),
                            cursor, 3000, true, QColor(240, 249, 254),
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
