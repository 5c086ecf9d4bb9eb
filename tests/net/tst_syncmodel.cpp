// A model of several installations against a real zndcloud (on SQLite, or on a PostgreSQL
// cluster of its own with ZNDCLOUD_TEST_BACKEND=postgres): installations of one device, or
// computers linked with a code, take random steps with fixed seeds (add, edit, delete,
// clear all, synchronise, restart with fresh settings, the program ended during a
// synchronisation, the service killed during one and started again on its store). At the
// end every installation synchronises twice; then all hold the same lists, every word
// added and not deleted anywhere is there, and no deleted word came back. A failing seed
// prints its steps.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>

#include "common/jobwait.h"
#include "common/zndtest.h"
#include "server/cloudfixture.h"
#include "server/pgcluster.h"
#include "words/storefixture.h"
#include "appconfig.h"
#include "syncjobs.h"
#include "myword.h"
#include "notebook.h"

using namespace Qt::StringLiterals;

class TestSyncModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void randomSteps_data();
    void randomSteps();

private:
    QTemporaryDir m_cloudData;
    PgCluster m_pg;
    CloudProcess m_cloud;
};

namespace {
QStringList notebookWords()
{
    return StoreFixture::notebookWords(true);
}

QStringList myWords()
{
    QVector<DictItem> items;
    CMyWord::Instance()->GetAllWords(items);
    QStringList out;
    for (const DictItem &w : items)
        out << w.word + u'|' + w.desc;
    out.sort();
    return out;
}

void freshSettings()
{
    CAppConfig *c = CAppConfig::Instance();
    c->m_dtServerSyncNotebook = c->m_dtServerSyncMyWord = QDateTime();
    c->m_bNotebookChanged = c->m_bMyWordChanged = false;
}

// Runs `job` for about `us` microseconds of its course: true when it ended by then.
bool runFor(CSyncData &job, qint64 us)
{
    QSignalSpy done(&job, &CSyncData::finished);
    job.Run();
    QElapsedTimer clock;
    clock.start();
    while (done.isEmpty() && clock.nsecsElapsed() < us * 1000)
        QCoreApplication::processEvents();
    return !done.isEmpty();
}
} // namespace

void TestSyncModel::initTestCase()
{
    QStringList store{u"--data"_s, m_cloudData.path()};
    QString why;
    const PgCluster::TestBackend backend = m_pg.startForTest(&store, &why);
    if (backend == PgCluster::TestBackend::Skip)
        QSKIP(qPrintable(why));
    QVERIFY2(backend != PgCluster::TestBackend::Failed, qPrintable(why));
    QVERIFY(m_cloud.start(store, {u"--quiet"_s, u"--register-rate"_s, u"100000"_s, u"--link-rate"_s, u"100000"_s}));
    CAppConfig::Instance()->m_bActiveCloud = true;
}

void TestSyncModel::randomSteps_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("installations");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("linked"); // computers linked with a code, or copies of one device
    QTest::newRow("seed 1, two installations") << 1u << 2 << 60 << false;
    QTest::newRow("seed 7, three installations") << 7u << 3 << 300 << false;
    QTest::newRow("seed 20270102, three linked computers") << 20270102u << 3 << 300 << true;
    QTest::newRow("seed 3, four installations") << 3u << 4 << 200 << false;
    QTest::newRow("seed 11, four linked computers") << 11u << 4 << 300 << true;
}

void TestSyncModel::randomSteps()
{
    QFETCH(quint32, seed);
    QFETCH(int, installations);
    QFETCH(int, steps);
    QFETCH(bool, linked);
    QRandomGenerator random(seed);

    std::vector<std::unique_ptr<StoreFixture>> stores;
    for (int i = 0; i < installations; ++i) {
        stores.push_back(std::make_unique<StoreFixture>());
        QVERIFY(stores.back()->ok());
    }
    // One context per installation: the same device for copies, a device each when linked.
    std::vector<ServerContext> contexts{size_t(installations)};
    for (int i = 0; i < installations; ++i) {
        ServerContext &ctx = contexts[size_t(i)];
        ctx.cloudBase = ctx.websiteBase = m_cloud.base();
        ctx.deviceId = u"ZNDPC_MODEL%1%2"_s.arg(seed, 8, 16, QChar(u'0')).arg(linked ? i : 0).toUpper();
        if (i > 0 && !linked) {
            ctx.token = contexts[0].token;
            continue;
        }
        if (i == 0) {
            CRegisterDevice registration;
            registration.SetContext(ctx);
            QCOMPARE(JobWait::run(registration), 0);
            ctx.token = registration.m_strContent;
        } else {
            QVERIFY(stores[size_t(i)]->use()); // the joining computer
            CLinkCode code;
            code.SetContext(contexts[0]);
            QCOMPARE(JobWait::run(code), 0);
            CLinkJoin join;
            join.SetContext(ctx);
            join.SetCode(code.m_strContent);
            QCOMPARE(JobWait::run(join), 0);
            ctx.token = join.m_strContent;
        }
        QVERIFY(!ctx.token.isEmpty());
    }
    CAppConfig::Instance()->m_strDeviceID = contexts[0].deviceId;

    QStringList log;
    QSet<QString> addedNotes, deletedNotes, addedWords, deletedWords;
    int next = 0;
    int current = -1;
    const auto use = [&](int i) {
        if (i != current)
            QVERIFY(stores[size_t(i)]->use());
        current = i;
    };
    const auto newJob = [&](int list) -> std::unique_ptr<CListSync> {
        std::unique_ptr<CListSync> job;
        if (list == 0)
            job = std::make_unique<CSyncNotebook>();
        else
            job = std::make_unique<CSyncMyWord>();
        job->SetContext(contexts[size_t(current)]);
        return job;
    };
    // A synchronisation on a local service takes a few milliseconds: a random point of it.
    const auto somePoint = [&] { return qint64(random.bounded(6000)); };
    const auto sync = [&](bool stopHalfWay) {
        for (int list = 0; list < 2; ++list) {
            std::unique_ptr<CListSync> job = newJob(list);
            if (!stopHalfWay) {
                const int r = JobWait::run(*job);
                if (r != 0)
                    fprintf(stderr, "%s\n", qPrintable(log.join(u'\n')));
                QVERIFY2(r == 0, qPrintable(u"sync failed: "_s + job->LastProblem()));
                continue;
            }
            // The program ends at some point of the synchronisation: the job goes away
            // with its requests.
            runFor(*job, somePoint());
        }
    };
    // The service is killed at some point of a synchronisation and started again on its
    // store; the job ends as it can (failed, or done before the kill).
    const auto killService = [&] {
        std::unique_ptr<CListSync> job = newJob(int(random.bounded(2)));
        QSignalSpy done(job.get(), &CSyncData::finished);
        if (!runFor(*job, somePoint())) {
            m_cloud.kill();
            QVERIFY(done.wait(30000));
        } else {
            m_cloud.kill();
        }
        QVERIFY2(m_cloud.restart(), qPrintable(m_cloud.log()));
    };

    for (int step = 0; step < steps; ++step) {
        const int at = int(random.bounded(installations));
        use(at);
        const int action = int(random.bounded(100));
        QString line = u"%1: installation %2 "_s.arg(step).arg(at);
        if (action < 25) {
            NotebookItem n;
            n.type = random.bounded(4) ? NotebookNewWord : NotebookMissedWord;
            n.word = u"note%1"_s.arg(next++);
            QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
            addedNotes << u"%1|%2"_s.arg(n.type).arg(n.word);
            line += u"adds "_s + n.word;
        } else if (action < 40) {
            DictItem w;
            w.word = u"word%1"_s.arg(next++);
            w.desc = u"first"_s;
            QVERIFY(CMyWord::Instance()->AddWord(w) > 0);
            addedWords << w.word;
            line += u"adds my "_s + w.word;
        } else if (action < 50) {
            QVector<NotebookItem> items;
            CNotebook::Instance()->GetItems(NotebookAllSynced, items);
            if (items.isEmpty())
                continue;
            const NotebookItem &n = items.at(qsizetype(random.bounded(quint32(items.size()))));
            CNotebook::Instance()->DeleteItem(n.id);
            deletedNotes << u"%1|%2"_s.arg(n.type).arg(n.word);
            line += u"deletes "_s + n.word;
        } else if (action < 57) {
            QVector<DictItem> items;
            CMyWord::Instance()->GetAllWords(items);
            if (items.isEmpty())
                continue;
            const DictItem &w = items.at(qsizetype(random.bounded(quint32(items.size()))));
            if (random.bounded(2)) {
                CMyWord::Instance()->DeleteWord(int(w.id));
                deletedWords << w.word;
                line += u"deletes my "_s + w.word;
            } else {
                DictItem edited = w;
                edited.desc = u"edited at %1, step %2"_s.arg(at).arg(step);
                CMyWord::Instance()->UpdateWord(edited);
                line += u"edits my "_s + w.word;
            }
        } else if (action < 60) {
            for (const QString &n : notebookWords())
                deletedNotes << n;
            CNotebook::Instance()->DeleteType(NotebookNewWord);
            CNotebook::Instance()->DeleteType(NotebookMissedWord);
            line += u"clears the notebook"_s;
        } else if (action < 95) {
            // Another installation may synchronise before one whose synchronisation was
            // cut completes it: the service names back the uploads it stored unanswered.
            use(at);
            if (action < 83) {
                sync(false);
                line += u"synchronises"_s;
            } else if (action < 90) {
                sync(true);
                line += u"stops during a synchronisation"_s;
            } else {
                killService();
                line += u"synchronises while the service is killed"_s;
            }
        } else {
            freshSettings();
            line += u"restarts with fresh settings"_s;
        }
        log << line;
    }

    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < installations; ++i) {
            use(i);
            sync(false);
        }
    }
    QStringList expectedNotes = QStringList((addedNotes - deletedNotes).values());
    expectedNotes.sort();
    QStringList expectedWords = QStringList((addedWords - deletedWords).values());
    expectedWords.sort();
    // QtTest cuts long messages: the steps go to standard error.
    const auto failed = [&log](const QString &what) {
        fprintf(stderr, "%s\n%s\n", qPrintable(log.join(u'\n')), qPrintable(what));
        return what.left(200);
    };
    use(0);
    const QStringList notes = notebookWords();
    const QStringList words = myWords();
    QStringList wordsOnly;
    for (const QString &w : words)
        wordsOnly << w.section(u'|', 0, 0);
    wordsOnly.sort();
    if (notes != expectedNotes)
        QFAIL(qPrintable(failed(u"notebook: "_s + notes.join(u',') + u"\nexpected: "_s + expectedNotes.join(u','))));
    if (wordsOnly != expectedWords)
        QFAIL(qPrintable(failed(u"my words: "_s + wordsOnly.join(u',') + u"\nexpected: "_s + expectedWords.join(u','))));
    for (int i = 1; i < installations; ++i) {
        use(i);
        if (notebookWords() != notes)
            QFAIL(qPrintable(failed(u"installation %1's notebook differs: "_s.arg(i) + notebookWords().join(u','))));
        if (myWords() != words)
            QFAIL(qPrintable(failed(u"installation %1's words differ: "_s.arg(i) + myWords().join(u','))));
    }
}

ZND_TEST_GUILESS_MAIN(TestSyncModel)
#include "tst_syncmodel.moc"
