// The offline word-by-word gloss: splitting (longest match for Chinese, words with
// prefixes tried off for Arabic), the first description line, and the whole road
// through a small installation.

#include <QHash>

#include "common/installation.h"
#include "common/zndtest.h"
#include "dictarray.h"
#include "gloss.h"

using namespace Qt::StringLiterals;

namespace {
GlossLookup mapLookup(const QHash<QString, QString> &known)
{
    return [known](const QString &w) -> std::optional<QString> {
        const auto it = known.constFind(w);
        if (it == known.constEnd())
            return std::nullopt;
        return *it;
    };
}

const QHash<QString, QString> kKnown{
    {u"كتاب"_s, u"book"_s}, {u"الكتاب"_s, u"the book"_s}, {u"أحب"_s, u"love"_s},
    {u"قلم"_s, u"pen"_s},   {u"我"_s, u"I"_s},            {u"喜欢"_s, u"to like"_s},
    {u"读"_s, u"to read"_s}, {u"书"_s, u"book"_s},         {u"读书"_s, u"to study"_s},
    {u"book"_s, u"كتاب"_s}, {u"love"_s, u"حب"_s},         {u"i"_s, u"أنا"_s}};
} // namespace

class TestGloss : public QObject
{
    Q_OBJECT

private slots:
    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("chinese longest match")
            << u"我喜欢读书"_s << QStringList{u"我: I"_s, u"喜欢: to like"_s, u"读书: to study"_s};
        QTest::newRow("chinese unknown character")
            << u"我很喜欢"_s << QStringList{u"我: I"_s, u"很: ?"_s, u"喜欢: to like"_s};
        QTest::newRow("arabic whole word first")
            << u"أحب الكتاب"_s << QStringList{u"أحب: love"_s, u"الكتاب: the book"_s};
        QTest::newRow("arabic prefix tried off")
            << u"وبالقلم، وكتاب"_s << QStringList{u"وبالقلم (قلم): pen"_s, u"وكتاب (كتاب): book"_s};
        QTest::newRow("arabic vowel marks ignored") << u"كِتَابٌ"_s << QStringList{u"كِتَابٌ: book"_s};
        QTest::newRow("arabic unknown") << u"سيارة"_s << QStringList{u"سيارة: ?"_s};
        QTest::newRow("english words and case")
            << u"I love BOOK!"_s << QStringList{u"I: أنا"_s, u"love: حب"_s, u"BOOK: كتاب"_s};
        QTest::newRow("mixed scripts")
            << u"book书, قلم"_s << QStringList{u"book: كتاب"_s, u"书: book"_s, u"قلم: pen"_s};
        QTest::newRow("only punctuation") << u" ... ،؟ "_s << QStringList{};
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        const QVector<GlossItem> items = GlossText(text, mapLookup(kKnown));
        const QString formatted = FormatGloss(items);
        QCOMPARE(formatted.isEmpty() ? QStringList{} : formatted.split(u'\n'), lines);
    }

    void firstLine_data()
    {
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << u"book\nvolume"_s << u"book"_s;
        QTest::newRow("blank lines first") << u"\n  \n  a   book \n"_s << u"a book"_s;
        QTest::newRow("markup") << u"<b>book</b><br>volume"_s << u"book"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void firstLine()
    {
        QFETCH(QString, desc);
        QFETCH(QString, line);
        QCOMPARE(FirstGlossLine(desc), line);
    }

    // Through real data files and the merged index: one Arabic sentence with a prefixed
    // word, one Chinese phrase, one English phrase.
    void installedDictionaries()
    {
        TestInstallation inst;
        QVERIFY(inst.Build({
            {1, DictTypeArEn, u"AR-EN"_s, u"aren"_s,
             {TestEntry(u"أنا"_s, u"I\n(pronoun)"_s), TestEntry(u"أحب"_s, u"to love"_s),
              TestEntry(u"كتاب"_s, u"book; volume\nwriting"_s)}},
            {2, DictTypeCnEn, u"CN-EN"_s, u"cnen"_s,
             {TestEntry(u"我"_s, u"I; me"_s), TestEntry(u"喜欢"_s, u"to like"_s), TestEntry(u"读"_s, u"to read"_s),
              TestEntry(u"书"_s, u"book"_s), TestEntry(u"读书"_s, u"to read a book"_s)}},
            {3, DictTypeEnAr, u"EN-AR"_s, u"enar"_s,
             {TestEntry(u"i"_s, QString()), TestEntry(u"love"_s, u"حب"_s), TestEntry(u"books"_s, u"كتب"_s)}},
        }));
        DictArray dicts;
        QCOMPARE(dicts.Open(inst.Path()), 0);
        QCOMPARE(DictionaryGloss(&dicts, u"أنا أحب الكتاب"_s),
                 u"أنا: I\nأحب: to love\nالكتاب (كتاب): book; volume"_s);
        QCOMPARE(DictionaryGloss(&dicts, u"我喜欢读书"_s), u"我: I; me\n喜欢: to like\n读书: to read a book"_s);
        // "i" is indexed but has no description: found, with an empty gloss.
        QCOMPARE(DictionaryGloss(&dicts, u"I love books"_s), u"I: \nlove: حب\nbooks: كتب"_s);
        // Nothing known: no gloss at all.
        QCOMPARE(DictionaryGloss(&dicts, u"سيارة zzz"_s), QString());
    }
};

ZND_TEST_GUILESS_MAIN(TestGloss)
#include "tst_gloss.moc"
