#include <QDataStream>
#include <QTemporaryDir>

#include "common/zndtest.h"
#include "wordindexfile.h"

namespace {
// The whole tree as text: word, occurrences, in visiting order.
QStringList dump(CWordIndexFile &f)
{
    QVector<WordIndexMatch> all;
    QStringList out;
    if (f.FindPrefix(QString(), all, 1000) != 0)
        return out;
    for (const WordIndexMatch &m : all) {
        QString line = m.first;
        for (const WordOccurrence &o : *m.second->occurrences)
            line += QStringLiteral(" %1@%2").arg(o.dictId).arg(o.filePos);
        out.append(line);
    }
    return out;
}
} // namespace

class TestWordIndexFile : public QObject
{
    Q_OBJECT
private slots:
    void saveLoadRoundTrip();
    void findAndPrefix();
    void layoutAndDamage();
};

void TestWordIndexFile::saveLoadRoundTrip()
{
    QTemporaryDir dir;
    CWordIndexFile a;
    a.Add(QStringLiteral("كتاب"), 1, 60);
    a.Add(QStringLiteral("كتب"), 1, 200);
    a.Add(QStringLiteral("كتاب"), 2, qint64(1) << 40);
    a.Add(QStringLiteral("b"), -3, -1);
    a.Add(QStringLiteral("ab"), 4, 5);
    a.Add(QStringLiteral("a"), 4, 6);
    const QString path = dir.filePath(QStringLiteral("w.idx"));
    QCOMPARE(a.Save(path), 0);
    CWordIndexFile b;
    b.Add(QStringLiteral("replaced"), 9, 9);
    QCOMPARE(b.Load(path), 0);
    const QStringList expected{QStringLiteral("a 4@6"), QStringLiteral("ab 4@5"), QStringLiteral("b -3@-1"),
                               QStringLiteral("كتاب 1@60 2@1099511627776"), QStringLiteral("كتب 1@200")};
    QCOMPARE(dump(a), expected);
    QCOMPARE(dump(b), expected);
    QCOMPARE(b.Load(dir.filePath(QStringLiteral("missing"))), -401);
    QCOMPARE(a.Save(dir.filePath(QStringLiteral("no/such/dir/x"))), -401);
}

void TestWordIndexFile::findAndPrefix()
{
    CWordIndexFile f;
    QVector<WordIndexMatch> out;
    QCOMPARE(f.FindPrefix(QStringLiteral("a"), out, 10), -404);
    QVERIFY(!f.Find(QStringLiteral("a"), false));
    for (const char *w : {"car", "card", "care", "cat", "dog"})
        f.Add(QString::fromLatin1(w), 1, 0);
    QVERIFY(f.Find(QStringLiteral("card"), true));
    QVERIFY(!f.Find(QStringLiteral("ca"), true)); // a prefix that is no stored word
    QVERIFY(f.Find(QStringLiteral("ca"), false));
    QVERIFY(!f.Find(QStringLiteral("cards"), true));
    QVERIFY(!f.Find(QString(), false));

    QCOMPARE(f.FindPrefix(QStringLiteral("car"), out, 10), 0);
    QCOMPARE(out.size(), 3);
    QCOMPARE(out[0].first, QStringLiteral("car"));
    QCOMPARE(out[1].first, QStringLiteral("card"));
    QCOMPARE(out[2].first, QStringLiteral("care"));
    QCOMPARE(f.FindPrefix(QStringLiteral("c"), out, 2), 0);
    QCOMPARE(out.size(), 2);
    QCOMPARE(f.FindPrefix(QStringLiteral("x"), out, 10), -404);
    QVERIFY(out.isEmpty());
    QCOMPARE(f.FindPrefix(QStringLiteral("cax"), out, 10), -404); // never words of "ca" alone
}

void TestWordIndexFile::layoutAndDamage()
{
    QTemporaryDir dir;
    CWordIndexFile f;
    f.Add(QStringLiteral("a"), 7, 8);
    const QString path = dir.filePath(QStringLiteral("w.idx"));
    QCOMPARE(f.Save(path), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // root: no occurrences, one child 'a'; node a: one occurrence (7, 8), no children.
    QCOMPARE(file.readAll().toHex(), QByteArray("00000000" "00000001" "0061" "00000001" "00000007"
                                                "0000000000000008" "00000000"));
    file.close();

    // A child count far beyond the file's size is damage, not an allocation.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QDataStream s(&file);
    s << quint32(0) << quint32(0x7fffffff) << quint16('a');
    file.close();
    QCOMPARE(f.Load(path), -408);
    QVector<WordIndexMatch> out;
    QCOMPARE(f.FindPrefix(QStringLiteral("a"), out, 10), -404);
}

ZND_TEST_GUILESS_MAIN(TestWordIndexFile)
#include "tst_wordindexfile.moc"
