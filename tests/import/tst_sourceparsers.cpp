// The source parsers on small files shaped like the real ones.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "common/zndtest.h"
#include "importfixtures.h"
#include "importers/cedictsource.h"
#include "importers/dictdsource.h"
#include "importers/stopwordssource.h"
#include "importers/wordnetsource.h"

using namespace Qt::StringLiterals;

namespace {
using namespace ImportFixtures;

// A dictd dictionary: a metadata entry, three words, and index lines that are broken.
struct DictdFixture
{
    QByteArray dict;
    QByteArray index;
    DictdFixture()
    {
        auto add = [this](const QByteArray &headword, const QByteArray &text) {
            index += headword + '\t' + b64(dict.size()) + '\t' + b64(text.size()) + '\n';
            dict += text;
        };
        add("00databaseinfo", "\n00-database-info\nThis is the FreeDict test dictionary.\n");
        add("كتاب", "كِتَاب /kitˈaːb/\n1. book\n2. letter <note>\n");
        add("book", "Book /bˈʊk/\nالكتاب\n");
        add("sun", "sun\nشمس\n");
        const QByteArray dup = index.split('\n').at(2); // "book" a second time
        index += dup + '\n';
        index += "broken line without tabs\n";
        index += "bad\t*\tB\n";
        index += "far\t" + b64(dict.size() + 10) + "\tB\n";
        index += "\n";
    }
};
} // namespace

class TestSourceParsers : public QObject
{
    Q_OBJECT
private slots:
    void dictdNumbers_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<qint64>("value");
        QTest::newRow("zero") << "A" << qint64(0);
        QTest::newRow("one digit") << "B" << qint64(1);
        QTest::newRow("last digit") << "/" << qint64(63);
        QTest::newRow("two digits") << "BA" << qint64(64);
        QTest::newRow("real offset") << "Lw7Y" << qint64(3083992);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("stray character") << "A-B" << qint64(-1);
        QTest::newRow("too long") << "BBBBBBBBBBBB" << qint64(-1);
    }
    void dictdNumbers()
    {
        QFETCH(QString, digits);
        QFETCH(qint64, value);
        QCOMPARE(decodeDictdNumber(digits), value);
    }

    void dictdEntries()
    {
        const DictdFixture f;
        const ImportResult r = parseDictd(f.index, f.dict);
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.skipped, 3); // no tabs, bad digits, range outside the text
        QCOMPARE(r.items.size(), 3);

        const DictItem &ar = r.items[0];
        QCOMPARE(ar.word, QStringLiteral("كِتَاب"));
        QCOMPARE(ar.phonetic, QStringLiteral("/kitˈaːb/"));
        QCOMPARE(ar.desc, QStringLiteral("1. book<br>\n2. letter &lt;note&gt;"));
        QCOMPARE(r.items[1].word, QStringLiteral("Book"));
        QCOMPARE(r.items[1].desc, QStringLiteral("الكتاب"));
        // No "/IPA/" on the first line: the index gives the word, the line is not a sense.
        QCOMPARE(r.items[2].word, QStringLiteral("sun"));
        QCOMPARE(r.items[2].phonetic, QString());
        QCOMPARE(r.items[2].desc, QStringLiteral("شمس"));
        QVERIFY(r.items[0].id != r.items[1].id);
    }

    void dictdEntryWithoutSenseIsSkipped()
    {
        const QByteArray dict = "lonely /ˈləʊnli/\n";
        const ImportResult r = parseDictd("lonely\tA\t" + b64(dict.size()) + "\n", dict);
        QCOMPARE(r.items.size(), 0);
        QCOMPARE(r.skipped, 1);
    }

    void gzipAndPlainReadAlike()
    {
        QTemporaryDir dir;
        const DictdFixture f;
        const QString gz = dir.filePath(QStringLiteral("t.dict.dz"));
        const QString plain = dir.filePath(QStringLiteral("t.dict"));
        QVERIFY(writeGzip(gz, f.dict));
        QFile p(plain);
        QVERIFY(p.open(QIODevice::WriteOnly));
        p.write(f.dict);
        p.close();

        QByteArray a, b;
        QString error;
        QVERIFY2(readGzipOrPlainFile(gz, a, &error), qPrintable(error));
        QVERIFY(readGzipOrPlainFile(plain, b, &error));
        QCOMPARE(a, f.dict);
        QCOMPARE(b, f.dict);

        // A cut-short gzip file is an error, not a silently shorter dictionary.
        QFile whole(gz);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        whole.close();
        QFile cut(dir.filePath(QStringLiteral("cut.dict.dz")));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(bytes.left(bytes.size() / 2));
        cut.close();
        QVERIFY(!readGzipOrPlainFile(cut.fileName(), a, &error));
        QVERIFY(a.isEmpty());
        QVERIFY(!readGzipOrPlainFile(dir.filePath(QStringLiteral("missing.dz")), a, &error));
        QVERIFY(error.contains(QLatin1String("missing.dz")));
    }

    // Sources above the limit are refused before they are read, and a gzip source is
    // refused once its inflated text passes the limit; nothing is handed on.
    void sourceSizeLimit_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("gzip");
        QTest::addColumn<qint64>("sparseSize"); // > 0: a sparse file of that size instead of text
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("read");
        QTest::newRow("plain at the limit") << QByteArray(1000, 'a') << false << qint64(0) << qint64(1000) << true;
        QTest::newRow("plain above") << QByteArray(1001, 'a') << false << qint64(0) << qint64(1000) << false;
        QTest::newRow("gzip inflating within") << QByteArray(1000, 'a') << true << qint64(0) << qint64(1000) << true;
        QTest::newRow("gzip inflating above") << QByteArray(300000, 'a') << true << qint64(0) << qint64(200000) << false;
        QTest::newRow("three gigabytes") << QByteArray() << false << (qint64(3) << 30) << kMaxSourceBytes << false;
    }
    void sourceSizeLimit()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, gzip);
        QFETCH(qint64, sparseSize);
        QFETCH(qint64, limit);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("source"));
        if (sparseSize > 0) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || !f.resize(sparseSize))
                QSKIP("no sparse files here");
        } else {
            QVERIFY(gzip ? writeGzip(path, text) : writeFile(path, text));
        }
        QByteArray out;
        QString error;
        QCOMPARE(readGzipOrPlainFile(path, out, &error, limit), read);
        QCOMPARE(out.size(), read ? text.size() : 0);
        if (!read)
            QVERIFY2(error.contains(QLatin1String("too large to import")) && error.contains(path), qPrintable(error));
        if (!gzip) {
            QCOMPARE(readSourceFile(path, out, &error, limit), read);
            QCOMPARE(out, read ? text : QByteArray());
        }
    }

    void pinyin_data()
    {
        QTest::addColumn<QString>("numbered");
        QTest::addColumn<QString>("marked");
        QTest::newRow("a and e first") << "zhong1 wen2 hao3 xie4" << "zhōng wén hǎo xiè";
        QTest::newRow("ou on the o") << "gou3 dou4" << "gǒu dòu";
        QTest::newRow("last vowel") << "liu2 hui4 gui4" << "liú huì guì";
        QTest::newRow("u colon") << "lu:4 nu:3" << "lǜ nǚ";
        QTest::newRow("capitals") << "Xi1 an1 Er4" << "Xī ān Èr";
        QTest::newRow("neutral tone") << "r5 ma5" << "r ma";
        QTest::newRow("no vowel") << "m2 ng4" << "m2 ng4";
        QTest::newRow("not syllables") << "A A zhi4 11 ," << "A A zhì 11 ,";
    }
    void pinyin()
    {
        QFETCH(QString, numbered);
        QFETCH(QString, marked);
        QCOMPARE(pinyinToToneMarks(numbered), marked);
    }

    void cedictFromJavaScript()
    {
        QString text, error;
        QVERIFY(cedictTextFromSource("module.exports = `# CC-CEDICT\n書 书 [shu1] /book/say \\`hi\\`/\n`;\n", text,
                                     &error));
        QCOMPARE(text, QStringLiteral("# CC-CEDICT\n書 书 [shu1] /book/say `hi`/\n"));
        QVERIFY(cedictTextFromSource("書 书 [shu1] /book/\n", text, &error));
        QCOMPARE(text, QStringLiteral("書 书 [shu1] /book/\n"));
        QVERIFY(!cedictTextFromSource("module.exports = `書 书 [shu1] /book/\n", text, &error));
        QVERIFY(!error.isEmpty());
    }

    void cedictEntries()
    {
        const QString text = QStringLiteral(
            "# CC-CEDICT\n"
            "#! entries=4\n"
            "中文 中文 [Zhong1 wen2] /Chinese language/\n"
            "書 书 [Shu1] /abbr. for 書經|书经[Shu1 jing1]/\n"
            "冊 册 [ce4] /variant of 策[ce4]/\n"
            "書 书 [shu1] /book/letter/document/CL:本[ben3],冊|册[ce4]/to write/\n"
            "this line is not an entry\n"
            "好 好 [hao3] //\n"
            "說明 说明 [shuo1 ming2] /to explain/see also 說|说[shuo1] & <more>/\n");
        const ImportResult r = parseCedict(text);
        QCOMPARE(r.skipped, 2);

        // Single characters before longer words; among them names and mere pointers to
        // other entries last, whatever the file order.
        QStringList order;
        for (const DictItem &i : r.items)
            order << i.word + QLatin1Char(' ') + i.phonetic;
        QCOMPARE(order, QStringList({u"书 shū"_s, u"书 Shū"_s, u"册 cè"_s, u"说明 shuō míng"_s, u"中文 Zhōng wén"_s}));
        QVERIFY(r.items[0].id < r.items[1].id);

        const DictItem &shu = r.items[0];
        QCOMPARE(shu.word, QStringLiteral("书"));
        QCOMPARE(shu.synonym, QStringLiteral("書"));
        QCOMPARE(shu.phonetic, QStringLiteral("shū"));
        QCOMPARE(shu.desc, QStringLiteral("book<br>\nletter<br>\ndocument<br>\nto write"));
        QCOMPARE(shu.comment, QStringLiteral("CL:本[běn],冊|册[cè]"));

        QCOMPARE(r.items[4].synonym, QString()); // same form both ways
        QCOMPARE(r.items[3].desc, QStringLiteral("to explain<br>\nsee also 說|说[shuō] &amp; &lt;more&gt;"));
    }

    void wordnetEntries()
    {
        const QByteArray licence =
            "  1 This software and database is being provided to you, the LICENSEE, by  \n"
            "  2 Princeton University under the following license.  \n";
        WordNetFile noun{QStringLiteral("noun"),
                         licence +
                             "02870092 06 n 02 book 0 volume 0 001 @ 02870526 n 0000 | physical objects consisting of a number of pages bound together; \"he used a large book as a doorstop\"  \n"
                             "06410904 10 n 01 book 0 002 @ 06410391 n 0000 ~ 06411274 n 0000 | a written work or composition that has been published; \"I am reading a good book on economics\"  \n"
                             "07997703 14 n 02 ice_cream 0 icecream 0 000 | frozen dessert  \n"
                             "garbage line\n"
                             // Not UTF-8: skipped and counted, never imported with U+FFFD.
                             "07997800 14 n 01 caf\xe9 0 000 | a coffee house  \n",
                         "book n 2 1 @ 2 1 06410904 02870092  \n"};
        WordNetFile verb{QStringLiteral("verb"),
                         licence + "00678795 31 v 01 book 0 001 @ 00678300 v 0000 01 + 08 00 | engage for a performance; \"Her agent had booked her for several concerts\"; \"she said; yes\"  \n",
                         {}};
        WordNetFile adj{QStringLiteral("adj"),
                        licence + "01148283 00 a 01 happy 0 003 ! 01149494 a 0101 | enjoying or showing or marked by joy or pleasure  \n"
                                  "00014358 00 s 02 abounding 0 galore(ip) 0 001 & 00013887 a 0000 | existing in abundance  \n",
                        {}};
        WordNetFile adv{QStringLiteral("adv"), licence + "00012779 02 r 01 happily 0 000 | in a joyous manner  \n", {}};
        const ImportResult r = parseWordNet({noun, verb, adj, adv});
        QCOMPARE(r.skipped, 2);

        QStringList words;
        for (const DictItem &i : r.items)
            words << i.word + QLatin1Char('/') + i.kind;
        QCOMPARE(words, QStringList({u"abounding/adj"_s, u"book/noun"_s, u"book/verb"_s, u"galore/adj"_s, u"happily/adv"_s,
                                     u"happy/adj"_s, u"ice cream/noun"_s, u"icecream/noun"_s, u"volume/noun"_s}));

        const DictItem &book = r.items[1];
        // Sense order of the index: the written work first; each sense's examples under it.
        QCOMPARE(book.desc, QStringLiteral("1. a written work or composition that has been published<br>\n"
                                           "<span class=example>\"I am reading a good book on economics\"</span><br>\n"
                                           "2. physical objects consisting of a number of pages bound together<br>\n"
                                           "<span class=example>\"he used a large book as a doorstop\"</span>"));
        QVERIFY(book.example.isEmpty());
        QCOMPARE(book.synonym, QStringLiteral("volume"));
        const DictItem &bookVerb = r.items[2];
        QCOMPARE(bookVerb.desc, QStringLiteral("engage for a performance<br>\n" // one sense: no number
                                               "<span class=example>\"Her agent had booked her for several concerts\"</span><br>\n"
                                               "<span class=example>\"she said; yes\"</span>"));
        QCOMPARE(r.items[6].synonym, QStringLiteral("icecream"));
    }

    // The word count (hex) must leave room for its words and the pointer count; counts
    // that would overflow the arithmetic are rejected like any other bad line.
    void wordnetWordCounts_data()
    {
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<int>("entries");
        QTest::newRow("two words") << QByteArray("02") << 2;
        QTest::newRow("more than the fields") << QByteArray("03") << 0;
        QTest::newRow("zero") << QByteArray("00") << 0;
        QTest::newRow("negative") << QByteArray("-1") << 0;
        QTest::newRow("largest int") << QByteArray("7fffffff") << 0;
        QTest::newRow("above int") << QByteArray("100000000") << 0;
        QTest::newRow("not hex") << QByteArray("zz") << 0;
    }
    void wordnetWordCounts()
    {
        QFETCH(QByteArray, count);
        QFETCH(int, entries);
        const WordNetFile noun{QStringLiteral("noun"), "02870092 06 n " + count + " book 0 volume 0 001 | a book\n", {}};
        const ImportResult r = parseWordNet({noun});
        QCOMPARE(r.items.size(), entries);
        QCOMPARE(r.skipped, entries == 0 ? 1 : 0);
    }

    void wordnetDirectory()
    {
        QTemporaryDir dir;
        QVector<WordNetFile> files;
        QString error;
        QVERIFY(!loadWordNetDir(dir.path(), files, &error));
        QVERIFY(error.contains(QLatin1String("data.noun")));
        for (const char *pos : {"noun", "verb", "adj", "adv"}) {
            QFile f(dir.filePath(QStringLiteral("data.") + QLatin1String(pos)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(loadWordNetDir(dir.path(), files, &error));
        QCOMPARE(files.size(), 4);
        QCOMPARE(files[3].pos, QStringLiteral("adv"));
    }

    void stopwords()
    {
        QStringList words;
        int skipped = 0;
        QString error;
        const QByteArray json = R"({"af":["aan"],"ar":["أَنَّ","أن","،","في","  إلى  ","6"]})";
        QVERIFY(parseStopwords(json, QStringLiteral("ar"), words, &skipped, &error));
        QCOMPARE(words, QStringList({u"أن"_s, u"في"_s, u"إلى"_s}));
        QCOMPARE(skipped, 2);
        QVERIFY(!parseStopwords(json, QStringLiteral("zz"), words, &skipped, &error));
        QVERIFY(!parseStopwords("{\"ar\": [", QStringLiteral("ar"), words, &skipped, &error));
        QVERIFY(!error.isEmpty());
    }

    // A statement that fails leaves the previous list exactly as it was.
    void stopWordsReplacedWholeOrNotAtAll()
    {
        QTemporaryDir dir;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("stop"));
            db.setDatabaseName(dir.filePath(QStringLiteral("stop.db")));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("create table ar_filter (arword VARCHAR)")));
            QVERIFY(q.exec(QStringLiteral("create trigger refuse before insert on ar_filter when new.arword='boom' "
                                          "begin select raise(abort, 'refused'); end")));
            auto listed = [&db] {
                QSqlQuery r(db);
                QStringList out;
                r.exec(QStringLiteral("select arword from ar_filter order by rowid"));
                while (r.next())
                    out << r.value(0).toString();
                return out;
            };
            QCOMPARE(ReplaceStopWords({u"في"_s, u"من"_s}, db), 0);
            QCOMPARE(listed(), QStringList({u"في"_s, u"من"_s}));
            QCOMPARE(ReplaceStopWords({u"إلى"_s, u"boom"_s}, db), -411); // writing failed, the old list kept
            QCOMPARE(listed(), QStringList({u"في"_s, u"من"_s}));
            QVERIFY(!db.rollback()); // no transaction left open
            QCOMPARE(ReplaceStopWords({u"على"_s}, db), 0);
            QCOMPARE(listed(), QStringList({u"على"_s}));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("stop"));
    }

    void stopwordErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("an array") << QByteArray(R"(["أن","في"])") << QStringLiteral("the stop-word file is not a JSON object");
        QTest::newRow("cut short") << QByteArray(R"({"ar": [)") << QStringLiteral("not a stop-word list: ");
        QTest::newRow("not JSON") << QByteArray("أن\nفي\n") << QStringLiteral("not a stop-word list: ");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("not a stop-word list: ");
        QTest::newRow("no Arabic") << QByteArray(R"({"en":["the"]})") << QStringLiteral("no stop words for \"ar\"");
        QTest::newRow("Arabic not a list") << QByteArray(R"({"ar":"أن"})") << QStringLiteral("no stop words for \"ar\"");
    }
    void stopwordErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        QStringList words;
        QString got;
        QVERIFY(!parseStopwords(json, QStringLiteral("ar"), words, nullptr, &got));
        QVERIFY2(got.startsWith(error), qPrintable(got));
        QVERIFY(words.isEmpty());
    }
};

ZND_TEST_GUILESS_MAIN(TestSourceParsers)
#include "tst_sourceparsers.moc"
