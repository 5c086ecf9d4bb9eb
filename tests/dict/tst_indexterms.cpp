// The index's plain rules: dictionary-order keys, pinyin keys, reverse-match ranks.

#include <QtTest>

#include "indexterms.h"

using namespace Qt::StringLiterals;

class TestIndexTerms : public QObject
{
    Q_OBJECT
private slots:
    void sortKey_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("key");
        QTest::newRow("English as stored") << u"boo-boo"_s << u"boo-boo"_s;
        QTest::newRow("hamza above") << u"أكل"_s << u"اكل"_s;
        QTest::newRow("hamza below") << u"إسلام"_s << u"اسلام"_s;
        QTest::newRow("madda") << u"آمن"_s << u"امن"_s;
        QTest::newRow("teh marbuta") << u"مدرسة"_s << u"مدرسه"_s;
        QTest::newRow("alef maksura") << u"على"_s << u"علي"_s;
        QTest::newRow("Chinese") << u"学习"_s << u"学习"_s;
    }
    void sortKey()
    {
        QFETCH(QString, word);
        QFETCH(QString, key);
        QCOMPARE(IndexSortKey(word), key);
    }

    void pinyin_data()
    {
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("toneless");
        QTest::addColumn<QString>("numbered");
        QTest::newRow("two syllables") << u"xué xí"_s << u"xuexi"_s << u"xue2xi2"_s;
        QTest::newRow("capital") << u"Shū"_s << u"shu"_s << u"shu1"_s;
        QTest::newRow("ü with tone") << u"lǜ"_s << u"lv"_s << u"lv4"_s;
        QTest::newRow("neutral tone") << u"ma"_s << u"ma"_s << u"ma"_s;
        QTest::newRow("ü then a syllable") << u"nǚ ér"_s << u"nver"_s << u"nv3er2"_s;
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void pinyin()
    {
        QFETCH(QString, marked);
        QFETCH(QString, toneless);
        QFETCH(QString, numbered);
        QCOMPARE(PinyinToneless(marked), toneless);
        QCOMPARE(PinyinNumbered(marked), numbered);
    }

    void typedPinyin_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("numbered");
        QTest::newRow("toneless") << u"shu"_s << u"shu"_s << false;
        QTest::newRow("tone numbers") << u"xue2xi2"_s << u"xue2xi2"_s << true;
        QTest::newRow("blank between") << u"xue xi"_s << u"xuexi"_s << false;
        QTest::newRow("neutral 5") << u"ma5"_s << u"ma"_s << true;
        QTest::newRow("ü typed") << u"lü4"_s << u"lv4"_s << true;
        QTest::newRow("punctuation") << u"hello!"_s << QString() << false;
        QTest::newRow("one letter") << u"b"_s << QString() << false;
        QTest::newRow("leading digit") << u"2shu"_s << QString() << false;
    }
    void typedPinyin()
    {
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(bool, numbered);
        const TypedPinyin p = TypedPinyinKey(typed);
        QCOMPARE(p.key, key);
        if (!key.isEmpty())
            QCOMPARE(p.numbered, numbered);
    }

    // Each row: the term ranks better in `better` than in `worse`.
    void reverseRankOrder_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("better");
        QTest::addColumn<QString>("worse");
        QTest::newRow("exact before short") << u"book"_s << u"book\nletter"_s << u"notebook; a small book"_s;
        QTest::newRow("to + verb is exact") << u"book"_s << u"to book"_s << u"a book of hours"_s;
        QTest::newRow("short before long") << u"book"_s << u"a little book"_s
                                           << u"a list of the names of people kept in a book"_s;
        QTest::newRow("outside before parenthesis") << u"book"_s << u"a list of the names of people kept in a book"_s
                                                     << u"(of a book) lost"_s;
        QTest::newRow("earlier sense") << u"letter"_s << u"letter\nbook"_s << u"book\nletter"_s;
        QTest::newRow("without shadda") << u"علم"_s << u"العلم"_s << u"علّم"_s;
    }
    void reverseRankOrder()
    {
        QFETCH(QString, term);
        QFETCH(QString, better);
        QFETCH(QString, worse);
        const QHash<QString, int> a = ReverseTermRanks(better, 1, false);
        const QHash<QString, int> b = ReverseTermRanks(worse, 1, false);
        QVERIFY2(a.contains(term) && b.contains(term), qPrintable(term));
        QVERIFY2(a.value(term) < b.value(term), qPrintable(u"%1 vs %2"_s.arg(a.value(term)).arg(b.value(term))));
        QVERIFY(a.value(term) > 0);
    }

    void reverseRankTieBreaks()
    {
        const QString sense = u"book"_s;
        QVERIFY(ReverseTermRanks(sense, 1, false).value(u"book"_s) < ReverseTermRanks(sense, 2, false).value(u"book"_s));
        QVERIFY(ReverseTermRanks(sense, 1, false).value(u"book"_s) < ReverseTermRanks(sense, 1, true).value(u"book"_s));
        // The class always outweighs the tie breaks.
        QVERIFY(ReverseTermRanks(u"x\nx\nx\nx\nx\nx\nx\nx\nx\nx\nbook"_s, 9, true).value(u"book"_s)
                < ReverseTermRanks(u"a small book"_s, 1, false).value(u"book"_s));
        QCOMPARE(ReverseRank::ClassOf(ReverseTermRanks(u"(of a book) lost"_s, 1, false).value(u"book"_s)),
                 ReverseRank::kParenthesis);
        // A comma inside parentheses does not end the clause.
        QCOMPARE(ReverseRank::ClassOf(ReverseTermRanks(u"to close (box, book, mouth etc)"_s, 1, false).value(u"book"_s)),
                 ReverseRank::kParenthesis);
        // An Arabic word with the article also ranks as the bare word.
        QCOMPARE(ReverseTermRanks(u"الكتاب"_s, 4, false).value(u"كتاب"_s), ReverseTermRanks(u"الكتاب"_s, 4, false).value(u"الكتاب"_s));
    }

    // A list: the, eat, big, brother, large, maybe, younger (in that order).
    static WordFrequency smallList()
    {
        WordFrequency f;
        f.AddList({u"the"_s, u"eat"_s, u"big"_s, u"brother"_s, u"large"_s, u"maybe"_s, u"younger"_s});
        return f;
    }

    void frequencyRanks()
    {
        const WordFrequency f = smallList();
        QCOMPARE(f.Rank(u"big"_s), 3);
        QCOMPARE(f.Rank(u"ablins"_s), WordFrequency::kUnlisted);
        QCOMPARE(f.SenseRank(u"to eat"_s), 2);                       // the lead word aside
        QCOMPARE(f.SenseRank(u"younger brother"_s), 7);              // the rarest word
        QCOMPARE(f.SenseRank(u"2. Big (in size); ablins"_s), 3);     // the best clause, numbering aside
        QCOMPARE(f.SenseRank(u"ablins"_s), WordFrequency::kUnlisted);
        QCOMPARE(f.EntryRank(u"1. Ablins\n2. Maybe"_s), 6);
        QCOMPARE(WordFrequency().SenseRank(u"big"_s), WordFrequency::kUnlisted);
        QVERIFY(WordFrequency::Bucket(1) < WordFrequency::Bucket(100));
        QVERIFY(WordFrequency::Bucket(5000) < WordFrequency::Bucket(WordFrequency::kUnlisted));
        QCOMPARE(WordFrequency::Bucket(WordFrequency::kUnlisted), 14);
    }

    // Senses listed alphabetically come most common first; others as given.
    void senseOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("alphabetical") << u"1. Ablins\n2. Mayhap\n3. Maybe"_s
                                      << QStringList{u"Maybe"_s, u"Ablins"_s, u"Mayhap"_s};
        QTest::newRow("as given") << u"large\nbig"_s << QStringList{u"large"_s, u"big"_s};
        QTest::newRow("one sense") << u"1. Ablins"_s << QStringList{u"Ablins"_s};
        QTest::newRow("one letter, no order") << u"to thank\nthanks\nthank you"_s
                                              << QStringList{u"to thank"_s, u"thanks"_s, u"thank you"_s};
        QTest::newRow("by the word after to") << u"to think\nto eat\nto want"_s
                                              << QStringList{u"to think"_s, u"to eat"_s, u"to want"_s};
    }
    void senseOrder()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, order);
        QCOMPARE(smallList().SenseOrder(text), order);
        // A brief reorders two senses too.
        QCOMPARE(smallList().SenseOrder(u"1. Ablins\n2. Big"_s, 2), (QStringList{u"Big"_s, u"Ablins"_s}));
    }

    void reverseRankByFrequency()
    {
        const WordFrequency f = smallList();
        // Within a class and sense, the more common headword first; the class still first.
        QVERIFY(ReverseTermRanks(u"big"_s, 2, false, &f, 3).value(u"big"_s)
                < ReverseTermRanks(u"big"_s, 1, false, &f, 5000).value(u"big"_s));
        QVERIFY(ReverseTermRanks(u"big"_s, 9, true, &f, WordFrequency::kUnlisted).value(u"big"_s)
                < ReverseTermRanks(u"very big and wide"_s, 1, false, &f, 1).value(u"big"_s));
        // Alphabetical senses are ranked in their order by commonness: "large" is sense 1.
        QVERIFY(ReverseTermRanks(u"ablins\nlarge\nmaybe"_s, 1, false, &f).value(u"large"_s)
                < ReverseTermRanks(u"ablins\nlarge\nmaybe"_s, 1, false).value(u"large"_s));
        // Senses taken as given (a Chinese headword's) keep their order, the first first.
        QCOMPARE(ReverseTermRanks(u"ablins\nlarge\nmaybe"_s, 1, false, &f, WordFrequency::kUnlisted, true),
                 ReverseTermRanks(u"ablins\nlarge\nmaybe"_s, 1, false, nullptr, WordFrequency::kUnlisted));
        // Phrases: a clause of two or three English words is a term of its own, exact.
        const QHash<QString, int> r = ReverseTermRanks(u"younger brother; to take off"_s, 1, false, &f);
        QCOMPARE(ReverseRank::ClassOf(r.value(u"younger brother"_s)), ReverseRank::kExact);
        QVERIFY(r.contains(u"take off"_s) && !r.contains(u"to take off"_s));
        QVERIFY(!ReverseTermRanks(u"book"_s, 1, false).contains(u"book book"_s));
        // The two words an entry opens with name it: exact class, a later clause only short.
        QCOMPARE(ReverseRank::ClassOf(ReverseTermRanks(u"Beijing municipality, capital"_s, 2, false).value(u"beijing"_s)),
                 ReverseRank::kExact);
        QCOMPARE(ReverseRank::ClassOf(ReverseTermRanks(u"capital, Beijing municipality"_s, 2, false).value(u"beijing"_s)),
                 ReverseRank::kShort);
    }

    // Weights of headwords in a dictionary where 高 is the most used character (9 words),
    // 兴 is in 4, and 忻, 恞 in one each.
    void chineseWeight_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("weight");
        QTest::newRow("most used") << u"高"_s << 0;
        QTest::newRow("half as used") << u"高兴"_s << 0;
        QTest::newRow("used once") << u"忻"_s << 2;
        QTest::newRow("rarest character counts") << u"兴忻"_s << 2;
        QTest::newRow("not in the dictionary") << u"书"_s << 2;
        QTest::newRow("long word") << u"高高兴兴"_s << 2;
        QTest::newRow("no Chinese") << u"book"_s << 4;
        QTest::newRow("a Latin letter") << u"K高"_s << 2;
        QTest::newRow("beyond the first plane") << u"\U00020BEA"_s << 2;
    }
    void chineseWeight()
    {
        QFETCH(QString, word);
        QFETCH(int, weight);
        ChineseCharUses uses;
        QCOMPARE(uses.Weight(word), std::min(int(word.toUcs4().size()), 9)); // nothing counted yet: its length
        for (const QString &w : {u"高"_s, u"高山"_s, u"提高"_s, u"高大"_s, u"高级"_s, u"高度"_s, u"高原"_s,
                                 u"高兴"_s, u"兴趣"_s, u"兴奋"_s, u"复兴"_s, u"忻"_s, u"恞"_s})
            uses.Add(w);
        uses.Add(u"高高"_s); // a character counts once per word
        QCOMPARE(uses.Weight(word), weight);
    }

    void commonChinese_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("common");
        QTest::newRow("common word") << u"高兴"_s << true;
        QTest::newRow("rare character") << u"恞"_s << false;
        QTest::newRow("level 2 character") << u"忭"_s << false;
        QTest::newRow("not Chinese") << u"book"_s << true;
    }
    void commonChinese()
    {
        QFETCH(QString, text);
        QFETCH(bool, common);
        QCOMPARE(IsCommonChinese(text), common);
    }

    void secondary_data()
    {
        QTest::addColumn<QString>("phonetic");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("secondary");
        QTest::newRow("word") << u"shū"_s << u"book\nletter"_s << false;
        QTest::newRow("name") << u"Shū"_s << u"abbr. for 書經"_s << true;
        QTest::newRow("pointers only") << u"shū"_s << u"variant of 書\nsee 书本"_s << true;
        QTest::newRow("one real sense") << u"shū"_s << u"variant of 書\nbook"_s << false;
    }
    void secondary()
    {
        QFETCH(QString, phonetic);
        QFETCH(QString, text);
        QFETCH(bool, secondary);
        QCOMPARE(IsSecondaryEntry(phonetic, text), secondary);
    }
};

QTEST_GUILESS_MAIN(TestIndexTerms)
#include "tst_indexterms.moc"
