// Finding and ranking on a small installation of four dictionaries (English-Arabic,
// Arabic-English, a CC-CEDICT-like Chinese-English one indexed both ways, an English
// one): dictionary order, Arabic spelling variants and prefixes, the Arabic side of
// English-Arabic, pinyin, traditional forms, the page's order and its derived blocks.

#include <QSqlQuery>
#include <QtTest>

#include "appconfig.h"
#include "common/installation.h"
#include "dictarray.h"
#include "htmlclean.h"
#include "indexterms.h"
#include "scrambler.h"
#include "lookuppage.h"

using namespace Qt::StringLiterals;

namespace {
DictItem cedict(const QString &simplified, const QString &traditional, const QString &pinyin, const QString &desc)
{
    DictItem it = TestEntry(simplified, desc);
    if (traditional != simplified)
        it.synonym = traditional;
    it.phonetic = pinyin;
    return it;
}

DictItem whole(const QString &word, const QString &desc)
{
    DictItem it = TestEntry(word, desc);
    it.splitWords = 0;
    return it;
}

QStringList words(const QVector<WordIndexItem> &rows, int n = 100)
{
    QStringList out;
    for (const WordIndexItem &r : rows.mid(0, n))
        out << r.word;
    return out;
}

QStringList words(const QVector<PageEntry> &entries)
{
    QStringList out;
    for (const PageEntry &e : entries)
        out << e.item.word;
    return out;
}

enum { EnAr = 11, ArEn = 12, Cedict = 13, English = 14 };
} // namespace

class TestLookupPage : public QObject
{
    Q_OBJECT
    TestInstallation m_inst;

    DictArray &dicts() { return *DictArray::Instance(); }
    PageModel page(const QString &word, const QHash<int, int> &more = {})
    {
        const QString shown = dicts().IndexedForm(word);
        return BuildPageModel(dicts(), dicts().LookupExact(word), shown, {}, QStringLiteral("My Word"), more);
    }

private slots:
    void initTestCase()
    {
        TestDict enar{EnAr, DictTypeEnAr, QStringLiteral("EN-AR"), QStringLiteral("enar"),
                      {TestEntry(QStringLiteral("book"), QStringLiteral("كتاب")),
                       TestEntry(QStringLiteral("flag"), QStringLiteral("عَلَم")),
                       TestEntry(QStringLiteral("knowledge"), QStringLiteral("معرفة، العلم والمعرفة")),
                       TestEntry(QStringLiteral("science"), QStringLiteral("علم")),
                       TestEntry(QStringLiteral("school"), QStringLiteral("مدرسة")),
                       TestEntry(QStringLiteral("volume"), QStringLiteral("الكتاب"))}};
        TestDict aren{ArEn, DictTypeArEn, QStringLiteral("AR-EN"), QStringLiteral("aren"),
                      {TestEntry(QStringLiteral("أكل"), QStringLiteral("to eat")),
                       TestEntry(QStringLiteral("آمن"), QStringLiteral("to believe")),
                       TestEntry(QStringLiteral("إسلام"), QStringLiteral("Islam")),
                       TestEntry(QStringLiteral("مدرسة"), QStringLiteral("school")),
                       TestEntry(QStringLiteral("على"), QStringLiteral("on")),
                       TestEntry(QStringLiteral("كتاب"), QStringLiteral("book; letter")),
                       TestEntry(QStringLiteral("كتابة"), QStringLiteral("writing")),
                       TestEntry(QStringLiteral("كاتب"), QStringLiteral("writer")),
                       TestEntry(QStringLiteral("الكتاب"), QStringLiteral("the book")),
                       TestEntry(u"والكتابة"_s, u"and writing"_s),
                       TestEntry(QStringLiteral("كرة"), QStringLiteral("ball")),
                       TestEntry(QStringLiteral("كره"), QStringLiteral("hatred")),
                       TestEntry(QStringLiteral("علم"), QStringLiteral("a banner carried in a procession"))}};
        TestDict cn{Cedict, DictTypeCnEn, QStringLiteral("CEDICT"), QStringLiteral("cedict"), {}, true};
        cn.entries = {cedict(QStringLiteral("佚"), QStringLiteral("佚"), QStringLiteral("yì"),
                             QStringLiteral("(of a book) lost")),
                      cedict(QStringLiteral("折"), QStringLiteral("折"), QStringLiteral("zhé"),
                             QStringLiteral("to fold<br>\nbook of accounts kept by a merchant")),
                      cedict(QStringLiteral("书"), QStringLiteral("書"), QStringLiteral("shū"),
                             QStringLiteral("book<br>\nletter<br>\ndocument")),
                      cedict(QStringLiteral("书"), QStringLiteral("書"), QStringLiteral("Shū"),
                             QStringLiteral("abbr. for 書經|书经[Shu1 jing1]")),
                      cedict(QStringLiteral("书本"), QStringLiteral("書本"), QStringLiteral("shū běn"),
                             QStringLiteral("book")),
                      cedict(QStringLiteral("读书"), QStringLiteral("讀書"), QStringLiteral("dú shū"),
                             QStringLiteral("to read a book<br>\nto study")),
                      cedict(QStringLiteral("输入"), QStringLiteral("輸入"), QStringLiteral("shū rù"),
                             QStringLiteral("to import<br>\nto input")),
                      cedict(QStringLiteral("复习"), QStringLiteral("複習"), QStringLiteral("fù xí"),
                             QStringLiteral("to review")),
                      cedict(QStringLiteral("树"), QStringLiteral("樹"), QStringLiteral("shù"), QStringLiteral("tree")),
                      cedict(QStringLiteral("输"), QStringLiteral("輸"), QStringLiteral("shū"),
                             QStringLiteral("to lose<br>\nto transport")),
                      cedict(QStringLiteral("学习"), QStringLiteral("學習"), QStringLiteral("xué xí"),
                             QStringLiteral("to learn<br>\nto study")),
                      cedict(QStringLiteral("学系"), QStringLiteral("學系"), QStringLiteral("xué xì"),
                             QStringLiteral("department of a college")),
                      cedict(QStringLiteral("高兴"), QStringLiteral("高興"), QStringLiteral("gāo xìng"),
                             QStringLiteral("happy<br>\nglad")),
                      cedict(QStringLiteral("开心"), QStringLiteral("開心"), QStringLiteral("kāi xīn"),
                             QStringLiteral("to feel happy<br>\nto rejoice"))};
        // "happy" is also the first sense of single characters that no other word here
        // uses, while the characters of 高兴 and 快乐 are in several words.
        for (const QString &c : {u"忻"_s, u"欣"_s, u"豫"_s, u"愉"_s, u"喜"_s, u"恞"_s})
            cn.entries.append(cedict(c, c, u"xīn"_s, u"happy"_s));
        cn.entries.append(cedict(u"快乐"_s, u"快樂"_s, u"kuài lè"_s, u"happy; joyful"_s));
        for (const auto &[w, sense] : {std::pair{u"高"_s, u"high"_s}, {u"高山"_s, u"high mountain"_s},
                                       {u"提高"_s, u"to raise"_s}, {u"兴趣"_s, u"interest"_s},
                                       {u"兴奋"_s, u"excited"_s}, {u"快"_s, u"fast"_s}, {u"凉快"_s, u"pleasantly cool"_s},
                                       {u"音乐"_s, u"music"_s}, {u"乐器"_s, u"musical instrument"_s}})
            cn.entries.append(cedict(w, QString(), QString(), sense));
        // Eight more entries that mention "book" in a long sense: past the first few.
        for (int i = 0; i < 8; ++i)
            cn.entries.append(cedict(QString(QChar(0x4E00 + i)) + QStringLiteral("本"), QString(), QStringLiteral("běn"),
                                     QStringLiteral("a kind of old book kept in a temple %1").arg(i)));
        TestDict en{English, DictTypeEnglish, QStringLiteral("English"), QStringLiteral("english"),
                    {whole(QStringLiteral("boozy"), QStringLiteral("drunk")),
                     whole(QStringLiteral("boolean logic"), QStringLiteral("a logic")),
                     whole(QStringLiteral("bookcase"), QStringLiteral("a piece of furniture")),
                     whole(QStringLiteral("book"), QStringLiteral("a written work")),
                     whole(QStringLiteral("boo-boo"), QStringLiteral("an embarrassing mistake")),
                     whole(QStringLiteral("boo"), QStringLiteral("a cry of disapproval")),
                     whole(QStringLiteral("happy"), QStringLiteral("enjoying well-being")),
                     whole(QStringLiteral("happen"), QStringLiteral("come to pass")),
                     whole(QStringLiteral("happily"), QStringLiteral("in a happy way"))}};
        QVERIFY(m_inst.Build({enar, aren, cn, en}));
        QCOMPARE(dicts().Open(m_inst.Path()), 0);
    }

    // The word list reads in dictionary order from the typed text.
    void dictionaryOrder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("first");
        QTest::newRow("English") << QStringLiteral("boo")
                                 << QStringList{u"boo"_s, u"boo-boo"_s, u"book"_s, u"bookcase"_s,
                                                u"boolean logic"_s, u"boozy"_s};
        QTest::newRow("happ") << QStringLiteral("happ") << QStringList{u"happen"_s, u"happily"_s, u"happy"_s};
        QTest::newRow("Arabic") << QStringLiteral("كت") << QStringList{u"كتاب"_s, u"كتابة"_s};
        // Hamza on the alef is folded: both spellings list the same words.
        QTest::newRow("variant prefix") << QStringLiteral("اك") << QStringList{u"أكل"_s};
        QTest::newRow("exact spelling first") << QStringLiteral("كره") << QStringList{u"كره"_s, u"كرة"_s};
        QTest::newRow("exact spelling first, other") << QStringLiteral("كرة") << QStringList{u"كرة"_s, u"كره"_s};
    }
    void dictionaryOrder()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, first);
        const TypedRows r = LookupTypedRows(dicts(), typed, {});
        QVERIFY(!r.missed);
        QCOMPARE(words(r.rows, int(first.size())), first);
    }

    // Spelling variants and attached prefixes find the bare word: in the typed lookup
    // (the rows), the local search and the clipboard (LookupExact).
    void arabicForms_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("indexed");
        QTest::newRow("hamza above") << QStringLiteral("اكل") << QStringLiteral("أكل");
        QTest::newRow("hamza kept") << QStringLiteral("أكل") << QStringLiteral("أكل");
        QTest::newRow("madda") << QStringLiteral("امن") << QStringLiteral("آمن");
        QTest::newRow("hamza below") << QStringLiteral("اسلام") << QStringLiteral("إسلام");
        QTest::newRow("final heh") << QStringLiteral("مدرسه") << QStringLiteral("مدرسة");
        QTest::newRow("final yeh") << QStringLiteral("علي") << QStringLiteral("على");
        QTest::newRow("vowelled") << QStringLiteral("أَكَلَ") << QStringLiteral("أكل");
        QTest::newRow("wa + article, a longer word indexed") << QStringLiteral("والكتاب") << QStringLiteral("الكتاب");
        QTest::newRow("fa + article, bare word") << QStringLiteral("فالكاتب") << QStringLiteral("كاتب");
        QTest::newRow("bi") << QStringLiteral("بمدرسة") << QStringLiteral("مدرسة");
        QTest::newRow("li + article") << QStringLiteral("للكتابة") << QStringLiteral("كتابة");
    }
    void arabicForms()
    {
        QFETCH(QString, typed);
        QFETCH(QString, indexed);
        QCOMPARE(dicts().IndexedForm(typed), indexed);
        QVERIFY(dicts().LookupExact(typed) > 0);
        QCOMPARE(dicts().LookupExact(typed), dicts().LookupExact(indexed));
        const TypedRows r = LookupTypedRows(dicts(), normaliseTypedText(typed), {});
        QVERIFY(!r.missed);
        QCOMPARE(IndexSortKey(r.rows.first().word), IndexSortKey(indexed));
    }

    // الكتاب, indexed first by the English-Arabic dictionary, still leads كتاب to the
    // Arabic-English entry الكتاب too.
    void articleInEveryDictionary()
    {
        const PageModel p = page(QStringLiteral("كتاب"));
        QCOMPARE(words(p.direct), (QStringList{u"كتاب"_s, u"الكتاب"_s}));
        QCOMPARE(words(p.reverse.first().entries), (QStringList{u"book"_s, u"volume"_s}));
    }

    // Another word's page for a word no dictionary has says so, with the other forms.
    void fallbackNotice_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("notice");
        QTest::addColumn<QStringList>("others");
        QTest::newRow("variant") << u"اكل"_s << u"أكل"_s << true << QStringList();
        QTest::newRow("stem, others linked") << u"والكتاب"_s << u"الكتاب"_s << true << QStringList{u"كتاب"_s};
        QTest::newRow("the word itself") << u"كتاب"_s << u"كتاب"_s << false << QStringList();
        QTest::newRow("vowel marks only") << u"كِتَاب"_s << u"كتاب"_s << false << QStringList();
        QTest::newRow("word has entries, another row chosen") << u"كره"_s << u"كرة"_s << false << QStringList();
        QTest::newRow("a row that is no form of it") << u"اكل"_s << u"كتاب"_s << false << QStringList();
    }
    void fallbackNotice()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, notice);
        QFETCH(QStringList, others);
        const FallbackNotice n = FallbackFor(dicts(), typed, shown);
        QCOMPARE(!n.IsEmpty(), notice);
        if (!notice) {
            QVERIFY(FallbackNoticeHtml(n, u"Shown for %1 — no entry for %2"_s, u"Also: %1"_s).isEmpty());
            return;
        }
        QCOMPARE(n.others, others);
        const QString html = FallbackNoticeHtml(n, u"Shown for %1 — no entry for %2"_s, u"Also: %1"_s);
        QVERIFY2(html.contains(u"Shown for <b><bdi>%1</bdi></b> — no entry for <b><bdi>%2</bdi></b>"_s.arg(shown, normaliseTypedText(typed))),
                 qPrintable(html));
        for (const QString &o : others)
            QVERIFY2(html.contains(WordLookupLink(o)), qPrintable(html));
        QCOMPARE(html.contains(u"Also: "_s), !others.isEmpty());
    }

    void unknownArabicStaysMissed()
    {
        const TypedRows r = LookupTypedRows(dicts(), QStringLiteral("وزززز"), {});
        QVERIFY(r.missed);
        QCOMPARE(dicts().LookupExact(QStringLiteral("وزززز")), -1);
    }

    // علم: the entries of EN-AR whose translation it is, the exact translations first.
    void arabicSideOfEnglishArabic()
    {
        const PageModel p = page(QStringLiteral("علم"));
        QCOMPARE(words(p.direct), QStringList{u"علم"_s});
        QCOMPARE(p.reverse.size(), 1);
        QCOMPARE(p.reverse.first().dictId, int(EnAr));
        const QStringList found = words(p.reverse.first().entries);
        QCOMPARE(QSet<QString>(found.cbegin(), found.cbegin() + 2), (QSet<QString>{u"science"_s, u"flag"_s}));
        QCOMPARE(found.last(), QStringLiteral("knowledge"));
    }

    void pinyin_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("readings"); // the Chinese rows, in order
        QTest::newRow("no tones") << QStringLiteral("shu") << QStringList{u"书"_s, u"输"_s, u"树"_s};
        QTest::newRow("tone 1") << QStringLiteral("shu1") << QStringList{u"书"_s, u"输"_s};
        QTest::newRow("tone 4") << QStringLiteral("shu4") << QStringList{u"树"_s};
        QTest::newRow("two syllables") << QStringLiteral("xuexi") << QStringList{u"学习"_s, u"学系"_s};
        QTest::newRow("tone numbers") << QStringLiteral("xue2xi2") << QStringList{u"学习"_s};
        QTest::newRow("not pinyin") << QStringLiteral("boo") << QStringList{};
    }
    void pinyin()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, readings);
        QVector<WordIndexItem> found;
        dicts().LookupReadings(typed, found);
        QCOMPARE(words(found), readings);
        // The readings follow the row of the typed text itself (the index holds "shu1",
        // a word of a CC-CEDICT sense), before the words after it.
        QStringList rows = words(LookupTypedRows(dicts(), typed, {}).rows);
        if (rows.first() == typed)
            rows.removeFirst();
        if (!readings.isEmpty())
            QCOMPARE(rows.mid(0, readings.size()), readings);
    }

    void traditional_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("entry");
        QTest::newRow("學習") << QStringLiteral("學習") << QStringLiteral("学习");
        QTest::newRow("書") << QStringLiteral("書") << QStringLiteral("书");
        QTest::newRow("樹") << QStringLiteral("樹") << QStringLiteral("树");
    }
    void traditional()
    {
        QFETCH(QString, typed);
        QFETCH(QString, entry);
        const PageModel p = page(typed);
        QVERIFY(!p.direct.isEmpty());
        QCOMPARE(p.direct.first().item.word, entry);
        QCOMPARE(LookupTypedRows(dicts(), typed, {}).rows.first().word, typed);
    }

    // Direct entries first in the manager's order, then each dictionary's reverse matches
    // ranked and cut at a few, with a "more" link; "My Word" before everything.
    void pageOrder()
    {
        DictItem mine = TestEntry(QStringLiteral("book"), QStringLiteral("my own note"));
        const PageModel p = BuildPageModel(dicts(), dicts().LookupExact(u"book"_s), u"book"_s, {mine},
                                           QStringLiteral("My Word"));
        QCOMPARE(words(p.personal), QStringList{u"book"_s});
        QStringList direct;
        for (const PageEntry &e : p.direct)
            direct << e.dictName;
        QCOMPARE(direct, (QStringList{u"EN-AR"_s, u"English"_s}));
        QCOMPARE(p.reverse.size(), 1);
        const PageGroup &g = p.reverse.first();
        QCOMPARE(g.total, 13);
        QCOMPARE(g.entries.size(), kReverseShown);
        QCOMPARE(g.entries.first().item.word, QStringLiteral("书"));
        QCOMPARE(words(g.entries).mid(0, 3), (QStringList{u"书"_s, u"书本"_s, u"读书"_s}));
        QCOMPARE(p.entriesRead, 2 + kReverseShown);

        QVector<DictItem> shown;
        const QString html = RenderPage(QStringLiteral("[%1|%3|%11]"), p, LangEnglish, {}, {u"%1 more"_s, {}, {}, {}}, shown);
        QVERIFY2(html.startsWith(u"[My Word|book|0][EN-AR|book|1][English|book|2][CEDICT|书|3]"_s), qPrintable(html));
        QVERIFY2(html.contains(u"<a href='app://more?dict=13'>8 more</a>"_s), qPrintable(html));
        QCOMPARE(shown.size(), 3 + kReverseShown);

        // "more": the rest of that dictionary, best first, down to the parenthesis.
        const PageModel all = page(u"book"_s, {{Cedict, kReverseShown + kReverseMoreStep}});
        QCOMPARE(all.reverse.first().entries.size(), 13);
        QCOMPARE(all.reverse.first().entries.last().item.word, QStringLiteral("佚"));
        shown.clear();
        QVERIFY(!RenderPage(u"%3"_s, all, LangEnglish, {}, {u"%1 more"_s, {}, {}, {}}, shown).contains(u"app://more"_s));
        QCOMPARE(ParseAppLink(QUrl(u"app://more?dict=13"_s)).kind, AppLinkKind::More);
        QCOMPARE(ParseAppLink(QUrl(u"app://more?dict=13"_s)).dict, 13);
    }

    // The words of common characters before single characters that few words use.
    // A dictionary whose file has gone is named once at the top of the page, as text,
    // and shows no empty entry.
    void unreadableDictionarySaidOnce()
    {
        const QString file = m_inst.Path() + QStringLiteral("/english.zndd");
        QVERIFY(QFile::rename(file, file + QStringLiteral(".away")));
        const auto back = qScopeGuard([&] { QFile::rename(file + QStringLiteral(".away"), file); });
        const PageModel p = page(u"book"_s);
        QCOMPARE(p.unreadable.size(), 1);
        QCOMPARE(p.unreadable.first().name, u"English"_s);
        QVERIFY(p.unreadable.first().missing);
        QVector<DictItem> shown;
        const QString html = RenderPage(QStringLiteral("[%1|%3]"), p, LangEnglish, {}, {u"%1 more"_s, {}, {}, {}}, shown);
        QVERIFY2(html.startsWith(u"<div class=unreadable style='padding:4px 7px;color:#A02020'>English: its file is missing</div>"
                                 "[EN-AR|book]"_s),
                 qPrintable(html));
        QCOMPARE(html.count(u"its file is"_s), 1);
        QVERIFY(!html.contains(u"[English|"_s));
    }

    void happyFindsChineseWords()
    {
        const PageModel p = page(u"happy"_s);
        QCOMPARE(p.reverse.size(), 1);
        const QStringList shown = words(p.reverse.first().entries);
        QCOMPARE(shown.size(), kReverseShown);
        QCOMPARE(QSet<QString>(shown.cbegin(), shown.cbegin() + 2), (QSet<QString>{u"高兴"_s, u"快乐"_s}));
        QVERIFY2(!shown.contains(u"恞"_s), qPrintable(shown.join(u' ')));
        QCOMPARE(p.reverse.first().total, 9);
    }

    // Arabic and Chinese meet through English, in a block marked as derived.
    void pivotBlocks_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("line"); // word (via)
        QTest::newRow("Arabic -> Chinese") << QStringLiteral("كتاب") << int(PivotKind::Chinese) << QStringLiteral("书 (book)");
        QTest::newRow("Chinese -> Arabic") << QStringLiteral("书") << int(PivotKind::Arabic) << QStringLiteral("كتاب (book)");
        QTest::newRow("school") << QStringLiteral("مدرسة") << int(PivotKind::None) << QString();
        QTest::newRow("English has none") << QStringLiteral("book") << int(PivotKind::None) << QString();
    }
    void pivotBlocks()
    {
        QFETCH(QString, word);
        QFETCH(int, kind);
        QFETCH(QString, line);
        const PageModel p = page(word);
        QCOMPARE(int(p.pivotKind), kind);
        if (line.isEmpty())
            return;
        QVERIFY(p.pivot.size() <= kPivotLines);
        QCOMPARE(p.pivot.first().word + QStringLiteral(" (") + p.pivot.first().via + u')', line);
        QVector<DictItem> shown;
        const QString html = RenderPage(u"%3"_s, p, LangEnglish, {}, {{}, u"Chinese (via English)"_s,
                                                                       u"Arabic (via English)"_s, u"via %1"_s},
                                        shown);
        QVERIFY(html.contains(kind == int(PivotKind::Chinese) ? u"Chinese (via English)"_s : u"Arabic (via English)"_s));
        QVERIFY(html.contains(u"via book"_s));
    }

    // An index written before the sort keys and ranks still answers, in its old order,
    // every position a direct one, until the next rebuild.
    void olderIndexStillWorks()
    {
        TestInstallation old;
        TestDict d{21, DictTypeCnEn, QStringLiteral("Old"), QStringLiteral("old"),
                   {cedict(u"书"_s, u"書"_s, u"shū"_s, u"book"_s), cedict(u"树"_s, u"樹"_s, u"shù"_s, u"tree"_s)},
                   true};
        QVERIFY(old.Build({d}));
        {
            QSqlDatabase db = QSqlDatabase::database();
            QSqlQuery q(db);
            for (const char *sql : {"DROP INDEX dcsy0_sort_index", "ALTER TABLE dcsy0 DROP COLUMN sk",
                                    "DROP INDEX dcwz_rank_index", "ALTER TABLE dcwz DROP COLUMN rk",
                                    "CREATE INDEX dcwz_dcsy_index ON dcwz (dcsy)", "DROP TABLE dcpy"})
                QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
        }
        QCOMPARE(dicts().Open(old.Path()), 0);
        QVERIFY(!dicts().Index()->HasSortKeys());
        QVERIFY(LookupTypedRows(dicts(), u"书"_s, {}).rows.first().word == u"书"_s);
        const PageModel p = page(u"book"_s);
        QCOMPARE(words(p.direct), QStringList{u"书"_s});
        QVERIFY(p.reverse.isEmpty());
        QVERIFY(LookupTypedRows(dicts(), u"shu"_s, {}).missed);
        QCOMPARE(dicts().Open(m_inst.Path()), 0);
    }
};

QTEST_GUILESS_MAIN(TestLookupPage)
#include "tst_lookuppage.moc"
