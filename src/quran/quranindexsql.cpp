#include "quranindexsql.h"

#include <QDebug>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <cstring>
#include <tuple>
#include <string_view>

#include "logging.h"
#include "textscript.h"
#include "sqlitestatement.h"
#include "qurantext.h"

const char *const CQuranIndexSql::kDisplayColumns[5] = {"content_ar", "content_cn_mj", "content_cn_tdz",
                                                        "content_cn_mzg", "content_en"};

namespace {
constexpr int kVersions = 5;

// The bytes of an SQL function's argument.
std::string_view argBytes(sqlite3_value *value)
{
    const unsigned char *text = sqlite3_value_text(value);
    return text ? std::string_view(reinterpret_cast<const char *>(text), size_t(sqlite3_value_bytes(value)))
                : std::string_view();
}

inline quint32 groupAt(const char *p)
{
    quint32 g;
    std::memcpy(&g, p, sizeof g);
    return g;
}

// How often the stored text holds the pattern at a character boundary (an offset that is
// a multiple of four, so that no match straddles two stored characters), each stored
// character matching the pattern's or the otherCase pattern's character at that place.
// Both patterns are stored forms of the same length.
int countAligned(std::string_view stored, std::string_view pattern, std::string_view otherCase)
{
    if (pattern.empty() || pattern.size() % 4 != 0 || otherCase.size() != pattern.size()
        || pattern.size() > stored.size())
        return 0;
    const quint32 first = groupAt(pattern.data());
    const quint32 firstOther = groupAt(otherCase.data());
    int count = 0;
    for (size_t at = 0; at + pattern.size() <= stored.size(); at += 4) {
        const quint32 g = groupAt(stored.data() + at);
        if (g != first && g != firstOther)
            continue;
        size_t j = 4;
        for (; j < pattern.size(); j += 4) {
            const quint32 s = groupAt(stored.data() + at + j);
            if (s != groupAt(pattern.data() + j) && s != groupAt(otherCase.data() + j))
                break;
        }
        if (j == pattern.size()) {
            ++count;
            at += pattern.size() - 4;
        }
    }
    return count;
}

// What the match functions return: 0, or the tier times kTierUnit plus the occurrences.
constexpr int kTierUnit = 1000000;

// znd_quran_count(pattern, otherCase, stored...): the first tier and the occurrences of
// the pattern in all the stored columns together (countAligned), or 0.
void quranCountFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    int n = 0;
    for (int i = 2; i < argc; ++i)
        n += countAligned(argBytes(argv[i]), argBytes(argv[0]), argBytes(argv[1]));
    sqlite3_result_int(context, n > 0 ? kTierUnit + qMin(n, kTierUnit - 1) : 0);
}

// A stored column decoded.
QString decodedArg(sqlite3_value *value)
{
    const std::string_view bytes = argBytes(value);
    return bytes.empty() ? QString()
                         : decodeQuranText(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
}

// znd_quran_words(searchForm, typed): an Arabic search of typed (UTF-8) in a verse's
// stored search form, as QuranQuery matches: its tier and occurrences, or 0.
void quranWordsFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 2) {
        sqlite3_result_int(context, 0);
        return;
    }
    // The typed text is the same for every row of one search: SQLite keeps its query
    // with the statement while that argument stays the same.
    auto *query = static_cast<QuranQuery *>(sqlite3_get_auxdata(context, 1));
    std::unique_ptr<QuranQuery> made;
    if (!query) {
        const std::string_view typed = argBytes(argv[1]);
        made = std::make_unique<QuranQuery>(QString::fromUtf8(typed.data(), qsizetype(typed.size())));
        query = made.get();
    }
    const QuranQuery::Found found = query->Match(decodedArg(argv[0]));
    // Handed over last: SQLite may delete it before sqlite3_set_auxdata returns.
    if (made)
        sqlite3_set_auxdata(context, 1, made.release(), [](void *q) { delete static_cast<QuranQuery *>(q); });
    sqlite3_result_int(context, found.tier > 0 ? found.tier * kTierUnit + qMin(found.occurrences, kTierUnit - 1) : 0);
}

// Makes the match functions known to the connection (the default connection may have
// been registered anew since the last search).
bool registerSearchFunction(const QSqlDatabase &db)
{
    sqlite3 *connection = sqliteConnection(db);
    if (!connection)
        return false;
    for (const auto &[name, args, function] : {std::tuple{"znd_quran_count", -1, &quranCountFunction},
                                               std::tuple{"znd_quran_words", 2, &quranWordsFunction}}) {
        const int rc = sqlite3_create_function_v2(connection, name, args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                                  function, nullptr, nullptr, nullptr);
        // Busy: statements are running, and the function is there already.
        if (rc != SQLITE_OK && rc != SQLITE_BUSY)
            return false;
    }
    return true;
}

// The text with its ASCII letters in upper case.
QString asciiUpper(const QString &text)
{
    QString out = text;
    for (QChar &ch : out) {
        const char16_t c = ch.unicode();
        if (c >= u'a' && c <= u'z')
            ch = QChar(char16_t(c - 0x20));
    }
    return out;
}

// A stored column as the query gives it: its bytes (cast to a blob) or its text.
QString decodeStored(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return decodeQuranText(value.toByteArray());
    return decodeQuranText(value.toString());
}

// The file keeps its text as UTF-8 (SQLite's default), so a column cast to a blob is the
// stored ASCII form as it stands.
bool storesUtf8(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("PRAGMA encoding")) && q.next()
           && q.value(0).toString().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
}

// The column of a version.
QString versionColumn(const QString &code)
{
    return QStringLiteral("content_") + code;
}

// Result columns of one query: the versions' columns (codes, in record order) and the
// transliteration (-1 when the file has none).
struct ResultColumns
{
    QStringList codes;
    QList<int> display;
    int translit = -1;
    int divisions[3] = {-1, -1, -1}; // juz, hizb, page
};

// The division columns, which a file of an older layout lacks.
const char *const kDivisionColumns[3] = {"juz", "hizb", "page"};

ResultColumns resultColumns(const QSqlRecord &rec, const QStringList &codes)
{
    ResultColumns cols;
    cols.codes = codes;
    for (const QString &code : codes)
        cols.display.append(rec.indexOf(versionColumn(code)));
    cols.translit = rec.indexOf(QStringLiteral("content_translit"));
    for (int k = 0; k < 3; ++k)
        cols.divisions[k] = rec.indexOf(QString::fromLatin1(kDivisionColumns[k]));
    return cols;
}

// The divisions of a verse, set on its Arabic record.
void setDivisions(QuranVerse &arabic, const int values[3])
{
    arabic.juz = values[0];
    arabic.hizbQuarter = values[1];
    arabic.page = values[2];
}

void appendVersions(const QSqlQuery &q, const ResultColumns &cols, qint32 chapter, qint32 section,
                    const QStringList &versionNames, QVector<QuranVerse> &verses, QStringList &names)
{
    for (qsizetype k = 0; k < cols.codes.size(); ++k) {
        names.append(versionNames.value(k));
        QuranVerse v{chapter, section, decodeStored(q.value(cols.display.at(k))), QString()};
        v.version = cols.codes.at(k);
        verses.append(v);
    }
    QuranVerse &arabic = verses[verses.size() - cols.codes.size()];
    if (cols.translit >= 0)
        arabic.transliteration = decodeStored(q.value(cols.translit));
    int values[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
        values[k] = cols.divisions[k] >= 0 ? q.value(cols.divisions[k]).toInt() : 0;
    setDivisions(arabic, values);
}

} // namespace

int CQuranIndexSql::GetSectionCount(quint16 chapter)
{
    QSqlQuery q(QSqlDatabase::database());
    if (!q.exec(QStringLiteral("select count(*) as section_count from quran where chapter=%1").arg(chapter))
        || !q.next())
        return QuranNotFound;
    return q.value(0).toInt();
}

int CQuranIndexSql::GetVersionNames(QStringList &names)
{
    QSqlQuery q(QSqlDatabase::database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select * from quran_names")))
        return QuranNotFound;
    QStringList rows;
    while (q.next())
        rows.append(q.value(QStringLiteral("name")).toString());
    if (rows.isEmpty())
        return QuranNotFound;
    for (int k = 0; k < kVersions; ++k)
        names.append(rows.value(k));
    return int(names.size());
}

void CQuranIndexSql::SetShownVersions(const QStringList &codes)
{
    m_shown = codes;
}

QStringList CQuranIndexSql::ReadVersions(const QSqlRecord &layout) const
{
    const QStringList &all = QuranVersionCodes();
    if (m_shown.isEmpty())
        return all.mid(0, kVersions);
    QStringList codes{all.first()};
    for (const QString &code : all.mid(1)) {
        if (m_shown.contains(code) && layout.contains(versionColumn(code)))
            codes.append(code);
    }
    return codes;
}

QStringList CQuranIndexSql::VersionNames(const QStringList &codes)
{
    QStringList stored;
    GetVersionNames(stored);
    const QStringList &all = QuranVersionCodes();
    QStringList names;
    for (const QString &code : codes) {
        const qsizetype at = all.indexOf(code);
        if (at >= 0 && at < kVersions)
            names.append(stored.value(at));
        else if (at >= kVersions)
            names.append(QString::fromUtf8(QuranFurtherTranslations().at(at - kVersions).name));
        else
            names.append(QString());
    }
    return names;
}

QStringList CQuranIndexSql::AvailableTranslations()
{
    const QSqlRecord layout = QSqlDatabase::database().record(QStringLiteral("quran"));
    QStringList codes;
    for (const QString &code : QuranVersionCodes().mid(1)) {
        if (layout.contains(versionColumn(code)))
            codes.append(code);
    }
    QVector<QuranVerse> first;
    QStringList names;
    const QStringList shown = std::exchange(m_shown, codes);
    GetVerse(1, 1, first, names);
    m_shown = shown;
    QStringList available;
    for (const QuranVerse &v : std::as_const(first)) {
        if (v.version != QLatin1String("ar") && !v.text.isEmpty())
            available.append(v.version);
    }
    return available;
}

int CQuranIndexSql::GetVerse(quint16 chapter, quint16 section, QVector<QuranVerse> &verses, QStringList &names)
{
    QStringList stored;
    if (GetVersionNames(stored) < 1)
        return QuranNoNames;
    QSqlQuery q(QSqlDatabase::database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select *  from quran where chapter=%1 and section=%2").arg(chapter).arg(section))
        || !q.next())
        return QuranNotFound;
    const ResultColumns columns = resultColumns(q.record(), ReadVersions(q.record()));
    const QStringList versionNames = VersionNames(columns.codes);
    do {
        appendVersions(q, columns, chapter, section, versionNames, verses, names);
    } while (q.next());
    return QuranOk;
}

QString CQuranIndexSql::SearchColumn(const QString &foldedText)
{
    switch (classifyScript(foldedText)) {
    case ScriptChinese: return QStringLiteral("content_cn_mj");
    case ScriptArabic: return QStringLiteral("content_arnos");
    default: return QStringLiteral("content_en");
    }
}

namespace {
// The query of a search: chapter, section and match (tier and occurrences, as the match
// functions give them) of every matching verse, and with texts also the five display
// columns and the transliteration (when the file has it) in that order, the match last.
// No ordering: the rows come in table order, and the callers sort the few found (an
// ORDER BY would walk the position index and fetch every row through it). Its values
// bind in order; ok is false when the functions could not be registered.
struct SearchStatement
{
    QString sql;
    QStringList values;
    bool translit = false;
    bool ok = false;
};

// The columns a Latin-script search matches: those of the Latin-script versions read
// (codes), or the English when none is.
QStringList latinSearchColumns(const QStringList &codes)
{
    QStringList columns;
    for (const QString &code : codes) {
        const auto &further = QuranFurtherTranslations();
        const bool latin = code == QLatin1String("en")
                           || std::any_of(further.cbegin(), further.cend(), [&code](const QuranTranslationInfo &t) {
                                  return t.latin && code == QLatin1String(t.code);
                              });
        if (latin)
            columns.append(versionColumn(code));
    }
    return columns.isEmpty() ? QStringList{QStringLiteral("content_en")} : columns;
}

SearchStatement searchStatement(const QSqlDatabase &db, const QString &folded, const QStringList &codes,
                                bool withTexts)
{
    SearchStatement st;
    const QString column = CQuranIndexSql::SearchColumn(folded);
    const bool arabic = column == QLatin1String("content_arnos");
    const bool latin = column == QLatin1String("content_en");
    if (!registerSearchFunction(db))
        return st;
    const QSqlRecord layout = db.record(QStringLiteral("quran"));
    QString match;
    if (arabic) {
        match = QStringLiteral("znd_quran_words(content_arnos, ?)");
        st.values << folded;
    } else {
        // The pattern and the same in the other case (Latin: lower and upper case letters),
        // then the columns.
        match = QStringLiteral("znd_quran_count(?, ?, %1)")
                    .arg(latin ? latinSearchColumns(codes).join(QStringLiteral(", ")) : column);
        st.values << encodeQuranText(latin ? quranAsciiFold(folded) : folded)
                  << (latin ? encodeQuranText(asciiUpper(folded)) : encodeQuranText(folded));
    }

    QStringList fields{QStringLiteral("chapter"), QStringLiteral("section")};
    if (withTexts) {
        for (const QString &code : codes)
            fields.append(versionColumn(code));
        st.translit = layout.contains(QStringLiteral("content_translit"));
        if (st.translit)
            fields.append(QStringLiteral("content_translit"));
        // The divisions, 0 in a file without them.
        for (const char *name : kDivisionColumns)
            fields.append(layout.contains(QString::fromLatin1(name)) ? QStringLiteral("ifnull(%1, 0)").arg(QLatin1String(name))
                                                                     : QStringLiteral("0"));
    }
    fields.append(match + QStringLiteral(" as found"));
    if (withTexts) {
        // The match in the condition, then in the selected column for the few rows found.
        st.sql = QStringLiteral("select %1 from quran where %2 > 0").arg(fields.join(QStringLiteral(", ")), match);
        st.values += st.values;
    } else {
        // Every row with its match, the rows without one skipped by the caller: the
        // function runs once a row.
        st.sql = QStringLiteral("select %1 from quran").arg(fields.join(QStringLiteral(", ")));
    }
    st.ok = true;
    qCDebug(lcQuran) << "quran search:" << st.sql;
    return st;
}

QuranVerseRef verseRef(qint64 chapter, qint64 section, qint64 found)
{
    return QuranVerseRef{int(chapter), int(section), int(found / kTierUnit), int(found % kTierUnit)};
}

// The search as a statement on the connection itself: it reads thousands of columns
// and decodes them where SQLite keeps them, without a copy per value.
bool prepareSearch(SqliteStatement &q, const SearchStatement &st)
{
    for (qsizetype i = 0; i < st.values.size(); ++i) {
        const QByteArray value = st.values.at(i).toUtf8();
        q.bindUtf8(int(i + 1), value.constData(), int(value.size()));
    }
    return q.ok();
}

QString decodedColumn(const SqliteStatement &q, int column)
{
    const QByteArrayView text = q.utf8(column);
    return text.isNull() ? QString() : decodeQuranText(QByteArray::fromRawData(text.data(), text.size()));
}

// Quran order within each tier, the first tier first.
bool searchOrder(const QuranVerseRef &a, const QuranVerseRef &b)
{
    return std::tie(a.tier, a.chapter, a.section) < std::tie(b.tier, b.chapter, b.section);
}
} // namespace

int CQuranIndexSql::FindVerses(QString &text, QList<QuranVerseRef> &refs)
{
    text = quranSearchForm(text);
    if (text.isEmpty())
        return 0;
    const QSqlDatabase db = QSqlDatabase::database();
    const SearchStatement st = searchStatement(db, text, ReadVersions(db.record(QStringLiteral("quran"))), false);
    if (!st.ok)
        return QuranNotFound;
    SqliteStatement q(sqliteConnection(db), st.sql);
    if (!prepareSearch(q, st))
        return QuranNotFound;
    const qsizetype before = refs.size();
    while (q.next()) {
        if (const qint64 found = q.integer(2); found > 0)
            refs.append(verseRef(q.integer(0), q.integer(1), found));
    }
    if (q.failed() || refs.size() == before)
        return QuranNotFound;
    std::sort(refs.begin() + before, refs.end(), searchOrder);
    qCDebug(lcQuran) << "quran search result:" << refs.size() - before;
    return int(refs.size() - before);
}

int CQuranIndexSql::GetVerses(const QList<QuranVerseRef> &refs, QVector<QuranVerse> &verses, QStringList &names)
{
    QStringList stored;
    if (GetVersionNames(stored) < 1)
        return QuranNoNames;
    const QSqlDatabase db = QSqlDatabase::database();
    const QSqlRecord layout = db.record(QStringLiteral("quran"));
    const QStringList codes = ReadVersions(layout);
    const QStringList versionNames = VersionNames(codes);
    QStringList fields;
    const bool asBytes = storesUtf8(db);
    auto selected = [asBytes](const QString &name) {
        return asBytes ? QStringLiteral("cast(%1 as blob) as %1").arg(name) : name;
    };
    for (const QString &code : codes)
        fields.append(selected(versionColumn(code)));
    if (layout.contains(QStringLiteral("content_translit")))
        fields.append(selected(QStringLiteral("content_translit")));
    for (const char *name : kDivisionColumns) {
        if (layout.contains(QString::fromLatin1(name)))
            fields.append(QString::fromLatin1(name));
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select %1 from quran where chapter=? and section=? limit 1")
                       .arg(fields.join(QStringLiteral(", ")))))
        return QuranNotFound;
    ResultColumns columns;
    bool haveColumns = false;
    int found = 0;
    for (const QuranVerseRef &ref : refs) {
        q.addBindValue(ref.chapter);
        q.addBindValue(ref.section);
        if (!q.exec() || !q.next())
            continue;
        if (!haveColumns) {
            columns = resultColumns(q.record(), codes);
            haveColumns = true;
        }
        appendVersions(q, columns, ref.chapter, ref.section, versionNames, verses, names);
        ++found;
    }
    return found;
}

int CQuranIndexSql::Search(QString &text, QVector<QuranVerse> &verses, QStringList &names)
{
    text = quranSearchForm(text);
    if (text.isEmpty())
        return 0;
    QStringList stored;
    if (GetVersionNames(stored) < 1)
        return QuranNoNames;
    const QSqlDatabase db = QSqlDatabase::database();
    const QStringList codes = ReadVersions(db.record(QStringLiteral("quran")));
    const QStringList versionNames = VersionNames(codes);
    const int versions = int(codes.size());
    const SearchStatement st = searchStatement(db, text, codes, true);
    if (!st.ok)
        return QuranNotFound;
    SqliteStatement q(sqliteConnection(db), st.sql);
    if (!prepareSearch(q, st))
        return QuranNotFound;

    // The verses as found, each with the place of its five records, put in order after.
    struct Found
    {
        QuranVerseRef ref;
        qsizetype at;
    };
    QList<Found> found;
    QVector<QuranVerse> records;
    QStringList recordNames;
    const int divisionsCol = 2 + versions + (st.translit ? 1 : 0);
    const int tierCol = divisionsCol + 3;
    while (q.next()) {
        const QuranVerseRef ref = verseRef(q.integer(0), q.integer(1), q.integer(tierCol));
        found.append(Found{ref, records.size()});
        for (int k = 0; k < versions; ++k) {
            recordNames.append(versionNames.value(k));
            QuranVerse v{ref.chapter, ref.section, decodedColumn(q, 2 + k), QString()};
            v.version = codes.at(k);
            records.append(v);
        }
        QuranVerse &arabic = records[records.size() - versions];
        if (st.translit)
            arabic.transliteration = decodedColumn(q, 2 + versions);
        const int values[3] = {int(q.integer(divisionsCol)), int(q.integer(divisionsCol + 1)),
                               int(q.integer(divisionsCol + 2))};
        setDivisions(arabic, values);
    }
    if (q.failed())
        return QuranNotFound;
    if (found.isEmpty())
        return QuranNotFound;
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return searchOrder(a.ref, b.ref); });
    verses.reserve(verses.size() + records.size());
    for (const Found &f : std::as_const(found)) {
        for (qsizetype k = f.at; k < f.at + versions; ++k) {
            verses.append(std::move(records[k]));
            names.append(recordNames.at(k));
        }
    }
    qCDebug(lcQuran) << "quran search result:" << found.size();
    return int(found.size());
}

int CQuranIndexSql::GetDivisionStart(QuranDivision division, int number, int &chapter, int &section)
{
    const QSqlDatabase db = QSqlDatabase::database();
    const char *column = division == QuranDivision::Juz ? "juz" : division == QuranDivision::Hizb ? "hizb" : "page";
    if (!db.record(QStringLiteral("quran")).contains(QLatin1String(column)))
        return QuranNotFound;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A hizb is four quarters: it begins with its first.
    const QString where = division == QuranDivision::Hizb ? QStringLiteral("hizb between ? and ?")
                                                          : QStringLiteral("%1 = ?").arg(QLatin1String(column));
    if (!q.prepare(QStringLiteral("select chapter, section from quran where %1 order by chapter, section limit 1").arg(where)))
        return QuranNotFound;
    if (division == QuranDivision::Hizb) {
        q.addBindValue(4 * (number - 1) + 1);
        q.addBindValue(4 * number);
    } else {
        q.addBindValue(number);
    }
    if (!q.exec() || !q.next())
        return QuranNotFound;
    chapter = q.value(0).toInt();
    section = q.value(1).toInt();
    return QuranOk;
}

int CQuranIndexSql::GetChapterNames(QList<QuranChapterName> &chapters)
{
    QSqlQuery q(QSqlDatabase::database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select chapter, name, name_translit from quran_chapters order by chapter")))
        return QuranNotFound;
    const qsizetype before = chapters.size();
    while (q.next())
        chapters.append(QuranChapterName{q.value(0).toInt(), decodeStored(q.value(1)), decodeStored(q.value(2))});
    return chapters.size() > before ? int(chapters.size() - before) : QuranNotFound;
}
