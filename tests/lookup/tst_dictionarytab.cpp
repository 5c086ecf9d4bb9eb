// The Dictionary tab end to end: the real window, the real web page (offscreen) and a
// small installation written and indexed by the engine.
#include <QAbstractItemModel>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QListView>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QToolButton>
#include <QWebEngineView>

#include <memory>

#include "appconfig.h"
#include "maindialog.h"
#include "customtooltip.h"
#include "common/urlcatcher.h"
#include "common/evaljs.h"
#include "common/logcapture.h"
#include "common/zndtest.h"
#include "dictarray.h"
#include "common/installation.h"
#include "appscheme.h"
#include "lookuprules.h"
#include "qindexmodel.h"
#include "dictionarytab.h"
#include "qresultpage.h"
#include "qznd_listview.h"
#include "ui_maindialog.h"
#include "myword.h"
#include "notebook.h"

using namespace Qt::StringLiterals;

namespace {
// Trimmed text of each element matching the selector, in document order. The selector is pasted
// into a double-quoted script string, so quotes inside it have to be single ones. No match gives
// an empty list, and so does a script that did not answer.
QStringList texts(QWebEnginePage *page, const QString &selector)
{
    return evalJs(page, QStringLiteral("Array.from(document.querySelectorAll(\"%1\")).map(e => e.textContent.trim())")
                            .arg(selector))
        .toStringList();
}

// A dictionary's name as a downloaded file may carry it.
const QString kScriptName = QStringLiteral("<img src=y onerror=\"window.zndNameRan=1\">Evil");

// Words of the listed rows from top to bottom, read from the model's items and not through the
// view. Callers that take first() rely on the list having at least one row.
QStringList rowWords(const QIndexModel *model)
{
    QStringList out;
    for (const WordIndexItem &r : model->Items())
        out << r.word;
    return out;
}

// The search history's words, newest first.
QStringList historyWords()
{
    QVector<NotebookItem> items;
    CSearchHistory::Instance()->GetHistory(items);
    QStringList words;
    for (const NotebookItem &i : items)
        words << i.word;
    return words;
}

// Counts notebook rows straight from the table through the default database connection, so the
// tests see what was really stored. A failed query gives -1 and not 0, so a check that nothing was
// recorded cannot pass on a broken query. The match respects case: enterRunsLocalSearch expects
// "Abq" once and "abq" not at all.
int notebookCount(int type, const QString &word)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select count(*) from notebook where type=? and word=?"));
    q.addBindValue(type);
    q.addBindValue(word);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}
} // namespace

class TestDictionaryTab : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rebuiltIndexListsAgain();
    void constructionPrefillsAndShowsHome();
    void typingListsAndShowsEveryEntry();
    void typingFurtherOnlyMovesTheRow();
    void onePageFilledNotReloaded();
    void sameRowKeepsThePage();
    void fillsAcrossAReload();
    void lateOnlineBlockOfAnotherWord();
    void entriesCannotReachTheFilling();
    void dictionaryNameIsText();
    void entryCodeNeverRuns();
    void lookupDuringAReindexWrite();
    void lockedDatabaseSaidAtOnce();
    void keyboardMovesTheRow();
    void typingBeforeThePageLoaded();
    void unknownWordIsMissedOnce();
    void missedWordWaitsForThePause();
    void focusInTheWordInput();
    void personalWordsInFrontAndAsText();
    void emptyInputShowsHome();
    void enterRunsLocalSearch();
    void copyLink_data();
    void copyLink();
    void newWordLinkAndBalloon();
    void otherLinksDoNothing();
    void manyEntriesAreCapped();
    void arabicInterface();
    void zoomButtons();
    void rowClickGoesToHistory();
    void historyButtonsAndFill();
    void enterRecordsHistory();
    void webSearch();
    void perfectedWordJoinsItsRow_data();
    void perfectedWordJoinsItsRow();
    void newPageStartsAtTop();
    void homeButtonLeadsBack();
    void shownPagesAreHistory();

private:
    void newWindow();
    // Sets the input's text and waits for the page to be filled.
    void type(const QString &text);
    // Asked from the current window at each call: newWindow replaces the window, and a pointer
    // kept across that call would dangle.
    QResultPage *page() const { return m_win->ResultPage(); }
    Ui::CMainDialog *form() const { return m_win->form(); }

    // Declared before m_win and therefore destroyed after it, so the installation outlasts the
    // window that reads from it.
    TestInstallation m_install;
    std::unique_ptr<CMainDialog> m_win;
};

void TestDictionaryTab::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.core.qmetaobject.connectslotsbyname=false\ndefault.debug=false"));
    registerAppScheme();
    installAppSchemeHandler();
    QVector<DictItem> oxford{TestEntry(QStringLiteral("ab"), QStringLiteral("ab one"), QStringLiteral("prefix")),
                             TestEntry(QStringLiteral("abandon"), QStringLiteral("give up")),
                             TestEntry(QStringLiteral("abc"), QStringLiteral("alphabet")),
                             TestEntry(QStringLiteral("able"), QStringLiteral("capable")),
                             TestEntry(QStringLiteral("apple"), QStringLiteral("a fruit")),
                             TestEntry(QStringLiteral("book"), QStringLiteral("a thing to read")),
                             TestEntry(QStringLiteral("weblink"),
                                       QStringLiteral("see <a id=web href='https://example.org/x'>there</a>")),
                             // A data file's entry may carry code: none of it may run.
                             TestEntry(QStringLiteral("zscript"),
                                       QStringLiteral("<script>window.zndEntryRan=1</script><img src=y "
                                                      "onerror=\"window.zndEntryRan=2;location.href='app://newword?idx=0'\">"
                                                      "<b onmouseover=\"window.zndEntryRan=3\">kept</b> text"))};
    for (int i = 0; i < 60; ++i)
        oxford << TestEntry(QStringLiteral("multi"), i % 10 == 3 ? QString() : QStringLiteral("m%1").arg(i));
    const QVector<DictItem> collins{TestEntry(QStringLiteral("ab"), QStringLiteral("ab two")),
                                    TestEntry(QStringLiteral("apple"), QStringLiteral("another fruit")),
                                    TestEntry(QStringLiteral("London"), QStringLiteral("a city"))};
    const QVector<DictItem> arabic{TestEntry(QStringLiteral("كتاب"), QStringLiteral("书")),
                                   TestEntry(QStringLiteral("آب"), QStringLiteral("八月"))};
    QVERIFY(m_install.Build({TestDict{1, DictTypeEnCn, QStringLiteral("Oxford"), QStringLiteral("oxford"), oxford},
                             TestDict{2, DictTypeEnCn, QStringLiteral("Collins"), QStringLiteral("collins"), collins},
                             TestDict{3, DictTypeArCn, QStringLiteral("Arabic"), QStringLiteral("arabic"), arabic},
                             TestDict{4, DictTypeEnCn, kScriptName, QStringLiteral("named"),
                                      {TestEntry(QStringLiteral("zname"), QStringLiteral("named"))}}}));
    qputenv("ZNDDICT_DATA", m_install.Path().toUtf8());
    for (const char *var : {"ZNDDICT_WEBSITE_URL", "ZNDDICT_DOWNLOAD_URL", "ZNDDICT_CLOUD_URL"})
        qputenv(var, "http://127.0.0.1:9");
    QCOMPARE(DictArray::Instance()->Open(m_install.Path()), 0);

    CAppConfig *config = CAppConfig::Instance();
    config->m_nLang = LangEnglish;
    config->LoadTemplates();
    config->m_bClipboardGetWord = false;
    config->m_bSearchOnInternet = false;
    config->m_bOnlyCopyDesc = false;
    config->m_nHistoryCount = 30;
}

void TestDictionaryTab::init()
{
    newWindow();
}

// Runs after a failed test too, which is why the language is put back here and not at the end of
// arabicInterface. The window goes before the stores are emptied, so a word it still had waiting
// to be recorded cannot turn up in the next test.
void TestDictionaryTab::cleanup()
{
    // The balloon is reached through a static accessor and not through the window, so one left up
    // by newWordLinkAndBalloon would otherwise be found by a later test.
    QCustomToolTip::HideTip();
    m_win.reset();
    CAppConfig::Instance()->m_nLang = LangEnglish;
    CAppConfig::Instance()->LoadTemplates();
    CSearchHistory::Instance()->ClearHistory();
    CNotebook::Instance()->DeleteType(NotebookNewWord);
    CNotebook::Instance()->DeleteType(NotebookMissedWord);
    QVERIFY(CMyWord::Instance()->SaveAll({}) == 0);
}

// The old window is destroyed first: make_unique alone would build the new one while the old still
// existed. Returning after IsReady matters because text typed earlier updates the list but does
// not fill the page, as typingBeforeThePageLoaded shows.
void TestDictionaryTab::newWindow()
{
    m_win.reset();
    m_win = std::make_unique<CMainDialog>();
    QTRY_VERIFY_WITH_TIMEOUT(page()->IsReady(), 20000);
}

// Makes one text change, however long the text, and returns once the page shows its result. It
// suits only text that leads to a fill: an empty input shows the home page instead, and setting
// the text already there signals no change, so either would run into the timeout.
void TestDictionaryTab::type(const QString &text)
{
    // The spy exists before the text changes. wait() needs an emission that comes while it is
    // waiting, so this relies on the fill finishing through the event loop and not inside
    // setEditText.
    QSignalSpy filled(page(), &QResultPage::contentFilled);
    form()->cmbWordInput->setEditText(text);
    QVERIFY(filled.wait(10000));
    QCOMPARE(filled.first().first().toBool(), true);
}

// After a rebuild the typed text is queried again, even where a listed row of the
// old index begins with it, and the page is shown anew.
void TestDictionaryTab::rebuiltIndexListsAgain()
{
    type(QStringLiteral("ab"));
    type(QStringLiteral("abc")); // row 2 of the list: reused, not queried
    // The list still starts at "ab", which proves that typing "abc" only moved the selection.
    // After ListAgain the first row is "abc", which only a new query can produce.
    QCOMPARE(rowWords(m_win->IndexModel()).first(), QStringLiteral("ab"));
    QSignalSpy filled(page(), &QResultPage::contentFilled);
    // The list is renewed before this returns, so model and row are checked at once. The page
    // follows later and needs the wait.
    m_win->DictionaryTab()->ListAgain();
    QCOMPARE(rowWords(m_win->IndexModel()).first(), QStringLiteral("abc"));
    QCOMPARE(form()->listviewIndex->currentIndex().row(), 0);
    QVERIFY(filled.wait(10000));
    QCOMPARE(texts(page(), QStringLiteral("#content .desc")), (QStringList{u"alphabet"_s}));
}

// With nothing typed, the home page shows and the list is already filled from the start of the
// index, where the Arabic word comes first. Prefilling must leave the input empty, or the user
// would have to delete a word before typing.
void TestDictionaryTab::constructionPrefillsAndShowsHome()
{
    QCOMPARE(form()->sw_dict->currentIndex(), 0);
    QCOMPARE(rowWords(m_win->IndexModel()).first(), QStringLiteral("آب"));
    QCOMPARE(form()->cmbWordInput->currentText(), QString());
}

// The lookup ignores case while the input keeps what the user typed: "Ab" stays in the field and
// "ab" is selected. The same headword in two dictionaries is one row but two entries on the page,
// Oxford before Collins.
void TestDictionaryTab::typingListsAndShowsEveryEntry()
{
    type(QStringLiteral("Ab"));
    QCOMPARE(form()->cmbWordInput->currentText(), QStringLiteral("Ab"));
    QCOMPARE(form()->sw_dict->currentIndex(), 1);
    const QStringList rows = rowWords(m_win->IndexModel());
    // Only the first four rows are compared, since these are the words beginning with "ab"; what
    // the list holds after them is left open.
    QCOMPARE(rows.mid(0, 4), (QStringList{u"ab"_s, u"abandon"_s, u"abc"_s, u"able"_s}));
    QCOMPARE(form()->listviewIndex->currentIndex().row(), 0);
    QCOMPARE(texts(page(), QStringLiteral("#content .dict_name")), (QStringList{u"Oxford"_s, u"Collins"_s}));
    QCOMPARE(texts(page(), QStringLiteral("#content .desc")), (QStringList{u"ab one"_s, u"ab two"_s}));
    QCOMPARE(texts(page(), QStringLiteral("#content .kind")).first(), QStringLiteral("prefix"));
    QCOMPARE(m_win->ShownEntries().size(), 2);
}

void TestDictionaryTab::typingFurtherOnlyMovesTheRow()
{
    type(QStringLiteral("ab"));
    // A query replaces the rows and shows up as a model reset, so the reset count tells a new
    // query from a mere move of the selection. With rows ab, abandon, abc, able, typing "aba"
    // selects row 1 and the count stays 0.
    QSignalSpy reset(m_win->IndexModel(), &QAbstractItemModel::modelReset);
    type(QStringLiteral("aba"));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(m_win->IndexModel()->ItemAt(form()->listviewIndex->currentIndex().row())->word, QStringLiteral("abandon"));
    QCOMPARE(texts(page(), QStringLiteral("#content .desc")), QStringList{u"give up"_s});
    // A text that no lower row begins queries again.
    type(QStringLiteral("abz"));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(rowWords(m_win->IndexModel()), QStringList{u"abz"_s});
}

// One result page for the window's life: every word, found or not, fills its "#content"
// in place; nothing loads it again (a reload would lose what a script left on it).
void TestDictionaryTab::onePageFilledNotReloaded()
{
    const QUrl url = page()->url();
    // A reload of the same address leaves url() unchanged, so load starts are counted as well. The
    // script variable is a third witness: it lives in the page's window object and disappears with
    // any reload.
    QSignalSpy loads(page(), &QWebEnginePage::loadStarted);
    QCOMPARE(evalJs(page(), u"window.zndMark = 42"_s).toInt(), 42);
    for (const QString &word : {u"a"_s, u"ab"_s, u"abz"_s, u"apple"_s, u"كتاب"_s, u"multi"_s, u"book"_s})
        type(word);
    // Typing alone puts nothing into the history, so there is no word to go back to and "book" has
    // to stay on the page.
    m_win->DictionaryTab()->HistoryBack();
    QCOMPARE(loads.count(), 0);
    QCOMPARE(page()->url(), url);
    QCOMPARE(evalJs(page(), u"window.zndMark"_s).toInt(), 42);
    QCOMPARE(texts(page(), QStringLiteral("#content .desc")), QStringList{u"a thing to read"_s});
}

// A key after which the list keeps its row leaves the page as it is: nothing is sent,
// what is on it stays (the online block, the scroll), and the log says so for the paint
// benchmark. The word asked for again is shown anew.
void TestDictionaryTab::sameRowKeepsThePage()
{
    type(QStringLiteral("bo"));
    QCOMPARE(evalJs(page(), u"document.querySelector('#content').insertAdjacentHTML('beforeend', '<p id=kept></p>'); 1"_s)
                 .toInt(),
             1);
    {
        LogCapture log;
        type(QStringLiteral("boo"));
        QVERIFY2(log.contains(QStringLiteral("typed: page kept")), qPrintable(log.lines().join(u'|')));
        QCOMPARE(rowWords(m_win->IndexModel()).first(), QStringLiteral("book"));
        QVERIFY(evalJs(page(), u"!!document.querySelector('#kept')"_s).toBool());
        type(QStringLiteral("abc"));
        QVERIFY(log.contains(QStringLiteral("typed: page changed")));
    }
    QCOMPARE(texts(page(), QStringLiteral("#content .desc")), QStringList{u"alphabet"_s});
    type(QStringLiteral("abz"));
    type(QStringLiteral("apple")); // listed anew: the row is the first
    QCOMPARE(evalJs(page(), u"document.querySelector('#content').insertAdjacentHTML('beforeend', '<p id=kept></p>'); 1"_s)
                 .toInt(),
             1);
    QSignalSpy filled(page(), &QResultPage::contentFilled);
    m_win->DictionaryTab()->LookUpWord(QStringLiteral("apple"));
    QVERIFY(filled.wait(10000));
    QVERIFY(!evalJs(page(), u"!!document.querySelector('#kept')"_s).toBool());
    QCOMPARE(texts(page(), QStringLiteral("#content .desc")), (QStringList{u"a fruit"_s, u"another fruit"_s}));
}

// Fills sent to a document that is being replaced are reported, none stays pending,
// and the new document is filled.
void TestDictionaryTab::fillsAcrossAReload()
{
    type(QStringLiteral("ab"));
    page()->SetContent(QStringLiteral("<p class=desc>old</p>"));
    m_win->DictionaryTab()->ApplyLanguage(CAppConfig::Instance()->m_nLang);
    page()->SetContent(QStringLiteral("<p class=desc>waiting</p>"));
    QTRY_COMPARE_WITH_TIMEOUT(page()->PendingFills(), 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(page()->IsReady(), 20000);
    type(QStringLiteral("book"));
    QCOMPARE(texts(page(), QStringLiteral("#content .desc")), QStringList{u"a thing to read"_s});
}

// An online block that comes for a word no longer shown (its reply was late) leaves the
// page of the word shown as it is.
void TestDictionaryTab::lateOnlineBlockOfAnotherWord()
{
    type(QStringLiteral("ab"));
    type(QStringLiteral("book"));
    CDictionaryTab *tab = m_win->DictionaryTab();
    tab->SetOnlineBlock(u"book"_s, u"<div id=bingtrans><p class=online>for book</p></div>"_s);
    QTRY_COMPARE_WITH_TIMEOUT(texts(page(), QStringLiteral("#content .online")), QStringList{u"for book"_s}, 10000);
    tab->SetOnlineBlock(u"ab"_s, u"<div id=bingtrans><p class=online>for ab</p></div>"_s);
    QTest::qWait(300); // the page would have taken it by now
    QCOMPARE(texts(page(), QStringLiteral("#content .online")), QStringList{u"for book"_s});
    QCOMPARE(texts(page(), QStringLiteral("#content .desc")), QStringList{u"a thing to read"_s});
    // A name is translated, and its block taken, as its row lists it.
    QSignalSpy shown(tab, &CDictionaryTab::pageShown);
    type(QStringLiteral("london"));
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
    QCOMPARE(shown.last().at(0).toString(), u"London"_s);
    tab->SetOnlineBlock(u"London"_s, u"<div id=bingtrans><p class=online>for London</p></div>"_s);
    QTRY_COMPARE_WITH_TIMEOUT(texts(page(), QStringLiteral("#content .online")), QStringList{u"for London"_s}, 10000);
}

// The page's own scripts, and any markup of an entry, see nothing of what fills it.
void TestDictionaryTab::entriesCannotReachTheFilling()
{
    type(QStringLiteral("ab"));
    QCOMPARE(evalJs(page(), u"typeof qt + ' ' + typeof QWebChannel + ' ' + typeof zndAnnounce"_s).toString(),
             u"undefined undefined undefined"_s);
}

// The name is shown as it reads, and its markup never runs.
void TestDictionaryTab::dictionaryNameIsText()
{
    type(QStringLiteral("zname"));
    QCOMPARE(texts(page(), QStringLiteral("#content .dict_name")), QStringList{kScriptName});
    QTest::qWait(500); // a broken image's handler would have run by now
    QCOMPARE(evalJs(page(), u"typeof window.zndNameRan + ' ' + document.querySelectorAll('#content img[src=y]').length"_s)
                 .toString(),
             u"undefined 0"_s);
}

// An entry's own markup keeps its formatting; its script, handlers and the
// navigation they would start never run.
void TestDictionaryTab::entryCodeNeverRuns()
{
    type(QStringLiteral("zscript"));
    QCOMPARE(texts(page(), QStringLiteral("#content .desc")), QStringList{u"kept text"_s});
    QTest::qWait(500); // a broken image's handler would have run by now
    const QString found = evalJs(page(), u"typeof window.zndEntryRan + ' ' + document.querySelectorAll("
                                          "'#content script, #content .desc img, #content [onerror], #content [onmouseover]')"
                                          ".length + ' ' + document.querySelectorAll('#content .desc b').length"_s)
                              .toString();
    QCOMPARE(found, u"undefined 0 1"_s);
    QCOMPARE(notebookCount(NotebookNewWord, u"zscript"_s), 0);
}

// A reindex's write, held open by another program with its pages already written out: a
// lookup neither waits for it nor sees any of it.
void TestDictionaryTab::lookupDuringAReindexWrite()
{
    type(QStringLiteral("ab"));
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        writer.setDatabaseName(m_install.Path() + QStringLiteral("/znddict.znd"));
        QVERIFY(writer.open());
        QSqlQuery q(writer);
        QVERIFY(q.exec(QStringLiteral("PRAGMA cache_size=10"))); // its pages leave its cache at once
        QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(q.exec(QStringLiteral("delete from dcwz")));
        QVERIFY(q.exec(QStringLiteral("DROP TABLE dcsy0")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE dcsy0 (bj INTEGER PRIMARY KEY, ct VARCHAR, js VARCHAR, sk VARCHAR, bd INTEGER)")));
        QVERIFY(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 20000) "
                                      "INSERT INTO dcsy0(bj,ct,js) SELECT i, hex(randomblob(16)), hex(randomblob(64)) FROM n")));
        QElapsedTimer t;
        t.start();
        type(QStringLiteral("apple"));
        const qint64 ms = t.elapsed();
        QVERIFY2(ms < 200, qPrintable(QStringLiteral("%1 ms").arg(ms)));
        QCOMPARE(texts(page(), QStringLiteral("#content .desc")), (QStringList{u"a fruit"_s, u"another fruit"_s}));
        QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        writer.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
}

// With the file kept locked by another program the window comes up at once and says so.
void TestDictionaryTab::lockedDatabaseSaidAtOnce()
{
    m_win.reset();
    QSqlDatabase::database().close(); // the file can then be taken whole
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(m_install.Path() + QStringLiteral("/znddict.znd"));
        QVERIFY(holder.open());
        QSqlQuery q(holder);
        QVERIFY(q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
        QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(q.exec(QStringLiteral("delete from ar_filter")));
        QElapsedTimer t;
        t.start();
        m_win = std::make_unique<CMainDialog>();
        const qint64 ms = t.elapsed();
        QVERIFY2(ms < 3000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = m_win->findChild<QMessageBox *>(QStringLiteral("databaseProblem"))) != nullptr);
        QVERIFY2(box->text().contains(u"the database is busy: another program is using it"_s), qPrintable(box->text()));
        box->close();
        m_win.reset();
        QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        holder.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    newWindow();
    type(QStringLiteral("apple"));
    QCOMPARE(texts(page(), QStringLiteral("#content .desc")), (QStringList{u"a fruit"_s, u"another fruit"_s}));
}

// Moving with the arrow keys has to act like typing: one selection signal, then a fill for the new
// row. Down from row 0 "ab" reaches row 1 "abandon". The window is shown because focus and row
// rectangles need a visible view.
void TestDictionaryTab::keyboardMovesTheRow()
{
    m_win->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_win.get()));
    type(QStringLiteral("ab"));
    QSignalSpy moved(form()->listviewIndex, &QZNDListView::selectedChanged);
    QSignalSpy filled(page(), &QResultPage::contentFilled);
    form()->listviewIndex->setFocus();
    QTest::keyClick(form()->listviewIndex, Qt::Key_Down);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.first().first().toModelIndex().row(), 1);
    QVERIFY(filled.wait(10000));
    QCOMPARE(texts(page(), QStringLiteral("#content .desc")), QStringList{u"give up"_s});
    // Rows are never edited in place.
    QTest::mouseDClick(form()->listviewIndex->viewport(), Qt::LeftButton, {},
                       form()->listviewIndex->visualRect(m_win->IndexModel()->index(1, 0)).center());
    QVERIFY(!form()->listviewIndex->findChild<QLineEdit *>());
}

// Builds the window directly, since newWindow would wait for the page. Nothing here runs the event
// loop before the IsReady check, so the page is still loading when the text is set. The list
// answers at once, while no fill is queued and no entries count as shown.
void TestDictionaryTab::typingBeforeThePageLoaded()
{
    m_win.reset();
    m_win = std::make_unique<CMainDialog>();
    QVERIFY(!page()->IsReady());
    form()->cmbWordInput->setEditText(QStringLiteral("apple"));
    QCOMPARE(rowWords(m_win->IndexModel()).first(), QStringLiteral("apple"));
    QCOMPARE(page()->PendingFills(), 0);
    QVERIFY(m_win->ShownEntries().isEmpty());
    // Typing early must not keep the page from finishing its load.
    QTRY_VERIFY_WITH_TIMEOUT(page()->IsReady(), 20000);
}

// A word not in the index gets a single row with the special id RowMissedWord and its lower-case
// form: "Qwzx" is listed as "qwzx". Typing it again after another word must not add a second
// notebook entry.
void TestDictionaryTab::unknownWordIsMissedOnce()
{
    type(QStringLiteral("Qwzx"));
    QCOMPARE(m_win->IndexModel()->rowCount(), 1);
    QCOMPARE(m_win->IndexModel()->ItemAt(0)->id, int(RowMissedWord));
    QCOMPARE(m_win->IndexModel()->ItemAt(0)->word, QStringLiteral("qwzx"));
    const QString shown = evalJs(page(), QStringLiteral("document.querySelector('#content').innerText")).toString();
    QVERIFY2(shown.contains(QLatin1String("qwzx")) && shown.contains(QLatin1String("not found")), qPrintable(shown));
    QVERIFY(m_win->ShownEntries().isEmpty());
    type(QStringLiteral("ab"));
    type(QStringLiteral("qwzx"));
    QTRY_COMPARE(notebookCount(NotebookMissedWord, QStringLiteral("qwzx")), 1);
    // The record is written after a pause in typing. This waits past that pause, so a second write
    // would have happened by the time of the last count.
    QTest::qWait(1200);
    QCOMPARE(notebookCount(NotebookMissedWord, QStringLiteral("qwzx")), 1);
}

// Typing an unknown word records it once the typing pauses, not at every keystroke;
// a recorded word that the user then extends gives way to the longer one.
void TestDictionaryTab::missedWordWaitsForThePause()
{
    // The five texts are set without returning to the event loop, so no pause can be noticed
    // between them. The count is therefore still 0 right after the loop, and later only the last
    // text is recorded.
    for (const char *t : {"q", "qz", "qzx", "qzxv", "qzxvw"})
        form()->cmbWordInput->setEditText(QString::fromLatin1(t));
    QCOMPARE(notebookCount(NotebookMissedWord, QStringLiteral("qzxvw")), 0);
    QTRY_COMPARE_WITH_TIMEOUT(notebookCount(NotebookMissedWord, QStringLiteral("qzxvw")), 1, 5000);
    QVector<NotebookItem> missed;
    CNotebook::Instance()->GetItems(NotebookMissedWord, missed);
    QCOMPARE(missed.size(), 1);

    form()->cmbWordInput->setEditText(QStringLiteral("qzxvwab"));
    QTRY_COMPARE_WITH_TIMEOUT(notebookCount(NotebookMissedWord, QStringLiteral("qzxvwab")), 1, 5000);
    // GetItems refills the vector and does not append to it, so one list serves all the checks.
    CNotebook::Instance()->GetItems(NotebookMissedWord, missed);
    QCOMPARE(missed.size(), 1); // replaced, not added

    // Enter records at once.
    form()->cmbWordInput->setEditText(QStringLiteral("blorptz"));
    // The button stands in for Enter. The count is read without waiting because the word has to be
    // stored before click() returns.
    form()->btnLocalSearch->click();
    QCOMPARE(notebookCount(NotebookMissedWord, QStringLiteral("blorptz")), 1);
    QTest::qWait(1300);
    CNotebook::Instance()->GetItems(NotebookMissedWord, missed);
    // "qzxvwab" and "blorptz". The second does not extend the first, so it is added and replaces
    // nothing; the wait shows that the pause does not add it again.
    QCOMPARE(missed.size(), 2);
}

// The cursor is in the word input when the window opens and when the tab comes back.
void TestDictionaryTab::focusInTheWordInput()
{
    m_win->show();
    // Being exposed is not enough here: a widget has keyboard focus only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(m_win.get()));
    QTRY_VERIFY(form()->cmbWordInput->hasFocus());
    form()->tabWidget->setCurrentIndex(2);
    form()->leQuranInput->setFocus();
    form()->tabWidget->setCurrentIndex(0);
    QTRY_VERIFY(form()->cmbWordInput->hasFocus());
    // The keys go to whatever widget holds the focus, not to the input by name, so this proves
    // that a user could start typing right away.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bo"));
    QCOMPARE(form()->cmbWordInput->currentText(), QStringLiteral("bo"));
}

// "abcd" exists only as a personal word and gets its own row in front. "abc" is both personal and
// indexed, so it keeps its one index row and the personal text joins that row's page.
void TestDictionaryTab::personalWordsInFrontAndAsText()
{
    DictItem mine;
    mine.word = QStringLiteral("abcd");
    // Harmless as text, but it would make a bold element and run a script if it were inserted as
    // HTML; the checks below look for both effects.
    mine.desc = QStringLiteral("<b>bold</b> & <img src=x onerror=\"document.title='hacked'\">");
    QVERIFY(CMyWord::Instance()->AddWord(mine) > 0);
    DictItem known;
    known.word = QStringLiteral("abc");
    known.desc = QStringLiteral("my own abc");
    QVERIFY(CMyWord::Instance()->AddWord(known) > 0);

    type(QStringLiteral("abc"));
    const QStringList rows = rowWords(m_win->IndexModel());
    QCOMPARE(rows.mid(0, 2), (QStringList{u"abcd"_s, u"abc"_s}));
    QCOMPARE(rows.count(QStringLiteral("abc")), 1);
    QCOMPARE(m_win->IndexModel()->ItemAt(0)->id, int(RowPersonalWord));
    // Row 0 is the personal word: its markup shows as text and runs nothing.
    QCOMPARE(texts(page(), QStringLiteral("#content .desc")), QStringList{mine.desc});
    QCOMPARE(evalJs(page(), QStringLiteral("document.querySelectorAll('#content b, #content .desc img').length")).toInt(), 0);
    // The error event of a broken image comes later, so the title is read only after a handler
    // would have had time to run.
    QTest::qWait(100);
    QVERIFY(evalJs(page(), QStringLiteral("document.title")).toString() != QLatin1String("hacked"));
    // The indexed word shows the personal entry first, then its dictionary's.
    QSignalSpy filled(page(), &QResultPage::contentFilled);
    form()->listviewIndex->setCurrentIndex(m_win->IndexModel()->index(1, 0));
    QVERIFY(filled.wait(10000));
    // The heading is looked up through the translation the window uses, so the check does not
    // depend on the wording.
    QCOMPARE(texts(page(), QStringLiteral("#content .dict_name")), (QStringList{QCoreApplication::translate("CMainDialog", "My Word"), u"Oxford"_s}));
}

// Clearing the input goes back to the home page but keeps the rows of the last word. The text is
// set directly, since type() would wait for a fill.
void TestDictionaryTab::emptyInputShowsHome()
{
    type(QStringLiteral("ab"));
    const QStringList before = rowWords(m_win->IndexModel());
    form()->cmbWordInput->setEditText(QString());
    QCOMPARE(form()->sw_dict->currentIndex(), 0);
    QCOMPARE(rowWords(m_win->IndexModel()), before);
}

// Return replaces the "not found" row with the nearest words of the index. Rows from the index
// have ids above 0, which tells them from the row for the missed word.
void TestDictionaryTab::enterRunsLocalSearch()
{
    m_win->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_win.get()));
    type(QStringLiteral("Abq"));
    QCOMPARE(m_win->IndexModel()->ItemAt(0)->id, int(RowMissedWord));
    QSignalSpy reset(m_win->IndexModel(), &QAbstractItemModel::modelReset);
    QLineEdit *edit = form()->cmbWordInput->lineEdit();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE(reset.count(), 1);
    // The nearest index words, no row for the typed word.
    QVERIFY(m_win->IndexModel()->rowCount() > 0);
    QVERIFY(m_win->IndexModel()->ItemAt(0)->id > 0);
    // Enter records the word at once, and only once: the pause no longer records it too.
    QCOMPARE(notebookCount(NotebookMissedWord, QStringLiteral("Abq")), 1);
    QTest::qWait(1300);
    // The pause would store the lower-case form, while Enter keeps the typed case. A second record
    // would therefore appear as "abq", which is why that spelling is counted.
    QCOMPARE(notebookCount(NotebookMissedWord, QStringLiteral("abq")), 0);
    QCOMPARE(form()->cmbWordInput->currentText(), QStringLiteral("Abq"));
}

void TestDictionaryTab::copyLink_data()
{
    QTest::addColumn<bool>("onlyDesc");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("link");
    QTest::newRow("word and description") << false << "ab\nab two" << "ab" << 1;
    QTest::newRow("description only") << true << "ab two" << "ab" << 1;
    QTest::newRow("part of speech on its line") << false << "ab\nprefix\nab one" << "ab" << 0;
    QTest::newRow("markup dropped") << false << "weblink\nsee there" << "weblink" << 0;
}

void TestDictionaryTab::copyLink()
{
    QFETCH(bool, onlyDesc);
    QFETCH(QString, expected);
    QFETCH(QString, word);
    QFETCH(int, link);
    CAppConfig::Instance()->m_bOnlyCopyDesc = onlyDesc;
    QGuiApplication::clipboard()->clear();
    type(word);
    QSignalSpy copied(m_win->DictionaryTab(), &CDictionaryTab::copied);
    evalJs(page(), QStringLiteral("document.querySelectorAll(\"a[href^='app://copy']\")[%1].click()").arg(link));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), expected);
    QCOMPARE(copied.count(), 1); // the "Copied" mark is shown on it
    CAppConfig::Instance()->m_bOnlyCopyDesc = false;
    // The refused navigation of the link leaves the page usable for the next word.
    QVERIFY(page()->IsReady());
    type(QStringLiteral("book"));
    QCOMPARE(texts(page(), QStringLiteral("#content .desc")), QStringList{u"a thing to read"_s});
}

// The link of one entry notes the word with that entry's description: the second link gives
// "another fruit" from Collins, and the id of the selected row is stored with it.
void TestDictionaryTab::newWordLinkAndBalloon()
{
    type(QStringLiteral("apple"));
    const int rowId = m_win->IndexModel()->ItemAt(0)->id;
    evalJs(page(), QStringLiteral("document.querySelectorAll(\"a[href^='app://newword']\")[1].click()"));
    QTRY_COMPARE(notebookCount(NotebookNewWord, QStringLiteral("apple")), 1);
    QVector<NotebookItem> words;
    CNotebook::Instance()->GetItems(NotebookNewWord, words);
    QCOMPARE(words.first().desc, QStringLiteral("another fruit"));
    QCOMPARE(words.first().idxid, quint32(rowId));
    QVERIFY(QCustomToolTip::Current());
    bool named = false;
    for (const QLabel *l : QCustomToolTip::Current()->findChildren<QLabel *>())
        named = named || l->text().contains(QLatin1String("<font color=blue>apple</font>"));
    QVERIFY(named);
    // Noting it again stores nothing, the balloon still confirms.
    QCustomToolTip::HideTip();
    // This is the other entry, from Oxford, yet the word counts as already noted. The old balloon
    // was hidden first, so finding one now means a new one was shown.
    evalJs(page(), QStringLiteral("document.querySelectorAll(\"a[href^='app://newword']\")[0].click()"));
    QTRY_VERIFY(QCustomToolTip::Current());
    QCOMPARE(notebookCount(NotebookNewWord, QStringLiteral("apple")), 1);
}

void TestDictionaryTab::otherLinksDoNothing()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    type(QStringLiteral("weblink"));
    const QUrl before = page()->url();
    evalJs(page(), QStringLiteral("var a = document.querySelector('#content .desc a'); if (a) a.click();"));
    // An idx past the entries of the page is ignored as well.
    m_win->on_wbResult_linkClicked(QUrl(QStringLiteral("app://copy?idx=5")));
    QTest::qWait(300);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QVERIFY(catcher.urls.isEmpty());
    QCOMPARE(page()->url(), before);
    QCOMPARE(texts(page(), QStringLiteral("#content .dict_name")), QStringList{u"Oxford"_s});
}

void TestDictionaryTab::manyEntriesAreCapped()
{
    type(QStringLiteral("multi"));
    // 51 looked at, 5 of them without a description (m3, m13, m23, m33, m43).
    QCOMPARE(m_win->ShownEntries().size(), 46);
    QCOMPARE(texts(page(), QStringLiteral("#content .dict_info")).size(), 46);
    const QVariantList idx = evalJs(page(), QStringLiteral("Array.from(document.querySelectorAll(\"a[href^='app://copy']\"))"
                                                           ".map(a => parseInt(a.href.split('idx=')[1]))"))
                                 .toList();
    QCOMPARE(idx.size(), 46);
    // Link numbers count shown entries, not positions in the dictionary. With m3 left out, m4
    // carries idx=3, which keeps the links in step with ShownEntries.
    for (int i = 0; i < idx.size(); ++i)
        QCOMPARE(idx.at(i).toInt(), i);
}

void TestDictionaryTab::arabicInterface()
{
    CAppConfig *config = CAppConfig::Instance();
    config->m_nLang = LangArabic;
    config->LoadTemplates();
    newWindow();
    type(QStringLiteral("كِتَابٌ"));
    QCOMPARE(m_win->IndexModel()->ItemAt(form()->listviewIndex->currentIndex().row())->word, QStringLiteral("كتاب"));
    QCOMPARE(texts(page(), QStringLiteral("#content .desc")), QStringList{u"书"_s});
    QCOMPARE(evalJs(page(), QStringLiteral("document.body.dir")).toString(), QStringLiteral("rtl"));
    QCOMPARE(evalJs(page(), QStringLiteral("Array.from(document.querySelectorAll('#content .word, #content .desc'))"
                                           ".map(e => e.dir).join(',')"))
                 .toString(),
             QStringLiteral("rtl,ltr")); // the Chinese meaning reads left to right
    QCOMPARE(evalJs(page(), QStringLiteral("getComputedStyle(document.querySelector('#content .word')).direction")).toString(),
             QStringLiteral("rtl"));
    // An English entry reads left to right as a whole: word at the left, its kind and
    // sense aligned with it.
    type(QStringLiteral("ab"));
    QCOMPARE(evalJs(page(), QStringLiteral("Array.from(document.querySelector('#content table').querySelectorAll('.word, .kind, .desc'))"
                                           ".map(e => e.dir + ':' + getComputedStyle(e).direction).join(',')"))
                 .toString(),
             QStringLiteral("ltr:ltr,ltr:ltr,ltr:ltr"));
    QCOMPARE(evalJs(page(), QStringLiteral("getComputedStyle(document.querySelector('#content .word')).cssFloat")).toString(),
             QStringLiteral("left"));
}

// The whole page zooms (names, kinds, phonetics too) and the level is kept.
void TestDictionaryTab::zoomButtons()
{
    type(QStringLiteral("ab"));
    QCOMPARE(form()->wbResult->zoomFactor(), 1.0);
    // A click on tbtnZoomout raises the factor by 0.1, so five lead from 1.0 to 1.5; tbtnZoomin
    // lowers it.
    for (int i = 0; i < 5; ++i)
        form()->tbtnZoomout->click();
    QCOMPARE(form()->wbResult->zoomFactor(), 1.5);
    newWindow();
    QCOMPARE(form()->wbResult->zoomFactor(), 1.5); // remembered
    // Twenty steps down from 1.5 would pass zero, but the factor stops at 0.5.
    for (int i = 0; i < 20; ++i)
        form()->tbtnZoomin->click();
    QCOMPARE(form()->wbResult->zoomFactor(), 0.5);
    // Checks the way back up and also restores 1.0: the level outlives the window, and a later
    // window would start with it.
    for (int i = 0; i < 5; ++i)
        form()->tbtnZoomout->click();
    QCOMPARE(form()->wbResult->zoomFactor(), 1.0);
}

void TestDictionaryTab::rowClickGoesToHistory()
{
    m_win->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_win.get()));
    form()->tabWidget->setCurrentIndex(0);
    QListView *view = form()->listviewIndex;
    // The input's list may hold items already, so growth is measured from here.
    const int itemsBefore = form()->cmbWordInput->count();
    // Clicking the row of an unknown word must leave both the history and the input's list as they
    // were.
    type(QStringLiteral("zzqx"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(m_win->IndexModel()->index(0, 0)).center());
    QVector<NotebookItem> history;
    CSearchHistory::Instance()->GetHistory(history);
    QVERIFY(history.isEmpty());
    QCOMPARE(form()->cmbWordInput->count(), itemsBefore);

    type(QStringLiteral("ab"));
    const QRect second = view->visualRect(m_win->IndexModel()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    // A second click on the same row leaves the history at one item. The input's list has grown by
    // two with the clicked word last, and the text being typed stays "ab".
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    CSearchHistory::Instance()->GetHistory(history);
    QCOMPARE(history.size(), 1);
    QCOMPARE(history.first().word, QStringLiteral("abandon"));
    QCOMPARE(history.first().desc, m_win->IndexModel()->ItemAt(1)->brief);
    QCOMPARE(form()->cmbWordInput->count(), itemsBefore + 2);
    QCOMPARE(form()->cmbWordInput->itemText(itemsBefore + 1), QStringLiteral("abandon"));
    QCOMPARE(form()->cmbWordInput->currentText(), QStringLiteral("ab"));
}

// Back goes to the word before the one shown, forward returns; each is disabled at its end.
void TestDictionaryTab::historyButtonsAndFill()
{
    const QString typed = form()->cmbWordInput->currentText();
    QVERIFY(!form()->btnPreview->isEnabled() && !form()->btnNext->isEnabled());
    // click() does nothing on a disabled button, so with an empty history the input keeps its
    // text.
    form()->btnPreview->click();
    form()->btnNext->click();
    QCOMPARE(form()->cmbWordInput->currentText(), typed);

    for (const char *w : {"ab", "abc", "able", "book"}) { // book is the newest
        NotebookItem it;
        it.word = QString::fromLatin1(w);
        CSearchHistory::Instance()->AddItem(it);
    }
    // The limit is needed only while the window is built and fills its list; a value of 2 yields
    // three items. It is put back right away so that a later failure cannot leave it changed.
    CAppConfig::Instance()->m_nHistoryCount = 2;
    newWindow();
    CAppConfig::Instance()->m_nHistoryCount = 30;
    QStringList items;
    for (int i = 0; i < form()->cmbWordInput->count(); ++i)
        items << form()->cmbWordInput->itemText(i);
    QCOMPARE(items, (QStringList{u"book"_s, u"able"_s, u"abc"_s}));
    QCOMPARE(form()->cmbWordInput->currentText(), QString());

    type(QStringLiteral("book")); // the word just looked up is the newest
    QVERIFY(form()->btnPreview->isEnabled());
    QVERIFY(!form()->btnNext->isEnabled());
    // Newest first, the history is book, able, abc, ab. Back gives able, then abc; forward gives
    // able; two more steps back end at ab. That word is not in the shortened list, so the buttons
    // walk the stored history and not the list.
    form()->btnPreview->click();
    QCOMPARE(form()->cmbWordInput->currentText(), QStringLiteral("able")); // not book again
    form()->btnPreview->click();
    QCOMPARE(form()->cmbWordInput->currentText(), QStringLiteral("abc"));
    QVERIFY(form()->btnNext->isEnabled());
    form()->btnNext->click();
    QCOMPARE(form()->cmbWordInput->currentText(), QStringLiteral("able"));
    form()->btnPreview->click();
    form()->btnPreview->click();
    QCOMPARE(form()->cmbWordInput->currentText(), QStringLiteral("ab"));
    QVERIFY(!form()->btnPreview->isEnabled()); // the oldest
    // Three steps forward pass abc and able and end at book, the newest, where forward is
    // disabled.
    form()->btnNext->click();
    form()->btnNext->click();
    form()->btnNext->click();
    QCOMPARE(form()->cmbWordInput->currentText(), QStringLiteral("book"));
    QVERIFY(!form()->btnNext->isEnabled());
}

// Words looked up with Enter are history too: back returns to the one before.
void TestDictionaryTab::enterRecordsHistory()
{
    const int listed = form()->cmbWordInput->count();
    for (const char *w : {"book", "able", "able"}) {
        form()->cmbWordInput->setEditText(QString::fromLatin1(w));
        form()->btnLocalSearch->click();
    }
    QCOMPARE(form()->cmbWordInput->count(), listed); // the input holds the word: no copies in its list
    QCOMPARE(historyWords().mid(0, 2), (QStringList{u"able"_s, u"book"_s}));
    QVERIFY(form()->btnPreview->isEnabled());
    form()->btnPreview->click();
    QCOMPARE(form()->cmbWordInput->currentText(), u"book"_s);
    form()->btnNext->click();
    QCOMPARE(form()->cmbWordInput->currentText(), u"able"_s);
    // An unknown word is a missed word, not history.
    form()->cmbWordInput->setEditText(u"qzxvwq"_s);
    form()->btnLocalSearch->click();
    QVERIFY(!historyWords().contains(u"qzxvwq"_s));
}

// An empty input opens nothing. Otherwise the text travels as the query value q: the ampersand has
// to be encoded, or the value would end after " a", and the outer spaces have to survive.
void TestDictionaryTab::webSearch()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    form()->btnWebSearch->click();
    QVERIFY(catcher.urls.isEmpty());
    form()->cmbWordInput->setEditText(QStringLiteral(" a&b "));
    form()->btnWebSearch->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls.first().path(), QStringLiteral("/search"));
    QCOMPARE(QUrlQuery(catcher.urls.first()).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral(" a&b "));
}

// A saved personal word stands on top of the dictionaries' entries of its word and joins
// its row, whatever its case or vowel marks.
void TestDictionaryTab::perfectedWordJoinsItsRow_data()
{
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("dict");
    QTest::newRow("capital letter") << u"Book"_s << u"book"_s << u"Oxford"_s;
    QTest::newRow("Arabic with vowel marks") << u"كِتَاب"_s << u"كتاب"_s << u"Arabic"_s;
}

void TestDictionaryTab::perfectedWordJoinsItsRow()
{
    QFETCH(QString, mine);
    QFETCH(QString, typed);
    QFETCH(QString, dict);
    type(typed);
    DictItem original = m_win->ShownEntries().first();
    DictItem edited = original;
    edited.word = mine;
    edited.desc = u"my own sense"_s;
    QCOMPARE(CMyWord::Instance()->PerfectWord(original, false, edited), PerfectResult::Added);
    QSignalSpy filled(page(), &QResultPage::contentFilled);
    m_win->DictionaryTab()->ShowSavedWord(mine);
    QVERIFY(filled.wait(10000));
    const QStringList rows = rowWords(m_win->IndexModel());
    QCOMPARE(rows.first(), typed);
    QVERIFY(!rows.contains(mine) || mine == typed);
    QVERIFY(m_win->IndexModel()->ItemAt(0)->id > 0);
    QCOMPARE(texts(page(), QStringLiteral("#content .dict_name")),
             (QStringList{QCoreApplication::translate("CMainDialog", "My Word"), dict}));
    QCOMPARE(texts(page(), QStringLiteral("#content .desc")).first(), u"my own sense"_s);
    // Typing the word again lists it once, the personal word on its page.
    type(typed.left(2));
    type(typed);
    QCOMPARE(rowWords(m_win->IndexModel()).count(typed), 1);
    QCOMPARE(texts(page(), QStringLiteral("#content .dict_name")).size(), 2);
}

// Scrolled down one page, the next page opens at its top.
void TestDictionaryTab::newPageStartsAtTop()
{
    m_win->resize(600, 400);
    m_win->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_win.get()));
    type(QStringLiteral("multi"));
    QTRY_VERIFY(evalJs(page(), u"window.scrollTo(0, 400); window.scrollY"_s).toInt() > 0);
    QSignalSpy filled(page(), &QResultPage::contentFilled);
    m_win->DictionaryTab()->LookUpWord(QStringLiteral("multi"));
    QVERIFY(filled.wait(10000));
    QCOMPARE(evalJs(page(), u"window.scrollY"_s).toInt(), 0);
}

// The home page's "1" leaves a way back; Enter, the search button and Back bring the
// results back.
void TestDictionaryTab::homeButtonLeadsBack()
{
    m_win->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_win.get()));
    auto *back = m_win->findChild<QToolButton *>(QStringLiteral("tbtnHomeResults"));
    QVERIFY(back);
    type(QStringLiteral("apple"));
    for (int way = 0; way < 3; ++way) {
        form()->tbtnPage1->click();
        QCOMPARE(form()->sw_dict->currentIndex(), 0);
        QVERIFY(back->isVisible());
        if (way == 0)
            back->click();
        else if (way == 1)
            QTest::keyClick(form()->cmbWordInput->lineEdit(), Qt::Key_Return);
        else
            form()->btnLocalSearch->click();
        QCOMPARE(form()->sw_dict->currentIndex(), 1);
        QVERIFY(form()->tbtnPage1->isVisible());
    }
    type(QStringLiteral("book"));
    form()->tbtnPage1->click();
    QVERIFY(form()->btnPreview->isEnabled());
    form()->btnPreview->click();
    QCOMPARE(form()->sw_dict->currentIndex(), 1);
    QCOMPARE(form()->cmbWordInput->currentText(), u"apple"_s);
}

// A page that stayed shown a moment, or was clicked in, is history; one typed over at
// once is not.
void TestDictionaryTab::shownPagesAreHistory()
{
    m_win->show();
    QVERIFY(QTest::qWaitForWindowActive(m_win.get()));
    type(QStringLiteral("abc"));
    type(QStringLiteral("apple"));
    QTest::qWait(kHistoryDwellMs + 300);
    type(QStringLiteral("able"));
    form()->wbResult->setFocus(Qt::MouseFocusReason);
    type(QStringLiteral("book"));
    QCOMPARE(historyWords(), (QStringList{u"able"_s, u"apple"_s}));
    form()->btnPreview->click();
    QCOMPARE(form()->cmbWordInput->currentText(), u"able"_s);
    QTest::qWait(kHistoryDwellMs + 300);
    form()->btnPreview->click(); // the word reached by Back is not recorded again
    QCOMPARE(form()->cmbWordInput->currentText(), u"apple"_s);
}

ZND_TEST_MAIN(TestDictionaryTab)
#include "tst_dictionarytab.moc"
