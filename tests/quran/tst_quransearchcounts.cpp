// The Arabic search on the whole installed text against a reader of our own here: the
// stored Arabic read back, every word spelled out in all the ways its Uthmani signs allow,
// and the typed words looked for word by word. The two must find the same verses, by the
// same tier, with the same number of occurrences; and the counts of common words are
// those of the text. Skips when the fetched sources are not there.
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <set>

#include "common/zndtest.h"
#include "scrambler.h"
#include "quranimport.h"
#include "quranindexsql.h"
#include "qurantext.h"
#include "quranfixture.h"

using namespace Qt::StringLiterals;

namespace {
// --- the reader --------------------------------------------------------------------
bool isMark(char16_t c)
{
    return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || (c >= 0x06D6 && c <= 0x06ED)
           || (c >= 0x08D3 && c <= 0x08FF) || c == 0x0640;
}

// Every spelling of one Uthmani word in plain letters: each superscript alef as alef or
// nothing (nothing only on alef maksura), each small waw after a letter other than heh
// and each waw seat of a long a as waw or nothing, the small yeh (but after heh) and the
// small high yeh as yeh.
QSet<QString> spellings(const QString &word)
{
    QSet<QString> out{QString()};
    QChar last;
    auto add = [&](const QStringList &choices) {
        QSet<QString> next;
        for (const QString &s : std::as_const(out))
            for (const QString &c : choices)
                next.insert(s + c);
        out = next;
    };
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar ch = word.at(i);
        switch (ch.unicode()) {
        case 0x0670:
            if (last != u'ى')
                add({QString(), u"ا"_s});
            continue;
        case 0x06E7:
            add({u"ي"_s});
            continue;
        case 0x06E6:
            if (last != u'ه')
                add({u"ي"_s});
            continue;
        case 0x06E5:
            if (last != u'ه')
                add({QString(), u"و"_s});
            continue;
        case 0x0671: case 0x0622: case 0x0623: case 0x0625:
            add({u"ا"_s});
            last = u'ا';
            continue;
        default:
            break;
        }
        if (isMark(ch.unicode()))
            continue;
        if (ch == u'و' && i + 1 < word.size() && word.at(i + 1).unicode() == 0x0670)
            add({QString(), u"و"_s});
        else
            add({QString(ch)});
        last = ch;
    }
    out.remove(QString());
    return out;
}

// Hamza and alef maksura, teh marbuta and the hamza's seats as the plain letters, a run
// of alefs as one.
QString skeletonOf(const QString &plain)
{
    QString s;
    for (const QChar ch : plain) {
        const QChar c = ch == u'ء' ? u'ا' : ch == u'ى' ? u'ي' : ch == u'ة' ? u'ه' : ch == u'ؤ' ? u'و' : ch == u'ئ' ? u'ي' : ch;
        if (!(c == u'ا' && s.endsWith(u'ا')))
            s += c;
    }
    return s;
}

const QStringList kPrefixes = u"و ف ب ل ك ال وال فال بال كال لل ولل فلل وب فب ول فل وك فك وبال فبال وكال فكال "
                              u"يا ويا"_s.split(u' ');

// What a typed word may equal (whole) or begin (not whole) in a verse word: each spelling
// itself and after each prefix (two letters left at least); after ل and the article
// (لل), the article as typed too, also merged with a lam of the stem.
QSet<QString> stems(const QSet<QString> &spelled, bool skeleton)
{
    QSet<QString> out;
    for (const QString &w : spelled) {
        const QString word = skeleton ? skeletonOf(w) : w;
        out.insert(word);
        for (const QString &p : kPrefixes) {
            const QString prefix = skeleton ? skeletonOf(p) : p;
            if (prefix.isEmpty() || !word.startsWith(prefix) || word.size() - prefix.size() < 2)
                continue;
            out.insert(word.mid(prefix.size()));
            if (prefix.endsWith(u"لل"_s))
                out.insert(u"ال"_s + word.mid(prefix.size()));
        }
        // لله is ل and الله.
        for (const QString &p : {u"لل"_s, u"ولل"_s, u"فلل"_s}) {
            if (word.startsWith(p) && word.size() > p.size())
                out.insert(u"الل"_s + word.mid(p.size()));
        }
    }
    return out;
}

struct ReaderVerse
{
    QList<QSet<QString>> spelled; // per word with letters
};

QStringList typedPlain(const QString &typed)
{
    QStringList words;
    for (const QString &w : typed.split(u' ', Qt::SkipEmptyParts)) {
        QString plain;
        for (const QChar ch : w) {
            if (ch.unicode() == 0x0670)
                plain += u'ا';
            else if (ch == u'ٱ' || ch == u'أ' || ch == u'إ' || ch == u'آ')
                plain += u'ا';
            else if (!isMark(ch.unicode()))
                plain += ch;
        }
        if (!plain.isEmpty())
            words.append(plain);
    }
    return words;
}

// Occurrences of typed words (their readings) in a verse at the given tier.
int occurrences(const ReaderVerse &v, const QList<QStringList> &readings, bool skeleton)
{
    int n = 0;
    for (qsizetype i = 0; i < v.spelled.size(); ++i) {
        bool found = false;
        for (const QStringList &reading : readings) {
            if (i + reading.size() > v.spelled.size())
                continue;
            bool all = true;
            for (qsizetype k = 0; all && k < reading.size(); ++k) {
                const QString t = skeleton ? skeletonOf(reading.at(k)) : reading.at(k);
                const QSet<QString> s = stems(v.spelled.at(i + k), skeleton);
                const bool last = k + 1 == reading.size();
                all = std::any_of(s.cbegin(), s.cend(), [&](const QString &stem) {
                    return last ? stem.startsWith(t) : stem == t;
                });
            }
            found = found || all;
        }
        n += found ? 1 : 0;
    }
    return n;
}

struct ReaderResult
{
    QList<QuranVerseRef> refs;
    int occurrences = 0;
};
} // namespace

class TestQuranSearchCounts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void countsOfCommonWords_data();
    void countsOfCommonWords();
    void noMatchAcrossWords();
    void indonesianVerse();
    void latinSearchOfTheVersionsShown_data();
    void latinSearchOfTheVersionsShown();
    void divisionsOfTheMadaniPrint_data();
    void divisionsOfTheMadaniPrint();

private:
    ReaderResult read(const QString &typed) const;

    QTemporaryDir m_dir;
    QList<QuranVerseRef> m_order;
    QList<ReaderVerse> m_verses;
    bool m_divisions = false;
};

void TestQuranSearchCounts::initTestCase()
{
    QString sources = qEnvironmentVariable("ZND_SOURCES");
    if (sources.isEmpty())
        sources = QStringLiteral(ZND_SOURCES_DIR);
    const QString package = QDir(sources).filePath(u"quran-json"_s);
    if (!QFileInfo::exists(package + u"/quran.json"_s))
        QSKIP(qPrintable(u"the fetched sources are not in \"%1\": run scripts/fetch-sources.sh first"_s.arg(sources)));
    QList<QuranTextRow> rows;
    QString error;
    QCOMPARE(ReadQuranPackage(package, rows, error), 0);
    // The divisions of the Madani print, when the sources have quran-meta.
    const QString meta = QDir(sources).filePath(u"quran-meta/HafsLists.ts"_s);
    if (QFileInfo::exists(meta)) {
        QuranDivisionStarts starts;
        QVERIFY2(ReadQuranMeta(meta, starts, error) == 0, qPrintable(error));
        QCOMPARE(ApplyQuranDivisions(starts, rows, error), 0);
        m_divisions = true;
    }
    QVERIFY(QuranFixture::writeDatabase(m_dir.path(), rows, QuranPackageVersionNames()));
    CQuranIndexSql index(m_dir.path());
    QCOMPARE(index.Open(), 0);
    // The stored Arabic, read back with the scrambler's own decoder.
    QSqlQuery q(QSqlDatabase::database());
    QVERIFY(q.exec(u"select chapter, section, content_ar from quran order by chapter, section"_s));
    while (q.next()) {
        QString ar;
        unscrambleText(q.value(2).toString(), Quran::kQuranKey, ar, ScrambleKind::Shift);
        ReaderVerse v;
        for (const QString &w : ar.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts)) {
            const QSet<QString> s = spellings(w);
            if (!s.isEmpty())
                v.spelled.append(s);
        }
        m_order.append(QuranVerseRef{q.value(0).toInt(), q.value(1).toInt(), 0, 0});
        m_verses.append(v);
    }
    QCOMPARE(m_verses.size(), 6236);
}

ReaderResult TestQuranSearchCounts::read(const QString &typed) const
{
    const QStringList words = typedPlain(typed);
    QList<QStringList> readings{words};
    if (words.size() > 1 && words.first() == u"يا"_s)
        readings.append(QStringList{words.at(0) + words.at(1)} + words.mid(2));
    ReaderResult r;
    QList<QuranVerseRef> second;
    for (qsizetype i = 0; i < m_verses.size(); ++i) {
        QuranVerseRef ref = m_order.at(i);
        if (const int n = occurrences(m_verses.at(i), readings, false)) {
            ref.tier = 1;
            ref.occurrences = n;
            r.refs.append(ref);
        } else if (const int m = occurrences(m_verses.at(i), readings, true)) {
            ref.tier = 2;
            ref.occurrences = m;
            second.append(ref);
        }
    }
    r.refs += second;
    for (const QuranVerseRef &ref : std::as_const(r.refs))
        r.occurrences += ref.occurrences;
    return r;
}

void TestQuranSearchCounts::countsOfCommonWords_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("verses");      // of the first tier
    QTest::addColumn<int>("occurrences"); // of the first tier
    QTest::addColumn<int>("second");      // verses of the second tier
    QTest::newRow("الرحمن") << u"الرحمن"_s << 56 << 57 << 0;
    QTest::newRow("إبراهيم") << u"إبراهيم"_s << 63 << 69 << 0;
    QTest::newRow("ابراهيم without hamza") << u"ابراهيم"_s << 63 << 69 << 0;
    QTest::newRow("رب: ربك, never كافر به") << u"رب"_s << 881 << 996 << 0;
    QTest::newRow("هذا") << u"هذا"_s << 206 << 224 << 0;
    QTest::newRow("الله, لله among them") << u"الله"_s << 1818 << 2695 << 0;
    QTest::newRow("الصلاة: the waw seat") << u"الصلاة"_s << 62 << 65 << 0;
    QTest::newRow("بسم الله") << u"بسم الله"_s << 3 << 3 << 0;
    QTest::newRow("يا أيها: one Uthmani word") << u"يا أيها"_s << 142 << 142 << 0;
    QTest::newRow("السماوات") << u"السماوات"_s << 183 << 185 << 0;
    QTest::newRow("موسى") << u"موسى"_s << 131 << 136 << 0;
    QTest::newRow("آدم: ءادم by the skeleton") << u"آدم"_s << 10 << 10 << 15;
    QTest::newRow("داود") << u"داود"_s << 16 << 16 << 0;
    QTest::newRow("النبيين") << u"النبيين"_s << 13 << 13 << 0;
    QTest::newRow("يحيي: small yeh as yeh, يحيى by the skeleton") << u"يحيي"_s << 20 << 20 << 8;
    QTest::newRow("به: the pronoun's small yeh unread") << u"به"_s << 430 << 487 << 0;
    QTest::newRow("الكتاب") << u"الكتاب"_s << 162 << 176 << 0;
    QTest::newRow("الحياة الدنيا") << u"الحياة الدنيا"_s << 61 << 64 << 0;
}

void TestQuranSearchCounts::countsOfCommonWords()
{
    QFETCH(QString, typed);
    QFETCH(int, verses);
    QFETCH(int, occurrences);
    QFETCH(int, second);
    const ReaderResult expected = read(typed);
    CQuranIndexSql index(m_dir.path());
    QCOMPARE(index.Open(), 0);
    QString text = typed;
    QList<QuranVerseRef> refs;
    const int found = index.FindVerses(text, refs);
    QCOMPARE(found, refs.isEmpty() ? -401 : int(refs.size()));
    // Verse by verse: no verse found that the reader does not find, none missed.
    std::set<std::tuple<int, int, int, int>> ours, theirs;
    for (const QuranVerseRef &r : std::as_const(refs))
        ours.insert({r.chapter, r.section, r.tier, r.occurrences});
    for (const QuranVerseRef &r : std::as_const(expected.refs))
        theirs.insert({r.chapter, r.section, r.tier, r.occurrences});
    QStringList onlyOurs, onlyTheirs;
    for (const auto &[c, s, t, n] : ours)
        if (!theirs.count({c, s, t, n}))
            onlyOurs.append(u"%1:%2 tier %3 x%4"_s.arg(c).arg(s).arg(t).arg(n));
    for (const auto &[c, s, t, n] : theirs)
        if (!ours.count({c, s, t, n}))
            onlyTheirs.append(u"%1:%2 tier %3 x%4"_s.arg(c).arg(s).arg(t).arg(n));
    QVERIFY2(onlyOurs.isEmpty() && onlyTheirs.isEmpty(),
             qPrintable(u"search only: %1; reader only: %2"_s.arg(onlyOurs.mid(0, 12).join(u", "_s),
                                                                    onlyTheirs.mid(0, 12).join(u", "_s))));
    QCOMPARE(refs, expected.refs); // the same order: first tier, then second, each in Quran order
    int firstVerses = 0, firstOccurrences = 0, secondVerses = 0;
    for (const QuranVerseRef &r : std::as_const(refs)) {
        firstVerses += r.tier == 1 ? 1 : 0;
        firstOccurrences += r.tier == 1 ? r.occurrences : 0;
        secondVerses += r.tier == 2 ? 1 : 0;
    }
    QCOMPARE(firstVerses, verses);
    QCOMPARE(firstOccurrences, occurrences);
    QCOMPARE(secondVerses, second);
}

void TestQuranSearchCounts::noMatchAcrossWords()
{
    CQuranIndexSql index(m_dir.path());
    QCOMPARE(index.Open(), 0);
    auto found = [&](const QString &typed) {
        QString text = typed;
        QList<QuranVerseRef> refs;
        index.FindVerses(text, refs);
        QSet<QString> out;
        for (const QuranVerseRef &r : std::as_const(refs))
            out.insert(u"%1:%2"_s.arg(r.chapter).arg(r.section));
        return out;
    };
    // رب: in رَبِّ (1:2) and رَّبِّهِمۡ (2:5), not in كَافِرِۭ بِهِۦ (2:41) nor inside حَرۡبٖ (2:279).
    const QSet<QString> rab = found(u"رب"_s);
    QVERIFY(rab.contains(u"1:2"_s) && rab.contains(u"2:5"_s));
    QVERIFY(!rab.contains(u"2:41"_s) && !rab.contains(u"2:279"_s));
    // ٱلۡأَرۡحَامَۚ إِنَّ (4:1) is not الرحمن.
    QVERIFY(!found(u"الرحمن"_s).contains(u"4:1"_s));
    // إِبۡرَٰهِـۧمَ of Al-Baqarah (2:124).
    QVERIFY(found(u"إبراهيم"_s).contains(u"2:124"_s));
}

void TestQuranSearchCounts::indonesianVerse()
{
    CQuranIndexSql index(m_dir.path());
    QCOMPARE(index.Open(), 0);
    QVERIFY(index.AvailableTranslations().contains(u"id"_s));
    index.SetShownVersions({u"ar"_s, u"id"_s});
    QVector<QuranVerse> verses;
    QStringList names;
    QCOMPARE(index.GetVerse(112, 1, verses, names), 0);
    QCOMPARE(verses.size(), 2);
    QCOMPARE(verses[0].version, u"ar"_s);
    QCOMPARE(verses[1].version, u"id"_s);
    QCOMPARE(names[1], u"Kementerian Agama RI"_s);
    QCOMPARE(verses[1].text, u"Katakanlah (Muhammad), \"Dialah Allah, Yang Maha Esa"_s);
    QCOMPARE(verses[0].juz, m_divisions ? 30 : 0); // the divisions stay on the Arabic record
}

void TestQuranSearchCounts::latinSearchOfTheVersionsShown_data()
{
    QTest::addColumn<QStringList>("versions");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("verses"); // -401: none
    QTest::addColumn<int>("occurrences");
    // Counted in the package's own files, ASCII case ignored.
    QTest::newRow("Indonesian shown") << QStringList{u"ar"_s, u"id"_s} << u"maha PENGASIH"_s << 64 << 65;
    QTest::newRow("Indonesian hidden") << QStringList{u"ar"_s, u"cn_mj"_s, u"en"_s} << u"Maha Pengasih"_s << -401 << 0;
    QTest::newRow("English and Indonesian") << QStringList{u"ar"_s, u"en"_s, u"id"_s} << u"Allah"_s << 2299 << 6327;
    QTest::newRow("English only") << QStringList{u"ar"_s, u"en"_s} << u"Allah"_s << 2021 << 2973;
    QTest::newRow("no Latin version: the English") << QStringList{u"ar"_s} << u"merciful"_s << 172 << 183;
}

void TestQuranSearchCounts::latinSearchOfTheVersionsShown()
{
    QFETCH(QStringList, versions);
    QFETCH(QString, typed);
    QFETCH(int, verses);
    QFETCH(int, occurrences);
    CQuranIndexSql index(m_dir.path());
    QCOMPARE(index.Open(), 0);
    index.SetShownVersions(versions);
    QString text = typed;
    QList<QuranVerseRef> refs;
    QCOMPARE(index.FindVerses(text, refs), verses);
    int n = 0;
    for (const QuranVerseRef &r : std::as_const(refs))
        n += r.occurrences;
    QCOMPARE(n, occurrences);
    // The search with the texts finds the same verses, each with the versions shown.
    QVector<QuranVerse> found;
    QStringList names;
    text = typed;
    QCOMPARE(index.Search(text, found, names), verses);
    if (verses > 0) {
        QCOMPARE(found.size(), qsizetype(verses) * versions.size());
        QCOMPARE(found.last().version, versions.last());
    }
}

void TestQuranSearchCounts::divisionsOfTheMadaniPrint_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("juz");
    QTest::addColumn<int>("hizb");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("juzBegins");
    QTest::addColumn<bool>("pageBegins");
    QTest::newRow("1:1") << 1 << 1 << 1 << 1 << 1 << true << true;
    QTest::newRow("2:1 begins page 2") << 2 << 1 << 1 << 1 << 2 << false << true;
    QTest::newRow("2:141") << 2 << 141 << 1 << 2 << 21 << false << false;
    QTest::newRow("2:142 begins juz 2") << 2 << 142 << 2 << 3 << 22 << true << true;
    QTest::newRow("2:255") << 2 << 255 << 3 << 5 << 42 << false << false;
    QTest::newRow("78:1 begins juz 30") << 78 << 1 << 30 << 59 << 582 << true << true;
    QTest::newRow("114:6 on page 604") << 114 << 6 << 30 << 60 << 604 << false << false;
}

void TestQuranSearchCounts::divisionsOfTheMadaniPrint()
{
    if (!m_divisions)
        QSKIP("the fetched sources have no quran-meta: run scripts/fetch-sources.sh");
    QFETCH(int, chapter);
    QFETCH(int, section);
    QFETCH(int, juz);
    QFETCH(int, hizb);
    QFETCH(int, page);
    QFETCH(bool, juzBegins);
    QFETCH(bool, pageBegins);
    CQuranIndexSql index(m_dir.path());
    QCOMPARE(index.Open(), 0);
    QVector<QuranVerse> verses;
    QStringList names;
    QCOMPARE(index.GetVerse(quint16(chapter), quint16(section), verses, names), 0);
    QCOMPARE(verses[0].juz, juz);
    QCOMPARE((verses[0].hizbQuarter - 1) / 4 + 1, hizb);
    QCOMPARE(verses[0].page, page);
    int c = 0, s = 0;
    QCOMPARE(index.GetDivisionStart(QuranDivision::Juz, juz, c, s), 0);
    QCOMPARE(c == chapter && s == section, juzBegins);
    QCOMPARE(index.GetDivisionStart(QuranDivision::Page, page, c, s), 0);
    QCOMPARE(c == chapter && s == section, pageBegins);
    QCOMPARE(index.GetDivisionStart(QuranDivision::Page, 605, c, s), -401);
}

ZND_TEST_GUILESS_MAIN(TestQuranSearchCounts)
#include "tst_quransearchcounts.moc"
