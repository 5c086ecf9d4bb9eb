#include "appconfig.h"
#include "common/zndtest.h"
#include "storefixture.h"
#include "myword.h"

using namespace Qt::StringLiterals;

namespace {
DictItem word(const QString &w, const QString &desc = QString(), const QString &example = QString())
{
    DictItem it;
    it.word = w;
    it.desc = desc;
    it.example = example;
    return it;
}

QStringList words(const QVector<DictItem> &items)
{
    QStringList out;
    for (const DictItem &it : items)
        out << it.word;
    return out;
}

void resetStamp()
{
    CAppConfig::Instance()->m_dtSyncMyWord = QDateTime();
    CAppConfig::Instance()->m_bSaved = true;
}

bool stamped()
{
    return CAppConfig::Instance()->m_dtSyncMyWord.isValid() && !CAppConfig::Instance()->m_bSaved;
}
} // namespace

class TestMyWord : public QObject
{
    Q_OBJECT
private slots:
    void addWord();
    void updateWord();
    void findWords_data();
    void findWords();
    void listNewestFirst();
    void saveAll();
    void saveAllFailureLeavesTable();
    void failedReadIsNoList();
    void perfectWord_data();
    void perfectWord();
};

void TestMyWord::addWord()
{
    StoreFixture db;
    QVERIFY(db.ok());
    CMyWord store;
    resetStamp();
    QCOMPARE(store.AddWord(word(QString(), QStringLiteral("nothing"))), 0);
    QVERIFY(!stamped());
    QCOMPARE(StoreFixture::count(QStringLiteral("myword")), 0);

    DictItem full = word(QStringLiteral("l'eau"), QStringLiteral("it's water"), QStringLiteral("l'eau d'ici"));
    full.phonetic = QStringLiteral("lo");
    full.comment = QStringLiteral("fr");
    full.synonym = QStringLiteral("not stored");
    const int id = store.AddWord(full);
    QVERIFY(id > 0);
    QVERIFY(stamped());

    resetStamp();
    QCOMPARE(store.AddWord(word(QStringLiteral("l'eau"), QStringLiteral("other"))), 0);
    QVERIFY(!stamped());

    QVector<DictItem> out;
    QCOMPARE(store.FindWords(QStringLiteral("l'eau"), true, out), 1);
    const DictItem &got = out.first();
    QCOMPARE(got.id, qint64(id));
    QCOMPARE(got.desc, QStringLiteral("it's water"));
    QCOMPARE(got.example, QStringLiteral("l'eau d'ici"));
    QCOMPARE(got.phonetic, QStringLiteral("lo"));
    QCOMPARE(got.comment, QStringLiteral("fr"));
    QCOMPARE(got.synonym, QString());
    QCOMPARE(got.splitWords, DictItem().splitWords);
}

void TestMyWord::updateWord()
{
    StoreFixture db;
    QVERIFY(db.ok());
    CMyWord store;
    store.AddWord(word(QStringLiteral("ab"), QStringLiteral("old"), QStringLiteral("ex")));
    store.AddWord(word(QStringLiteral("cd"), QStringLiteral("other")));
    resetStamp();
    DictItem changed = word(QStringLiteral("ab"), QStringLiteral("new"), QString());
    changed.phonetic = QStringLiteral("ph");
    store.UpdateWord(changed);
    QVERIFY(stamped());
    store.UpdateWord(word(QStringLiteral("missing"), QStringLiteral("x")));

    QVector<DictItem> all;
    store.GetAllWords(all);
    QCOMPARE(words(all), (QStringList{u"cd"_s, u"ab"_s}));
    QCOMPARE(all[1].desc, QStringLiteral("new"));
    QCOMPARE(all[1].example, QString());
    QCOMPARE(all[1].phonetic, QStringLiteral("ph"));
    QCOMPARE(all[0].desc, QStringLiteral("other"));

    resetStamp();
    store.DeleteWord(int(all[0].id));
    QVERIFY(stamped());
    QCOMPARE(StoreFixture::count(QStringLiteral("myword")), 1);
}

void TestMyWord::findWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("prefix, ASCII case folded") << u"ab"_s << false << QStringList{u"ab"_s, u"abc"_s, u"ABd"_s};
    QTest::newRow("exact") << u"ab"_s << true << QStringList{u"ab"_s};
    QTest::newRow("percent is literal") << u"5%"_s << false << QStringList{u"5%off"_s};
    QTest::newRow("underscore is literal") << u"a_"_s << false << QStringList{u"a_b"_s};
    QTest::newRow("backslash is literal") << u"c\\"_s << false << QStringList{u"c\\d"_s};
    QTest::newRow("Arabic prefix") << u"كت"_s << false << QStringList{u"كتاب"_s};
    QTest::newRow("nothing") << "zz" << false << QStringList{};
}

void TestMyWord::findWords()
{
    QFETCH(QString, text);
    QFETCH(bool, exact);
    QFETCH(QStringList, found);
    StoreFixture db;
    QVERIFY(db.ok());
    CMyWord store;
    for (const char *w : {"ab", "abc", "ABd", "cab", "axb", "5%off", "50off", "a_b", "c\\d", "cxd", "كتاب"})
        store.AddWord(word(QString::fromUtf8(w), QStringLiteral("d")));
    QVector<DictItem> out{word(QStringLiteral("stale"))};
    QCOMPARE(store.FindWords(text, exact, out), int(found.size()));
    QStringList got = words(out);
    got.sort();
    found.sort();
    QCOMPARE(got, found);
}

void TestMyWord::listNewestFirst()
{
    StoreFixture db;
    QVERIFY(db.ok());
    CMyWord store;
    for (const char *w : {"one", "two", "three"})
        store.AddWord(word(QString::fromLatin1(w)));
    QVector<DictItem> out;
    QVERIFY(store.GetAllWords(out));
    QCOMPARE(words(out), (QStringList{u"three"_s, u"two"_s, u"one"_s}));
}

void TestMyWord::saveAll()
{
    StoreFixture db;
    QVERIFY(db.ok());
    CMyWord store;
    store.AddWord(word(QStringLiteral("old")));
    resetStamp();
    QCOMPARE(store.SaveAll({word(QStringLiteral("twice"), QStringLiteral("1")),
                            word(QStringLiteral("twice"), QStringLiteral("2")),
                            word(QStringLiteral("it's"), QStringLiteral("x"))}),
             0);
    QVERIFY(!stamped());
    QVector<DictItem> all;
    store.GetAllWords(all);
    QCOMPARE(words(all), (QStringList{u"it's"_s, u"twice"_s, u"twice"_s}));
}

void TestMyWord::saveAllFailureLeavesTable()
{
    StoreFixture db;
    QVERIFY(db.ok());
    CMyWord store;
    store.AddWord(word(QStringLiteral("kept"), QStringLiteral("desc")));
    QVERIFY(StoreFixture::failInsertsOf(QStringLiteral("myword"), QStringLiteral("word"), QStringLiteral("boom")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^DB Write failed:")));
    QCOMPARE(store.SaveAll({word(QStringLiteral("a")), word(QStringLiteral("boom")), word(QStringLiteral("c"))}), -1);
    QVector<DictItem> all;
    store.GetAllWords(all);
    QCOMPARE(words(all), QStringList{u"kept"_s});
    QCOMPARE(all[0].desc, QStringLiteral("desc"));
}

Q_DECLARE_METATYPE(PerfectResult)

// The user's version of a word: starts either from a personal word or from a dictionary
// entry; the stored list afterwards is "word=desc" per row, newest first.
// A table that cannot be read part way is a failure, never a shortened list; a word
// looked up in it is not taken for missing (an edit would add it a second time).
void TestMyWord::failedReadIsNoList()
{
    StoreFixture db;
    QVERIFY(db.ok());
    CMyWord store;
    for (const char *w : {"one", "two", "three"})
        store.AddWord(word(QString::fromLatin1(w), u"d"_s));
    QVERIFY(StoreFixture::failReadsAt(u"myword"_s, u"two"_s)); // read after "three"
    QVector<DictItem> out{word(u"kept"_s)};
    const WordsRead read = store.GetAllWords(out);
    QVERIFY(!read);
    QCOMPARE(read.code, WordsCode::ReadFailed);
    QVERIFY2(read.message.contains(u"integer overflow"_s), qPrintable(read.message));
    QCOMPARE(words(out), QStringList{u"kept"_s}); // nothing appended
    QCOMPARE(store.FindWords(u"t"_s, false, out), WordsCode::ReadFailed);
    QCOMPARE(out.size(), 0);
    QCOMPARE(store.PerfectWord(word(u"two"_s, u"d"_s), false, word(u"two"_s, u"better"_s)), PerfectResult::Failed);
    QVERIFY(StoreFixture::readsMended(u"myword"_s));
    QCOMPARE(store.FindWords(u"two"_s, true, out), 1);
}

void TestMyWord::perfectWord_data()
{
    QTest::addColumn<bool>("fromMyWord");  // the form opened on the stored "pen" row
    QTest::addColumn<QString>("origWord"); // else on a dictionary entry of this word
    QTest::addColumn<QString>("newWord");
    QTest::addColumn<QString>("newDesc");
    QTest::addColumn<PerfectResult>("result");
    QTest::addColumn<QStringList>("stored");
    const QStringList before{u"pen=a pen"_s};
    QTest::newRow("personal word, description changed")
        << true << u"pen"_s << u"pen"_s << u"a pen to write with"_s << PerfectResult::Updated << QStringList{u"pen=a pen to write with"_s};
    QTest::newRow("personal word, renamed")
        << true << u"pen"_s << u"quill"_s << u"a pen"_s << PerfectResult::Updated << QStringList{u"quill=a pen"_s};
    QTest::newRow("personal word, nothing changed")
        << true << "pen" << "pen" << "a pen" << PerfectResult::Unchanged << before;
    QTest::newRow("dictionary entry edited: added as a personal word")
        << false << u"book"_s << u"book"_s << u"my own sense"_s << PerfectResult::Added << QStringList{u"book=my own sense"_s, u"pen=a pen"_s};
    QTest::newRow("dictionary entry saved as it is: nothing stored")
        << false << "book" << "book" << "dict sense" << PerfectResult::Unchanged << before;
    QTest::newRow("dictionary entry of a personal word: that word updated")
        << false << u"pen"_s << u"pen"_s << u"mine"_s << PerfectResult::Updated << QStringList{u"pen=mine"_s};
    QTest::newRow("dictionary entry matching the personal word already")
        << false << "pen" << "pen" << "a pen" << PerfectResult::Unchanged << before;
}

void TestMyWord::perfectWord()
{
    QFETCH(bool, fromMyWord);
    QFETCH(QString, origWord);
    QFETCH(QString, newWord);
    QFETCH(QString, newDesc);
    QFETCH(PerfectResult, result);
    QFETCH(QStringList, stored);
    StoreFixture db;
    QVERIFY(db.ok());
    CMyWord store;
    const int id = store.AddWord(word(QStringLiteral("pen"), QStringLiteral("a pen")));
    DictItem original = word(origWord, fromMyWord ? QStringLiteral("a pen") : QStringLiteral("dict sense"));
    if (fromMyWord)
        original.id = id;
    else if (origWord == QLatin1String("pen"))
        original.desc = QStringLiteral("dict sense");
    DictItem edited = original;
    edited.word = newWord;
    edited.desc = newDesc;
    resetStamp();
    QCOMPARE(store.PerfectWord(original, fromMyWord, edited), result);
    QCOMPARE(stamped(), result == PerfectResult::Added || result == PerfectResult::Updated);
    QVector<DictItem> all;
    store.GetAllWords(all);
    QStringList got;
    for (const DictItem &it : all)
        got << it.word + u'=' + it.desc;
    QCOMPARE(got, stored);
}

ZND_TEST_GUILESS_MAIN(TestMyWord)
#include "tst_myword.moc"
