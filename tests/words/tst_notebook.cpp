#include <QSqlQuery>

#include "appconfig.h"
#include "common/zndtest.h"
#include "storefixture.h"
#include "notebook.h"

using namespace Qt::StringLiterals;

namespace {
NotebookItem item(int type, const QString &word, const QString &desc = QString(), quint32 idxid = 0)
{
    NotebookItem it;
    it.type = type;
    it.word = word;
    it.desc = desc;
    it.idxid = idxid;
    return it;
}

QStringList words(const QVector<NotebookItem> &items)
{
    QStringList out;
    for (const NotebookItem &it : items)
        out << it.word;
    return out;
}

void resetStamp()
{
    CAppConfig::Instance()->m_dtSyncNotebook = QDateTime();
    CAppConfig::Instance()->m_bSaved = true;
}

bool stamped()
{
    return CAppConfig::Instance()->m_dtSyncNotebook.isValid() && !CAppConfig::Instance()->m_bSaved;
}
} // namespace

class TestNotebook : public QObject
{
    Q_OBJECT
private slots:
    void emptyWordIsNotStored_data();
    void emptyWordIsNotStored();
    void duplicatesPerType();
    void stamping_data();
    void stamping();
    void listingOrder();
    void historyList();
    void cursorWalk();
    void cursorAfterDeletes();
    void saveAllReplacesSyncedRows();
    void saveAllFailureLeavesTable();
    void failedReadIsNoList_data();
    void failedReadIsNoList();
    void plainText_data();
    void plainText();
    void storedAsPlainText();
};

void TestNotebook::emptyWordIsNotStored_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("history") << 1;
    QTest::newRow("new word") << 2;
    QTest::newRow("missed word") << 3;
}

void TestNotebook::emptyWordIsNotStored()
{
    QFETCH(int, type);
    StoreFixture db;
    QVERIFY(db.ok());
    resetStamp();
    NotebookItem it = item(type, QString(), QStringLiteral("desc"));
    QCOMPARE(CNotebook().AddItem(it), 0);
    QCOMPARE(StoreFixture::count(QStringLiteral("notebook")), 0);
    QVERIFY(!stamped());
}

void TestNotebook::duplicatesPerType()
{
    StoreFixture db;
    QVERIFY(db.ok());
    CNotebook nb;
    NotebookItem first = item(2, QStringLiteral("book"), QStringLiteral("first"), 7);
    const int id = nb.AddItem(first);
    QVERIFY(id > 0);
    NotebookItem again = item(2, QStringLiteral("book"), QStringLiteral("second"), 9);
    QCOMPARE(nb.AddItem(again), 0);
    NotebookItem missed = item(3, QStringLiteral("book"));
    QVERIFY(nb.AddItem(missed) > id);

    QVector<NotebookItem> rows;
    nb.GetItems(2, rows);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].id, id);
    QCOMPARE(rows[0].desc, QStringLiteral("first"));
    QCOMPARE(rows[0].idxid, 7u);
    QCOMPARE(StoreFixture::count(QStringLiteral("notebook")), 2);
}

void TestNotebook::stamping_data()
{
    QTest::addColumn<int>("op"); // 0 add, 1 DeleteItem, 2 DeleteType
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("stamps");
    QTest::newRow("add new word") << 0 << 2 << true;
    QTest::newRow("add missed word") << 0 << 3 << true;
    QTest::newRow("add history") << 0 << 1 << false;
    QTest::newRow("delete history row") << 1 << 1 << true;
    QTest::newRow("delete missing row") << 1 << 0 << true;
    QTest::newRow("delete history type") << 2 << 1 << true;
}

void TestNotebook::stamping()
{
    QFETCH(int, op);
    QFETCH(int, type);
    QFETCH(bool, stamps);
    StoreFixture db;
    QVERIFY(db.ok());
    CNotebook nb;
    NotebookItem existing = item(1, QStringLiteral("kept"));
    const int id = nb.AddItem(existing);
    resetStamp();
    NotebookItem it = item(type, QStringLiteral("word"));
    switch (op) {
    case 0: nb.AddItem(it); break;
    case 1: nb.DeleteItem(type == 0 ? 9999 : id); break;
    case 2: nb.DeleteType(type); break;
    }
    QCOMPARE(stamped(), stamps);
}

void TestNotebook::listingOrder()
{
    StoreFixture db;
    QVERIFY(db.ok());
    CNotebook nb;
    for (const auto &[type, word] : {std::pair{2, "n1"}, {1, "h1"}, {3, "m1"}, {2, "n2"}}) {
        NotebookItem it = item(type, QString::fromLatin1(word));
        nb.AddItem(it);
    }
    QVector<NotebookItem> out{item(9, QStringLiteral("stale"))};
    QVERIFY(nb.GetItems(0, out));
    QCOMPARE(words(out), (QStringList{u"n1"_s, u"m1"_s, u"n2"_s}));
    nb.GetItems(2, out);
    QCOMPARE(words(out), (QStringList{u"n2"_s, u"n1"_s}));
}

void TestNotebook::historyList()
{
    StoreFixture db;
    QVERIFY(db.ok());
    CSearchHistory h;
    NotebookItem a = item(2, QStringLiteral("apple"), QStringLiteral("fruit"), 5);
    const int id = h.AddItem(a);
    QVERIFY(id > 0);
    QCOMPARE(a.id, id);
    QCOMPARE(a.type, 1); // always stored as history
    NotebookItem b = item(1, QStringLiteral("book"));
    h.AddItem(b);
    NotebookItem again = item(1, QStringLiteral("apple"));
    QCOMPARE(h.AddItem(again), 0);

    QVector<NotebookItem> out;
    h.GetHistory(out);
    QCOMPARE(words(out), (QStringList{u"book"_s, u"apple"_s}));
    QCOMPARE(out[1].idxid, 5u);
    // The kept word list follows every change.
    QCOMPARE(h.Words(), (QStringList{u"book"_s, u"apple"_s}));
    // A second instance reads the same list from the table.
    CSearchHistory reloaded;
    reloaded.GetHistory(out);
    QCOMPARE(words(out), (QStringList{u"book"_s, u"apple"_s}));

    NotebookItem c = item(1, QStringLiteral("cat"));
    h.AddItem(c);
    QCOMPARE(h.Words(), (QStringList{u"cat"_s, u"book"_s, u"apple"_s}));
    h.DeleteItem(c.id);
    h.DeleteItem(id);
    h.GetHistory(out);
    QCOMPARE(words(out), QStringList{u"book"_s});
    QCOMPARE(h.Words(), QStringList{u"book"_s});
    h.ClearHistory();
    QVERIFY(h.Words().isEmpty());
    QCOMPARE(StoreFixture::count(QStringLiteral("notebook where type=1")), 0);
    h.GetHistory(out);
    QVERIFY(out.isEmpty());
    QCOMPARE(h.PrevWord(), QString());
    QCOMPARE(h.NextWord(), QString());
}

void TestNotebook::cursorWalk()
{
    StoreFixture db;
    QVERIFY(db.ok());
    CSearchHistory h;
    for (const char *w : {"w2", "w1", "w0"}) {
        NotebookItem it = item(1, QString::fromLatin1(w));
        h.AddItem(it);
    }
    QStringList walked;
    for (int i = 0; i < 3; ++i)
        walked << h.NextWord();
    for (int i = 0; i < 3; ++i)
        walked << h.PrevWord();
    QCOMPARE(walked, (QStringList{u"w1"_s, u"w2"_s, u"w2"_s, u"w1"_s, u"w0"_s, u"w0"_s}));
}

void TestNotebook::cursorAfterDeletes()
{
    StoreFixture db;
    QVERIFY(db.ok());
    CSearchHistory h;
    QVector<int> ids;
    for (const char *w : {"w3", "w2", "w1", "w0"}) {
        NotebookItem it = item(1, QString::fromLatin1(w));
        ids << h.AddItem(it);
    }
    for (int i = 0; i < 3; ++i)
        h.NextWord(); // cursor on w3, the oldest
    h.DeleteItem(ids[0]);
    h.DeleteItem(ids[1]);
    const QStringList left{u"w1"_s, u"w0"_s};
    QVERIFY(left.contains(h.NextWord()));
    QVERIFY(left.contains(h.PrevWord()));
}

void TestNotebook::saveAllReplacesSyncedRows()
{
    StoreFixture db;
    QVERIFY(db.ok());
    CSearchHistory h;
    NotebookItem hist = item(1, QStringLiteral("history word"));
    h.AddItem(hist);
    CNotebook nb;
    NotebookItem old = item(2, QStringLiteral("old"), QString(), 42);
    const int oldId = nb.AddItem(old);

    resetStamp();
    const QVector<NotebookItem> downloaded{item(2, QStringLiteral("l'eau"), QStringLiteral("it's water"), 8),
                                           item(3, QStringLiteral("missed"))};
    QCOMPARE(nb.SaveAll(downloaded), 0);
    QVERIFY(!stamped());

    QVector<NotebookItem> synced;
    nb.GetItems(0, synced);
    QCOMPARE(words(synced), (QStringList{u"l'eau"_s, u"missed"_s}));
    QCOMPARE(synced[0].desc, QStringLiteral("it's water"));
    QCOMPARE(synced[0].idxid, 0u); // not carried by a download
    QVERIFY(synced[0].id > oldId);
    // The local history survives, in the table and in the list.
    QCOMPARE(StoreFixture::count(QStringLiteral("notebook where type=1")), 1);
    QVector<NotebookItem> history;
    h.GetHistory(history);
    QCOMPARE(words(history), QStringList{u"history word"_s});
}

void TestNotebook::saveAllFailureLeavesTable()
{
    StoreFixture db;
    QVERIFY(db.ok());
    CNotebook nb;
    NotebookItem a = item(2, QStringLiteral("a"));
    NotebookItem hist = item(1, QStringLiteral("h"));
    nb.AddItem(a);
    nb.AddItem(hist);
    QVERIFY(StoreFixture::failInsertsOf(QStringLiteral("notebook"), QStringLiteral("word"), QStringLiteral("boom")));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^DB Write failed:")));
    const QVector<NotebookItem> items{item(2, QStringLiteral("x")), item(2, QStringLiteral("boom")),
                                      item(3, QStringLiteral("y"))};
    QCOMPARE(nb.SaveAll(items), -1);
    QVector<NotebookItem> rows;
    nb.GetItems(0, rows);
    QCOMPARE(words(rows), QStringList{u"a"_s});
    QCOMPARE(StoreFixture::count(QStringLiteral("notebook")), 2);
}

void TestNotebook::failedReadIsNoList_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("broken");
    QTest::newRow("synced rows, at their first") << 0 << u"n1"_s;
    QTest::newRow("synced rows, part way") << 0 << u"m1"_s;
    QTest::newRow("new words, part way") << 2 << u"n1"_s; // newest first: n2 is read before
    QTest::newRow("history") << 1 << u"h1"_s;
}

// A table that cannot be read, at once or part way, is a failure with SQLite's words,
// never an empty or a shortened list.
void TestNotebook::failedReadIsNoList()
{
    QFETCH(int, type);
    QFETCH(QString, broken);
    StoreFixture db;
    QVERIFY(db.ok());
    CNotebook nb;
    for (const auto &[t, word] : {std::pair{2, "n1"}, {1, "h1"}, {1, "h0"}, {3, "m1"}, {2, "n2"}}) {
        NotebookItem it = item(t, QString::fromLatin1(word));
        nb.AddItem(it);
    }
    QVERIFY(StoreFixture::failReadsAt(u"notebook"_s, broken));
    QVector<NotebookItem> out{item(9, u"stale"_s)};
    const WordsRead read = type == NotebookHistory ? CSearchHistory().GetHistory(out) : nb.GetItems(type, out);
    QVERIFY(!read);
    QCOMPARE(read.code, WordsCode::ReadFailed);
    QVERIFY2(read.message.contains(u"integer overflow"_s), qPrintable(read.message));
    QCOMPARE(out.size(), 0);
    QVERIFY(StoreFixture::readsMended(u"notebook"_s));
    QVERIFY(nb.GetItems(type, out));
    QVERIFY(!out.isEmpty());
}

void TestNotebook::plainText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");
    QTest::newRow("line break between senses") << "scroll<br>a roll of parchment" << "scroll; a roll of parchment";
    QTest::newRow("break after a sentence") << "<b>1.</b> a&nbsp;book.<br/>2. a volume" << "1. a book. 2. a volume";
    QTest::newRow("paragraphs and blanks") << "<p>  one </p>\n<p>two</p>" << "one; two";
    QTest::newRow("references decoded, not taken for tags") << "a &lt;b&gt; &amp; &#1603;&#x62a;" << "a <b> & كت";
    QTest::newRow("unknown reference kept") << "R&D &zz9; x" << "R&D &zz9; x";
    QTest::newRow("plain text unchanged") << "a fruit" << "a fruit";
    QTest::newRow("only markup") << "<br><br>" << "";
}

void TestNotebook::plainText()
{
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QCOMPARE(NotebookPlainText(html), plain);
}

// New words and history rows keep what the user read, not the dictionary's markup.
void TestNotebook::storedAsPlainText()
{
    StoreFixture db;
    QVERIFY(db.ok());
    NotebookItem it = item(2, QStringLiteral("scroll"), QStringLiteral("scroll<br>a roll"));
    QVERIFY(CNotebook().AddItem(it) > 0);
    QVector<NotebookItem> rows;
    CNotebook().GetItems(2, rows);
    QCOMPARE(rows.value(0).desc, QStringLiteral("scroll; a roll"));
}

ZND_TEST_GUILESS_MAIN(TestNotebook)
#include "tst_notebook.moc"
