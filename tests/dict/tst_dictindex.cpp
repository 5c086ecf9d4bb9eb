#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "common/zndtest.h"
#include "dictarray.h"
#include "dictimport.h"
#include "dictindexsql.h"
#include "dictrebuild.h"
#include "scrambler.h"
#include "dictfixtures.h"

using namespace Qt::StringLiterals;

using Fixture::entry;
using Fixture::header;

namespace {
bool exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database());
    return q.exec(sql);
}

DictInfo info(const DictHeader &h, int status = 0)
{
    return DictInfo{int(h.dictId), int(h.type), h.name, h.fileName, status};
}

QStringList words(const QVector<WordIndexItem> &rows)
{
    QStringList out;
    for (const WordIndexItem &r : rows)
        out.append(r.word);
    return out;
}

QStringList entryWords(const QVector<DictResult> &res)
{
    QStringList out;
    for (const DictResult &r : res)
        out.append(r.dict.name + QLatin1Char(':') + r.item.word);
    return out;
}
} // namespace

class TestDictIndex : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void indexTerms_data();
    void indexTerms();
    void stopWordSenseOnlyWhole();
    void rankedByFrequency();
    void sharedWordAndBrief();
    void caseAsWritten_data();
    void caseAsWritten();
    void briefLosesTags_data();
    void briefLosesTags();
    void indexKey();
    void prefixOrderAndCap();
    void largePositionsSurvive();
    void failedWriteKeepsOldIndex();
    void discardedUnitLeavesNoTrace();
    void emptyFolderIsEmptyInstallation();
    void foreignFileOnAnOpenConnection();
    void openConnectionOfAnotherFolder();
    void collectionLookups();
    void rebuildByType_data();
    void rebuildByType();
    void damagedEntriesSkippedUnsafeFilesLeftOut();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_data;
};

void TestDictIndex::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    m_data = m_tmp->filePath(QStringLiteral("data"));
    QDir().mkpath(m_data);
}

void TestDictIndex::cleanup()
{
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

// Another program's database, already open on the connection the index uses (as when the
// Quran's index opened it first): refused as when the index opens it, and left as it was.
void TestDictIndex::foreignFileOnAnOpenConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(m_data + QStringLiteral("/znddict.znd"));
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE invoices (n INTEGER)")));
    }
    CDictIndexSql idx(m_data);
    QCOMPARE(idx.Status(), int(DictCode::ForeignDatabase));
    QCOMPARE(QSqlDatabase::database().tables(), QStringList{QStringLiteral("invoices")});
}

// The connection open on another data folder's file is not taken for this folder's.
void TestDictIndex::openConnectionOfAnotherFolder()
{
    const QString other = m_tmp->filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(other));
    {
        CDictIndexSql first(other);
        QCOMPARE(first.Status(), int(DictCode::Ok));
    }
    QVERIFY(QSqlDatabase::database().isOpen());
    CDictIndexSql idx(m_data);
    QCOMPARE(idx.Status(), int(DictCode::Ok));
    QVERIFY(QFile::exists(m_data + QStringLiteral("/znddict.znd")));
    QCOMPARE(QFileInfo(QSqlDatabase::database().databaseName()).absoluteFilePath(),
             QFileInfo(m_data + QStringLiteral("/znddict.znd")).absoluteFilePath());
}

void TestDictIndex::indexTerms_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("lang");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QStringList>("notFound");
    QTest::addColumn<int>("positions");
    const auto L = [](std::initializer_list<const char *> l) {
        QStringList s;
        for (const char *c : l)
            s.append(QString::fromUtf8(c));
        return s;
    };
    QTest::newRow("article on a long word") << QStringLiteral("الكتاب") << 0 << false << L({"الكتاب", "كتاب"})
                                            << QStringList() << 2;
    QTest::newRow("article on three letters") << QStringLiteral("الك") << 0 << false << L({"الك"}) << L({"ك"}) << 1;
    QTest::newRow("split skips stop words") << QStringLiteral("في البيت") << 0 << true << L({"البيت", "بيت"})
                                            << L({"في"}) << 2;
    QTest::newRow("a headword that is a stop word") << QStringLiteral("في") << 0 << true << L({"في"}) << QStringList()
                                                    << 1;
    QTest::newRow("unsplit keeps a stop word") << QStringLiteral("في") << 0 << false << L({"في"}) << QStringList() << 1;
    QTest::newRow("vowel marks stay inside words") << QStringLiteral("مَدرسة كبيرة") << 0 << true
                                                   << L({"مَدرسة", "كبيرة"}) << L({"درسة"}) << 2;
    QTest::newRow("english lower-cased whole") << QStringLiteral("Hello World") << 2 << false << L({"hello world"})
                                               << L({"hello"}) << 1;
    QTest::newRow("english split, duplicates once") << QStringLiteral("Hello, world; HELLO") << 2 << true
                                                    << L({"hello", "world"}) << QStringList() << 2;
    QTest::newRow("chinese always split") << QStringLiteral("你好，世界") << 1 << false << L({"你好", "世界"})
                                          << L({"你好，世界"}) << 2;
}

void TestDictIndex::indexTerms()
{
    QFETCH(QString, word);
    QFETCH(int, lang);
    QFETCH(bool, split);
    QFETCH(QStringList, found);
    QFETCH(QStringList, notFound);
    QFETCH(int, positions);
    CDictIndexSql idx(m_data);
    QVERIFY(exec(QStringLiteral("insert into ar_filter(arword) values(' في ')")));
    idx.Load();
    QCOMPARE(idx.StopWords(), QStringList{QStringLiteral("في")});
    idx.ClearIndexBuild();
    QString desc = QStringLiteral("<i>d</i>");
    QCOMPARE(idx.AddIndexWord(7, word, desc, 100, lang, split), 0);
    QCOMPARE(idx.BuildPositionCount(), positions);
    QCOMPARE(idx.WriteIndex(), 0);
    for (const QString &w : found) {
        const int id = idx.LookupExact(w);
        QVERIFY2(id > 0, qPrintable(w));
        QVector<WordPosition> pos;
        idx.WordPositions(id, pos);
        QCOMPARE(pos.size(), 1);
        QCOMPARE(pos[0].dictId, 7);
        QCOMPARE(pos[0].filePos, qint64(100));
    }
    for (const QString &w : notFound)
        QVERIFY2(idx.LookupExact(w) == -1, qPrintable(w));
    QString empty;
    QCOMPARE(idx.AddIndexWord(7, empty, desc, 0, lang, split), -402);
}

// An English-Arabic sense that is only a stop word finds its entry; one inside a longer
// sense does not.
void TestDictIndex::stopWordSenseOnlyWhole()
{
    CDictIndexSql idx(m_data);
    QVERIFY(exec(QStringLiteral("insert into ar_filter(arword) values('على')")));
    idx.Load();
    idx.ClearIndexBuild();
    QString on = QStringLiteral("On"), onSense = QStringLiteral("على");
    QString table = QStringLiteral("Tabled"), tableSense = QStringLiteral("على الطاولة");
    QCOMPARE(idx.AddReverseWords(5, onSense, on, 10, 0, false), 0);
    QCOMPARE(idx.AddReverseWords(5, tableSense, table, 20, 0, false), 0);
    QCOMPARE(idx.WriteIndex(), 0);
    const int id = idx.LookupExact(QStringLiteral("على"));
    QVERIFY(id > 0);
    QVector<WordPosition> pos;
    idx.WordPositions(id, pos);
    QCOMPARE(pos.size(), 1);
    QCOMPARE(pos[0].filePos, qint64(10));
    QVERIFY(idx.LookupExact(QStringLiteral("الطاولة")) > 0);
}

// With word-frequency lists: the common spelling of one key first, the brief from the
// entry's own word and its most common sense, the common reading first.
void TestDictIndex::rankedByFrequency()
{
    CDictIndexSql idx(m_data);
    QCOMPARE(ReplaceWordFrequencies(QSqlDatabase::database(), {{QStringLiteral("أَكَلَ")}, {QStringLiteral("学习")},
                                                               {QStringLiteral("Maybe"), QStringLiteral("big")}}),
             0);
    idx.Load();
    QCOMPARE(idx.Frequency().Rank(QStringLiteral("أكل")), 1);
    QCOMPARE(idx.Frequency().Rank(QStringLiteral("maybe")), 1);
    idx.ClearIndexBuild();
    const auto add = [&](const char *word, const char *desc, qint64 pos, int lang, bool split) {
        QString w = QString::fromUtf8(word), d = QString::fromUtf8(desc);
        return idx.AddIndexWord(1, w, d, pos, lang, split);
    };
    add("آكل", "Eater", 10, 0, false);
    add("أكل", "Ate", 20, 0, false);
    add("بشكل كبير", "Considerably", 30, 0, true);
    add("كبير", "1. Ablins\n2. Big\n3. Bulky", 40, 0, false);
    add("ربما", "Ablins", 50, 0, false);
    add("ربما", "Maybe", 60, 0, false);
    for (const char *w : {"血洗", "学习"}) {
        add(w, "x", 70, 1, false);
        idx.AddReading(1, QString::fromUtf8(w), QStringLiteral("xuè xí"), false);
    }
    QCOMPARE(idx.WriteIndex(), 0);

    QVector<WordIndexItem> rows;
    idx.LookupSortKey(QStringLiteral("اكل"), rows, 5);
    QCOMPARE(words(rows), (QStringList{QStringLiteral("أكل"), QStringLiteral("آكل")}));
    QString brief;
    QVERIFY(idx.LookupExact(QStringLiteral("كبير"), &brief) > 0);
    QCOMPARE(brief, QStringLiteral("Big\nAblins\nBulky"));
    QVERIFY(idx.LookupExact(QStringLiteral("ربما"), &brief) > 0);
    QCOMPARE(brief, QStringLiteral("Maybe"));
    idx.LookupReading(QStringLiteral("xuexi"), false, rows, 5);
    QCOMPARE(words(rows), (QStringList{QStringLiteral("学习"), QStringLiteral("血洗")}));
}

void TestDictIndex::sharedWordAndBrief()
{
    CDictIndexSql idx(m_data);
    idx.Load();
    idx.ClearIndexBuild();
    QString w1 = QStringLiteral("Apple"), d1;
    QString w2 = QStringLiteral("APPLE"), d2 = QStringLiteral("<b>a</b> fruit");
    QString w3 = QStringLiteral("apple"), d3 = QStringLiteral("later");
    idx.AddIndexWord(1, w1, d1, 10, 2, false);
    idx.AddIndexWord(2, w2, d2, 20, 2, false);
    idx.AddIndexWord(2, w3, d3, 30, 2, false);
    // Modified in place: the caller reuses them.
    QCOMPARE(w2, QStringLiteral("apple"));
    QCOMPARE(d2, QStringLiteral("a fruit"));
    QCOMPARE(idx.BuildWordCount(), 1);
    QCOMPARE(idx.WriteIndex(), 0);
    QVector<WordIndexItem> rows;
    idx.LookupPrefix(QStringLiteral("apple"), rows, 5);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].brief, QStringLiteral("a fruit"));
    QVector<WordPosition> pos;
    idx.WordPositions(rows[0].id, pos);
    QCOMPARE(pos.size(), 3);
    QCOMPARE(pos[0].filePos, qint64(10));
    QCOMPARE(pos[1].filePos, qint64(20));
    QCOMPARE(pos[2].filePos, qint64(30));
    QCOMPARE(pos[2].dictId, 2);
}

// The list shows a headword as the dictionaries write it while the index keeps it
// folded; once any dictionary writes it folded, folded it is. A sense is no headword.
void TestDictIndex::caseAsWritten_data()
{
    QTest::addColumn<QStringList>("headwords"); // in build order; "~x": x as a sense
    QTest::addColumn<QString>("display");
    QTest::newRow("a proper name") << QStringList{u"New York"_s} << u"New York"_s;
    QTest::newRow("a sense first, then the name") << QStringList{u"~New York"_s, u"New York"_s} << u"New York"_s;
    QTest::newRow("capitalised, then folded") << QStringList{u"New York"_s, u"new york"_s} << QString();
    QTest::newRow("folded, then capitalised") << QStringList{u"new york"_s, u"New York"_s} << QString();
    QTest::newRow("the first of two spellings") << QStringList{u"New York"_s, u"NEW YORK"_s} << u"New York"_s;
    QTest::newRow("only a sense") << QStringList{u"~New York"_s} << QString();
}

void TestDictIndex::caseAsWritten()
{
    QFETCH(QStringList, headwords);
    QFETCH(QString, display);
    CDictIndexSql idx(m_data);
    idx.Load();
    idx.ClearIndexBuild();
    int dict = 0;
    for (const QString &h : std::as_const(headwords)) {
        QString word = h, desc = u"d"_s;
        const qint64 pos = 10 * dict++;
        if (word.startsWith(u'~')) {
            QString sense = word.mid(1), headword = u"纽约"_s;
            idx.AddReverseWords(dict, sense, headword, pos, 2, false);
        } else {
            idx.AddIndexWord(dict, word, desc, pos, 2, false);
        }
    }
    QCOMPARE(idx.WriteIndex(), 0);
    QVector<WordIndexItem> rows;
    idx.LookupPrefix(u"new york"_s, rows, 5);
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows[0].word, u"new york"_s); // what matches stays folded
    QCOMPARE(rows[0].display, display);
}

void TestDictIndex::briefLosesTags_data()
{
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tags") << QStringLiteral("<p class=\"x\">مرحبا <b>你好</b></p><br/>end") << QStringLiteral("مرحبا 你好end");
    QTest::newRow("nested opening") << QStringLiteral("a<b<c>d") << QStringLiteral("ad");
    QTest::newRow("unclosed stays") << QStringLiteral("a<b>c<d") << QStringLiteral("ac<d");
    QTest::newRow("lone closing stays") << QStringLiteral("x > y") << QStringLiteral("x > y");
    QTest::newRow("empty tag") << QStringLiteral("<>z") << QStringLiteral("z");
}

void TestDictIndex::briefLosesTags()
{
    QFETCH(QString, desc);
    QFETCH(QString, expected);
    CDictIndexSql idx(m_data);
    idx.Load();
    idx.ClearIndexBuild();
    QString w = QStringLiteral("w");
    idx.AddIndexWord(1, w, desc, 0, 2, false);
    QCOMPARE(desc, expected);
    QCOMPARE(idx.WriteIndex(), 0);
    QVector<WordIndexItem> rows;
    idx.LookupPrefix(QStringLiteral("w"), rows, 1);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].brief, expected);
}

void TestDictIndex::indexKey()
{
    CDictIndexSql idx(m_data);
    idx.Load();
    QCOMPARE(idx.IndexKey(), Scrambler::kDefaultIndexKey);
    idx.SetDictList({DictInfo{0x12345, 1, QStringLiteral("a"), QStringLiteral("a"), 1},
                     DictInfo{0x777, 1, QStringLiteral("b"), QStringLiteral("b"), 0}});
    QCOMPARE(idx.IndexKey(), quint16(0x2345));
    // The list is stored with the default key and read back in order.
    QCOMPARE(idx.WriteIndex(), 0);
    CDictIndexSql again(m_data);
    again.Load();
    QCOMPARE(again.DictList().size(), 2);
    QCOMPARE(again.DictList()[0].id, 0x12345);
    QCOMPARE(again.DictList()[0].status, 1);
    QCOMPARE(again.DictList()[1].name, QStringLiteral("b"));

    // A first id whose low 16 bits are 0 gives key 0: words are stored in clear.
    idx.SetDictList({DictInfo{0x30000, 8, QStringLiteral("z"), QStringLiteral("z"), 0}});
    QCOMPARE(idx.IndexKey(), quint16(0));
    idx.ClearIndexBuild();
    QString w = QStringLiteral("klar"), d = QStringLiteral("clear 书");
    idx.AddIndexWord(0x30000, w, d, 77, 2, false);
    QCOMPARE(idx.WriteIndex(), 0);
    QVector<WordIndexItem> rows;
    idx.LookupPrefix(QStringLiteral("kl"), rows, 5);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].word, QStringLiteral("klar"));
    QCOMPARE(rows[0].brief, QStringLiteral("clear 书"));
    QSqlQuery q(QSqlDatabase::database());
    QVERIFY(q.exec(QStringLiteral("select ct from dcsy0")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("klar"));
}

void TestDictIndex::prefixOrderAndCap()
{
    CDictIndexSql idx(m_data);
    idx.Load();
    idx.SetDictList({DictInfo{0x4242, 8, QStringLiteral("e"), QStringLiteral("e"), 0}});
    idx.ClearIndexBuild();
    QStringList all;
    for (int i = 0; i < 400; ++i)
        all.append(QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0')));
    all << QStringLiteral("a1") << QStringLiteral("x1") << QStringLiteral("w") << QStringLiteral("wa");
    for (QString w : std::as_const(all)) {
        QString d;
        idx.AddIndexWord(0x4242, w, d, 0, 2, false);
    }
    QCOMPARE(idx.WriteIndex(), 0);

    QVector<WordIndexItem> rows;
    idx.LookupPrefix(QStringLiteral("w"), rows, 300);
    QCOMPARE(rows.size(), 300);
    for (const WordIndexItem &r : rows)
        QVERIFY(r.word.startsWith(QLatin1Char('w')));

    // Every word with the prefix comes before any other word.
    idx.LookupPrefix(QStringLiteral("w39"), rows, 300);
    QVERIFY(rows.size() > 10);
    const QStringList got = words(rows);
    for (int i = 0; i < 10; ++i)
        QVERIFY(got.mid(0, 10).contains(QStringLiteral("w39%1").arg(i)));
    QVERIFY(!got.at(10).startsWith(QStringLiteral("w39")));
    // The word itself is among them and leads back to its id.
    QVERIFY(rows[0].id > 0);

    // A first character that scrambles to "ffff" sorts after every stored word.
    const quint16 k = idx.IndexKey();
    const QChar last(char16_t(quint16(0xffff - quint16(Scrambler::kIndexTable[0])) ^ k));
    idx.LookupPrefix(QString(last), rows, 300);
    QVERIFY(rows.isEmpty());
    idx.LookupPrefix(QString(), rows, 300);
    QVERIFY(rows.isEmpty());
    QCOMPARE(idx.LookupExact(QString()), -1);
    QCOMPARE(idx.LookupExact(QStringLiteral("w3")), -1);
}

void TestDictIndex::largePositionsSurvive()
{
    CDictIndexSql idx(m_data);
    idx.Load();
    idx.ClearIndexBuild();
    const qint64 values[] = {0, 60, qint64(0x7fffffffffffffffLL), qint64(0x8000000000000001ULL), qint64(-1)};
    for (qint64 v : values) {
        QString w = QStringLiteral("pos"), d;
        idx.AddIndexWord(3, w, d, v, 2, false);
    }
    QCOMPARE(idx.WriteIndex(), 0);
    QVector<WordPosition> pos;
    idx.WordPositions(idx.LookupExact(QStringLiteral("pos")), pos);
    QCOMPARE(pos.size(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(pos[i].filePos, values[i]);
}

void TestDictIndex::failedWriteKeepsOldIndex()
{
    CDictIndexSql idx(m_data);
    idx.Load();
    idx.SetDictList({DictInfo{11, 8, QStringLiteral("old"), QStringLiteral("old"), 0}});
    idx.ClearIndexBuild();
    QString w = QStringLiteral("kept"), d = QStringLiteral("brief");
    idx.AddIndexWord(11, w, d, 5, 2, false);
    QCOMPARE(idx.WriteIndex(), 0);

    // Any insert into dcwz now fails halfway through the next write.
    QVERIFY(exec(QStringLiteral("CREATE TRIGGER no_pos BEFORE INSERT ON dcwz BEGIN SELECT RAISE(ABORT, 'no'); END")));
    idx.SetDictList({DictInfo{11, 8, QStringLiteral("old"), QStringLiteral("old"), 0},
                     DictInfo{12, 8, QStringLiteral("new"), QStringLiteral("new"), 0}});
    idx.ClearIndexBuild();
    QString w2 = QStringLiteral("fresh"), d2;
    idx.AddIndexWord(12, w2, d2, 9, 2, false);
    QVERIFY(idx.WriteIndex() < 0);

    CDictIndexSql after(m_data);
    after.Load();
    QCOMPARE(after.DictList().size(), 1);
    QCOMPARE(after.DictList()[0].name, QStringLiteral("old"));
    QCOMPARE(after.LookupExact(QStringLiteral("fresh")), -1);
    const int id = after.LookupExact(QStringLiteral("kept"));
    QVERIFY(id > 0);
    QVector<WordPosition> pos;
    after.WordPositions(id, pos);
    QCOMPARE(pos.size(), 1);
    QCOMPARE(pos[0].filePos, qint64(5));
}

// A dictionary found damaged after more rows than are kept in memory: its rows are already
// in the temporary tables, and must go, briefs included.
void TestDictIndex::discardedUnitLeavesNoTrace()
{
    CDictIndexSql idx(m_data);
    idx.Load();
    idx.ClearIndexBuild();
    const auto add = [&](int dict, const QString &word, const QString &desc, qint64 pos) {
        QString w = word, d = desc;
        idx.AddIndexWord(dict, w, d, pos, 2, false);
    };
    idx.BeginBuildUnit();
    add(1, QStringLiteral("shared"), QString(), 1);
    idx.EndBuildUnit();
    idx.BeginBuildUnit();
    add(2, QStringLiteral("shared"), QStringLiteral("from the damaged one"), 2);
    for (int i = 0; i < 150000; ++i)
        add(2, QStringLiteral("gone%1").arg(i), QStringLiteral("gone"), 10 + i);
    idx.DiscardBuildUnit();
    idx.BeginBuildUnit();
    add(3, QStringLiteral("shared"), QStringLiteral("kept brief"), 3);
    add(3, QStringLiteral("after"), QStringLiteral("after brief"), 4);
    idx.EndBuildUnit();
    QCOMPARE(idx.BuildWordCount(), 2);
    QCOMPARE(idx.BuildPositionCount(), 3);
    QCOMPARE(idx.WriteIndex(), 0);

    QCOMPARE(idx.LookupExact(QStringLiteral("gone0")), -1);
    QCOMPARE(idx.LookupExact(QStringLiteral("gone149999")), -1);
    QString brief;
    const int shared = idx.LookupExact(QStringLiteral("shared"), &brief);
    QCOMPARE(brief, QStringLiteral("kept brief"));
    QVector<WordPosition> pos;
    idx.WordPositions(shared, pos);
    QCOMPARE(pos.size(), 2);
    QCOMPARE(pos[0].dictId, 1);
    QCOMPARE(pos[1].dictId, 3);
    QCOMPARE(pos[1].filePos, qint64(3));
    const int after = idx.LookupExact(QStringLiteral("after"), &brief);
    QCOMPARE(brief, QStringLiteral("after brief"));
    QCOMPARE(after, shared + 1); // ids are given again from where the discarded unit began
    QSqlQuery q(QSqlDatabase::database());
    QVERIFY(q.exec(QStringLiteral("select count(*) from dcsy0")) && q.next());
    QCOMPARE(q.value(0).toInt(), 2);
    QVERIFY(q.exec(QStringLiteral("select count(*) from dcwz")) && q.next());
    QCOMPARE(q.value(0).toInt(), 3);
}

void TestDictIndex::emptyFolderIsEmptyInstallation()
{
    DictArray da;
    QCOMPARE(da.Open(QString()), DictCode::EmptyDataPath);
    QCOMPARE(da.Open(m_data), 0);
    QVERIFY(QFile::exists(m_data + QStringLiteral("/znddict.znd")));
    const QStringList tables = QSqlDatabase::database().tables();
    for (const char *t : {"dictmgr", "ar_filter", "dcwz", "notebook", "myword", "quran", "quran_names"})
        QVERIFY2(tables.contains(QString::fromLatin1(t)), t);
    QVector<WordIndexItem> rows;
    QCOMPARE(da.LookupPrefix(QStringLiteral("a"), rows), 0);
    QVERIFY(rows.isEmpty());
    QCOMPARE(da.LookupPrefix(QString(), rows), -1);
    QCOMPARE(da.LookupExact(QString()), 0);
    QCOMPARE(da.LookupExact(QStringLiteral("a")), -1);

    // The first save of the manager creates the index; the open collection finds it.
    const DictHeader h = header(601, DictTypeEnglish, QStringLiteral("first"));
    QVERIFY(Fixture::writeData(m_data, h, {entry(QStringLiteral("alpha"), QStringLiteral("first letter"))}));
    {
        CDictIndexSql mgr(m_data);
        mgr.Load();
        QCOMPARE(RebuildIndex(mgr, {info(h)}, m_data), 0);
    }
    da.Reload();
    QCOMPARE(da.LookupPrefix(QStringLiteral("a"), rows), 0);
    QCOMPARE(words(rows), QStringList{QStringLiteral("alpha")});
    QVector<DictResult> res;
    da.LookupEntries(da.LookupExact(QStringLiteral("Alpha")), res);
    QCOMPARE(entryWords(res), QStringList{QStringLiteral("Dict first:alpha")});
}

void TestDictIndex::collectionLookups()
{
    const DictHeader ha = header(501, DictTypeEnCn, QStringLiteral("ena"));
    const DictHeader hb = header(502, DictTypeEnCn, QStringLiteral("enb"));
    const DictHeader hc = header(503, DictTypeArabic, QStringLiteral("arc"));
    QVERIFY(Fixture::writeData(m_data, ha, {entry(QStringLiteral("Apple"), QStringLiteral("苹果 A"))}));
    QVERIFY(Fixture::writeData(m_data, hb, {entry(QStringLiteral("pear")), entry(QStringLiteral("apple"), QStringLiteral("B"))}));
    QVERIFY(Fixture::writeData(m_data, hc, {entry(QStringLiteral("كِتَابٌ"), QStringLiteral("book"))}));
    {
        CDictIndexSql mgr(m_data);
        mgr.Load();
        QCOMPARE(RebuildIndex(mgr, {info(ha), info(hb), info(hc)}, m_data), 0);
    }
    DictArray da;
    QCOMPARE(da.Open(m_data), 0);
    const int apple = da.LookupExact(QStringLiteral("  APPLE "));
    QVERIFY(apple > 0);
    QCOMPARE(da.LookupExact(QStringLiteral("كِتَابٌ")), da.LookupExact(QStringLiteral("كتاب")));
    QVERIFY(da.LookupExact(QStringLiteral("كتاب")) > 0);
    QVector<DictResult> res;
    da.LookupEntries(apple, res);
    QCOMPARE(entryWords(res), (QStringList{QStringLiteral("Dict ena:Apple"), QStringLiteral("Dict enb:apple")}));
    QCOMPARE(res[1].item.desc, QStringLiteral("B"));

    // Moved up and saved: the second dictionary's entry comes first after Reload.
    {
        CDictIndexSql mgr(m_data);
        mgr.Load();
        QCOMPARE(RebuildIndex(mgr, {info(hb), info(ha), info(hc, 1)}, m_data), 0);
    }
    da.Reload();
    res.clear();
    da.LookupEntries(da.LookupExact(QStringLiteral("apple")), res);
    QCOMPARE(entryWords(res), (QStringList{QStringLiteral("Dict enb:apple"), QStringLiteral("Dict ena:Apple")}));
    // Disabled: still listed, no longer found.
    QCOMPARE(da.Index()->DictList().size(), 3);
    QCOMPARE(da.LookupExact(QStringLiteral("كتاب")), -1);

    // A deleted data file gives the dictionary's name with an empty entry.
    QVERIFY(QFile::remove(m_data + QStringLiteral("/ena.zndd")));
    res.clear();
    da.LookupEntries(da.LookupExact(QStringLiteral("apple")), res);
    QCOMPARE(entryWords(res), (QStringList{QStringLiteral("Dict enb:apple"), QStringLiteral("Dict ena:")}));
}

void TestDictIndex::rebuildByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bidi");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QStringList>("notFound");
    const QString ar = QStringLiteral("كِتَاب"), arBare = QStringLiteral("كتاب"), cn = QStringLiteral("书");
    const QString en = QStringLiteral("Book"), enLow = QStringLiteral("book");
    QTest::newRow("1 one way") << 1 << 0 << ar << cn << QString() << QStringList{arBare} << QStringList{cn};
    QTest::newRow("1 both ways") << 1 << 1 << ar << cn << QString() << QStringList{arBare, cn} << QStringList{};
    QTest::newRow("2 both ways, bare desc") << 2 << 1 << cn << ar << QString() << QStringList{cn, arBare} << QStringList{};
    QTest::newRow("3 both ways") << 3 << 1 << ar << en << QString() << QStringList{arBare, enLow} << QStringList{};
    QTest::newRow("4 both ways, tags gone") << 4 << 1 << en << (QStringLiteral("<b>") + ar + QStringLiteral("</b>"))
                                            << QString() << QStringList{enLow, arBare} << QStringList{};
    QTest::newRow("5 one way") << 5 << 0 << en << cn << QString() << QStringList{enLow} << QStringList{cn};
    QTest::newRow("6 both ways") << 6 << 1 << cn << en << QString() << QStringList{cn, enLow} << QStringList{};
    QTest::newRow("7 headwords only") << 7 << 1 << ar << cn << QString() << QStringList{arBare} << QStringList{cn};
    QTest::newRow("8 headwords only") << 8 << 1 << en << cn << QString() << QStringList{enLow} << QStringList{cn};
    QTest::newRow("9 headwords only") << 9 << 1 << cn << en << QString() << QStringList{cn} << QStringList{enLow};
    QTest::newRow("20 comment always") << 20 << 0 << cn << ar << en << QStringList{cn, enLow} << QStringList{arBare};
    QTest::newRow("20 both ways") << 20 << 1 << cn << ar << en << QStringList{cn, arBare, enLow} << QStringList{};
    QTest::newRow("unknown type") << 42 << 1 << en << cn << en << QStringList{} << QStringList{enLow, cn};
}

void TestDictIndex::rebuildByType()
{
    QFETCH(int, type);
    QFETCH(int, bidi);
    QFETCH(QString, word);
    QFETCH(QString, desc);
    QFETCH(QString, comment);
    QFETCH(QStringList, found);
    QFETCH(QStringList, notFound);
    const DictHeader h = header(600 + type, quint32(type), QStringLiteral("t"), quint32(bidi));
    DictItem e = entry(word, desc, comment);
    e.splitWords = 0;
    QVERIFY(Fixture::writeData(m_data, h, {entry(QStringLiteral("filler")), e}));
    CDictIndexSql mgr(m_data);
    mgr.Load();
    QCOMPARE(RebuildIndex(mgr, {info(h)}, m_data), 0);
    DictArray da;
    da.Open(m_data);
    for (const QString &w : found) {
        const int id = da.LookupExact(w);
        QVERIFY2(id > 0, qPrintable(w));
        QVector<DictResult> res;
        da.LookupEntries(id, res);
        QCOMPARE(res.size(), 1);
        QCOMPARE(res[0].item.word, word); // leads back to the entry
    }
    for (const QString &w : notFound)
        QVERIFY2(da.LookupExact(w) == -1, qPrintable(w));
}

void TestDictIndex::damagedEntriesSkippedUnsafeFilesLeftOut()
{
    const DictHeader good = header(701, DictTypeEnglish, QStringLiteral("good"));
    const DictHeader bad = header(702, DictTypeEnglish, QStringLiteral("bad"));
    const DictHeader outside = header(703, DictTypeEnglish, QStringLiteral("outside"));
    QVERIFY(Fixture::writeData(m_data, good, {entry(QStringLiteral("shared")), entry(QStringLiteral("goodword"))}));
    QVector<qint64> off;
    QVERIFY(Fixture::writeData(m_data, bad, {entry(QStringLiteral("shared"), QStringLiteral("from bad")),
                                             entry(QStringLiteral("badword")), entry(QStringLiteral("cut"))}, &off));
    QVERIFY(QFile::resize(m_data + QStringLiteral("/bad.zndd"), off[2] + 20));
    // A pad block length above 255 (right after the 56 + 2 * (11 + 6) header bytes).
    const DictHeader badPad = header(704, DictTypeEnglish, QStringLiteral("badpad"));
    QVERIFY(Fixture::writeData(m_data, badPad, {entry(QStringLiteral("padword"))}));
    {
        QFile f(m_data + QStringLiteral("/badpad.zndd"));
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(90));
        char b[4];
        qToLittleEndian(quint32(300), b);
        QCOMPARE(f.write(b, 4), 4);
    }
    // A readable file outside the data folder, reachable only through "..".
    QVERIFY(Fixture::writeData(m_tmp->path(), outside, {entry(QStringLiteral("outsideword"))}));
    DictInfo escaping = info(outside);
    escaping.file = QStringLiteral("../outside");

    CDictIndexSql mgr(m_data);
    mgr.Load();
    QList<RebuildProgress> seen;
    const int rc = RebuildIndex(mgr, {info(good), info(bad), escaping, info(badPad)}, m_data,
                                [&](const RebuildProgress &p) { seen.append(p); });
    QCOMPARE(rc, 0);
    QVERIFY(mgr.LookupExact(QStringLiteral("goodword")) > 0);
    // The cut file keeps the entries that read; only the cut one is left out.
    QVERIFY(mgr.LookupExact(QStringLiteral("badword")) > 0);
    QCOMPARE(mgr.LookupExact(QStringLiteral("cut")), -1);
    QCOMPARE(mgr.LookupExact(QStringLiteral("outsideword")), -1);
    QCOMPARE(mgr.LookupExact(QStringLiteral("padword")), -1);
    QVector<WordPosition> pos;
    mgr.WordPositions(mgr.LookupExact(QStringLiteral("shared")), pos);
    QCOMPARE(pos.size(), 2);
    QCOMPARE(pos[0].dictId, 701);
    QCOMPARE(pos[1].dictId, 702);

    QList<int> ends, skipped;
    for (const RebuildProgress &p : std::as_const(seen)) {
        if (p.stage == RebuildProgress::DictEnd) {
            ends.append(p.code);
            skipped.append(p.skipped);
        }
    }
    QCOMPARE(ends, (QList<int>{0, 0, DictCode::UnsafeName, DictCode::Damaged}));
    QCOMPARE(skipped, (QList<int>{0, 1, 0, 0}));
    QStringList notes;
    for (const RebuildProgress &p : std::as_const(seen)) {
        if (p.stage == RebuildProgress::DictEnd)
            notes.append(RebuildNote(p));
    }
    QCOMPARE(notes[0], QString());
    QCOMPARE(notes[1], QStringLiteral("Dict bad: 1 damaged entries skipped"));
    QCOMPARE(notes[3], QStringLiteral("Dict badpad: left out of the index: the file is damaged"));
    QCOMPARE(seen.first().stage, RebuildProgress::DictStart);
    QCOMPARE(seen.last().stage, RebuildProgress::Done);
    QCOMPARE(seen.last().code, 0);
    QCOMPARE(mgr.DictList().size(), 4); // all stay listed

    // A listed file name that leaves the data folder is never read by the collection.
    QVERIFY(exec(QStringLiteral("update dictmgr set file='../outside' where name='Dict good'")));
    DictArray da;
    da.Open(m_data);
    QVector<DictResult> res;
    da.LookupEntries(da.LookupExact(QStringLiteral("goodword")), res);
    QCOMPARE(res.size(), 1);
    QCOMPARE(res[0].dict.file, QStringLiteral("../outside"));
    QVERIFY(res[0].item.word.isEmpty());
}

ZND_TEST_GUILESS_MAIN(TestDictIndex)
#include "tst_dictindex.moc"
