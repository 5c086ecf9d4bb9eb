// Dictionaries of other programs' formats: the HTML cleaning of their entries, the
// readers on fixtures written from the formats' descriptions, adding them to a data
// folder, and a real StarDict dictionary from Debian.

#include <QProcess>
#include <QTemporaryDir>

#include "common/zndtest.h"
#include "dictimport.h"
#include "dictindexsql.h"
#include "dictzip.h"
#include "dslsource.h"
#include "foreigndict.h"
#include "htmlclean.h"
#include "stardictsource.h"
#include "foreignfixtures.h"
#include "mdictfixture.h"

using namespace ForeignFixtures;

namespace {
const DictItem *findWord(const ForeignDict &d, const QString &word)
{
    for (const DictItem &i : d.items)
        if (i.word == word)
            return &i;
    return nullptr;
}
} // namespace

class TestForeignDict : public QObject
{
    Q_OBJECT
private slots:
    void cleanHtml_data();
    void cleanHtml();
    void cleanHtmlLimit();
    void dictzipRandomAccess();
    void starDictTypes_data();
    void starDictTypes();
    void starDictLayouts_data();
    void starDictLayouts();
    void starDictDamaged();
    void refusedWithNothingChanged_data();
    void refusedWithNothingChanged();
    void dslMarkup_data();
    void dslMarkup();
    void dslCards_data();
    void dslCards();
    void dslCut();
    void dslReadInPieces_data();
    void dslReadInPieces();
    void addedToDataFolder();
    void longEntryKeptWhole_data();
    void longEntryKeptWhole();
    void realStarDict();
};

void TestForeignDict::cleanHtml_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("script gone with its code") << "a<script>alert(1)</script>b<SCRIPT src=x></SCRIPT>" << "ab";
    QTest::newRow("event attributes and ids dropped")
        << "<b onclick=\"x()\" id=content class=k>a</b>" << "<b class=\"k\">a</b>";
    QTest::newRow("remote image dropped, inline one kept")
        << "<img src=\"http://x.org/a.png\"><img src='data:image/png;base64,AA' onerror=y()>"
        << "<img src=\"data:image/png;base64,AA\">";
    QTest::newRow("entry link looks the word up")
        << "<a href=\"entry://ice%20cream#x\">ice cream</a>" << "<a href=\"app://word?w=ice%20cream\">ice cream</a>";
    QTest::newRow("bword link too") << "<a href='bword://书'>书</a>" << "<a href=\"app://word?w=%E4%B9%A6\">书</a>";
    QTest::newRow("web, sound and script links lose their target")
        << "<a href=\"https://x.org\">w</a><a href=\"sound://a.mp3\">s</a><a href=\"javascript:x()\">j</a>"
        << "<a>w</a><a>s</a><a>j</a>";
    QTest::newRow("open elements closed, stray end tags dropped")
        << "</div><div><b>a<i>b</div>c" << "<div><b>a<i>b</i></b></div>c";
    QTest::newRow("style with a remote load dropped, plain style kept")
        << "<span style=\"background:url(http://x)\">a</span><span style='color:red'>b</span>"
        << "<span>a</span><span style=\"color:red;\">b</span>";
    QTest::newRow("document parts and forms gone")
        << "<html><head><title>t</title><link rel=stylesheet href=http://x/a.css></head><body>a<iframe "
           "src=http://x></iframe><form><input name=q></form></body></html>"
        << "a";
    QTest::newRow("comments and doctype gone, a lone < is text") << "<!DOCTYPE html><!-- x -->1 < 2" << "1 &lt; 2";
    QTest::newRow("Pango span attributes as style")
        << "<span foreground=\"blue\" weight='bold'>a</span>" << "<span style=\"color:blue;font-weight:bold;\">a</span>";
    QTest::newRow("attribute values escaped") << "<span title='a\"b<c'>x</span>"
                                              << "<span title=\"a&quot;b&lt;c\">x</span>";
}

void TestForeignDict::cleanHtml()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(CleanEntryHtml(in), out);
}

void TestForeignDict::cleanHtmlLimit()
{
    QString long_;
    for (int i = 0; i < 500; ++i)
        long_ += QStringLiteral("<div><b>word %1</b> text &amp; more</div>").arg(i);
    const QString cut = CleanEntryHtml(QStringLiteral("<table><tr><td>") + long_, 1000);
    QVERIFY(cut.size() <= 1000);
    QVERIFY2(cut.endsWith(QLatin1String("</td></tr></table>")), qPrintable(cut.right(60)));
    QCOMPARE(CleanEntryHtml(QString(2000, u'x') + u' ' + QString(10, u'y'), 2005), QString(2000, u'x'));
}

void TestForeignDict::dictzipRandomAccess()
{
    QTemporaryDir dir;
    QByteArray data;
    for (int i = 0; i < 5000; ++i)
        data += QByteArray::number(i * 7919 % 10007) + ' ';
    const QString path = dir.filePath(QStringLiteral("a.dz"));
    QVERIFY(write(path, dictzip(data, 997)));
    CDictzipFile f;
    QString error;
    QVERIFY2(f.Open(path, &error), qPrintable(error));
    QVERIFY(f.IsDictzip());
    QByteArray got;
    for (const auto &[offset, length] : {QPair<qint64, qint64>{0, 10}, {990, 20}, {3000, 5000}, {data.size() - 3, 3}}) {
        QVERIFY(f.Read(offset, length, got));
        QCOMPARE(got, data.mid(offset, length));
    }
    QVERIFY(!f.Read(data.size() - 3, 10, got)); // past the end
    // Plain data reads the same way.
    QVERIFY(write(path, data));
    CDictzipFile plain;
    QVERIFY(plain.Open(path, &error));
    QVERIFY(plain.Read(990, 20, got));
    QCOMPARE(got, data.mid(990, 20));
}

void TestForeignDict::starDictTypes_data()
{
    QTest::addColumn<QByteArray>("types");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("phonetic");
    QTest::newRow("m: plain text escaped, lines kept") << QByteArray("m") << QByteArray("a<b &\nc")
                                                       << "a&lt;b &amp;<br>\nc" << "";
    QTest::newRow("tm: phonetic then text") << QByteArray("tm") << QByteArray("bʊk\0a book", 11) << "a book"
                                            << "bʊk";
    QTest::newRow("h: HTML cleaned") << QByteArray("h") << QByteArray("<b>x</b><script>y</script>")
                                     << "<b>x</b>" << "";
    QTest::newRow("g: Pango markup") << QByteArray("g") << QByteArray("<span foreground=\"red\">x</span>\ny")
                                     << "<span style=\"color:red;\">x</span><br>\ny" << "";
    QTest::newRow("x: XDXF with a cross-reference")
        << QByteArray("x") << QByteArray("<k>cat</k> <tr>kæt</tr> <abr>n.</abr> see <kref>dog</kref>")
        << "<b>cat</b> <span class=\"phonetic\">[kæt]</span> <i style=\"color:#008000;\">n.</i> see <a "
           "href=\"app://word?w=dog\">dog</a>"
        << "";
    QTest::newRow("own type letters, a sound field left out")
        << QByteArray() << QByteArray("W\0\0\0\3abcmone\0tfon\0", 18) << "one" << "fon";
    QTest::newRow("y: a reading as text") << QByteArray("y") << QByteArray("shū") << "shū" << "";
}

void TestForeignDict::starDictTypes()
{
    QFETCH(QByteArray, types);
    QFETCH(QByteArray, record);
    QFETCH(QString, desc);
    QFETCH(QString, phonetic);
    QTemporaryDir dir;
    const StarDictFiles f = writeStarDict(dir.path(), QStringLiteral("t"), {{"word", record}}, types);
    const ForeignDict d = ReadStarDict(f.ifo);
    QCOMPARE(d.error, QString());
    QCOMPARE(d.items.size(), 1);
    QCOMPARE(d.items[0].desc, desc);
    QCOMPARE(d.items[0].phonetic, phonetic);
    QCOMPARE(d.skipped, 0);
}

void TestForeignDict::starDictLayouts_data()
{
    QTest::addColumn<bool>("dz");
    QTest::addColumn<bool>("bits64");
    QTest::newRow("plain .dict, 32-bit offsets") << false << false;
    QTest::newRow("dictzip, 32-bit offsets") << true << false;
    QTest::newRow("dictzip, 64-bit offsets (3.0.0)") << true << true;
}

void TestForeignDict::starDictLayouts()
{
    QFETCH(bool, dz);
    QFETCH(bool, bits64);
    QTemporaryDir dir;
    QVector<StarDictEntry> entries;
    // More entries than are read at a time, the synonym leading to one of a later window.
    for (int i = 0; i < 5000; ++i)
        entries.append({"w" + QByteArray::number(i), "meaning number " + QByteArray::number(i) + " of many"});
    const StarDictFiles f = writeStarDict(dir.path(), QStringLiteral("l"), entries, "m", dz, bits64,
                                          {{"alias", 4250}, {"W7", 7}, {"bad", 99999}}, "Layouts");
    const ForeignDict d = ReadStarDict(f.ifo);
    QCOMPARE(d.name, QStringLiteral("Layouts"));
    QCOMPARE(d.items.size(), 5001); // 5000 and the synonym (W7 is w7's own word, 99999 no entry)
    QCOMPARE(d.skipped, 1);
    QCOMPARE(d.items[123].word, QStringLiteral("w123"));
    QCOMPARE(d.items[123].desc, QStringLiteral("meaning number 123 of many"));
    const DictItem *alias = findWord(d, QStringLiteral("alias"));
    QVERIFY(alias);
    QVERIFY(alias->desc.contains(QLatin1String("<a href=\"app://word?w=w4250\">w4250</a>")));
    QVERIFY(alias->desc.endsWith(QLatin1String("meaning number 4250 of many")));
}

void TestForeignDict::starDictDamaged()
{
    QTemporaryDir dir;
    QVector<StarDictEntry> entries;
    for (int i = 0; i < 200; ++i)
        entries.append({"w" + QByteArray::number(i), QByteArray(40, char('a' + i % 26))});
    const StarDictFiles f = writeStarDict(dir.path(), QStringLiteral("d"), entries, "m", true);
    // The .dict.dz cut inside its chunks: the entries of the lost chunks are left out.
    QFile dict(f.dict);
    QVERIFY(dict.resize(dict.size() / 2));
    ForeignDict d = ReadStarDict(f.ifo);
    QVERIFY(d.items.size() > 10 && d.items.size() < 200);
    QCOMPARE(d.items.size() + d.skipped, 200);
    // The .idx cut in its middle: the words the .ifo promises and it no longer lists.
    QFile idx(f.idx);
    QVERIFY(idx.resize(idx.size() / 4 + 3));
    d = ReadStarDict(f.ifo);
    QCOMPARE(d.items.size() + d.skipped, 200);
    QVERIFY(d.items.size() < 60);
}

void TestForeignDict::refusedWithNothingChanged_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::newRow("not a StarDict .ifo") << "x.ifo" << QByteArray("hello\nbookname=x\n") << int(DictCode::NotDictionary);
    QTest::newRow("not a DSL file") << "x.dsl" << QByteArray("just words\n  and more\n") << int(DictCode::NotDictionary);
    QTest::newRow("a gzip .dsl.dz that is cut") << "c.dsl.dz" << QByteArray("\x1f\x8b\x08\0\0\0\0\0\0\x03\x4b\x4c", 12)
                                              << int(DictCode::Damaged);
    QTest::newRow(".ifo without its .idx") << "y.ifo" << QByteArray("StarDict's dict ifo file\nversion=2.4.2\n")
                                           << int(DictCode::OpenFailed);
}

void TestForeignDict::refusedWithNothingChanged()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QTemporaryDir src, data;
    CDictIndexSql index(data.path());
    QVERIFY(write(src.filePath(name), bytes));
    QVector<DictInfo> list;
    const DictAddResult r = AddDictFile(src.filePath(name), data.path(), list);
    QCOMPARE(r.code, code);
    QVERIFY(r.error.contains(name));
    QVERIFY(list.isEmpty());
    QCOMPARE(QDir(data.path()).entryList({QStringLiteral("*.zndd")}, QDir::Files), QStringList());
}

namespace {
const QString kDslHeader = QStringLiteral("#NAME \"Fixture DSL\"\n#INDEX_LANGUAGE \"English\"\n"
                                          "#CONTENTS_LANGUAGE \"Chinese\"\n\n");
}

void TestForeignDict::dslMarkup_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("desc");
    QTest::newRow("formatting") << "[b]a[/b] [i]b[/i] [u]c[/u] [sup]2[/sup]"
                                << "<b>a</b> <i>b</i> <u>c</u> <sup>2</sup>";
    QTest::newRow("colour, default and named") << "[c]x[/c][c red]y[/c][c \"><script>]z[/c]"
                                               << "<span style=\"color:#008000;\">x</span><span "
                                                  "style=\"color:red;\">y</span><span style=\"color:script;\">z</span>";
    QTest::newRow("label, example, comment")
        << "[p]n[/p] [ex]an ex[/ex] [com]note[/com]"
        << "<i style=\"color:#008000;\">n</i> <span class=\"example\">an ex</span> <span class=\"comment\">note</span>";
    QTest::newRow("indented lines, closed or not") << "[m1]one[/m]\n\t[m2]two"
                                    << "<div style=\"margin-left:1em;\">one</div>\n<div style=\"margin-left:2em;\">two</div>";
    QTest::newRow("lines kept apart") << "one\n\ttwo" << "one<br>\ntwo";
    QTest::newRow("references look the word up")
        << "see [ref]ice cream[/ref] and <<dog>>"
        << "see <a href=\"app://word?w=ice%20cream\">ice cream</a> and <a href=\"app://word?w=dog\">dog</a>";
    QTest::newRow("url and media as text") << "[url]http://x.org[/url] [s]cat.wav[/s]"
                                           << "http://x.org <span style=\"color:#666666;\">[cat.wav]</span>";
    QTest::newRow("escapes, tilde, markup characters, unknown tags")
        << "\\[not a tag\\] ~ a<b & [foo]x[/foo] {{comment}}y"
        << "[not a tag] cats a&lt;b &amp; x y"; // ~ is the headword as shown
    QTest::newRow("translation spans") << "[trn]猫[/trn] [!trs]x[/!trs] [lang id=1]z[/lang]"
                                       << "<span>猫</span> <span>x</span> <span>z</span>";
}

void TestForeignDict::dslMarkup()
{
    QFETCH(QString, body);
    QFETCH(QString, desc);
    QString text = kDslHeader + QStringLiteral("cat{s}\n");
    for (const QString &l : body.split(u'\n'))
        text += (l.startsWith(u'\t') ? QString() : QStringLiteral("  ")) + l + u'\n';
    const ForeignDict d = ParseDsl(text.toUtf8(), QStringLiteral("t.dsl"));
    QCOMPARE(d.error, QString());
    QCOMPARE(d.items.size(), 1);
    QCOMPARE(d.items[0].word, QStringLiteral("cat"));
    QCOMPARE(d.items[0].desc, desc);
}

void TestForeignDict::dslCards_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("dz");
    QTest::newRow("UTF-16LE") << int(DslEncoding::Utf16LE) << false;
    QTest::newRow("UTF-16BE") << int(DslEncoding::Utf16BE) << false;
    QTest::newRow("UTF-8") << int(DslEncoding::Utf8) << false;
    QTest::newRow("UTF-16LE in .dsl.dz") << int(DslEncoding::Utf16LE) << true;
}

void TestForeignDict::dslCards()
{
    QFETCH(int, encoding);
    QFETCH(bool, dz);
    const QString text = kDslHeader
        + QStringLiteral("{{a comment\nover lines}}\nbook\n{to }read\n\t\\[[t]bʊk[/t]\\] [trn]书[/trn]\n\t[ex]a ~[/ex]\n\n"
                         "orphan\n\ncat\n  猫\n");
    QTemporaryDir dir;
    const QString path = dir.filePath(dz ? QStringLiteral("f.dsl.dz") : QStringLiteral("f.dsl"));
    const QByteArray bytes = dslBytes(text, DslEncoding(encoding));
    QVERIFY(write(path, dz ? dictzip(bytes, 64) : bytes));
    const ForeignDict d = ReadForeignDict(path);
    QCOMPARE(d.error, QString());
    QCOMPARE(d.name, QStringLiteral("Fixture DSL"));
    QCOMPARE(ForeignDictType(d), int(DictTypeEnCn)); // by the languages the file names
    QCOMPARE(d.items.size(), 3); // both headwords of the first card, and cat
    QCOMPARE(d.skipped, 1);      // orphan has no body
    QCOMPARE(d.items[0].word, QStringLiteral("book"));
    QCOMPARE(d.items[1].word, QStringLiteral("read")); // its unsorted part not indexed
    QCOMPARE(d.items[0].desc, d.items[1].desc);
    QCOMPARE(d.items[0].phonetic, QStringLiteral("bʊk"));
    QCOMPARE(d.items[0].desc, QStringLiteral("<span>书</span><br>\n<span class=\"example\">a book</span>"));
    QCOMPARE(d.items[2].desc, QStringLiteral("猫"));
}

// A file read piece by piece gives what its whole text gives, wherever the pieces end: in
// a UTF-16 unit, a UTF-8 character, a comment's "{{" or "}}", a "\r\n".
void TestForeignDict::dslReadInPieces_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("chunk");
    for (int chunk : {1, 2, 3, 7}) {
        QTest::addRow("UTF-16LE, pieces of %d bytes", chunk) << int(DslEncoding::Utf16LE) << chunk;
        QTest::addRow("UTF-8, pieces of %d bytes", chunk) << int(DslEncoding::Utf8) << chunk;
    }
}

void TestForeignDict::dslReadInPieces()
{
    QFETCH(int, encoding);
    QFETCH(int, chunk);
    const QString text = kDslHeader
        + QStringLiteral("{{a comment\r\nover lines}}\r\nbook\r\n{to }read\r\n\t[trn]书 {{aside}}x[/trn] {not a comment}\r\n\r\n"
                         "cat\r\n  猫 \\{{ \r\ndog\r\n\tmore}} 狗\r\n");
    const QByteArray bytes = dslBytes(text, DslEncoding(encoding));
    const ForeignDict whole = ParseDsl(bytes, QStringLiteral("w.dsl"));
    QCOMPARE(whole.error, QString());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.dsl.dz"));
    QVERIFY(write(path, dictzip(bytes, chunk)));
    const ForeignDict read = ReadDsl(path);
    QCOMPARE(read.error, QString());
    QCOMPARE(read.name, whole.name);
    QCOMPARE(read.skipped, whole.skipped);
    QCOMPARE(read.items.size(), whole.items.size());
    QCOMPARE(read.items.size(), 3);
    for (qsizetype i = 0; i < read.items.size(); ++i) {
        QCOMPARE(read.items[i].word, whole.items[i].word);
        QCOMPARE(read.items[i].desc, whole.items[i].desc);
    }
}

void TestForeignDict::dslCut()
{
    QString text = kDslHeader;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("word%1\n  meaning %1\n").arg(i);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.dsl.dz"));
    const QByteArray packed = dictzip(dslBytes(text, DslEncoding::Utf16LE), 2000);
    QVERIFY(write(path, packed.left(packed.size() / 2)));
    const ForeignDict d = ReadDsl(path);
    QCOMPARE(d.error, QString());
    QVERIFY(d.items.size() > 50 && d.items.size() < 400);
    QCOMPARE(d.skipped, 1); // the card the cut went through
    QCOMPARE(d.items.last().desc, QStringLiteral("meaning %1").arg(d.items.size() - 1));
}

// An article of 50,000 characters comes whole into the data file (of the long-text format)
// and back out where a lookup reads it, as does the entry after it.
void TestForeignDict::longEntryKeptWhole_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("StarDict") << QStringLiteral("stardict");
    QTest::newRow("DSL") << QStringLiteral("dsl");
    QTest::newRow("MDict") << QStringLiteral("mdict");
}

void TestForeignDict::longEntryKeptWhole()
{
    QFETCH(QString, format);
    QString article;
    for (int i = 0; article.size() < 50000; ++i)
        article += QStringLiteral("w%1 ").arg(i);
    article.truncate(49997);
    article += QStringLiteral("end");
    QCOMPARE(article.size(), 50000);
    QTemporaryDir src, data;
    CDictIndexSql index(data.path());
    QString path;
    if (format == u"stardict") {
        path = writeStarDict(src.path(), QStringLiteral("long"), {{"long", article.toUtf8()}, {"short", "s"}}, "m", true)
                   .ifo;
    } else if (format == u"dsl") {
        path = src.filePath(QStringLiteral("long.dsl"));
        QVERIFY(write(path, dslBytes(QStringLiteral("#NAME \"Long\"\n\nlong\n\t") + article
                                         + QStringLiteral("\nshort\n\ts\n"),
                                     DslEncoding::Utf16LE)));
    } else {
        path = src.filePath(QStringLiteral("long.mdx"));
        QVERIFY(write(path, MdictFixture::mdx({{QStringLiteral("long"), article}, {QStringLiteral("short"), QStringLiteral("s")}})));
    }
    QVector<DictInfo> list;
    const DictAddResult r = AddDictFile(path, data.path(), list);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.entries, 2);
    const QString file = DictFilePath(data.path(), list.at(0).file);
    DictEntryReader reader;
    QCOMPARE(reader.Open(file), 0);
    QCOMPARE(reader.Header().format, kLongTextFormat);
    QStringList words;
    DictItem e;
    qint64 offset = 0;
    while (reader.Next(e, offset)) {
        words << e.word;
        DictItem looked;
        QCOMPARE(CDictData::ReadEntryAt(file, offset, looked), 0);
        QCOMPARE(looked.desc, e.desc);
        if (e.word == u"long")
            QCOMPARE(e.desc, article);
    }
    QCOMPARE(words, (QStringList{QStringLiteral("long"), QStringLiteral("short")}));
}

void TestForeignDict::addedToDataFolder()
{
    QTemporaryDir src, data;
    CDictIndexSql index(data.path()); // the database notes the new file as pending
    const StarDictFiles f = writeStarDict(src.path(), QStringLiteral("en-zh 1.0"),
                                          {{"book", "书"}, {"cat", "猫"}, {"dog", "狗"}}, "m", true, false, {},
                                          "English-Chinese");
    QVector<DictInfo> list;
    DictAddResult r = AddDictFile(f.ifo, data.path(), list);
    QCOMPARE(r.code, 0);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].name, QStringLiteral("English-Chinese"));
    QCOMPARE(list[0].type, int(DictTypeEnCn)); // by the script of its headwords and descriptions
    QCOMPARE(list[0].file, QStringLiteral("stardict-en-zh_1_0"));
    // The copy is ours: the source folder may go away.
    QDir(src.path()).removeRecursively();
    DictItem e;
    DictEntryReader reader;
    QCOMPARE(reader.Open(DictFilePath(data.path(), list[0].file)), 0);
    qint64 offset = 0;
    QVERIFY(reader.Next(e, offset));
    QCOMPARE(e.word, QStringLiteral("book"));
    QCOMPARE(e.desc, QStringLiteral("书"));
    // Added again from the same file: listed once.
    QTemporaryDir again;
    const StarDictFiles g = writeStarDict(again.path(), QStringLiteral("en-zh 1.0"), {{"book", "书"}}, "m", false,
                                          false, {}, "English-Chinese");
    r = AddDictFile(g.ifo, data.path(), list);
    QCOMPARE(r.code, 0);
    QCOMPARE(list.size(), 1);
}

// stardict-czech from Debian, fetched as the default data is (apt-get download); skipped
// where there are no packages, except under CI.
void TestForeignDict::realStarDict()
{
    QTemporaryDir dir;
    QProcess apt;
    apt.setWorkingDirectory(dir.path());
    apt.start(QStringLiteral("apt-get"), {QStringLiteral("download"), QStringLiteral("stardict-czech")});
    const bool fetched = apt.waitForFinished(120000) && apt.exitCode() == 0;
    const QStringList debs = QDir(dir.path()).entryList({QStringLiteral("*.deb")});
    if (!fetched || debs.isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("CI"))
            QFAIL("apt-get download stardict-czech failed");
        QSKIP("apt-get download stardict-czech failed: no Debian packages here");
    }
    QCOMPARE(QProcess::execute(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), dir.filePath(debs.first()),
                                                            dir.filePath(QStringLiteral("x"))}),
             0);
    const QString ifo = dir.filePath(QStringLiteral("x/usr/share/stardict/dic/czech-cizi.ifo"));
    const ForeignDict d = ReadStarDict(ifo);
    QCOMPARE(d.error, QString());
    QCOMPARE(d.name, QStringLiteral("Slovník cizích slov"));
    QCOMPARE(d.items.size(), 18259); // its wordcount
    QCOMPARE(d.skipped, 0);
    const DictItem *absurdum = findWord(d, QStringLiteral("absurdum"));
    QVERIFY(absurdum);
    QVERIFY2(absurdum->desc.startsWith(QStringLiteral("<b>co je sporné, nelogické")), qPrintable(absurdum->desc));
    QCOMPARE(ForeignDictType(d), int(DictTypeEnglish)); // Latin on both sides
}

ZND_TEST_GUILESS_MAIN(TestForeignDict)
#include "tst_foreigndict.moc"
