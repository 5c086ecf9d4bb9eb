// Updating the index one dictionary at a time: after an add, removal, enabling or
// disabling, every table of the index holds what a whole rebuild of the same list writes
// (words and their briefs, positions, readings and their ranks), on three dictionaries
// that share words, briefs and readings.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "common/zndtest.h"
#include "dictindexsql.h"
#include "dictrebuild.h"
#include "scrambler.h"
#include "dictfixtures.h"

using Fixture::entry;
using Fixture::header;

namespace {
// Takes the plain fixture entry and fills the two extra fields of a Chinese headword. The
// traditional form goes into synonym and stays empty unless passed; here only 学习 carries one.
DictItem chinese(const QString &word, const QString &pinyin, const QString &desc, const QString &traditional = {})
{
    DictItem e = entry(word, desc);
    e.phonetic = pinyin;
    e.synonym = traditional;
    return e;
}

// Three dictionaries: English-Arabic (one headword without a text, so a later
// dictionary gives its brief), and two Chinese-English ones whose words, readings and
// English senses overlap; B2 is another edition of B under another file.
struct Fixtures
{
    DictHeader a = header(101, DictTypeEnAr, QStringLiteral("a"));
    DictHeader b = header(202, DictTypeCnEn, QStringLiteral("b"), 1);
    DictHeader c = header(303, DictTypeCnEn, QStringLiteral("c"), 1);
    DictHeader b2 = header(202, DictTypeCnEn, QStringLiteral("b.1"), 1);
    // Headwords in their own case, and one of them written folded.
    DictHeader n = header(404, DictTypeEnAr, QStringLiteral("n"));
    DictHeader m = header(407, DictTypeEnAr, QStringLiteral("m"));

    bool write(const QString &dir) const
    {
        const QVector<DictItem> ea{entry(QStringLiteral("book"), QStringLiteral("كتاب<br>سفر")),
                                   entry(QStringLiteral("school"), QStringLiteral("مدرسة")),
                                   entry(QStringLiteral("learn"), QString()),
                                   entry(QStringLiteral("ice cream"), QStringLiteral("<b>بوظة</b>"))};
        const QVector<DictItem> cb{chinese(QStringLiteral("书"), QStringLiteral("shū"), QStringLiteral("book; letter")),
                                   chinese(QStringLiteral("学习"), QStringLiteral("xué xí"),
                                           QStringLiteral("to learn; to study"), QStringLiteral("學習")),
                                   chinese(QStringLiteral("学校"), QStringLiteral("xué xiào"), QStringLiteral("school")),
                                   chinese(QStringLiteral("书包"), QStringLiteral("shū bāo"), QStringLiteral("schoolbag"))};
        const QVector<DictItem> cc{chinese(QStringLiteral("书"), QStringLiteral("shū"), QStringLiteral("a written work")),
                                   chinese(QStringLiteral("数"), QStringLiteral("shù"), QStringLiteral("number")),
                                   chinese(QStringLiteral("学"), QStringLiteral("xué"), QStringLiteral("to learn")),
                                   chinese(QStringLiteral("淑"), QStringLiteral("shū"), QStringLiteral("virtuous"))};
        const QVector<DictItem> cb2{chinese(QStringLiteral("书"), QStringLiteral("shū"), QStringLiteral("letter")),
                                    chinese(QStringLiteral("殳"), QStringLiteral("shū"), QStringLiteral("a spear"))};
        const QVector<DictItem> en{entry(QStringLiteral("London"), QStringLiteral("لندن")),
                                   entry(QStringLiteral("Book"), QStringLiteral("كتاب")),
                                   entry(QStringLiteral("Paris"), QStringLiteral("باريس"))};
        const QVector<DictItem> em{entry(QStringLiteral("london"), QStringLiteral("مدينة"))};
        return Fixture::writeData(dir, a, ea) && Fixture::writeData(dir, b, cb) && Fixture::writeData(dir, c, cc)
               && Fixture::writeData(dir, b2, cb2) && Fixture::writeData(dir, n, en) && Fixture::writeData(dir, m, em);
    }
};

// The list entry for a fixture file: the id, type, name and file come from the header the file was
// written with, so the two agree. Status 0 is an enabled dictionary, and the rows below pass 1 for
// a disabled one.
DictInfo info(const DictHeader &h, int status = 0)
{
    return DictInfo{int(h.dictId), int(h.type), h.name, h.fileName, status};
}

// Every table of the index in clear, word ids replaced by their words (a word's id
// depends on the order the words came in, nothing else does).
QStringList dump(quint16 k)
{
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery q(db);
    const auto id = [k](const QVariant &v) {
        return v.isNull() ? 0 : int(quint32(unscrambleNumber(v.toLongLong(), k, ScrambleKind::Index)));
    };
    const auto text = [k](const QVariant &v) {
        QString out;
        unscrambleText(v.toString(), k, out, ScrambleKind::Index);
        return out;
    };
    QHash<int, QString> wordOf;
    QStringList words, rows;
    // dw: NULL, '' (written folded) or the headword as written.
    q.exec(QStringLiteral("select bj,ct,js,sk,bd,dw is null,dw from dcsy0"));
    while (q.next()) {
        wordOf.insert(id(q.value(0)), text(q.value(1)));
        words << QStringLiteral("word %1|%2|%3|%4|%5").arg(text(q.value(1)), text(q.value(2)), q.value(3).toString())
                     .arg(id(q.value(4)))
                     .arg(q.value(5).toBool() ? QStringLiteral("-") : u'"' + text(q.value(6)) + u'"');
    }
    words.sort();
    // Positions of a word in one dictionary keep their order; across dictionaries the
    // lookups never read them in row order.
    QMap<QString, QStringList> positions;
    q.exec(QStringLiteral("select dcsy,cd,wz,rk from dcwz order by rowid"));
    while (q.next())
        positions[wordOf.value(id(q.value(0))) + QLatin1Char('@') + QString::number(id(q.value(1)))]
            << QStringLiteral("%1/%2")
                   .arg(unscrambleNumber(qint64(q.value(2).toString().toULongLong()), k, ScrambleKind::Index))
                   .arg(q.value(3).toInt());
    for (auto it = positions.cbegin(); it != positions.cend(); ++it)
        rows << QStringLiteral("pos %1: %2").arg(it.key(), it.value().join(QLatin1Char(' ')));
    // dcpy in row order: equal ranks of a reading are read in that order.
    q.exec(QStringLiteral("select py,pt,bj,rk from dcpy order by rowid"));
    while (q.next())
        rows << QStringLiteral("py %1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                     wordOf.value(id(q.value(2))))
                    .arg(q.value(3).toInt());
    QMap<int, QStringList> readings;
    q.exec(QStringLiteral("select bj,py,pt,sc,cd from dcrd order by rowid"));
    while (q.next())
        readings[id(q.value(4))] << QStringLiteral("%1|%2|%3|%4").arg(wordOf.value(id(q.value(0))), q.value(1).toString(),
                                                                    q.value(2).toString(), q.value(3).toString());
    for (auto it = readings.cbegin(); it != readings.cend(); ++it)
        rows << QStringLiteral("rd %1: %2").arg(it.key()).arg(it.value().join(QLatin1Char(' ')));
    q.exec(QStringLiteral("select ch,n from dcuse order by ch"));
    while (q.next())
        rows << QStringLiteral("use %1 %2").arg(QChar(char16_t(q.value(0).toInt()))).arg(q.value(1).toInt());
    q.exec(QStringLiteral("select name,value from dcinfo where name!='nextid' order by name"));
    while (q.next())
        rows << QStringLiteral("info %1=%2").arg(q.value(0).toString(), q.value(1).toString());
    q.exec(QStringLiteral("select id,file,orders from dcdicts order by orders"));
    while (q.next())
        rows << QStringLiteral("held %1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    q.exec(QStringLiteral("select id,type,name,file,status,orders from dictmgr order by orders"));
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < 6; ++i)
            cols << q.value(i).toString();
        rows << QStringLiteral("list ") + cols.join(QLatin1Char('|'));
    }
    return words + rows;
}
} // namespace

class TestDictUpdate : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every data row too. The next row opens its index in a new folder and must not
    // meet the connection of the last one.
    void cleanup() { QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection)); }

    void sameAsRebuild_data()
    {
        const Fixtures f;
        const DictInfo a = info(f.a), b = info(f.b), c = info(f.c), b2 = info(f.b2);
        const DictInfo bOff = info(f.b, 1), cOff = info(f.c, 1);
        const DictInfo n = info(f.n), m = info(f.m);
        QTest::addColumn<QVector<DictInfo>>("before");
        QTest::addColumn<QVector<DictInfo>>("after");
        QTest::addColumn<bool>("rebuilt"); // the way the update must take

        using L = QVector<DictInfo>;
        QTest::newRow("add last") << L{a, b} << L{a, b, c} << false;
        QTest::newRow("add in the middle") << L{a, c} << L{a, b, c} << false;
        QTest::newRow("add two") << L{a} << L{a, b, c} << false;
        QTest::newRow("remove last") << L{a, b, c} << L{a, b} << false;
        QTest::newRow("remove the one that gave briefs") << L{a, b, c} << L{a, c} << false;
        QTest::newRow("disable in the middle") << L{a, b, c} << L{a, bOff, c} << false;
        QTest::newRow("enable in the middle") << L{a, bOff, c} << L{a, b, c} << false;
        QTest::newRow("disable last") << L{a, b, c} << L{a, b, cOff} << false;
        QTest::newRow("another edition in place") << L{a, b, c} << L{a, b2, c} << false;
        QTest::newRow("nothing indexed changes") << L{a, bOff} << L{a, bOff, cOff} << false;
        QTest::newRow("remove the first: new key") << L{a, b, c} << L{b, c} << true;
        QTest::newRow("new order") << L{a, b, c} << L{a, c, b} << true;
        QTest::newRow("add proper names") << L{a, b} << L{a, b, n} << false;
        QTest::newRow("add a name that was a sense") << L{b} << L{b, n} << false;
        QTest::newRow("add one writing a name folded") << L{a, n} << L{a, n, m} << false;
        QTest::newRow("add names after the folded one") << L{a, m} << L{a, m, n} << false;
        QTest::newRow("remove the names") << L{a, n, c} << L{a, c} << false;
    }
    void sameAsRebuild()
    {
        QFETCH(QVector<DictInfo>, before);
        QFETCH(QVector<DictInfo>, after);
        QFETCH(bool, rebuilt);
        QTemporaryDir dir;
        QVERIFY(Fixtures().write(dir.path()));
        QStringList updated;
        {
            CDictIndexSql idx(dir.path());
            QCOMPARE(idx.Load(), 0);
            QCOMPARE(RebuildIndex(idx, before, dir.path()), 0);
            idx.Load();
            bool full = !rebuilt;
            QCOMPARE(UpdateIndex(idx, after, dir.path(), {}, nullptr, &full), 0);
            QCOMPARE(full, rebuilt);
            idx.Load();
            updated = dump(idx.IndexKey());
            QCOMPARE(RebuildIndex(idx, after, dir.path()), 0);
            idx.Load();
            const QStringList whole = dump(idx.IndexKey());
            QVERIFY(whole.size() > 20);
            for (qsizetype i = 0; i < std::max(whole.size(), updated.size()); ++i)
                QCOMPARE(updated.value(i), whole.value(i));
        }
    }

    // Words an update adds are listed as their dictionary writes them, folded once one
    // that is added writes them so.
    void addedNamesListedAsWritten()
    {
        QTemporaryDir dir;
        const Fixtures f;
        QVERIFY(f.write(dir.path()));
        CDictIndexSql idx(dir.path());
        idx.Load();
        QCOMPARE(RebuildIndex(idx, {info(f.a)}, dir.path()), 0);
        idx.Load();
        const auto listed = [&](const QString &word) {
            QVector<WordIndexItem> rows;
            idx.LookupPrefix(word, rows, 5);
            for (const WordIndexItem &r : std::as_const(rows)) {
                if (r.word == word)
                    return r.display.isEmpty() ? r.word : r.display;
            }
            return QStringLiteral("?");
        };
        bool rebuilt = true;
        QCOMPARE(UpdateIndex(idx, {info(f.a), info(f.n)}, dir.path(), {}, nullptr, &rebuilt), 0);
        QVERIFY(!rebuilt);
        idx.Load();
        QCOMPARE(listed(QStringLiteral("london")), QStringLiteral("London"));
        QCOMPARE(listed(QStringLiteral("paris")), QStringLiteral("Paris"));
        QCOMPARE(listed(QStringLiteral("book")), QStringLiteral("book")); // a writes it folded
        QCOMPARE(UpdateIndex(idx, {info(f.a), info(f.n), info(f.m)}, dir.path(), {}, nullptr, &rebuilt), 0);
        QVERIFY(!rebuilt);
        idx.Load();
        QCOMPARE(listed(QStringLiteral("london")), QStringLiteral("london"));
        QCOMPARE(listed(QStringLiteral("paris")), QStringLiteral("Paris"));
    }

    // An index written before the update was possible is rebuilt, then updated.
    void olderIndexIsRebuiltFirst()
    {
        QTemporaryDir dir;
        const Fixtures f;
        QVERIFY(f.write(dir.path()));
        CDictIndexSql idx(dir.path());
        idx.Load();
        QCOMPARE(RebuildIndex(idx, {info(f.a)}, dir.path()), 0);
        // Without dcinfo the index looks like one from before updates were possible. The Load that
        // follows lets the object see the change.
        QVERIFY(QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("drop table dcinfo")));
        idx.Load();
        bool rebuilt = false;
        QCOMPARE(UpdateIndex(idx, {info(f.a), info(f.b)}, dir.path(), {}, nullptr, &rebuilt), 0);
        QVERIFY(rebuilt);
        idx.Load();
        // The flag still holds true from the call before, so this update has to clear it.
        QCOMPARE(UpdateIndex(idx, {info(f.a), info(f.b), info(f.c)}, dir.path(), {}, nullptr, &rebuilt), 0);
        QVERIFY(!rebuilt);
        idx.Load();
        QVERIFY(idx.LookupExact(QStringLiteral("淑")) > 0);
    }

    // A large dictionary is added in batches, with the index a whole rebuild writes: a
    // word of several batches takes its best brief (its own headword's after a part of a
    // longer one; the first of equals), a word without a text one from a later batch.
    // Taken out again in batches, the index is the one before.
    void largeChangeInBatchesSameAsRebuild()
    {
        QTemporaryDir dir;
        const Fixtures f;
        QVERIFY(f.write(dir.path()));
        // Enough rows indexed before that the addition is an update.
        const DictHeader base = header(505, DictTypeEnglish, QStringLiteral("base"));
        QVector<DictItem> words;
        for (int i = 0; i < int(kBatchedChangeFloor) * 4; ++i)
            words.append(entry(QStringLiteral("b%1").arg(i), QStringLiteral("x")));
        QVERIFY(Fixture::writeData(dir.path(), base, words));
        const DictHeader big = header(606, DictTypeEnglish, QStringLiteral("big"));
        words.clear();
        for (int i = 0; i < int(kBatchedChangeFloor) + 5000; ++i)
            words.append(entry(QStringLiteral("w%1").arg(i), QStringLiteral("sense %1").arg(i)));
        words[100] = entry(QStringLiteral("alpha beta"), QStringLiteral("a part"));
        words[2500] = entry(QStringLiteral("alpha"), QStringLiteral("its own"));
        words[4100] = entry(QStringLiteral("alpha"), QStringLiteral("its own again"));
        words[300] = entry(QStringLiteral("gamma"), QString());
        words[6100] = entry(QStringLiteral("gamma"), QStringLiteral("later"));
        words[7000] = entry(QStringLiteral("book"), QStringLiteral("also a book")); // a's brief stays
        QVERIFY(Fixture::writeData(dir.path(), big, words));
        CDictIndexSql idx(dir.path());
        idx.Load();
        QCOMPARE(RebuildIndex(idx, {info(f.a), info(base)}, dir.path()), 0);
        idx.Load();
        bool rebuilt = true;
        const QVector<DictInfo> after{info(f.a), info(base), info(big)};
        QCOMPARE(UpdateIndex(idx, after, dir.path(), {}, nullptr, &rebuilt), 0);
        QVERIFY(!rebuilt);
        idx.Load();
        // The index as the update left it against a whole rebuild of the same list.
        const auto asRebuilt = [&](const QVector<DictInfo> &list) {
            const QStringList updated = dump(idx.IndexKey());
            QCOMPARE(RebuildIndex(idx, list, dir.path()), 0);
            idx.Load();
            QCOMPARE(updated, dump(idx.IndexKey()));
        };
        QString brief;
        QVERIFY(idx.LookupExact(QStringLiteral("alpha"), &brief) > 0);
        QCOMPARE(brief, QStringLiteral("its own"));
        QVERIFY(idx.LookupExact(QStringLiteral("gamma"), &brief) > 0);
        QCOMPARE(brief, QStringLiteral("later"));
        asRebuilt(after);
        if (QTest::currentTestFailed())
            return;

        const QVector<DictInfo> before{info(f.a), info(base), info(f.b)};
        QCOMPARE(UpdateIndex(idx, {info(f.a), info(base), info(big), info(f.b)}, dir.path()), 0);
        idx.Load();
        QCOMPARE(UpdateIndex(idx, before, dir.path(), {}, nullptr, &rebuilt), 0);
        QVERIFY(!rebuilt);
        idx.Load();
        asRebuilt(before);
    }

    // A large dictionary replaced by another edition in a small installation is written
    // anew in one pass; a small one added beside it is still an update.
    void largeChangeRebuilds()
    {
        QTemporaryDir dir;
        const Fixtures f;
        QVERIFY(f.write(dir.path()));
        const DictHeader big = header(404, DictTypeEnAr, QStringLiteral("big"));
        const DictHeader big2 = header(404, DictTypeEnAr, QStringLiteral("big.1"));
        QVector<DictItem> words;
        // Zero-padded numbers give distinct words, w000000 up to the floor plus 4999, which puts
        // the dictionary 5000 entries above the limit.
        for (int i = 0; i < int(kIncrementalRowFloor) + 5000; ++i)
            words.append(entry(QStringLiteral("w%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("كلمة")));
        QVERIFY(Fixture::writeData(dir.path(), big, words));
        // The second edition lacks just the last word, and that word later tells which edition is
        // indexed.
        words.removeLast();
        QVERIFY(Fixture::writeData(dir.path(), big2, words));
        CDictIndexSql idx(dir.path());
        idx.Load();
        QCOMPARE(RebuildIndex(idx, {info(big), info(f.a)}, dir.path()), 0);
        idx.Load();
        bool rebuilt = true;
        // b brings four entries, so the size of the dictionary already indexed beside it must not
        // lead to a rebuild.
        QCOMPARE(UpdateIndex(idx, {info(big), info(f.a), info(f.b)}, dir.path(), {}, nullptr, &rebuilt), 0);
        QVERIFY(!rebuilt);
        idx.Load();
        QCOMPARE(UpdateIndex(idx, {info(big2), info(f.a), info(f.b)}, dir.path(), {}, nullptr, &rebuilt), 0);
        QVERIFY(rebuilt);
        idx.Load();
        QVERIFY(idx.LookupExact(QStringLiteral("w000001")) > 0);
        QCOMPARE(idx.LookupExact(QStringLiteral("w%1").arg(int(kIncrementalRowFloor) + 4999, 6, 10, QLatin1Char('0'))), -1);
        // c was never listed here, so 淑 must be absent, while 学习 shows that b came through the
        // rebuild.
        QVERIFY(idx.LookupExact(QStringLiteral("淑")) == -1 && idx.LookupExact(QStringLiteral("学习")) > 0);
    }

    // A removed dictionary whose file is gone cannot say which words were its own: the
    // index is rebuilt without it. Other stop words also rebuild it.
    void removedFileOrNewStopWordsRebuild()
    {
        QTemporaryDir dir;
        const Fixtures f;
        QVERIFY(f.write(dir.path()));
        CDictIndexSql idx(dir.path());
        idx.Load();
        QCOMPARE(RebuildIndex(idx, {info(f.a), info(f.b), info(f.c)}, dir.path()), 0);
        // Deleted after the build: the rows of c are in the index, but the file that would tell
        // which they are is gone.
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("c.zndd"))));
        idx.Load();
        bool rebuilt = false;
        QCOMPARE(UpdateIndex(idx, {info(f.a), info(f.b)}, dir.path(), {}, nullptr, &rebuilt), 0);
        QVERIFY(rebuilt);
        idx.Load();
        QCOMPARE(idx.LookupExact(QStringLiteral("淑")), -1);

        // The file of b is still in place, so removing b would be a plain update; the changed stop
        // words are what calls for a rebuild.
        QVERIFY(QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("insert into ar_filter values('x')")));
        idx.Load();
        QCOMPARE(UpdateIndex(idx, {info(f.a)}, dir.path(), {}, nullptr, &rebuilt), 0);
        QVERIFY(rebuilt);
    }

    // A dictionary added whose file cannot be read is left out, as a rebuild leaves it
    // out, and said so; the others are indexed.
    void unreadableAddedFileLeftOut()
    {
        QTemporaryDir dir;
        const Fixtures f;
        QVERIFY(f.write(dir.path()));
        CDictIndexSql idx(dir.path());
        idx.Load();
        QCOMPARE(RebuildIndex(idx, {info(f.a)}, dir.path()), 0);
        idx.Load();
        DictInfo missing = info(f.b);
        missing.file = QStringLiteral("nothere");
        QVector<int> codes;
        bool rebuilt = true;
        // The call returns 0 although one file cannot be opened: the failure is reported only
        // through the progress callback, in the code of that dictionary's DictEnd.
        QCOMPARE(UpdateIndex(idx, {info(f.a), missing, info(f.c)}, dir.path(),
                             [&](const RebuildProgress &p) {
                                 if (p.stage == RebuildProgress::DictEnd)
                                     codes << p.code;
                             },
                             nullptr, &rebuilt),
                 0);
        QVERIFY(!rebuilt);
        // Two codes for three listed dictionaries, in list order: b fails and c succeeds. a was
        // indexed already and is not processed again.
        QCOMPARE(codes, (QVector<int>{DictCode::OpenFailed, 0}));
        idx.Load();
        QVERIFY(idx.LookupExact(QStringLiteral("淑")) > 0);
        QCOMPARE(idx.LookupExact(QStringLiteral("学校")), -1);
    }

    // A dictionary left out because its file could not be read is not taken as held:
    // once the file is back, the next update indexes it.
    void leftOutIndexedOnceReadable_data()
    {
        QTest::addColumn<bool>("byRebuild"); // left out by a whole rebuild, or by an update
        QTest::newRow("left out by a rebuild") << true;
        QTest::newRow("left out by an update") << false;
    }
    void leftOutIndexedOnceReadable()
    {
        QFETCH(bool, byRebuild);
        QTemporaryDir dir;
        const Fixtures f;
        QVERIFY(f.write(dir.path()));
        CDictIndexSql idx(dir.path());
        idx.Load();
        DictInfo later = info(f.b);
        later.file = QStringLiteral("later");
        const QVector<DictInfo> list{info(f.a), later, info(f.c)};
        if (byRebuild) {
            QCOMPARE(RebuildIndex(idx, list, dir.path()), 0);
        } else {
            QCOMPARE(RebuildIndex(idx, {info(f.a), info(f.c)}, dir.path()), 0);
            idx.Load();
            QCOMPARE(UpdateIndex(idx, list, dir.path()), 0);
        }
        idx.Load();
        QCOMPARE(idx.LookupExact(QStringLiteral("学校")), -1);
        QVERIFY(QFile::copy(dir.filePath(QStringLiteral("b.zndd")), dir.filePath(QStringLiteral("later.zndd"))));
        bool rebuilt = true;
        QCOMPARE(UpdateIndex(idx, list, dir.path(), {}, nullptr, &rebuilt), 0);
        QVERIFY(!rebuilt);
        idx.Load();
        QVERIFY(idx.LookupExact(QStringLiteral("学校")) > 0);
        QVERIFY(idx.LookupExact(QStringLiteral("淑")) > 0);
    }

    // Cancelled before the write: nothing changes.
    void cancelLeavesIndex()
    {
        QTemporaryDir dir;
        const Fixtures f;
        QVERIFY(f.write(dir.path()));
        CDictIndexSql idx(dir.path());
        idx.Load();
        QCOMPARE(RebuildIndex(idx, {info(f.a)}, dir.path()), 0);
        idx.Load();
        const QStringList before = dump(idx.IndexKey());
        // Set before the call, so the update finds the request at its first check.
        std::atomic<bool> cancel{true};
        QCOMPARE(UpdateIndex(idx, {info(f.a), info(f.b)}, dir.path(), {}, &cancel), DictCode::Cancelled);
        idx.Load();
        QCOMPARE(dump(idx.IndexKey()), before);
    }
};

ZND_TEST_GUILESS_MAIN(TestDictUpdate)
#include "tst_dictupdate.moc"
