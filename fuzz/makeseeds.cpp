// Writes the seed inputs of the fuzz targets into <folder>/<target>/, from the writers
// and the fixture texts of the tests. The output is checked in as fuzz/corpus; run it
// again when a format changes:  build-fuzz/fuzz/makeseeds fuzz/corpus

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "dict/dictfixtures.h"
#include "dict/foreignfixtures.h"
#include "dict/mdictfixture.h"
#include "wordindexfile.h"
#include "fuzzsupport.h"
#include "import/importfixtures.h"

namespace {
QString g_root;

bool put(const char *target, const char *name, const QByteArray &bytes)
{
    const QString dir = g_root + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(dir);
    return ImportFixtures::writeFile(dir + QLatin1Char('/') + QLatin1String(name), bytes);
}

QByteArray joined(const QList<QByteArray> &parts)
{
    QByteArray out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += Fuzz::kPartSeparator;
        out += parts[i];
    }
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QVector<DictItem> someEntries()
{
    QVector<DictItem> items{Fixture::entry(QStringLiteral("كتاب"), QStringLiteral("book<br>\nletter")),
                            Fixture::entry(QStringLiteral("书"), QStringLiteral("book"), QStringLiteral("CL:本[běn]")),
                            Fixture::entry(QStringLiteral("book"), QStringLiteral("كتاب"))};
    items[0].phonetic = QStringLiteral("/kitˈaːb/");
    items[2].kind = QStringLiteral("noun");
    items[2].splitWords = 0;
    for (int i = 0; i < items.size(); ++i)
        items[i].id = i + 1;
    return items;
}

void dataFiles(const QString &tmp)
{
    const QString cur = tmp + QStringLiteral("/cur.zndd");
    WriteDataFile(cur, Fixture::header(7, 1, QStringLiteral("cur")), someEntries());
    const QByteArray current = readAll(cur);
    put("datafile", "current", current);
    put("adddict", "current", current);
    // One entry's length made absurd: the reader must step over it.
    QByteArray damaged = current;
    damaged.replace(damaged.size() - 60, 4, QByteArray("\xff\xff\xff\x3f", 4));
    put("datafile", "damaged", damaged);

    Fixture::OldSource old(9, 2, 2, QStringLiteral("Old Dict"), QStringLiteral("old"));
    for (const DictItem &e : someEntries().mid(0, 2))
        old.entry(e);
    put("adddict", "older", old.m_bytes);
    put("adddict", "older-cut", old.m_bytes.left(old.m_bytes.size() - 7));
}

void wordIndex(const QString &tmp)
{
    CWordIndexFile index;
    index.Add(QStringLiteral("book"), 1, 400);
    index.Add(QStringLiteral("books"), 1, 480);
    index.Add(QStringLiteral("كتاب"), 2, 352);
    index.Add(QStringLiteral("书"), 3, 1000);
    const QString path = tmp + QStringLiteral("/words.idx");
    index.Save(path);
    put("wordindex", "small", readAll(path));
}

void dictd(const QString &tmp)
{
    using ImportFixtures::b64;
    QByteArray dict, index;
    auto add = [&](const QByteArray &headword, const QByteArray &text) {
        index += headword + '\t' + b64(dict.size()) + '\t' + b64(text.size()) + '\n';
        dict += text;
    };
    add("00databaseinfo", "\n00-database-info\nThis is the FreeDict test dictionary.\n");
    add("كتاب", "كِتَاب /kitˈaːb/\n1. book\n2. letter <note>\n");
    add("book", "Book /bˈʊk/\nالكتاب\n");
    add("sun", "sun\nشمس\n");
    index += "bad\t*\tB\n";
    put("dictd", "plain", joined({index, dict}));
    const QString gz = tmp + QStringLiteral("/t.dict.dz");
    ImportFixtures::writeGzip(gz, dict);
    put("dictd", "gzip", joined({index, readAll(gz)}));
}

void starDict(const QString &tmp)
{
    using namespace ForeignFixtures;
    const auto seed = [&](const char *name, const StarDictFiles &f) {
        put("stardict", name, joined({readAll(f.ifo), readAll(f.idx), readAll(f.dict), readAll(f.syn)}));
    };
    seed("plain-m", writeStarDict(tmp, QStringLiteral("a"), {{"book", "a book\nletter"}, {"cat", "a cat"}}, "m"));
    const QByteArray nul(1, '\0');
    seed("dictzip-64-syn", writeStarDict(tmp, QStringLiteral("b"),
                                         {{"cat", "kæt" + nul + "a <b>cat</b>"}, {"dog", "dɒɡ" + nul + "see <kref>cat</kref>"}},
                                         "tx", true, true, {{"kitty", 0}}));
    seed("own-types", writeStarDict(tmp, QStringLiteral("c"),
                                    {{"one", QByteArray("W\0\0\0\3abc", 8) + "h<i>one</i><script>x</script>" + nul
                                                 + "g<span foreground=\"red\">1</span>" + nul}},
                                    QByteArray()));
}

void dsl()
{
    using namespace ForeignFixtures;
    const QString text = QStringLiteral(
        "#NAME \"Seed\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Chinese\"\n{{c}}\nbook\n{to }read\n"
        "\t[m1][t]bʊk[/t] [p]n.[/p] [trn]书[/trn] [c red]x[/c][/m]\n\t[ex]a ~[/ex] [com]c[/com] [ref]cat[/ref] "
        "<<dog>> [url]u[/url] [s]a.wav[/s] \\[x\\]\n\ncat\n  猫\n");
    put("dsl", "utf16le", dslBytes(text, DslEncoding::Utf16LE));
    put("dsl", "utf16be", dslBytes(text, DslEncoding::Utf16BE));
    put("dsl", "utf8", dslBytes(text, DslEncoding::Utf8));
    put("dsl", "dictzip", dictzip(dslBytes(text, DslEncoding::Utf16LE), 100));
}

void mdict()
{
    const QVector<QPair<QString, QString>> entries{
        {QStringLiteral("book"), QStringLiteral("<b>book</b> see <a href=\"entry://cat\">cat</a><script>x</script>")},
        {QStringLiteral("books"), QStringLiteral("@@@LINK=book")},
        {QStringLiteral("cat"), QStringLiteral("<img src=\"c.png\">猫")}};
    MdictFixture::Options o;
    put("mdict", "v2-zlib-enciphered", MdictFixture::mdx(entries, o));
    o.keyCompression = 1;
    o.recordCompression = 0;
    o.utf16 = true;
    put("mdict", "v2-lzo-utf16", MdictFixture::mdx(entries, o));
    o = {};
    o.v2 = false;
    o.recordCompression = 1;
    put("mdict", "v1-lzo", MdictFixture::mdx(entries, o));
}

void texts()
{
    put("cedict", "text",
        "# CC-CEDICT\n#! entries=4\n"
        "中文 中文 [Zhong1 wen2] /Chinese language/\n"
        "書 书 [Shu1] /abbr. for 書經|书经[Shu1 jing1]/\n"
        "書 书 [shu1] /book/letter/document/CL:本[ben3],冊|册[ce4]/to write/\n"
        "女兒 女儿 [nu:3 r5] /daughter/\n"
        "好 好 [hao3] //\n");
    put("cedict", "module", "module.exports = `# CC-CEDICT\n書 书 [shu1] /book/say \\`hi\\`/\n`;\n");

    const QByteArray licence = "  1 This software and database is being provided to you, the LICENSEE, by  \n";
    put("wordnet", "four",
        joined({licence + "02870092 06 n 02 book 0 volume 0 001 @ 02870526 n 0000 | physical objects consisting of a "
                          "number of pages bound together; \"he used a large book as a doorstop\"  \n"
                          "06410904 10 n 01 book 0 002 @ 06410391 n 0000 ~ 06411274 n 0000 | a written work  \n",
                "book n 2 1 @ 2 1 06410904 02870092  \n",
                licence + "00678795 31 v 01 book 0 001 @ 00678300 v 0000 01 + 08 00 | engage for a performance; "
                          "\"she said; yes\"  \n",
                {},
                "00014358 00 s 02 abounding 0 galore(ip) 0 001 & 00013887 a 0000 | existing in abundance  \n",
                {},
                "00012779 02 r 01 happily 0 000 | in a joyous manner  \n",
                {}}));

    put("stopwords", "iso", R"({"af":["aan"],"ar":["أَنَّ","أن","،","في","  إلى  ","6"]})");

    const QByteArray ar = R"([{"id":1,"name":"الفاتحة","transliteration":"Al-Fatihah","verses":[{"id":1,"text":"بِسۡمِ ٱللَّهِ"},{"id":2,"text":"ٱلۡحَمۡدُ لِلَّهِ"}]}])";
    const QByteArray zh = R"([{"id":1,"verses":[{"id":1,"translation":"奉至仁至慈的安拉之名"},{"id":2,"translation":"一切赞颂"}]}])";
    const QByteArray en = R"([{"id":1,"verses":[{"id":1,"translation":"In the name of Allah"},{"id":2,"translation":"[All] praise"}]}])";
    const QByteArray tr = R"([{"id":1,"verses":[{"id":1,"transliteration":"Bismi Allahi"},{"id":2,"transliteration":"Alhamdu lillahi"}]}])";
    put("quran", "three", joined({ar, zh, en}));
    put("quran", "four", joined({ar, zh, en, tr}));

    put("translate", "google", R"([[["A","B","C",""]],"ar"])");
    put("translate", "bing", "\"كتاب\"");
    put("translate", "youdao", R"({"translation":["a","b"],"errorCode":0,"web":[{"key":"k","value":["x","y"]}]})");
    put("translate", "libre", R"({"translatedText":"书"})");
    put("translate", "libre-error", R"({"error":"Too many requests"})");
    put("translate", "languages", R"([{"code":"ar"},{"code":"en"},{"code":"zh-Hans"}])");

    put("service", "token", R"({"token":"c2VjcmV0"})");
    put("service", "tip", R"({"title":"New words","url":"https://zindar.example/n","display":true})");
    put("service", "notebooks",
        R"({"serverTime":"2026-12-18T10:00:00Z","notebooks":[{"type":2,"word":"كتاب","desc":"book"},{"type":3,"word":"学习"}]})");
    put("service", "mywords",
        R"({"serverTime":"2013-05-01T10:20:30Z","mywords":[{"word":"قلم","desc":"笔","kind":"n.","phonetic":"qalam","synonym":"s","comment":"c","example":"e"}]})");
    put("service", "feedback", "feedback_is_ok");
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: makeseeds FOLDER\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir tmp;
    dataFiles(tmp.path());
    wordIndex(tmp.path());
    dictd(tmp.path());
    starDict(tmp.path());
    dsl();
    mdict();
    texts();
    return 0;
}
