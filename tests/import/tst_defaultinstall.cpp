// End to end: `zndtool build-default` on the real fetched packages (scripts/fetch-sources.sh),
// then the installation as the program sees it. Skips when the sources are not there.

#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "strokedata.h"
#include "textscript.h"
#include "common/zndtest.h"
#include "dictarray.h"
#include "quranindexsql.h"
#include "indexterms.h"
#include "lookuppage.h"

using namespace Qt::StringLiterals;

namespace {
qint64 rows(const QString &table)
{
    QSqlQuery q;
    return q.exec(QStringLiteral("select count(*) from ") + table) && q.next() ? q.value(0).toLongLong() : -1;
}

QStringList entries(const QString &typed)
{
    QStringList out;
    QVector<DictResult> results;
    const int id = DictArray::Instance()->LookupExact(typed);
    if (id > 0)
        DictArray::Instance()->LookupEntries(id, results);
    for (const DictResult &r : results)
        out << r.dict.name + QLatin1String(": ") + r.item.word;
    return out;
}
QStringList rowWords(const QString &typed, int n)
{
    QStringList out;
    for (const WordIndexItem &r : LookupTypedRows(*DictArray::Instance(), typed, {}).rows.mid(0, n))
        out << r.word;
    return out;
}

PageModel page(const QString &typed)
{
    DictArray *d = DictArray::Instance();
    const QString shown = d->IndexedForm(typed);
    return BuildPageModel(*d, d->LookupExact(typed), shown, {}, u"My Word"_s);
}
} // namespace

class TestDefaultInstall : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_data;
    QString m_sources;
    qint64 m_words = 0;
    QStringList m_shu;

    bool buildDefault(QString &output)
    {
        QProcess p;
        p.start(QStringLiteral(ZNDTOOL_PATH), {QStringLiteral("build-default"), m_data, m_sources});
        const bool done = p.waitForFinished(300000);
        output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false")); // one line per entry read
        m_sources = qEnvironmentVariable("ZND_SOURCES");
        if (m_sources.isEmpty())
            m_sources = QStringLiteral(ZND_SOURCES_DIR);
        for (const char *f : {"freedict-ara-eng.index", "freedict-eng-ara.dict.dz", "cedict_ts.u8.js", "wordnet/data.noun",
                              "stopwords-iso.json", "quran-json", "frequency/arabic.txt", "hanzi-writer-data"}) {
            if (QFileInfo::exists(m_sources + QLatin1Char('/') + QLatin1String(f)))
                continue;
            const QString why = QStringLiteral("the fetched sources are not in \"%1\": run scripts/fetch-sources.sh "
                                               "(or set ZND_SOURCES) first")
                                    .arg(m_sources);
            // CI fetches them first (dev.sh test): a missing file there is a fault, not a reason to skip.
            if (!qEnvironmentVariableIsEmpty("CI"))
                QFAIL(qPrintable(why));
            QSKIP(qPrintable(why));
        }
        m_data = m_dir.filePath(QStringLiteral("data"));
        QString output;
        QVERIFY2(buildDefault(output), qPrintable(output));
        qInfo().noquote() << output.trimmed().split(QLatin1Char('\n')).last();
        QCOMPARE(DictArray::Instance()->Open(m_data), 0);
    }

    void installedCounts()
    {
        const QVector<DictInfo> &list = DictArray::Instance()->Index()->DictList();
        QCOMPARE(list.size(), 4);
        const QMap<QString, quint32> least{{QStringLiteral("freedict-ara-eng"), 52000},
                                          {QStringLiteral("freedict-eng-ara"), 87000},
                                          {QStringLiteral("wordnet"), 150000},
                                          {QStringLiteral("cc-cedict"), 120000}};
        for (const DictInfo &d : list) {
            QVERIFY2(least.contains(d.file), qPrintable(d.file));
            DictHeader h;
            QCOMPARE(CDictData::ReadHeaderInfo(m_data + QLatin1Char('/') + d.file + QStringLiteral(".zndd"), h), 0);
            QVERIFY2(h.count >= least.value(d.file), qPrintable(QStringLiteral("%1: %2").arg(d.file).arg(h.count)));
            QCOMPARE(d.status, 0);
        }
        QCOMPARE(rows(QStringLiteral("quran")), 6236);
        QCOMPARE(rows(QStringLiteral("quran_names")), 5);
        QCOMPARE(rows(QStringLiteral("quran_chapters")), 114);
        {
            // The Indonesian translation came with the default data, a text for every verse.
            QSqlQuery q;
            QVERIFY(q.exec(QStringLiteral("select count(*) from quran where content_id <> ''")) && q.next());
            QCOMPARE(q.value(0).toInt(), 6236);
        }
        QVERIFY(rows(QStringLiteral("ar_filter")) > 400);
        m_words = rows(QStringLiteral("dcsy0"));
        QVERIFY(m_words > 300000);
        m_shu = entries(QStringLiteral("书"));

        QFile page(m_data + QStringLiteral("/homepage.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        for (const DictInfo &d : list)
            QVERIFY2(html.contains(d.name), qPrintable(d.name));
        QVERIFY(html.contains(QLatin1String("6,236 verses")));
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected"); // each among the entries found
        QTest::newRow("كتاب") << QStringLiteral("كتاب") << QStringList{QStringLiteral("FreeDict AR-EN: كتاب")};
        QTest::newRow("book") << QStringLiteral("book")
                              << QStringList{QStringLiteral("FreeDict EN-AR: Book"),
                                             QStringLiteral("WordNet 3.0: book"),
                                             QStringLiteral("CC-CEDICT: 书")};
        QTest::newRow("书") << QStringLiteral("书") << QStringList{QStringLiteral("CC-CEDICT: 书")};
        QTest::newRow("happy") << QStringLiteral("Happy")
                               << QStringList{QStringLiteral("FreeDict EN-AR: Happy"),
                                              QStringLiteral("WordNet 3.0: happy")};
    }
    void lookups()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        const QStringList found = entries(typed);
        for (const QString &e : expected)
            QVERIFY2(found.contains(e), qPrintable(e + QLatin1String(" not in: ") + found.mid(0, 20).join(u", ")));
    }

    // The Uthmani text found with the ordinary spellings people type.
    void quranSearches_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("among");
        QTest::addColumn<int>("atLeast");
        QTest::newRow("الرحمن") << QStringLiteral("الرحمن") << QStringList{u"1:1"_s, u"1:3"_s, u"20:5"_s} << 50;
        QTest::newRow("basmala") << QStringLiteral("بسم الله الرحمن الرحيم") << QStringList{u"1:1"_s, u"27:30"_s} << 2;
        QTest::newRow("هذا") << QStringLiteral("هذا") << QStringList{u"2:25"_s} << 200;
        QTest::newRow("الصلاة") << QStringLiteral("الصلاة") << QStringList{u"2:3"_s, u"2:43"_s} << 60;
        QTest::newRow("يا أيها") << QStringLiteral("يا أيها") << QStringList{u"2:21"_s} << 142;
        QTest::newRow("lord") << QStringLiteral("lord") << QStringList{u"1:2"_s} << 800;
    }
    void quranSearches()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, among);
        QFETCH(int, atLeast);
        CQuranIndexSql quran(m_data);
        QCOMPARE(quran.Open(), 0);
        QVector<QuranVerse> verses;
        QStringList names;
        const int found = quran.Search(typed, verses, names);
        QVERIFY2(found >= atLeast, qPrintable(QString::number(found)));
        QStringList refs;
        for (qsizetype i = 0; i < verses.size(); i += 5)
            refs << QStringLiteral("%1:%2").arg(verses[i].chapter).arg(verses[i].section);
        for (const QString &r : among)
            QVERIFY2(refs.contains(r), qPrintable(r));
        QVERIFY(!verses[0].transliteration.isEmpty());
    }

    // CC-CEDICT lists the name 书 [Shū] ("abbr. for 書經") before the word "book".
    void commonEntryFirst()
    {
        QVector<DictResult> results;
        QVERIFY(DictArray::Instance()->LookupEntries(DictArray::Instance()->LookupExact(QStringLiteral("书")), results) == 0);
        QVERIFY(!results.isEmpty());
        QCOMPARE(results[0].item.phonetic, QStringLiteral("shū"));
        QVERIFY2(results[0].item.desc.startsWith(QLatin1String("book")), qPrintable(results[0].item.desc));
    }

    // What a user types on the default installation finds what they mean.
    void dictionaryOrder()
    {
        const QStringList rows = rowWords(u"boo"_s, 300);
        // Phrases of senses are words of the list too ("boo hoo").
        QCOMPARE(rows.value(0), u"boo"_s);
        QVERIFY(rows.mid(0, 4).contains(u"boo-boo"_s));
        QVERIFY(rows.contains(u"book"_s) && rows.contains(u"bookcase"_s));
        QVERIFY(rows.indexOf(u"book"_s) < rows.indexOf(u"bookcase"_s));
        for (qsizetype i = 1; i < rows.size(); ++i)
            QVERIFY2(IndexSortKey(rows.at(i - 1)) <= IndexSortKey(rows.at(i)), qPrintable(rows.at(i)));
        QVERIFY(rowWords(u"shu"_s, 10).contains(u"书"_s));
    }

    void arabicAndChineseForms_data()
    {
        QTest::addColumn<QString>("typed");
        for (const char *w : {"اكل", "الكتاب", "والكتاب", "مدرسه", "علم", "學習", "電腦"})
            QTest::newRow(w) << QString::fromUtf8(w);
    }
    void arabicAndChineseForms()
    {
        QFETCH(QString, typed);
        const PageModel p = page(typed);
        QVERIFY2(!p.direct.isEmpty() || !p.reverse.isEmpty(), qPrintable(typed));
        QVERIFY(!LookupTypedRows(*DictArray::Instance(), normaliseTypedText(typed), {}).missed);
    }

    void meaningsFirst()
    {
        // علم: "science" and "flag" among the first English-Arabic entries.
        const PageModel ilm = page(u"علم"_s);
        QStringList enar;
        for (const PageGroup &g : ilm.reverse) {
            for (const PageEntry &e : g.entries) {
                if (e.dictName == u"FreeDict EN-AR"_s)
                    enar << e.item.word.toLower();
            }
        }
        QVERIFY2(enar.contains(u"science"_s) && enar.contains(u"flag"_s), qPrintable(enar.join(u", ")));
        // happy: no more than a handful read per dictionary, and 高兴 or 开心 among those
        // CC-CEDICT shows on the page itself (before single characters few words use).
        const PageModel happy = page(u"happy"_s);
        QStringList chinese;
        for (const PageGroup &g : happy.reverse) {
            QVERIFY(g.entries.size() <= kReverseShown);
            for (const PageEntry &e : g.entries) {
                if (e.dictName == u"CC-CEDICT"_s)
                    chinese << e.item.word;
            }
        }
        QVERIFY2(chinese.contains(u"高兴"_s) || chinese.contains(u"开心"_s), qPrintable(chinese.join(u", ")));
        // book: 书 among the shown reverse matches, before 佚, 坟 and 折.
        const PageModel book = page(u"book"_s);
        QVERIFY(!book.reverse.isEmpty());
        QStringList bookWords;
        for (const PageEntry &e : book.reverse.first().entries)
            bookWords << e.item.word;
        const qsizetype shu = bookWords.indexOf(u"书"_s);
        QVERIFY2(shu >= 0, qPrintable(bookWords.join(u", ")));
        for (const QString &later : {u"佚"_s, u"坟"_s, u"折"_s})
            QVERIFY2(!bookWords.contains(later) || bookWords.indexOf(later) > shu, qPrintable(bookWords.join(u", ")));
        // The derived blocks.
        QCOMPARE(page(u"كتاب"_s).pivotKind, PivotKind::Chinese);
        QCOMPARE(page(u"书"_s).pivotKind, PivotKind::Arabic);
    }

    // The word-frequency lists order what a user meets first.
    void commonFirst()
    {
        CDictIndexSql *index = DictArray::Instance()->Index();
        QString brief;
        QVERIFY(index->LookupExact(u"كبير"_s, &brief) > 0);
        QVERIFY2(brief.contains(u"Big"_s) && !brief.contains(u"Considerably"_s), qPrintable(brief));
        QVERIFY(index->LookupExact(u"ربما"_s, &brief) > 0);
        QVERIFY2(brief.startsWith(u"Maybe"_s), qPrintable(brief));
        QCOMPARE(rowWords(u"اكل"_s, 1), QStringList{u"أكل"_s});
        QCOMPARE(rowWords(u"على"_s, 1), QStringList{u"على"_s}); // a stop word is a headword too
        QCOMPARE(page(u"من"_s).direct.value(0).item.word, u"من"_s); // before المنّ, "manna"
        QVector<WordIndexItem> read;
        DictArray::Instance()->LookupReadings(u"xue xi"_s, read, 2);
        QVERIFY(!read.isEmpty());
        QCOMPARE(read.first().word, u"学习"_s);
        const auto firstChinese = [](const QString &english) {
            const PageModel p = page(english);
            for (const PageGroup &g : p.reverse) {
                if (!g.entries.isEmpty() && g.entries.first().dictName == u"CC-CEDICT"_s)
                    return g.entries.first().item.word;
            }
            return QString();
        };
        QCOMPARE(firstChinese(u"we"_s), u"我们"_s);
        QCOMPARE(firstChinese(u"father"_s), u"爸爸"_s);
        QCOMPARE(firstChinese(u"beijing"_s), u"北京"_s);
        QCOMPARE(firstChinese(u"younger brother"_s), u"弟弟"_s); // a phrase typed whole
    }

    // CC-CEDICT ranks no headword: its 3,000 most common ones are taken as the first
    // 3,000 words of the Chinese frequency list that are headwords. Every character of
    // them that the stroke package covers has its stroke order stored.
    void strokeOrderOfCommonWords()
    {
        QFile list(m_sources + QStringLiteral("/frequency/chinese.txt"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        DictArray *d = DictArray::Instance();
        int headwords = 0;
        QSet<QString> characters;
        QStringList missing;
        for (const QByteArray &line : list.readAll().split('\n')) {
            const QString w = QString::fromUtf8(line).trimmed();
            if (w.isEmpty() || classifyScript(w) != ScriptChinese || d->LookupExact(w) <= 0)
                continue;
            for (const uint c : w.toUcs4()) {
                const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
                if (classifyScript(ch) == ScriptChinese && !characters.contains(ch)) {
                    characters.insert(ch);
                    if (StrokeDataOf(ch).isEmpty())
                        missing << ch;
                }
            }
            if (++headwords == 3000)
                break;
        }
        QCOMPARE(headwords, 3000);
        qInfo() << "stroke order:" << characters.size() << "characters of 3000 common CC-CEDICT headwords";
        // A few rare characters of the list are not in the package (碞 笵 瞷 in 2.0.1):
        // every character the package has is stored.
        for (const QString &ch : std::as_const(missing))
            QVERIFY2(!QFile::exists(m_sources + QStringLiteral("/hanzi-writer-data/") + ch + QStringLiteral(".json")),
                     qPrintable(ch));
        QVERIFY2(missing.size() <= 5, qPrintable(missing.join(u' ')));
        QVERIFY(rows(QStringLiteral("strokes")) > 9000);
    }

    void secondRunLeavesOneInstallation()
    {
        QString output;
        QVERIFY2(buildDefault(output), qPrintable(output));
        DictArray::Instance()->Reload();
        QCOMPARE(DictArray::Instance()->Index()->DictList().size(), 4);
        QCOMPARE(rows(QStringLiteral("dcsy0")), m_words);
        QCOMPARE(rows(QStringLiteral("quran")), 6236);
        QCOMPARE(entries(QStringLiteral("书")), m_shu); // no entry twice
    }
};

ZND_TEST_GUILESS_MAIN(TestDefaultInstall)
#include "tst_defaultinstall.moc"
