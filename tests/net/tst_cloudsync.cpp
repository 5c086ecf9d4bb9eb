// The server jobs against a real zndcloud on 127.0.0.1 and a free port, with fixture
// installations (a fresh database each) that share one device id and token.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include "common/jobwait.h"
#include "common/logcapture.h"
#include "common/loopbackhttp.h"
#include "common/zndtest.h"
#include "server/cloudfixture.h"
#include "words/storefixture.h"
#include "appconfig.h"
#include "devicetoken.h"
#include "homepage.h"
#include "syncjobs.h"
#include "myword.h"
#include "notebook.h"
#include "syncstate.h"

using namespace Qt::StringLiterals;

class TestCloudSync : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTripToASecondInstallation();
    void firstSyncMergesWithTheService();
    void directionFollowsChangesNotClocks();
    void failedSaveKeepsTheStamp();
    void newDataFolderMergesWithTheService();
    void staleListMergesInsteadOfOverwriting();
    void confirmedUploadNotSavedHereIsCompletedNextTime();
    void wordDeletedAfterAnUnconfirmedUploadStaysDeleted_data();
    void wordDeletedAfterAnUnconfirmedUploadStaysDeleted();
    void refusedUploadIsMergedAndRetried_data();
    void refusedUploadIsMergedAndRetried();
    void changeWhileWaitingIsKept_data();
    void changeWhileWaitingIsKept();
    void linkedComputerSharesTheLists();
    void unlinkedComputerStops();
    void emptiedServiceGetsTheListsBack();
    void wrongTokenChangesNothing();
    void failedReadSendsNothing_data();
    void failedReadSendsNothing();
    void tipAndHomePage();

private:
    ServerContext context() const;
    // A fresh installation of this device: empty tables, never synchronised.
    std::unique_ptr<StoreFixture> newInstallation();
    void run(int notebookResult = SyncOk);
    QStringList notebookRows();
    QStringList myWordRows();
    QJsonObject exported();
    // The words of the service's list ("notebook", "myword"), in its order.
    QStringList serviceWords(const QString &list);
    QStringList localWords();
    // This database holds the state of a synchronisation of `list` with the service.
    bool syncedHere(const QString &list);
    NotebookItem newWord(const QString &word);
    void deleteNote(const QString &word);

    QTemporaryDir m_cloudData;
    CloudProcess m_cloud;
    QStringList m_storeArgs;
    QString m_strToken;
    std::unique_ptr<LogCapture> m_pLog;
};

void TestCloudSync::initTestCase()
{
    m_pLog = std::make_unique<LogCapture>(); // from the registration on
    m_storeArgs = {u"--data"_s, m_cloudData.path()};
    QVERIFY(m_cloud.start(m_storeArgs, {u"--quiet"_s}));
    CAppConfig::Instance()->m_strDeviceID = u"ZNDPC_5E4D3C2B1A00"_s;
    CAppConfig::Instance()->m_bActiveCloud = true;
    // The first registration hands out the token, once.
    CRegisterDevice registration;
    registration.SetContext(context());
    QCOMPARE(JobWait::run(registration), 0);
    m_strToken = registration.m_strContent;
    QVERIFY(m_strToken.size() >= 22);
    QVERIFY(JobWait::writeToken(CDeviceTokenStore::Instance(), m_strToken));
    registration.SetContext(context());
    QCOMPARE(JobWait::run(registration), 0);
    QCOMPARE(registration.m_strContent, QString());
}

ServerContext TestCloudSync::context() const
{
    ServerContext ctx;
    ctx.cloudBase = ctx.websiteBase = m_cloud.base();
    ctx.deviceId = CAppConfig::Instance()->m_strDeviceID;
    ctx.token = JobWait::readToken(CDeviceTokenStore::Instance());
    return ctx;
}

std::unique_ptr<StoreFixture> TestCloudSync::newInstallation()
{
    auto store = std::make_unique<StoreFixture>();
    CAppConfig *c = CAppConfig::Instance();
    c->m_dtServerSyncNotebook = c->m_dtServerSyncMyWord = QDateTime();
    c->m_bNotebookChanged = c->m_bMyWordChanged = false;
    return store;
}

void TestCloudSync::run(int notebookResult)
{
    CSyncNotebook notebook;
    notebook.SetContext(context());
    QCOMPARE(JobWait::run(notebook), notebookResult);
    CSyncMyWord myword;
    myword.SetContext(context());
    QCOMPARE(JobWait::run(myword), 0);
}

QStringList TestCloudSync::notebookRows()
{
    QVector<NotebookItem> items;
    CNotebook::Instance()->GetItems(NotebookAllSynced, items);
    QStringList rows;
    for (const NotebookItem &n : items)
        rows << u"%1|%2|%3"_s.arg(n.type).arg(n.word, n.desc);
    return rows;
}

QStringList TestCloudSync::myWordRows()
{
    QVector<DictItem> items;
    CMyWord::Instance()->GetAllWords(items);
    QStringList rows;
    for (const DictItem &w : items)
        rows << QStringList{w.word, w.desc, w.phonetic, w.comment, w.example}.join(u'|');
    return rows;
}

QJsonObject TestCloudSync::exported()
{
    const CommandResult r = runZndcloud(QStringList{u"export"_s, CAppConfig::Instance()->m_strDeviceID} + m_storeArgs);
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

QStringList TestCloudSync::serviceWords(const QString &list)
{
    QStringList out;
    const QJsonArray rows =
        exported().value(list).toObject().value(list == u"notebook"_s ? u"notebooks"_s : u"mywords"_s).toArray();
    for (const QJsonValue &r : rows)
        out << r.toObject().value(u"word"_s).toString();
    return out;
}

QStringList TestCloudSync::localWords()
{
    QStringList out;
    for (const QString &row : notebookRows())
        out << row.section(u'|', 1, 1);
    return out;
}

bool TestCloudSync::syncedHere(const QString &list)
{
    const std::optional<SyncBase> b = SyncStateStore::read(list, m_cloud.base(), CAppConfig::Instance()->m_strDeviceID);
    return b && b->known;
}

NotebookItem TestCloudSync::newWord(const QString &word)
{
    NotebookItem n;
    n.type = NotebookNewWord;
    n.word = word;
    return n;
}

void TestCloudSync::deleteNote(const QString &word)
{
    QVector<NotebookItem> items;
    CNotebook::Instance()->GetItems(NotebookNewWord, items);
    for (const NotebookItem &i : items)
        if (i.word == word)
            CNotebook::Instance()->DeleteItem(i.id);
}

void TestCloudSync::roundTripToASecondInstallation()
{
    QStringList notes, words;
    {
        auto first = newInstallation();
        QVERIFY(first->ok());
        for (const auto &[type, word, desc] : {std::tuple{2, u"كتاب"_s, u"book"_s}, std::tuple{3, u"مكتبة"_s, u""_s},
                                               std::tuple{2, u"学习"_s, u"study; it's \"quoted\""_s},
                                               std::tuple{1, u"history only"_s, u""_s}}) {
            NotebookItem n;
            n.type = type;
            n.word = word;
            n.desc = desc;
            if (type == NotebookHistory)
                CSearchHistory::Instance()->AddItem(n);
            else
                CNotebook::Instance()->AddItem(n);
        }
        DictItem w;
        w.word = u"قلم"_s;
        w.desc = u"笔 pen"_s;
        w.phonetic = u"qalam"_s;
        w.example = u"هذا قلم + ذاك"_s;
        QVERIFY(CMyWord::Instance()->AddWord(w) > 0);
        w = DictItem();
        w.word = u"电脑"_s;
        w.desc = u"حاسوب"_s;
        w.comment = u"a/b=c"_s;
        QVERIFY(CMyWord::Instance()->AddWord(w) > 0);
        notes = notebookRows();
        words = myWordRows();
        QCOMPARE(notes.size(), 3);
        run();
        QVERIFY(!CAppConfig::Instance()->m_bNotebookChanged && !CAppConfig::Instance()->m_bMyWordChanged);
        QCOMPARE(exported().value(u"notebook"_s).toObject().value(u"notebooks"_s).toArray().size(), 3);
    }
    auto second = newInstallation();
    QVERIFY(second->ok());
    run();
    QCOMPARE(notebookRows(), notes);
    QCOMPARE(myWordRows(), words);
    QVERIFY(CAppConfig::Instance()->m_dtServerSyncNotebook.isValid());

    // The log tells what happened, never the token, the registration reply nor a word.
    const QString log = m_pLog->lines().join(u'\n');
    QVERIFY2(log.contains(u"notebook uploaded"_s) && log.contains(u"register:"_s), qPrintable(log));
    for (const QString &secret : {m_strToken, u"\"token\""_s, u"كتاب"_s, u"学习"_s, u"قلم"_s, u"电脑"_s, u"笔"_s,
                                  u"qalam"_s, u"deviceid="_s})
        QVERIFY2(!log.contains(secret), qPrintable(secret));
}

// An installation that got words before its first synchronisation (a second one, before
// the token was copied) and a service that holds another installation's: both keep all.
void TestCloudSync::firstSyncMergesWithTheService()
{
    const auto words = [](const QJsonArray &rows) {
        QStringList out;
        for (const QJsonValue &r : rows)
            out << r.toObject().value(u"word"_s).toString();
        return out;
    };
    const QStringList serviceNotes = words(exported().value(u"notebook"_s).toObject().value(u"notebooks"_s).toArray());
    const QStringList serviceWords = words(exported().value(u"myword"_s).toObject().value(u"mywords"_s).toArray());
    QVERIFY(!serviceNotes.isEmpty() && !serviceWords.isEmpty());

    auto here = newInstallation();
    NotebookItem n;
    n.type = NotebookMissedWord;
    n.word = u"مدرسة_هنا"_s;
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    DictItem w;
    w.word = u"这里的词"_s;
    w.desc = u"a word of this installation"_s;
    QVERIFY(CMyWord::Instance()->AddWord(w) > 0);
    QVERIFY(CAppConfig::Instance()->m_bNotebookChanged && CAppConfig::Instance()->m_bMyWordChanged);
    run();

    // The service's rows first, then the one from here; the same here.
    const QStringList notes = words(exported().value(u"notebook"_s).toObject().value(u"notebooks"_s).toArray());
    QCOMPARE(notes, serviceNotes + QStringList{u"مدرسة_هنا"_s});
    QStringList localNotes;
    for (const QString &row : notebookRows())
        localNotes << row.section(u'|', 1, 1);
    QCOMPARE(localNotes, notes);
    // Personal words travel newest first: the word from here is the newest.
    const QStringList mine = words(exported().value(u"myword"_s).toObject().value(u"mywords"_s).toArray());
    QCOMPARE(mine, QStringList{u"这里的词"_s} + serviceWords);
    QStringList localWords;
    for (const QString &row : myWordRows())
        localWords << row.section(u'|', 0, 0);
    QCOMPARE(localWords, mine);
    QVERIFY(!CAppConfig::Instance()->m_bNotebookChanged && !CAppConfig::Instance()->m_bMyWordChanged);
    QVERIFY(CAppConfig::Instance()->m_dtServerSyncNotebook.isValid());
}

// A change made here goes up even with a clock far behind the service's; an unchanged
// list takes the newer one; an emptied list reaches the service as an empty list; equal
// times send nothing.
void TestCloudSync::directionFollowsChangesNotClocks()
{
    auto other = newInstallation();
    run(); // takes the service's list
    auto here = newInstallation();
    run(); // the same
    const QStringList before = notebookRows();
    QVERIFY(!before.isEmpty());
    QCOMPARE(before, (other->use(), notebookRows()));
    QVERIFY(here->use());

    NotebookItem n;
    n.type = NotebookNewWord;
    n.word = u"behind"_s;
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    CAppConfig::Instance()->StampSync(CAppConfig::SyncStamp::Notebook, QDateTime(QDate(1999, 1, 1), QTime(0, 0)));
    run();
    QCOMPARE(exported().value(u"notebook"_s).toObject().value(u"notebooks"_s).toArray().size(), before.size() + 1);

    // Equal times: nothing goes up (the service's list stays as it is).
    const QDateTime synced = CAppConfig::Instance()->m_dtServerSyncNotebook;
    run();
    QCOMPARE(CAppConfig::Instance()->m_dtServerSyncNotebook, synced);

    // Emptied here: the service forgets the words; another installation follows.
    CNotebook::Instance()->DeleteType(NotebookNewWord);
    CNotebook::Instance()->DeleteType(NotebookMissedWord);
    QVector<DictItem> all;
    CMyWord::Instance()->GetAllWords(all);
    for (const DictItem &w : all)
        CMyWord::Instance()->DeleteWord(int(w.id));
    run();
    QCOMPARE(exported().value(u"notebook"_s).toObject().value(u"notebooks"_s).toArray().size(), 0);
    QCOMPARE(exported().value(u"myword"_s).toObject().value(u"mywords"_s).toArray().size(), 0);

    // The other installation, synchronised before the emptying and unchanged since, follows.
    QVERIFY(other->use());
    NotebookItem kept;
    kept.word = u"looked up"_s;
    CSearchHistory::Instance()->AddItem(kept);
    run();
    QCOMPARE(notebookRows(), QStringList());
    QCOMPARE(myWordRows(), QStringList());
    QCOMPARE(StoreFixture::count(u"notebook where type=1"_s), 1); // the history stays
}

void TestCloudSync::failedSaveKeepsTheStamp()
{
    {
        auto source = newInstallation();
        NotebookItem n;
        n.type = NotebookNewWord;
        n.word = u"refused"_s;
        CNotebook::Instance()->AddItem(n);
        n.word = u"fine"_s;
        CNotebook::Instance()->AddItem(n);
        run();
    }
    auto target = newInstallation();
    NotebookItem mine;
    mine.type = NotebookMissedWord;
    mine.word = u"mine"_s;
    CNotebook::Instance()->AddItem(mine);
    QVERIFY(StoreFixture::failInsertsOf(u"notebook"_s, u"word"_s, u"refused"_s));
    run(SyncLocalFailed);
    QCOMPARE(notebookRows(), QStringList{u"3|mine|"_s});
    QVERIFY(!syncedHere(u"notebook"_s)); // no state was written either
    QVERIFY(serviceWords(u"notebook"_s).contains(u"refused"_s)); // it may hold the merge already

    QSqlQuery q;
    QVERIFY(q.exec(u"drop trigger fail_notebook"_s));
    run(); // the next refresh tries again
    QCOMPARE(localWords(), serviceWords(u"notebook"_s));
    QVERIFY(localWords().contains(u"refused"_s) && localWords().contains(u"fine"_s) && localWords().contains(u"mine"_s));
    QVERIFY(syncedHere(u"notebook"_s));
}

// A second computer (or a reinstall) with the same settings folder but a new data folder
// has never synchronised: its first synchronisation merges, whatever the settings say.
void TestCloudSync::newDataFolderMergesWithTheService()
{
    auto a = newInstallation();
    for (const QString &w : {u"كتاب"_s, u"书本"_s, u"pen"_s}) {
        NotebookItem n = newWord(w);
        QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    }
    run();
    const QStringList before = serviceWords(u"notebook"_s);
    QVERIFY(before.contains(u"pen"_s));
    // B: the settings stay (they say "synchronised, unchanged"), the data folder is new.
    auto b = std::make_unique<StoreFixture>();
    NotebookItem n = newWord(u"from B"_s);
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    CAppConfig::Instance()->m_bNotebookChanged = false;
    run();
    QCOMPARE(serviceWords(u"notebook"_s), before + QStringList{u"from B"_s});
    QCOMPARE(localWords(), before + QStringList{u"from B"_s});
    // A's next start brings B's word and keeps its own.
    QVERIFY(a->use());
    run();
    QCOMPARE(localWords(), before + QStringList{u"from B"_s});
}

// A changed its list and closed; B changed and uploaded; A's next start merges both
// changes (an add and a delete on each side) instead of uploading its own list.
void TestCloudSync::staleListMergesInsteadOfOverwriting()
{
    auto a = newInstallation();
    for (const QString &w : {u"keep"_s, u"gone at A"_s, u"gone at B"_s}) {
        NotebookItem n = newWord(w);
        CNotebook::Instance()->AddItem(n);
    }
    run();
    auto b = std::make_unique<StoreFixture>();
    run();
    QVERIFY(localWords().contains(u"gone at B"_s));

    QVERIFY(a->use());
    NotebookItem n = newWord(u"added at A"_s);
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    deleteNote(u"gone at A"_s);
    DictItem mine;
    mine.word = u"A's own"_s;
    mine.desc = u"mine"_s;
    QVERIFY(CMyWord::Instance()->AddWord(mine) > 0);

    QVERIFY(b->use());
    n = newWord(u"added at B"_s);
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    deleteNote(u"gone at B"_s);
    DictItem theirs;
    theirs.word = u"B's own"_s;
    theirs.desc = u"theirs"_s;
    DictItem bare; // the service keeps no word without a description: it stays here
    bare.word = u"bare at B"_s;
    QVERIFY(CMyWord::Instance()->AddWord(bare) > 0);
    QVERIFY(CMyWord::Instance()->AddWord(theirs) > 0);
    run();

    QVERIFY(a->use());
    run();
    const auto check = [](const QStringList &words) {
        for (const QString &w : {u"keep"_s, u"added at A"_s, u"added at B"_s})
            QVERIFY2(words.contains(w), qPrintable(w));
        for (const QString &w : {u"gone at A"_s, u"gone at B"_s})
            QVERIFY2(!words.contains(w), qPrintable(w));
    };
    check(localWords());
    check(serviceWords(u"notebook"_s));
    QStringList myWords = serviceWords(u"myword"_s);
    QVERIFY2(myWords.contains(u"A's own"_s) && myWords.contains(u"B's own"_s), qPrintable(myWords.join(u',')));
    QVERIFY(b->use());
    run();
    check(localWords());
    QCOMPARE(localWords().size(), serviceWords(u"notebook"_s).size());
    myWords.clear();
    for (const QString &row : myWordRows())
        myWords << row.section(u'|', 0, 0);
    QVERIFY(myWords.contains(u"A's own"_s) && myWords.contains(u"B's own"_s) && myWords.contains(u"bare at B"_s));
    run();
    QVERIFY(myWordRows().join(u',').contains(u"bare at B"_s));
}

// The service stored an upload but the program ended before it saved the result here
// (here: the save fails after the upload): the next synchronisation completes it, with
// nothing lost and nothing deleted coming back.
void TestCloudSync::confirmedUploadNotSavedHereIsCompletedNextTime()
{
    auto a = newInstallation();
    NotebookItem n = newWord(u"old (crash)"_s);
    CNotebook::Instance()->AddItem(n);
    run();
    auto b = std::make_unique<StoreFixture>();
    run();
    n = newWord(u"from B (crash)"_s);
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    run();

    QVERIFY(a->use());
    n = newWord(u"from A (crash)"_s);
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    QVERIFY(StoreFixture::failInsertsOf(u"notebook"_s, u"word"_s, u"from B (crash)"_s));
    run(SyncLocalFailed);
    QStringList service = serviceWords(u"notebook"_s);
    QVERIFY(service.contains(u"from A (crash)"_s) && service.contains(u"from B (crash)"_s)); // the service took the merge
    QVERIFY(!localWords().contains(u"from B (crash)"_s));                            // this side did not

    QSqlQuery q;
    QVERIFY(q.exec(u"drop trigger fail_notebook"_s));
    deleteNote(u"old (crash)"_s); // a change in between
    run();
    service = serviceWords(u"notebook"_s);
    service.sort();
    QStringList here = localWords();
    here.sort();
    QCOMPARE(here, service);
    QVERIFY(here.contains(u"from A (crash)"_s) && here.contains(u"from B (crash)"_s));
    QVERIFY(!here.contains(u"old (crash)"_s));
}

void TestCloudSync::wordDeletedAfterAnUnconfirmedUploadStaysDeleted_data()
{
    QTest::addColumn<bool>("elsewhere");
    QTest::newRow("deleted here after another computer changed the list") << false;
    QTest::newRow("deleted on another computer before this one synchronised again") << true;
}

// The service took an upload whose answer never came back (here: the save after it
// failed); then the word sent is deleted, here after another computer changed the list, or
// on that computer. It stays deleted, here and on the service, though the state kept here
// predates the upload (the service names back the upload it stored).
void TestCloudSync::wordDeletedAfterAnUnconfirmedUploadStaysDeleted()
{
    QFETCH(bool, elsewhere);
    // Words of their own in each row: the service keeps the lists of the rows before.
    const QString row = elsewhere ? u" (elsewhere)"_s : u""_s;
    const QString sent = u"sent, then deleted"_s + row, kept = u"kept (unconfirmed)"_s + row,
                  fromB = u"from B (unconfirmed)"_s + row;
    auto a = newInstallation();
    NotebookItem n = newWord(kept);
    CNotebook::Instance()->AddItem(n);
    run();
    n = newWord(sent);
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    QVERIFY(StoreFixture::failInsertsOf(u"notebook"_s, u"word"_s, sent));
    run(SyncLocalFailed);
    QVERIFY(serviceWords(u"notebook"_s).contains(sent));
    QSqlQuery q;
    QVERIFY(q.exec(u"drop trigger fail_notebook"_s));

    auto b = std::make_unique<StoreFixture>();
    if (elsewhere) {
        run();
        QVERIFY(localWords().contains(sent));
        deleteNote(sent);
    }
    n = newWord(fromB);
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    run();
    QVERIFY(a->use());
    if (!elsewhere)
        deleteNote(sent);
    run();
    for (const QStringList &words : {localWords(), serviceWords(u"notebook"_s)}) {
        QVERIFY2(!words.contains(sent), qPrintable(words.join(u',')));
        QVERIFY(words.contains(kept) && words.contains(fromB));
    }
}

void TestCloudSync::refusedUploadIsMergedAndRetried_data()
{
    QTest::addColumn<int>("conflicts");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("uploads");
    QTest::newRow("another computer got in first once: merged, sent again") << 1 << int(SyncOk) << 2;
    QTest::newRow("the list keeps changing: a bounded number of tries") << 99 << int(SyncServiceFailed)
                                                                         << CListSync::kUploadTries;
}

// The service refuses uploads based on a time that is no longer the list's (409): the job
// downloads, merges and tries again with the new time, a bounded number of times; when
// it gives up, nothing changed here.
void TestCloudSync::refusedUploadIsMergedAndRetried()
{
    QFETCH(int, conflicts);
    QFETCH(int, result);
    QFETCH(int, uploads);
    auto here = newInstallation();
    NotebookItem n = newWord(u"here only"_s);
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    LoopbackHttp busy;
    QVERIFY(busy.isListening());
    int version = 1;
    busy.handler = [&](const LoopbackHttp::Request &r) {
        LoopbackHttp::Reply reply;
        const QByteArray time = "2027-01-02T10:00:0" + QByteArray::number(version) + 'Z';
        const QString act = r.query(u"act"_s);
        if (act == u"getsynctime"_s) {
            reply.body = R"({"serverTime": ")" + time + R"("})";
        } else if (act == u"getnotebook"_s) {
            reply.body = R"({"serverTime": ")" + time + R"(", "notebooks": [{"type": 2, "word": "there )"
                + QByteArray::number(version) + R"(", "desc": ""}]})";
        } else if (r.query(u"base"_s) != QString::fromLatin1(time)) {
            reply.status = 400;
        } else if (conflicts-- > 0) {
            ++version; // another computer uploaded meanwhile
            reply.status = 409;
            reply.body = R"({"error": "the list changed since base", "serverTime": "2027-01-02T10:00:0)"
                + QByteArray::number(version) + R"(Z"})";
        } else {
            reply.body = R"({"serverTime": "2027-01-02T10:00:09Z", "count": 2})";
        }
        return reply;
    };
    ServerContext ctx = context();
    ctx.cloudBase = busy.baseUrl();
    CSyncNotebook job;
    job.SetContext(ctx);
    QCOMPARE(JobWait::run(job), result);
    int posts = 0;
    for (const LoopbackHttp::Request &r : busy.requests)
        posts += r.method == "POST";
    QCOMPARE(posts, uploads);
    const std::optional<SyncBase> state = SyncStateStore::read(u"notebook"_s, busy.baseUrl(), ctx.deviceId);
    QVERIFY(state);
    if (result == SyncOk) {
        // The merge of the service's latest list went up and is kept here, with its time.
        QCOMPARE(localWords(), (QStringList{u"there 2"_s, u"here only"_s}));
        QVERIFY(QByteArray::fromBase64(QByteArray::fromPercentEncoding(busy.requests.last().body.mid(5))).contains("there 2"));
        QCOMPARE(state->synced, QDateTime(QDate(2027, 1, 2), QTime(10, 0, 9), Qt::UTC));
        QCOMPARE(state->rows.size(), 2);
    } else {
        QCOMPARE(localWords(), QStringList{u"here only"_s});
        QVERIFY(!state->known);
    }
}

void TestCloudSync::changeWhileWaitingIsKept_data()
{
    QTest::addColumn<QString>("during");
    QTest::addColumn<QStringList>("before"); // the words here before
    // Nothing here but the service's list to take: no upload follows unless the word counts.
    QTest::newRow("a word added while the download waits") << u"getnotebook"_s << QStringList{};
    QTest::newRow("a word added while the upload waits") << u"upload"_s << QStringList{u"here before"_s};
}

// A word noted here while the service's list, or the upload, is on its way is neither
// overwritten by what the synchronisation saves nor lost: it stays here and reaches the
// service (with the upload, or with the next synchronisation).
void TestCloudSync::changeWhileWaitingIsKept()
{
    QFETCH(QString, during);
    QFETCH(QStringList, before);
    auto here = newInstallation();
    for (const QString &w : std::as_const(before)) {
        NotebookItem n = newWord(w);
        QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    }
    QStringList expected = before + QStringList{u"added meanwhile"_s, u"there"_s};
    expected.sort();
    const QString added = u"added meanwhile"_s;
    LoopbackHttp service;
    QVERIFY(service.isListening());
    QByteArray time = "2027-01-02T10:00:01Z";
    bool changed = false;
    const auto addHere = [&] {
        if (changed)
            return;
        changed = true;
        NotebookItem a = newWord(added);
        QVERIFY(CNotebook::Instance()->AddItem(a) > 0);
    };
    QList<QByteArray> uploads;
    service.handler = [&](const LoopbackHttp::Request &r) {
        LoopbackHttp::Reply reply;
        const QString act = r.query(u"act"_s);
        if (act == u"getsynctime"_s) {
            reply.body = R"({"serverTime": ")" + time + R"("})";
        } else if (act == u"getnotebook"_s) {
            if (during == act)
                addHere();
            reply.body = R"({"serverTime": ")" + time
                + R"(", "notebooks": [{"type": 2, "word": "there", "desc": ""}]})";
        } else if (r.method == "POST") {
            if (during == u"upload"_s)
                addHere();
            uploads << QByteArray::fromBase64(QByteArray::fromPercentEncoding(r.body.mid(5)));
            time = "2027-01-02T10:00:0" + QByteArray::number(1 + uploads.size()) + 'Z';
            reply.body = R"({"serverTime": ")" + time + R"(", "count": 3})";
        } else {
            reply.status = 400;
        }
        return reply;
    };
    ServerContext ctx = context();
    ctx.cloudBase = service.baseUrl();
    CSyncNotebook first;
    first.SetContext(ctx);
    QCOMPARE(JobWait::run(first), int(SyncOk));
    QVERIFY(changed);
    QStringList words = localWords();
    words.sort();
    QCOMPARE(words, expected);

    CSyncNotebook next;
    next.SetContext(ctx);
    QCOMPARE(JobWait::run(next), int(SyncOk));
    QVERIFY(!uploads.isEmpty());
    QVERIFY2(uploads.last().contains(added.toUtf8()), uploads.last().constData());
    words = localWords();
    words.sort();
    QCOMPARE(words, expected);
}

// Another computer joins this device's lists with a one-time code: it gets a token of its
// own, merges its words into the shared lists, and the code works only once.
void TestCloudSync::linkedComputerSharesTheLists()
{
    auto a = newInstallation();
    NotebookItem n = newWord(u"shared by linking"_s);
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    run();
    CLinkCode code;
    code.SetContext(context());
    QCOMPARE(JobWait::run(code), 0);
    QCOMPARE(code.m_strContent.size(), 8);
    QVERIFY(code.m_expires > QDateTime::currentDateTimeUtc());

    // The other computer: a device id of its own, no token yet, a word of its own.
    auto b = std::make_unique<StoreFixture>();
    NotebookItem own = newWord(u"B before linking"_s);
    QVERIFY(CNotebook::Instance()->AddItem(own) > 0);
    ServerContext other = context();
    other.deviceId = u"ZNDPC_0THER00000001"_s;
    other.token.clear();
    CLinkJoin join;
    join.SetContext(other);
    join.SetCode(code.m_strContent.left(4).toLower() + u"-"_s + code.m_strContent.mid(4));
    QCOMPARE(JobWait::run(join), 0);
    QVERIFY(!join.m_strContent.isEmpty());
    QVERIFY(join.m_strContent != context().token);
    other.token = join.m_strContent;
    CSyncNotebook sync;
    sync.SetContext(other);
    QCOMPARE(JobWait::run(sync), 0);
    QVERIFY(localWords().contains(u"shared by linking"_s) && localWords().contains(u"B before linking"_s));
    QVERIFY(serviceWords(u"notebook"_s).contains(u"B before linking"_s)); // the account's list

    // Used once: a third computer is refused with it, and told why.
    ServerContext third = other;
    third.deviceId = u"ZNDPC_THIRD00000001"_s;
    third.token.clear();
    CLinkJoin again;
    again.SetContext(third);
    again.SetCode(code.m_strContent);
    QCOMPARE(JobWait::run(again), int(SyncServiceFailed));
    QCOMPARE(again.LastStatus(), 403);
    QVERIFY2(again.LastProblem().contains(u"wrong, used or expired"_s), qPrintable(again.LastProblem()));
}

// `zndcloud unlink` takes a linked computer out of the shared lists: its next
// synchronisation sends nothing and says why, its words stay; linked again, it merges.
void TestCloudSync::unlinkedComputerStops()
{
    auto a = newInstallation();
    NotebookItem n = newWord(u"shared before unlinking"_s);
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    run();
    const auto linkTo = [this](ServerContext &other) {
        CLinkCode code;
        code.SetContext(context());
        QCOMPARE(JobWait::run(code), 0);
        CLinkJoin join;
        join.SetContext(other);
        join.SetCode(code.m_strContent);
        QCOMPARE(JobWait::run(join), 0);
        if (!join.m_strContent.isEmpty())
            other.token = join.m_strContent;
    };
    auto b = std::make_unique<StoreFixture>();
    ServerContext other = context();
    other.deviceId = u"ZNDPC_UNLINKED00001"_s;
    other.token.clear();
    linkTo(other);
    CSyncNotebook sync;
    sync.SetContext(other);
    QCOMPARE(JobWait::run(sync), 0);
    QVERIFY(localWords().contains(u"shared before unlinking"_s));

    const CommandResult unlinked = runZndcloud(QStringList{u"unlink"_s, other.deviceId} + m_storeArgs);
    QVERIFY2(unlinked.exitCode == 0, qPrintable(unlinked.err));
    n = newWord(u"after unlinking"_s);
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    const QStringList before = localWords();
    QCOMPARE(JobWait::run(sync), int(SyncUnlinked));
    QVERIFY2(sync.LastProblem().contains(u"unlinked"_s), qPrintable(sync.LastProblem()));
    QCOMPARE(localWords(), before);
    QVERIFY(!serviceWords(u"notebook"_s).contains(u"after unlinking"_s)); // the shared list
    const QJsonObject own = QJsonDocument::fromJson(
        runZndcloud(QStringList{u"export"_s, other.deviceId} + m_storeArgs).out.toUtf8()).object();
    QVERIFY(own.value(u"notebook"_s).toObject().value(u"notebooks"_s).toArray().isEmpty());

    // Linked again: its words join the shared lists.
    linkTo(other);
    sync.SetContext(other);
    QCOMPARE(JobWait::run(sync), 0);
    QVERIFY(serviceWords(u"notebook"_s).contains(u"after unlinking"_s));
    QCOMPARE(localWords(), serviceWords(u"notebook"_s));
}

// A service started anew on an empty store (same address) knows nothing of this
// computer and hands it a token: what is here goes up again.
void TestCloudSync::emptiedServiceGetsTheListsBack()
{
    QTemporaryDir firstData, secondData;
    CloudProcess service;
    QVERIFY(service.start({u"--data"_s, firstData.path()}, {u"--quiet"_s}));
    ServerContext ctx;
    ctx.cloudBase = ctx.websiteBase = service.base();
    ctx.deviceId = u"ZNDPC_EMPTIED000001"_s;
    const auto registered = [&ctx] {
        CRegisterDevice registration;
        registration.SetContext(ctx);
        QCOMPARE(JobWait::run(registration), 0);
        QVERIFY(!registration.m_strContent.isEmpty());
        ctx.token = registration.m_strContent;
    };
    registered();
    auto here = newInstallation();
    NotebookItem n = newWord(u"kept through a new service"_s);
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    CSyncNotebook sync;
    sync.SetContext(ctx);
    QCOMPARE(JobWait::run(sync), 0);

    const QString port = service.base().section(u':', -1);
    service.stop();
    QVERIFY(service.start({u"--data"_s, secondData.path()}, {u"--quiet"_s, u"--listen"_s, u"127.0.0.1:"_s + port}));
    QCOMPARE(service.base(), ctx.cloudBase);
    registered();
    sync.SetContext(ctx);
    QCOMPARE(JobWait::run(sync), 0);
    const QString exported = runZndcloud({u"export"_s, ctx.deviceId, u"--data"_s, secondData.path()}).out;
    QVERIFY2(exported.contains(u"kept through a new service"_s), qPrintable(exported));
}

// Whoever knows the device id but not its token neither reads nor changes its lists.
void TestCloudSync::wrongTokenChangesNothing()
{
    auto here = newInstallation();
    const QJsonObject before = exported();
    NotebookItem n;
    n.type = NotebookNewWord;
    n.word = u"intruder"_s;
    CNotebook::Instance()->AddItem(n);
    ServerContext wrong = context();
    wrong.token = u"not-the-token"_s;
    CSyncNotebook job;
    job.SetContext(wrong);
    QCOMPARE(JobWait::run(job), -1);
    wrong.token.clear();
    job.SetContext(wrong);
    QCOMPARE(JobWait::run(job), -1);
    QCOMPARE(exported(), before);
    QVERIFY(CAppConfig::Instance()->m_bNotebookChanged); // still to be sent
}

// A list that cannot be read here is never taken for an empty one: the synchronisation
// stops with an error, and the service keeps what it has.
void TestCloudSync::failedReadSendsNothing_data()
{
    QTest::addColumn<bool>("notebook");
    QTest::addColumn<bool>("partWay");
    QTest::newRow("notebook, table gone") << true << false;
    QTest::newRow("notebook, damaged part way") << true << true;
    QTest::newRow("personal words, table gone") << false << false;
    QTest::newRow("personal words, damaged part way") << false << true;
}

// A list here that cannot be read, wholly or part way, stops its synchronisation with a
// message: nothing is sent (a shortened list would delete the rest on the service too),
// nothing changes here, and the change is sent once the list reads again.
void TestCloudSync::failedReadSendsNothing()
{
    QFETCH(bool, notebook);
    QFETCH(bool, partWay);
    // Words of their own in each row: the service keeps the lists of the rows before.
    const QString tag = u" ("_s + QString::fromLatin1(QTest::currentDataTag()) + u')';
    auto here = newInstallation();
    for (const QString &w : {u"first"_s, u"second"_s, u"third"_s}) {
        NotebookItem n = newWord(w + tag);
        QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
        DictItem d;
        d.word = w + tag;
        d.desc = u"a sense"_s;
        QVERIFY(CMyWord::Instance()->AddWord(d) > 0);
    }
    run();
    const QJsonObject before = exported();
    const QString table = notebook ? u"notebook"_s : u"myword"_s;
    if (notebook) {
        NotebookItem n = newWord(u"changed"_s + tag);
        QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    } else {
        DictItem d;
        d.word = u"changed"_s + tag;
        d.desc = u"a sense"_s;
        QVERIFY(CMyWord::Instance()->AddWord(d) > 0);
    }
    const bool &changed = notebook ? CAppConfig::Instance()->m_bNotebookChanged : CAppConfig::Instance()->m_bMyWordChanged;
    QVERIFY(changed);
    QStringList expected = serviceWords(table) << u"changed"_s + tag;
    expected.sort();
    // Part way: the rows of the rows before and "first" (the notebook, oldest first), or
    // "changed" and "third" (the personal words, newest first) are read before the damage.
    QSqlQuery q;
    if (partWay)
        QVERIFY(StoreFixture::failReadsAt(table, u"second"_s + tag));
    else
        QVERIFY(q.exec(u"alter table %1 rename to %1_away"_s.arg(table)));
    const std::optional<SyncBase> state = SyncStateStore::read(table, m_cloud.base(), CAppConfig::Instance()->m_strDeviceID);
    QVERIFY(state && state->known);
    CSyncNotebook notebookJob;
    CSyncMyWord myWordJob;
    CListSync &job = notebook ? static_cast<CListSync &>(notebookJob) : myWordJob;
    job.SetContext(context());
    QCOMPARE(JobWait::run(job), int(SyncLocalFailed));
    QVERIFY2(job.LastProblem().contains(u"could not be read"_s), qPrintable(job.LastProblem()));
    if (partWay)
        QVERIFY(StoreFixture::readsMended(table));
    else
        QVERIFY(q.exec(u"alter table %1_away rename to %1"_s.arg(table)));
    QCOMPARE(exported(), before);
    QVERIFY(changed); // still to be sent
    const std::optional<SyncBase> after = SyncStateStore::read(table, m_cloud.base(), CAppConfig::Instance()->m_strDeviceID);
    QVERIFY(after);
    QCOMPARE(after->synced, state->synced); // the state here is as before
    QCOMPARE(after->rows, state->rows);

    QCOMPARE(JobWait::run(job), 0);
    QVERIFY(!changed);
    QStringList service = serviceWords(table);
    service.sort();
    QCOMPARE(service, expected);
}

void TestCloudSync::tipAndHomePage()
{
    QCOMPARE(runZndcloud(QStringList{u"tip"_s, u"set"_s, u"New <words>"_s, u"https://zindar.example/n?a=1&b=2"_s}
                         + m_storeArgs).exitCode,
             0);
    CGetMessageTips tips;
    tips.SetContext(context());
    QCOMPARE(JobWait::run(tips), 0);
    QVERIFY(SyncWire::isShown(tips.m_tip));
    QCOMPARE(tips.m_tip.title, u"New <words>"_s);
    QCOMPARE(tips.m_tip.url, u"https://zindar.example/n?a=1&b=2"_s);
    QCOMPARE(runZndcloud(QStringList{u"tip"_s, u"off"_s} + m_storeArgs).exitCode, 0);
    QCOMPARE(JobWait::run(tips), 0);
    QVERIFY(!SyncWire::isShown(tips.m_tip));

    QTemporaryDir data;
    CGSyncHomePage home(data.path());
    home.SetContext(context());
    QCOMPARE(JobWait::run(home), 0);
    QVERIFY(home.m_strContent.contains(u"<html"_s, Qt::CaseInsensitive));
    QFile saved(GetHomePagePath(data.path(), false));
    QCOMPARE(saved.fileName(), data.filePath(u"homepage_new.html"_s));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray page = saved.readAll();
    QCOMPARE(page, home.m_strContent.toUtf8() + '\n');
    saved.close();

    // The service goes away: the saved page stays.
    m_cloud.stop();
    CGSyncHomePage offline(data.path());
    offline.SetContext(context());
    QCOMPARE(JobWait::run(offline), -1);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), page);
}

ZND_TEST_GUILESS_MAIN(TestCloudSync)
#include "tst_cloudsync.moc"
