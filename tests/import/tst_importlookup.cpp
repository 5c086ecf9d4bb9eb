// Imported dictionaries as the user meets them: written, listed, indexed by the rebuild,
// then looked up through the collection the way the Dictionary tab does.

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "common/zndtest.h"
#include "importfixtures.h"
#include "dictarray.h"
#include "importers/cedictsource.h"
#include "importers/defaultinstall.h"
#include "importers/dictdsource.h"
#include "dictinstall.h"
#include "importers/homepage.h"
#include "importers/stopwordssource.h"
#include "importers/wordnetsource.h"

namespace {
using namespace ImportFixtures;

ImportResult dictd(const QList<QByteArray> &entries)
{
    QByteArray index, dict;
    for (const QByteArray &text : entries) {
        index += text.left(text.indexOf(' ')) + '\t' + b64(dict.size()) + '\t' + b64(text.size()) + '\n';
        dict += text;
    }
    return parseDictd(index, dict);
}

const ImportedDict kArEn{QStringLiteral("t-ara-eng"), QStringLiteral("Test Arabic-English"), DictTypeArEn, false};
const ImportedDict kEnAr{QStringLiteral("t-eng-ara"), QStringLiteral("Test English-Arabic"), DictTypeEnAr, false};
const ImportedDict kCedict{QStringLiteral("t-cedict"), QStringLiteral("Test CC-CEDICT"), DictTypeCnEn, true};
const ImportedDict kWordNet{QStringLiteral("t-wordnet"), QStringLiteral("Test WordNet"), DictTypeEnglish, false};

ImportResult arEn()
{
    return dictd({"كِتَاب /kitˈaːb/\n1. book\n2. letter\n", "في البيت /fiː lbajt/\n1. at home\n"});
}

// "Ice cream" has more explanation than an entry text of format 200 holds.
ImportResult enAr()
{
    return dictd({"Book /bˈʊk/\nالكتاب\n",
                  "Ice cream /ˌaɪs kɹˈiːm/\nمثلجات\n" + QByteArray("حلوى مثلجة\n").repeated(1200)});
}

ImportResult cedict()
{
    return parseCedict(QStringLiteral("書 书 [shu1] /book/letter/CL:本[ben3]/\n"
                                      "書本 书本 [shu1 ben3] /book/CL:本[ben3]/\n"
                                      "中文 中文 [Zhong1 wen2] /Chinese language/\n"));
}

ImportResult wordnet()
{
    return parseWordNet({{QStringLiteral("noun"), "  1 licence\n", {}},
                         {QStringLiteral("verb"), {}, {}},
                         {QStringLiteral("adj"),
                          "  1 licence\n01148283 00 a 01 happy 0 000 | enjoying or showing joy; \"a happy smile\"  \n", {}},
                         {QStringLiteral("adv"), {}, {}}});
}

QStringList words(const QVector<DictResult> &results)
{
    QStringList out;
    for (const DictResult &r : results)
        out << r.dict.name + QLatin1String(": ") + r.item.word;
    return out;
}

QVector<DictResult> lookup(const QString &typed)
{
    QVector<DictResult> results;
    const int id = DictArray::Instance()->LookupExact(typed);
    if (id > 0)
        DictArray::Instance()->LookupEntries(id, results);
    return results;
}
} // namespace

// The display name under which the AR-EN test dictionary is listed now.
QString kitabDictName(const QVector<DictInfo> &list)
{
    for (const DictInfo &d : list) {
        if (quint32(d.id) == DictIdForFileName(kArEn.fileName))
            return d.name;
    }
    return QString();
}

class TestImportLookup : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_data;

    void install(const ImportedDict &d, const ImportResult &r, QVector<DictInfo> &list)
    {
        QString error;
        QCOMPARE(InstallDictionary(m_data, d, r.items, list, &error, nullptr), 0);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

private slots:
    void initTestCase()
    {
        m_data = m_dir.filePath(QStringLiteral("data"));
        QVector<DictInfo> list = ListedDictionaries(m_data);
        QVERIFY(list.isEmpty());
        install(kArEn, arEn(), list);
        install(kEnAr, enAr(), list);
        install(kCedict, cedict(), list);
        install(kWordNet, wordnet(), list);
        QStringList stop;
        QVERIFY(parseStopwords(R"({"ar":["فِي","من"]})", QStringLiteral("ar"), stop, nullptr, nullptr));
        QCOMPARE(ReplaceStopWords(stop), 0);
        QCOMPARE(RebuildDataFolder(m_data, list), 0);
        QCOMPARE(DictArray::Instance()->Open(m_data), 0);
    }

    void listedAsAddLists()
    {
        const QVector<DictInfo> &list = DictArray::Instance()->Index()->DictList();
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[0].name, kArEn.name);
        QCOMPARE(list[0].file, kArEn.fileName);
        QCOMPARE(list[0].type, int(DictTypeArEn));
        QCOMPARE(list[0].status, 0);
        QCOMPARE(quint32(list[2].id), DictIdForFileName(kCedict.fileName));

        DictHeader header;
        QCOMPARE(CDictData::ReadHeaderInfo(m_data + QStringLiteral("/t-cedict.zndd"), header), 0);
        QCOMPARE(header.version, kCurrentVersion);
        QCOMPARE(header.format, kCurrentFormat);
        QCOMPARE(header.count, 3u);
        QCOMPARE(header.bidirectional, 1u);
        QVERIFY(header.created > 0);
    }

    void typedWordsFindEntries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // The entry of the word, then the English-Arabic entry whose translation it is.
        QTest::newRow("Arabic without vowel marks")
            << QStringLiteral("كتاب")
            << QStringList{QStringLiteral("Test Arabic-English: كِتَاب"), QStringLiteral("Test English-Arabic: Book")};
        QTest::newRow("Arabic with vowel marks")
            << QStringLiteral("كِتَابٌ")
            << QStringList{QStringLiteral("Test Arabic-English: كِتَاب"), QStringLiteral("Test English-Arabic: Book")};
        QTest::newRow("Arabic part of a headword, without its article")
            << QStringLiteral("بيت") << QStringList{QStringLiteral("Test Arabic-English: في البيت")};
        QTest::newRow("English words of Chinese senses")
            << QStringLiteral("book")
            << QStringList{QStringLiteral("Test English-Arabic: Book"), QStringLiteral("Test CC-CEDICT: 书"),
                           QStringLiteral("Test CC-CEDICT: 书本")};
        QTest::newRow("Chinese headword") << QStringLiteral("书") << QStringList{QStringLiteral("Test CC-CEDICT: 书")};
        QTest::newRow("English in capitals")
            << QStringLiteral("  HAPPY ") << QStringList{QStringLiteral("Test WordNet: happy")};
        QTest::newRow("English headword kept whole")
            << QStringLiteral("ice cream") << QStringList{QStringLiteral("Test English-Arabic: Ice cream")};
    }
    void typedWordsFindEntries()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QCOMPARE(words(lookup(typed)), expected);
    }

    void notIndexed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("Arabic stop word of a headword") << QStringLiteral("في");
        QTest::newRow("part of an English headword") << QStringLiteral("cream");
        QTest::newRow("classifier of a Chinese entry") << QStringLiteral("本");
    }
    void notIndexed()
    {
        QFETCH(QString, typed);
        QCOMPARE(DictArray::Instance()->LookupExact(typed), -1);
    }

    void fieldsReadBack()
    {
        const QVector<DictResult> shu = lookup(QStringLiteral("书"));
        QCOMPARE(shu.size(), 1);
        QCOMPARE(shu[0].item.synonym, QStringLiteral("書"));
        QCOMPARE(shu[0].item.phonetic, QStringLiteral("shū"));
        QCOMPARE(shu[0].item.desc, QStringLiteral("book<br>\nletter"));
        QCOMPARE(shu[0].item.comment, QStringLiteral("CL:本[běn]"));

        const QVector<DictResult> kitab = lookup(QStringLiteral("كتاب"));
        QCOMPARE(kitab[0].item.phonetic, QStringLiteral("/kitˈaːb/"));
        QCOMPARE(kitab[0].item.desc, QStringLiteral("1. book<br>\n2. letter"));

        const QVector<DictResult> happy = lookup(QStringLiteral("happy"));
        QCOMPARE(happy[0].item.kind, QStringLiteral("adj"));
        QCOMPARE(happy[0].item.desc,
                 QStringLiteral("enjoying or showing joy<br>\n<span class=example>\"a happy smile\"</span>"));

        // The word list shows the typed prefix's words first, with a brief explanation.
        QVector<WordIndexItem> rows;
        QCOMPARE(DictArray::Instance()->LookupPrefix(QStringLiteral("boo"), rows), 0);
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows[0].word, QStringLiteral("book"));
        QVERIFY(!rows[0].brief.isEmpty());
    }

    void overlongTextIsShortened_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        const QString line = QStringLiteral("sense<br>\n");
        QTest::newRow("short text unchanged") << QStringLiteral("a<br>\nb") << 7;
        QTest::newRow("long text kept whole") << line.repeated(5000) << 50000;
        QTest::newRow("cut after the last whole line") << line.repeated(110000) << (kMaxLongEntryTextLength / 10 - 1) * 10 + 5;
        QTest::newRow("one long line cut at the limit") << QString(kMaxLongEntryTextLength + 2000, QLatin1Char('x'))
                                                        << kMaxLongEntryTextLength;
        QTest::newRow("no half character")
            << QString(kMaxLongEntryTextLength - 1, QLatin1Char('x')) + QStringLiteral("😀😀") << kMaxLongEntryTextLength - 1;
    }
    void overlongTextIsShortened()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        DictItem item;
        item.desc = text;
        QCOMPARE(FitEntryToLimits(item), text.size() > kMaxLongEntryTextLength);
        QCOMPARE(item.desc.size(), length);
        QVERIFY(text.startsWith(item.desc));
    }

    // An entry longer than a format-200 text is kept whole, and its dictionary stays indexed.
    void longEntryKeptAndIndexed()
    {
        const QVector<DictResult> found = lookup(QStringLiteral("ice cream"));
        QCOMPARE(found.size(), 1);
        QVERIFY(found[0].item.desc.startsWith(QStringLiteral("مثلجات<br>\nحلوى مثلجة")));
        QVERIFY(found[0].item.desc.size() > kMaxEntryTextLength);
        QCOMPARE(found[0].item.desc.count(QStringLiteral("حلوى مثلجة")), 1200);
    }

    void importingAgainReplaces()
    {
        QVector<DictInfo> list = ListedDictionaries(m_data);
        ImportResult again = arEn();
        again.items.removeLast();
        again.items[0].desc = QStringLiteral("1. book (new edition)");
        ImportedDict renamed{kArEn.fileName, QStringLiteral("Renamed"), DictTypeArEn, false};
        QString error;
        QCOMPARE(InstallDictionary(m_data, renamed, again.items, list, &error), int(DictCode::NeedsReplace));
        QVERIFY2(error.contains(QLatin1String("--replace")), qPrintable(error));
        renamed.replace = true;
        install(renamed, again, list);
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[0].name, QStringLiteral("Renamed"));
        QCOMPARE(RebuildDataFolder(m_data, list), 0);
        DictArray::Instance()->Reload();

        const QVector<DictResult> kitab = lookup(QStringLiteral("كتاب"));
        QCOMPARE(kitab.size(), 2); // and the English-Arabic entry that translates it
        QCOMPARE(kitab[0].dict.name, QStringLiteral("Renamed"));
        QCOMPARE(kitab[0].item.desc, QStringLiteral("1. book (new edition)"));
        QCOMPARE(DictArray::Instance()->LookupExact(QStringLiteral("بيت")), -1);
    }

    // The index holds byte offsets into the files: a rebuild that fails must leave the
    // previous files under the previous index.
    void failedRebuildKeepsPreviousFiles()
    {
        const QVector<DictResult> before = lookup(QStringLiteral("كتاب"));
        QCOMPARE(before.size(), 2);
        QVector<DictInfo> list = ListedDictionaries(m_data);
        {
            QSqlDatabase lock = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lock"));
            lock.setDatabaseName(m_data + QStringLiteral("/znddict.znd"));
            QVERIFY(lock.open());
            ImportResult changed = arEn();
            changed.items.prepend(changed.items.takeLast()); // other offsets, other entries
            install({kArEn.fileName, kitabDictName(list), DictTypeArEn, false}, changed, list);
            install({QStringLiteral("t-new"), QStringLiteral("New"), DictTypeArEn, false}, arEn(), list);
            QVERIFY(QSqlQuery(lock).exec(QStringLiteral("BEGIN IMMEDIATE"))); // no other writer
            QVERIFY(RebuildDataFolder(m_data, list) != 0);
            QVERIFY(QSqlQuery(lock).exec(QStringLiteral("ROLLBACK")));
            lock.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("lock"));

        DictArray::Instance()->Reload();
        const QVector<DictResult> after = lookup(QStringLiteral("كتاب"));
        QCOMPARE(after.size(), 2);
        QCOMPARE(after[0].item.word, before[0].item.word);
        QCOMPARE(after[0].item.desc, before[0].item.desc);
        QCOMPARE(QDir(m_data).entryList({QStringLiteral("*.zndd*")}, QDir::Files).size(), 4); // nor t-new, nor copies
    }

    void failedWriteChangesNothing_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("code");
        QTest::newRow("name leaving the data folder") << QStringLiteral("../outside") << int(DictCode::UnsafeName);
        QTest::newRow("destination not writable") << QString(300, QLatin1Char('b')) << int(DictCode::WriteFailed);
    }
    void failedWriteChangesNothing()
    {
        QFETCH(QString, fileName);
        QFETCH(int, code);
        QVector<DictInfo> list = ListedDictionaries(m_data);
        const QVector<DictInfo> before = list;
        QString error;
        QCOMPARE(InstallDictionary(m_data, {fileName, QStringLiteral("X"), DictTypeArEn, false}, arEn().items, list,
                                   &error),
                 code);
        QVERIFY(!error.isEmpty());
        QCOMPARE(list.size(), before.size());
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("outside.zndd"))));
        const QStringList left = QDir(m_data).entryList({QStringLiteral("*.zndd*")}, QDir::Files);
        QCOMPARE(left.size(), 4); // the four dictionaries, no temporary file
    }

    void defaultInstallNeedsEverySource()
    {
        QTemporaryDir sources;
        QFile f(sources.filePath(QStringLiteral("cedict_ts.u8.js")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString data = m_dir.filePath(QStringLiteral("never-made"));
        const DefaultInstallReport r = BuildDefaultInstallation(data, sources.path());
        QVERIFY(r.code != 0);
        QVERIFY2(r.error.contains(QLatin1String("freedict-ara-eng.index")), qPrintable(r.error));
        QVERIFY(!QFileInfo::exists(data));
    }

    void homePageEscapesWhatItLists()
    {
        const QString html = BuildHomePage({{QStringLiteral("<b>Mine</b>"), DictTypeCnEn, 1234, QStringLiteral("a & b"),
                                             QStringLiteral("CC BY-SA 4.0")}},
                                           6236, QStringLiteral("quran-json"));
        QVERIFY(html.contains(QLatin1String("&lt;b&gt;Mine&lt;/b&gt;")));
        QVERIFY(html.contains(QLatin1String("a &amp; b")));
        QVERIFY(html.contains(QLatin1String("CN-EN")));
        QVERIFY(html.contains(QLatin1String("1,234")));
        QVERIFY(html.contains(QLatin1String("6,236 verses")));
        QVERIFY(!html.contains(QLatin1String("<b>Mine")));
    }
};

ZND_TEST_GUILESS_MAIN(TestImportLookup)
#include "tst_importlookup.moc"
