#pragma once
// The Dictionary tab: the word input with its history, the index list and its model,
// the result page with its links, the home/result pages and the web search. It owns
// the tab's state (the rows listed, the row shown, the entries on the page) and drives
// only the widgets it is given.

#include <functional>

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVector>

#include "dictdata.h"
#include "dictindexsql.h"

class QAbstractButton;
class QToolButton;
class QComboBoxArInput;
class QIndexModel;
class QModelIndex;
class QResultPage;
class QStackedWidget;
class QWebEngineView;
class QZNDListView;
struct WordIndexItem;

class CDictionaryTab : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QComboBoxArInput *wordInput = nullptr; // cmbWordInput
        QZNDListView *indexList = nullptr;     // listviewIndex
        QWebEngineView *resultView = nullptr;  // wbResult
        QStackedWidget *pages = nullptr;       // sw_dict: 0 home, 1 result
        QAbstractButton *back = nullptr;       // btnPreview
        QAbstractButton *forward = nullptr;    // btnNext
    };
    // Sets up the result page, the index model and the history fill; opens the
    // collection on the data folder.
    CDictionaryTab(const Widgets &widgets, QObject *parent);

    QResultPage *ResultPage() const { return m_pResultPage; }
    QIndexModel *IndexModel() const { return m_pIndexModel; }
    const QVector<DictItem> &ShownEntries() const { return m_vecEntries; }
    // The word of the page shown ("" before the first page).
    const QString &ShownWord() const { return m_strShownWord; }

    // The list pre-filled with the words beginning with "آ".
    void StartInitialLookup();
    // The word input's edit text changed.
    void OnTextChanged(const QString &text);
    // Another area asks for word: it goes into the word input, which looks it up.
    void LookUpWord(const QString &word);
    void LocalSearch();
    void OnCurrentRowChanged(const QModelIndex &current);
    void OnRowClicked(const QModelIndex &index);
    void HistoryBack();
    void HistoryForward();
    void WebSearch();
    void ZoomOut();
    void ZoomIn();
    void OnLinkClicked(const QUrl &url);
    // Shows the current row's page again (the voices became known: speaker links).
    void RefreshPage();
    void SetArabicInput(bool on);
    void ShowPage(int page);
    // The home page asked for while a word's page is there to return to: the home page
    // offers the way back (its own "2").
    void ShowHomeFromResults();
    // Appends the history words that the word input's list lacks (after the notebook
    // manager closed); the word being looked up stays in the input.
    void AppendHistory();
    // Looks `word` up as if typed (a double click in the notebook manager).
    void LookUp(const QString &word);
    // The result page's zoom factor, remembered in the configuration.
    void ApplyZoom();
    // The index was rebuilt and word ids changed: lists the typed text again so that
    // no row of the old index stays on screen.
    void ListAgain();
    // A personal word was saved: the typed text is listed again and the row of `word`
    // (as the index folds it) is shown, with the user's version on top.
    void ShowSavedWord(const QString &word);
    // Direction, place-holder text and the result page of the interface language.
    void ApplyLanguage(int lang);

    // Puts an online translation block for `word` on the page, in place of the
    // waiting box "#bingtrans" (appended when the page has none); ignored when the page
    // shows another word by now.
    void SetOnlineBlock(const QString &word, const QString &html);

signals:
    // The perfect-word link of the page: open the form on `entry` (a personal word
    // when `fromMyWord`; a dictionary entry, or the bare word of the not-found page).
    void perfectRequested(const DictItem &entry, bool fromMyWord);
    // A page of entries or the not-found page for `word` was put on the result page.
    void pageShown(const QString &word, bool found);
    // The copy link put an entry on the clipboard.
    void copied();

private:
    void SayDatabaseProblem();
    // Whether a word gets a speaker link: a voice speaks its language.
    static std::function<bool(const QString &)> SpeakableWords();
    void ShowNotFoundPage();
    void RenderResultPage(const QString &html, bool found);
    void RecordMissedWord(const QString &word);
    void ListRows(const QVector<WordIndexItem> &rows);
    // The missed word waiting for the typing to pause, recorded now.
    void RecordPendingMissedWord();
    void UpdateHistoryButtons();
    void StepHistory(int direction); // +1 back (older), -1 forward (newer)
    void RecordHistory(const WordIndexItem &row); // a row looked up: search history
    static QStringList HistoryWords(); // the search history, newest first
    // The page of a word stayed shown a moment, or the user clicked in it: history.
    void RecordDwelt();
    void OnFocusChanged(QWidget *now);

    Widgets m_w;
    QIndexModel *m_pIndexModel = nullptr;
    const WordIndexItem *m_pCurItem = nullptr; // row shown; points into m_pIndexModel
    QVector<DictItem> m_vecEntries;            // entries on the page, in page order
    QString m_strShownWord;                    // word of the page shown, kept for the translation
    QString m_strShownHeading;                 // that word as its row lists it ("London"), for the translation
    QString m_strTyped;                        // the text typed or searched last, normalised
    int m_nPagesShown = 0;                     // pages built, to give freed heap back now and then
    int m_nShownId = 0;                        // its row id
    QHash<int, int> m_mapMoreShown;            // dictionary id -> reverse matches shown after "more"
    QResultPage *m_pResultPage = nullptr;
    bool m_bProblemSaid = false;   // the database's problem has been said
    bool m_bKeepScroll = false;    // the page rendered now is the shown one grown by "more"
    QTimer m_missedTimer;          // one-shot: the typing paused on a missed word
    QString m_strMissedPending;    // the word it will record
    QString m_strMissedRecorded;   // the missed word recorded last in this typing
    int m_nMissedRecordedId = 0;   // its notebook row
    int m_nHistoryCursor = -1;     // history row reached by back/forward; -1: none yet
    QString m_strHistoryStep;      // the word back/forward put in the input
    QTimer m_dwellTimer;           // one-shot: the page shown stayed a moment
    WordIndexItem m_dwellRow;      // the row of that page (id 0: none waiting)
    QToolButton *m_pBtnResults = nullptr; // the home page's way back to the results
};
