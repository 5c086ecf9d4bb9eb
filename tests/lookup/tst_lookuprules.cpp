#include <QFile>
#include <QRegularExpression>

#include "appconfig.h"
#include "common/zndtest.h"
#include "htmlclean.h"
#include "lookuprules.h"
#include "speechrules.h"
#include "qindexmodel.h"

using namespace Qt::StringLiterals;

namespace {
WordIndexItem row(int id, const QString &word)
{
    WordIndexItem r;
    r.id = id;
    r.word = word;
    return r;
}

QVector<WordIndexItem> indexRows(const QStringList &words)
{
    QVector<WordIndexItem> out;
    int id = 1;
    for (const QString &w : words)
        out << row(id++, w);
    return out;
}

DictItem entry(const QString &word, const QString &desc)
{
    DictItem it;
    it.word = word;
    it.desc = desc;
    return it;
}

// "word:id" of every row.
QStringList describe(const QVector<WordIndexItem> &rows)
{
    QStringList out;
    for (const WordIndexItem &r : rows)
        out << r.word + u':' + QString::number(r.id);
    return out;
}

QString resource(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class TestLookupRules : public QObject
{
    Q_OBJECT
private slots:
    void missedWordStep_data();
    void missedWordStep();
    void normalise_data();
    void normalise();
    void buildRows_data();
    void buildRows();
    void typedTextStep_data();
    void typedTextStep();
    void queryRecordsMissed_data();
    void queryRecordsMissed();
    void pageEntries_data();
    void pageEntries();
    void historyWords_data();
    void historyWords();
    void fillTemplate_data();
    void fillTemplate();
    void renderLimitsAndSkips();
    void renderDirection_data();
    void renderDirection();
    void renderEscapesPersonalWords();
    void renderEscapesWhatIsNotTheEntry();
    void renderSpeakerLinks();
    void entryMarkupForThePage_data();
    void entryMarkupForThePage();
    void renderPartOfSpeechInLink_data();
    void renderPartOfSpeechInLink();
    void notFoundBlock();
    void copyText_data();
    void copyText();
    void appLinks_data();
    void appLinks();
    void wordLinks();
    void webSearch();
    void indexModel();
};

void TestLookupRules::normalise_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("English lower-cased") << "Ab" << "ab";
    QTest::newRow("Arabic loses harakat") << "كِتَابٌ" << "كتاب";
    QTest::newRow("Chinese as typed") << "书本" << "书本";
    QTest::newRow("empty") << "" << "";
}

void TestLookupRules::normalise()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(normaliseTypedText(typed), expected);
}

void TestLookupRules::buildRows_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("index");
    QTest::addColumn<QStringList>("personal");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("index rows as they are") << u"ab"_s << QStringList{u"ab"_s, u"abc"_s} << QStringList{}
                                            << QStringList{u"ab:1"_s, u"abc:2"_s};
    QTest::newRow("personal words in front, reversed")
        << u"abc"_s << QStringList{u"abc"_s, u"abd"_s} << QStringList{u"abcd"_s, u"abce"_s}
        << QStringList{u"abce:-2"_s, u"abcd:-2"_s, u"abc:1"_s, u"abd:2"_s};
    QTest::newRow("personal word already listed")
        << u"abc"_s << QStringList{u"abc"_s, u"abd"_s} << QStringList{u"abc"_s} << QStringList{u"abc:1"_s, u"abd:2"_s};
    QTest::newRow("nearest rows that do not match") << u"xyz"_s << QStringList{u"yak"_s, u"yam"_s} << QStringList{}
                                                    << QStringList{u"xyz:-1"_s};
    QTest::newRow("nothing at all") << u"xyz"_s << QStringList{} << QStringList{} << QStringList{u"xyz:-1"_s};
    QTest::newRow("personal word only") << u"zz"_s << QStringList{} << QStringList{u"zzz"_s} << QStringList{u"zzz:-2"_s};
    QTest::newRow("personal word in capitals keeps the index rows")
        << u"ab"_s << QStringList{u"abc"_s} << QStringList{u"ABD"_s} << QStringList{u"ABD:-2"_s, u"abc:1"_s};
    QTest::newRow("Arabic") << u"كت"_s << QStringList{u"كتاب"_s} << QStringList{} << QStringList{u"كتاب:1"_s};
    QTest::newRow("personal word joins its row whatever its case")
        << u"water"_s << QStringList{u"water"_s, u"waters"_s} << QStringList{u"Water"_s}
        << QStringList{u"water:1"_s, u"waters:2"_s};
    QTest::newRow("personal word with vowel marks joins its row")
        << u"كتاب"_s << QStringList{u"كتاب"_s} << QStringList{u"كِتَاب"_s} << QStringList{u"كتاب:1"_s};
    QTest::newRow("two spellings of one personal word make one row")
        << u"zq"_s << QStringList{} << QStringList{u"Zqx"_s, u"zqx"_s} << QStringList{u"Zqx:-2"_s};
}

void TestLookupRules::buildRows()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, index);
    QFETCH(QStringList, personal);
    QFETCH(QStringList, expected);
    QVector<DictItem> mine;
    for (const QString &w : personal)
        mine << entry(w, w + QStringLiteral(" desc"));
    const QVector<WordIndexItem> rows = BuildIndexRows(typed, indexRows(index), mine);
    QCOMPARE(describe(rows), expected);
    QCOMPARE(IsMissedRowList(rows), expected.size() == 1 && expected.first().endsWith(QLatin1String(":-1")));
    for (const WordIndexItem &r : rows) {
        if (r.id == RowPersonalWord)
            QCOMPARE(r.brief, r.word + QStringLiteral(" desc"));
    }
}

void TestLookupRules::fillTemplate_data()
{
    QTest::addColumn<QString>("tpl");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");
    QTest::newRow("markers in any order, repeated") << u"%2-%1-%2"_s << QStringList{u"a"_s, u"b"_s} << u"b-a-b"_s;
    QTest::newRow("two-digit markers") << u"%1|%10|%11"_s << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"ten"_s, u"eleven"_s}
                                       << "1|ten|eleven";
    QTest::newRow("values are not filled again") << u"%1 %2"_s << QStringList{u"50%2 off"_s, u"x"_s} << u"50%2 off x"_s;
    QTest::newRow("unknown marker and lone percent stay") << u"%1 %7 100% %"_s << QStringList{u"a"_s} << u"a %7 100% %"_s;
}

void TestLookupRules::fillTemplate()
{
    QFETCH(QString, tpl);
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    QCOMPARE(FillTemplate(tpl, values), expected);
}

void TestLookupRules::renderLimitsAndSkips()
{
    const QString tpl = resource(QStringLiteral(":/skin/blue/result_item"));
    QVERIFY(tpl.contains(QLatin1String("%13")));
    QVector<PageEntry> entries;
    for (int i = 0; i < 60; ++i) {
        // Entries 3 and 7 lack a description, entry 5 a word.
        const QString word = i == 5 ? QString() : QStringLiteral("w%1").arg(i);
        const QString desc = (i == 3 || i == 7) ? QString() : QStringLiteral("d%1").arg(i);
        entries << PageEntry{QStringLiteral("Dict"), entry(word, desc), false};
    }
    QVector<DictItem> shown;
    const QString html = RenderEntries(tpl, entries, LangEnglish, PageTexts{QStringLiteral("Add"), QStringLiteral("Perfect"), {}, {}}, shown);
    QCOMPARE(shown.size(), 51 - 3);
    QCOMPARE(shown.first().word, QStringLiteral("w0"));
    QCOMPARE(shown.at(3).word, QStringLiteral("w4"));
    QCOMPARE(shown.last().word, QStringLiteral("w50"));
    // Every block's links carry consecutive indexes into `shown`.
    QStringList idx;
    const QRegularExpression re(QStringLiteral("app://copy\\?idx=(\\d+)"));
    for (auto it = re.globalMatch(html); it.hasNext();)
        idx << it.next().captured(1);
    QStringList expected;
    for (int i = 0; i < shown.size(); ++i)
        expected << QString::number(i);
    QCOMPARE(idx, expected);
    QVERIFY(html.contains(QLatin1String("pefect_word?idx=47\">Perfect</a>")));
    QVERIFY(!html.contains(QLatin1String("%1")));
}

void TestLookupRules::renderDirection_data()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("tplPath");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("wordDir");
    QTest::addColumn<QString>("descDir");
    const QString ar = QStringLiteral(":/skin/blue/result_item_ar"), other = QStringLiteral(":/skin/blue/result_item");
    // Each text takes its own direction; only a text without letters follows the interface.
    QTest::newRow("Arabic interface, English sense")
        << int(LangArabic) << ar << "book" << "1. a written work (together)" << "ltr" << "ltr";
    QTest::newRow("Arabic interface, Arabic entry")
        << int(LangArabic) << ar << "كتاب" << "<b>1.</b> سفر" << "rtl" << "rtl";
    QTest::newRow("Arabic interface, Arabic word with English sense")
        << int(LangArabic) << ar << "كتاب" << "book" << "rtl" << "ltr";
    QTest::newRow("English interface, Arabic sense")
        << int(LangEnglish) << other << "book" << "كتاب" << "ltr" << "rtl";
    QTest::newRow("Chinese interface, Chinese entry")
        << int(LangChinese) << other << "书" << "book" << "ltr" << "ltr";
    QTest::newRow("no letters: the interface's direction")
        << int(LangArabic) << ar << "123" << "(2)" << "rtl" << "rtl";
}

void TestLookupRules::renderDirection()
{
    QFETCH(int, lang);
    QFETCH(QString, tplPath);
    QFETCH(QString, word);
    QFETCH(QString, desc);
    QFETCH(QString, wordDir);
    QFETCH(QString, descDir);
    QCOMPARE(CAppConfig::ResultItemTemplatePath(lang), tplPath);
    QVector<DictItem> shown;
    const QString html = RenderEntries(resource(tplPath), {PageEntry{QStringLiteral("D"), entry(word, desc), false}},
                                       lang, PageTexts{}, shown);
    const QRegularExpression wordRe(QStringLiteral("class=word dir='?%1'?>").arg(wordDir));
    const QRegularExpression descRe(QStringLiteral("class=desc dir='?%1'?>%2<")
                                        .arg(descDir, QRegularExpression::escape(desc)));
    QVERIFY2(wordRe.match(html).hasMatch(), qPrintable(html));
    QVERIFY2(descRe.match(html).hasMatch(), qPrintable(html));
}

void TestLookupRules::renderEscapesPersonalWords()
{
    DictItem mine = entry(QStringLiteral("<b>x</b>"), QStringLiteral("a < b & <script>alert(1)</script>"));
    mine.example = QStringLiteral("line1\nline2");
    const DictItem dict = entry(QStringLiteral("x"), QStringLiteral("<i>italic</i>"));
    QVector<DictItem> shown;
    const QString html = RenderEntries(QStringLiteral("[%1|%3|%8|%10]"),
                                       {PageEntry{QStringLiteral("My Word"), mine, true},
                                        PageEntry{QStringLiteral("Dict"), dict, false}},
                                       LangEnglish, PageTexts{}, shown);
    QCOMPARE(html, QStringLiteral("[My Word|&lt;b&gt;x&lt;/b&gt;|a &lt; b &amp; &lt;script&gt;alert(1)&lt;/script&gt;|line1<br>line2]"
                                  "[Dict|x|<i>italic</i>|]"));
    QCOMPARE(shown.first().word, mine.word); // links copy the text, not its HTML
}

// Only an entry's own texts are markup: the dictionary's name (it comes with a file) and
// the link texts are shown as text.
void TestLookupRules::renderEscapesWhatIsNotTheEntry()
{
    const DictItem it = entry(QStringLiteral("x"), QStringLiteral("<i>italic</i>"));
    QVector<DictItem> shown;
    const QString html = RenderEntries(QStringLiteral("[%1|%2|%4|%8]"),
                                       {PageEntry{QStringLiteral("<img src=y onerror=alert(1)>X"), it, false}},
                                       LangEnglish, PageTexts{QStringLiteral("Add \"x\""), QStringLiteral("<Perfect>"), {}, {}},
                                       shown);
    QCOMPARE(html, QStringLiteral("[&lt;img src=y onerror=alert(1)&gt;X|Add &quot;x&quot;|&lt;Perfect&gt;|<i>italic</i>]"));
    QCOMPARE(NotFoundBlock(QStringLiteral("w"), QStringLiteral("<b>no</b>"), QStringLiteral("a&b")),
             QStringLiteral("<div><b>w</b></div><div class=example>&lt;b&gt;no&lt;/b&gt;</div>"
                            "<div style='line-height:30px'><a href='app://pefect_word'>a&amp;b</a></div>"));
}

// A dictionary's own markup goes into the page as it stands only when it is plain
// formatting; anything else is cleaned of what could run, load or navigate.
void TestLookupRules::entryMarkupForThePage_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("absent"); // not in what the page gets
    QTest::newRow("text") << u"a fruit & a tree"_s << true << QString();
    QTest::newRow("our importers' markup")
        << u"1. a written work<br>\n<span class=example>\"a good book\"</span><br/><b>x</b>"_s << true << QString();
    QTest::newRow("quoted plain attributes") << u"<div class='ex ample' dir=\"rtl\">x</div>"_s << true << QString();
    QTest::newRow("script") << u"<script>window.x=1</script>t"_s << false << u"<script"_s;
    QTest::newRow("image with a handler") << u"<img src=y onerror=\"window.x=1\">t"_s << false << u"onerror"_s;
    QTest::newRow("handler on a plain tag") << u"<b onclick=x()>a</b>"_s << false << u"onclick"_s;
    QTest::newRow("handler after a plain attribute") << u"<span class=a onmouseover=x()>a</span>"_s << false
                                                     << u"onmouseover"_s;
    QTest::newRow("link out") << u"<a href='https://example.org/x'>there</a>"_s << false << u"https:"_s;
    // Harmless in a class, but not a plain word: left to the cleaner.
    QTest::newRow("script address in a value") << u"<p class=javascript:x()>a</p>"_s << false << QString();
    QTest::newRow("quote breaking out") << u"<span class='a' 'onclick=x()'>a</span>"_s << false << u"onclick"_s;
    QTest::newRow("style with an address") << u"<span style=\"background:url(https://e.org/t)\">a</span>"_s << false
                                           << u"url("_s;
    QTest::newRow("comment") << u"<!-- <script>x()</script> -->a"_s << false << u"<script"_s;
    QTest::newRow("tag left open") << u"a <img src=x onerror=y"_s << false << u"onerror"_s;
    QTest::newRow("upper case") << u"<IMG SRC=y ONERROR=x()>"_s << false << u"ONERROR"_s;
}

void TestLookupRules::entryMarkupForThePage()
{
    QFETCH(QString, html);
    QFETCH(bool, plain);
    QFETCH(QString, absent);
    QCOMPARE(IsPlainEntryHtml(html), plain);
    QVector<DictItem> shown;
    const QString page = RenderEntries(u"[%3|%8|%9]"_s, {PageEntry{u"D"_s, entry(u"w"_s, html), false}}, LangEnglish,
                                       PageTexts{u"Add"_s, u"Perfect"_s, {}, {}}, shown);
    if (plain)
        QCOMPARE(page, u"[w|%1|]"_s.arg(html));
    else if (!absent.isEmpty())
        QVERIFY2(!page.contains(absent, Qt::CaseInsensitive), qPrintable(page));
}

// The part of speech goes into the new-word link's address percent-encoded: a quote in
// it ends no attribute.
void TestLookupRules::renderPartOfSpeechInLink_data()
{
    QTest::addColumn<QString>("tplPath");
    QTest::newRow("interface") << u":/skin/blue/result_item"_s;
    QTest::newRow("Arabic interface") << u":/skin/blue/result_item_ar"_s;
}

void TestLookupRules::renderPartOfSpeechInLink()
{
    QFETCH(QString, tplPath);
    DictItem it = entry(u"x"_s, u"a sense"_s);
    it.kind = u"n.\" onmouseover=\"alert(1)"_s;
    QVector<DictItem> shown;
    const QString html = RenderEntries(resource(tplPath), {PageEntry{u"D"_s, it, false}}, LangEnglish,
                                       PageTexts{u"Add"_s, u"Perfect"_s, {}, {}}, shown);
    const QRegularExpression link(u"<a href=\"(app://newword[^\"]*)\" title=\"Add\">"_s);
    const QRegularExpressionMatch m = link.match(html);
    QVERIFY2(m.hasMatch(), qPrintable(html));
    QCOMPARE(m.captured(1), u"app://newword?word=n.%22%20onmouseover%3D%22alert%281%29&idx=0"_s);
    QCOMPARE(html.count(u"onmouseover"_s), 2); // the link's and the part of speech shown as the entry's own
}

void TestLookupRules::notFoundBlock()
{
    QCOMPARE(NotFoundBlock(QStringLiteral("a<b"), QStringLiteral("Not found"), QStringLiteral("Perfect")),
             QStringLiteral("<div><b>a&lt;b</b></div><div class=example>Not found</div>"
                            "<div style='line-height:30px'><a href='app://pefect_word'>Perfect</a></div>"));
}

void TestLookupRules::copyText_data()
{
    QTest::addColumn<QString>("phonetic");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<bool>("onlyDesc");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("expected");
    QTest::newRow("word and sense") << u""_s << u""_s << u"a fruit"_s << false << false << u"apple\na fruit"_s;
    QTest::newRow("sense only") << u""_s << u""_s << u"a fruit"_s << true << false << u"a fruit"_s;
    QTest::newRow("pinyin in brackets, senses on lines")
        << u"píng guǒ"_s << u""_s << u"apple<br>\n<br>apple tree"_s << false << false
        << u"apple [píng guǒ]\napple\napple tree"_s;
    QTest::newRow("phonetic, part of speech, markup dropped")
        << u"/ˈæp.əl/"_s << u"noun"_s << u"1. fruit<br><span class=example>\"an &amp; b\"</span>"_s << false << false
        << u"apple /ˈæp.əl/\nnoun\n1. fruit\n\"an & b\""_s;
    QTest::newRow("personal word stays as typed") << u""_s << u""_s << u"<b>my</b> &amp;\nline"_s << false << true
                                                  << u"apple\n<b>my</b> &amp;\nline"_s;
}

void TestLookupRules::copyText()
{
    QFETCH(QString, phonetic);
    QFETCH(QString, kind);
    QFETCH(QString, desc);
    QFETCH(bool, onlyDesc);
    QFETCH(bool, plain);
    QFETCH(QString, expected);
    DictItem it = entry(QStringLiteral("apple"), desc);
    it.phonetic = phonetic;
    it.kind = kind;
    QCOMPARE(EntryCopyText(it, onlyDesc, plain), expected);
}

// A speaker link beside the word only where a voice speaks it, with the entry's index.
void TestLookupRules::renderSpeakerLinks()
{
    const QString tpl = resource(QStringLiteral(":/skin/blue/result_item"));
    const QVector<PageEntry> entries{PageEntry{QStringLiteral("D"), entry(QStringLiteral("书"), QStringLiteral("book")), false},
                                     PageEntry{QStringLiteral("D"), entry(QStringLiteral("book"), QStringLiteral("书")), false},
                                     PageEntry{QStringLiteral("D"), entry(QStringLiteral("行"), QStringLiteral("go")), false}};
    PageTexts texts{QStringLiteral("Add"), QStringLiteral("Perfect"),
                    [](const QString &w) { return SpeechLanguageOf(w) == SpeechLanguage::Chinese; },
                    QStringLiteral("Say <it>")};
    QVector<DictItem> shown;
    const QString html = RenderEntries(tpl, entries, LangEnglish, texts, shown);
    QStringList idx;
    const QRegularExpression re(QStringLiteral("href='app://speak\\?idx=(\\d+)' title='Say &lt;it&gt;'"));
    for (auto it = re.globalMatch(html); it.hasNext();)
        idx << it.next().captured(1);
    QCOMPARE(idx, QStringList({QStringLiteral("0"), QStringLiteral("2")}));
    // The link stands in the word's block, right after the word.
    QVERIFY(html.contains(QStringLiteral("书<a class=speak")));
    QVERIFY(!html.contains(QLatin1String("%14")));

    shown.clear();
    texts.canSpeak = nullptr; // no voices: no link
    QVERIFY(!RenderEntries(tpl, entries, LangEnglish, texts, shown).contains(QLatin1String("app://speak")));
    const QString tplAr = resource(QStringLiteral(":/skin/blue/result_item_ar"));
    shown.clear();
    texts.canSpeak = [](const QString &) { return true; };
    QVERIFY(RenderEntries(tplAr, entries, LangArabic, texts, shown).contains(QLatin1String("app://speak?idx=1")));
}

void TestLookupRules::appLinks_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("idx");
    QTest::newRow("copy") << QUrl(QStringLiteral("app://copy?idx=3")) << int(AppLinkKind::Copy) << 3;
    QTest::newRow("copy as the page sends it") << QUrl(QStringLiteral("app://copy/?idx=12")) << int(AppLinkKind::Copy) << 12;
    QTest::newRow("new word") << QUrl(QStringLiteral("app://newword?word=n&idx=2")) << int(AppLinkKind::NewWord) << 2;
    QTest::newRow("perfect word without idx") << QUrl(QStringLiteral("app://pefect_word")) << int(AppLinkKind::PerfectWord) << 0;
    QTest::newRow("idx not a number") << QUrl(QStringLiteral("app://copy?idx=x")) << int(AppLinkKind::Copy) << 0;
    QTest::newRow("web link") << QUrl(QStringLiteral("https://example.org/app://copy")) << int(AppLinkKind::None) << 0;
    QTest::newRow("unknown app link") << QUrl(QStringLiteral("app://delete?idx=1")) << int(AppLinkKind::None) << 0;
    QTest::newRow("speak") << QUrl(QStringLiteral("app://speak?idx=4")) << int(AppLinkKind::Speak) << 4;
}

void TestLookupRules::appLinks()
{
    QFETCH(QUrl, url);
    QFETCH(int, kind);
    QFETCH(int, idx);
    const AppLink link = ParseAppLink(url);
    QCOMPARE(int(link.kind), kind);
    QCOMPARE(link.idx, idx);
}

// An entry's cross-reference, as the import writes it, gives back the word it names.
void TestLookupRules::wordLinks()
{
    for (const QString &w : {QStringLiteral("ice cream"), QStringLiteral("书"), QStringLiteral("a&b=c#d"),
                             QStringLiteral("100%"), QStringLiteral("كتاب")}) {
        const AppLink link = ParseAppLink(QUrl(WordLookupLink(w)));
        QCOMPARE(int(link.kind), int(AppLinkKind::Word));
        QCOMPARE(link.word, w);
    }
}

void TestLookupRules::webSearch()
{
    const QUrl url = WebSearchUrl(QStringLiteral("a b&c=d#كتاب"), QStringLiteral("https://search.test"));
    QCOMPARE(url.path(), QStringLiteral("/search"));
    QCOMPARE(url.host(), QStringLiteral("search.test"));
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("a b&c=d#كتاب"));
}

void TestLookupRules::indexModel()
{
    QIndexModel model;
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.FindPrefix(QString()), -1);
    QCOMPARE(model.FindPrefix(QStringLiteral("a")), -1);
    model.SetItems(indexRows({u"xab"_s, u"abc"_s, u"كتاب"_s}));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.FindPrefix(QStringLiteral("AB")), 1);
    QCOMPARE(model.FindPrefix(QStringLiteral("b")), -1);
    QCOMPARE(model.FindPrefix(QString()), 0);
    QCOMPARE(model.FindPrefix(QStringLiteral("كت")), 2);
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("abc"));
    QCOMPARE(model.data(model.index(1, 0), Qt::TextAlignmentRole).toInt(), 129);
    QVERIFY(!model.data(model.index(1, 0), Qt::ToolTipRole).isValid());
    QVERIFY(!model.data(QModelIndex()).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal).isValid());
    QCOMPARE(model.ItemAt(2)->word, QStringLiteral("كتاب"));
    QVERIFY(!model.ItemAt(3));
    QVERIFY(!model.ItemAt(-1));
    // A proper name shows as written; it is found by its folded form.
    QVector<WordIndexItem> names = indexRows({u"the hague"_s});
    names[0].display = u"The Hague"_s;
    model.SetItems(names);
    QCOMPARE(model.data(model.index(0, 0)).toString(), u"The Hague"_s);
    QCOMPARE(model.FindPrefix(u"the h"_s), 0);
}

// A keystroke moves to a row already listed below the top, or asks the index again.
void TestLookupRules::typedTextStep_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    const int home = int(TypedTextAction::ShowHome), select = int(TypedTextAction::SelectRow),
              query = int(TypedTextAction::Query);
    const QStringList listed{QStringLiteral("ap"), QStringLiteral("apple"), QStringLiteral("apply")};
    QTest::newRow("empty shows home") << QString() << listed << home << QString() << -1;
    QTest::newRow("harakat only shows home") << QStringLiteral("\u064E\u064F") << listed << home << QString() << -1;
    QTest::newRow("row below the top, any case") << QStringLiteral("APPL") << listed << select << QStringLiteral("appl") << 1;
    QTest::newRow("top row is never reused") << QStringLiteral("ap") << listed << query << QStringLiteral("ap") << -1;
    QTest::newRow("nothing listed begins with it") << QStringLiteral("b") << listed << query << QStringLiteral("b") << -1;
    QTest::newRow("empty list") << QStringLiteral("a") << QStringList{} << query << QStringLiteral("a") << -1;
    QTest::newRow("Arabic without harakat")
        << QStringLiteral("كِتَا") << QStringList{QStringLiteral("ك"), QStringLiteral("كتاب")} << select
        << QStringLiteral("كتا") << 1;
    // The list is in dictionary order, where أكل is اكل: typed اكل is that row, not the
    // first row that begins with the same letters.
    const QStringList arabic{u"اك"_s, u"أكل"_s, u"اكليل"_s};
    QTest::newRow("hamza on alef folded") << u"اكل"_s << arabic << select << u"اكل"_s << 1;
    QTest::newRow("own spelling among variants")
        << u"اكل"_s << QStringList{u"اك"_s, u"أكل"_s, u"اكل"_s, u"اكليل"_s} << select << u"اكل"_s << 2;
    QTest::newRow("teh marbuta folded") << u"مدرسه"_s << QStringList{u"مدر"_s, u"مدرسة"_s, u"مدرسي"_s} << select
                                        << u"مدرسه"_s << 1;
}

void TestLookupRules::typedTextStep()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QFETCH(int, action);
    QFETCH(QString, text);
    QFETCH(int, row);
    const TypedTextStep step = StepForTypedText(typed, indexRows(shown));
    QCOMPARE(int(step.action), action);
    QCOMPARE(step.text, text);
    QCOMPARE(step.row, row);
}

void TestLookupRules::queryRecordsMissed_data()
{
    QTest::addColumn<QStringList>("index");
    QTest::addColumn<QStringList>("personal");
    QTest::addColumn<bool>("missed");
    QTest::newRow("index rows match") << QStringList{QStringLiteral("abc")} << QStringList{} << false;
    QTest::newRow("nearest row does not match") << QStringList{QStringLiteral("abd")} << QStringList{} << true;
    QTest::newRow("nothing at all") << QStringList{} << QStringList{} << true;
    QTest::newRow("a personal word is no miss") << QStringList{} << QStringList{QStringLiteral("abcd")} << false;
}

void TestLookupRules::queryRecordsMissed()
{
    QFETCH(QStringList, index);
    QFETCH(QStringList, personal);
    QFETCH(bool, missed);
    QVector<DictItem> mine;
    for (const QString &w : personal)
        mine << entry(w, w);
    const QueryRows q = RowsForQuery(QStringLiteral("abc"), indexRows(index), mine);
    QCOMPARE(q.recordMissed, missed);
    QCOMPARE(q.rows.isEmpty(), false);
    if (missed)
        QCOMPARE(describe(q.rows), QStringList{QStringLiteral("abc:-1")});
}

// The page's entries: dictionaries first, in collection order, then the personal words.
void TestLookupRules::pageEntries_data()
{
    QTest::addColumn<int>("rowId");
    QTest::addColumn<QStringList>("dicts");
    QTest::addColumn<QStringList>("personal");
    QTest::addColumn<QStringList>("expected"); // "dict name:word[:p]"
    const QStringList two{QStringLiteral("Oxford"), QStringLiteral("Collins")};
    QTest::newRow("index row, dictionaries then personal")
        << 7 << two << QStringList{QStringLiteral("a")}
        << QStringList{QStringLiteral("Oxford:a"), QStringLiteral("Collins:a"), QStringLiteral("My Word:a:p")};
    QTest::newRow("index row without personal word") << 7 << two << QStringList{}
                                                      << QStringList{QStringLiteral("Oxford:a"), QStringLiteral("Collins:a")};
    QTest::newRow("personal row ignores dictionary results")
        << int(RowPersonalWord) << two << QStringList{QStringLiteral("a")} << QStringList{QStringLiteral("My Word:a:p")};
    QTest::newRow("missed row shows nothing") << int(RowMissedWord) << two << QStringList{QStringLiteral("a")}
                                              << QStringList{};
    QTest::newRow("nothing found") << 7 << QStringList{} << QStringList{} << QStringList{};
}

void TestLookupRules::pageEntries()
{
    QFETCH(int, rowId);
    QFETCH(QStringList, dicts);
    QFETCH(QStringList, personal);
    QFETCH(QStringList, expected);
    QVector<DictResult> results;
    for (const QString &name : dicts) {
        DictResult r;
        r.dict.name = name;
        r.item = entry(QStringLiteral("a"), name);
        results << r;
    }
    QVector<DictItem> mine;
    for (const QString &w : personal)
        mine << entry(w, QStringLiteral("mine"));
    QStringList got;
    for (const PageEntry &e : PageEntriesFor(rowId, results, mine, QStringLiteral("My Word")))
        got << e.dictName + u':' + e.item.word + (e.personal ? QStringLiteral(":p") : QString());
    QCOMPARE(got, expected);
}

void TestLookupRules::historyWords_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("historyCount");
    QTest::addColumn<int>("shown");
    QTest::newRow("default 30 of 40: 31 words") << 40 << 30 << 31;
    QTest::newRow("fewer words than the count") << 5 << 30 << 5;
    QTest::newRow("count 0: the newest word") << 5 << 0 << 1;
    QTest::newRow("negative count: none") << 5 << -1 << 0;
    QTest::newRow("no history") << 0 << 30 << 0;
}

void TestLookupRules::historyWords()
{
    QFETCH(int, words);
    QFETCH(int, historyCount);
    QFETCH(int, shown);
    QVector<NotebookItem> history;
    QStringList expected;
    for (int i = 0; i < words; ++i) {
        NotebookItem item;
        item.word = QStringLiteral("w%1").arg(i);
        history << item;
        if (i < shown)
            expected << item.word;
    }
    QCOMPARE(HistoryWordsToShow(history, historyCount), expected);
}

Q_DECLARE_METATYPE(MissedWordStep)

void TestLookupRules::missedWordStep_data()
{
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<QString>("word");
    QTest::addColumn<MissedWordStep>("step");
    QTest::newRow("first missed word") << "" << "qzxvw" << MissedWordStep::Record;
    QTest::newRow("extended after a pause") << "qzx" << "qzxvw" << MissedWordStep::Replace;
    QTest::newRow("same word again") << "qzxvw" << "qzxvw" << MissedWordStep::Nothing;
    QTest::newRow("shortened: another word") << "qzxvw" << "qz" << MissedWordStep::Record;
    QTest::newRow("a different word") << "qzx" << "blorp" << MissedWordStep::Record;
    QTest::newRow("empty text") << "qzx" << "" << MissedWordStep::Nothing;
    QTest::newRow("arabic extended") << "كتبز" << "كتبزو" << MissedWordStep::Replace;
}

void TestLookupRules::missedWordStep()
{
    QFETCH(QString, recorded);
    QFETCH(QString, word);
    QFETCH(MissedWordStep, step);
    QCOMPARE(NextMissedWordStep(recorded, word), step);
}

ZND_TEST_GUILESS_MAIN(TestLookupRules)
#include "tst_lookuprules.moc"
