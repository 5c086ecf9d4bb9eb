#include "quran/quranindexsql.h"

#include <QDebug>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>

#include <sqlite3.h>

#include <cstring>
#include <string_view>

#include "app/logging.h"
#include "dict/scrambler.h"
#include "quran/qurantext.h"

const char *const CQuranIndexSql::kDisplayColumns[5] = {"content_ar", "content_cn_mj", "content_cn_tdz",
                                                        "content_cn_mzg", "content_en"};

namespace {
constexpr int kVersions = 5;

// The SQL function znd_quran_has(stored, pattern, otherCase): 1 when the stored text
// holds the pattern at a character boundary (an offset that is a multiple of four, so
// that no match straddles two stored characters), each stored character matching the
// pattern's or the otherCase pattern's character at that place; 0 otherwise. Both
// patterns are stored forms of the same length.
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

bool holdsAligned(std::string_view stored, std::string_view pattern, std::string_view otherCase)
{
    if (pattern.empty())
        return true;
    if (pattern.size() % 4 != 0 || otherCase.size() != pattern.size() || pattern.size() > stored.size())
        return false;
    const quint32 first = groupAt(pattern.data());
    const quint32 firstOther = groupAt(otherCase.data());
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
        if (j == pattern.size())
            return true;
    }
    return false;
}

void quranHasFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 3) {
        sqlite3_result_int(context, 0);
        return;
    }
    sqlite3_result_int(context, holdsAligned(argBytes(argv[0]), argBytes(argv[1]), argBytes(argv[2])) ? 1 : 0);
}

// Makes znd_quran_has known to the connection (the default connection may have been
// registered anew since the last search).
bool registerSearchFunction(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection)
        return false;
    const int rc = sqlite3_create_function_v2(connection, "znd_quran_has", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                              nullptr, &quranHasFunction, nullptr, nullptr, nullptr);
    // Busy: statements are running, and the function is there already.
    return rc == SQLITE_OK || rc == SQLITE_BUSY;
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

// Result columns of one query: the five display columns and the transliteration (-1
// when the file has none).
struct ResultColumns
{
    int display[kVersions];
    int translit = -1;
};

ResultColumns resultColumns(const QSqlRecord &rec)
{
    ResultColumns cols;
    for (int k = 0; k < kVersions; ++k)
        cols.display[k] = rec.indexOf(QString::fromLatin1(CQuranIndexSql::kDisplayColumns[k]));
    cols.translit = rec.indexOf(QStringLiteral("content_translit"));
    return cols;
}

void appendVersions(const QSqlQuery &q, const ResultColumns &cols, qint32 chapter, qint32 section,
                    const QStringList &versionNames, QVector<QuranVerse> &verses, QStringList &names)
{
    for (int k = 0; k < kVersions; ++k) {
        names.append(versionNames.value(k));
        verses.append(QuranVerse{chapter, section, decodeStored(q.value(cols.display[k])), QString()});
    }
    if (cols.translit >= 0)
        verses[verses.size() - kVersions].transliteration = decodeStored(q.value(cols.translit));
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

int CQuranIndexSql::GetVerse(quint16 chapter, quint16 section, QVector<QuranVerse> &verses, QStringList &names)
{
    QStringList versionNames;
    if (GetVersionNames(versionNames) < 1)
        return QuranNoNames;
    QSqlQuery q(QSqlDatabase::database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select *  from quran where chapter=%1 and section=%2").arg(chapter).arg(section))
        || !q.next())
        return QuranNotFound;
    const ResultColumns columns = resultColumns(q.record());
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

int CQuranIndexSql::Search(QString &text, QVector<QuranVerse> &verses, QStringList &names)
{
    text = quranSearchForm(text);
    if (text.isEmpty())
        return 0;
    QStringList versionNames;
    if (GetVersionNames(versionNames) < 1)
        return QuranNoNames;
    const QString column = SearchColumn(text);
    const bool arabic = column == QLatin1String("content_arnos");
    const bool english = column == QLatin1String("content_en");

    const QSqlDatabase db = QSqlDatabase::database();
    if (!registerSearchFunction(db))
        return QuranNotFound;
    const QSqlRecord layout = db.record(QStringLiteral("quran"));
    // The second tier needs the skeleton column, which an older file lacks.
    const QString skeleton = arabic && layout.contains(QStringLiteral("content_arskel")) ? quranSkeleton(text) : QString();
    // The pattern and the same in the other case (English: lower and upper case letters).
    const QString pattern = encodeQuranText(english ? quranAsciiFold(text) : text);
    const QString otherCase = english ? encodeQuranText(asciiUpper(text)) : pattern;
    const QString skeletonPattern = encodeQuranText(skeleton);

    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Read as bytes, the columns skip SQLite's conversion of every value to UTF-16.
    const bool asBytes = storesUtf8(db);
    auto selected = [asBytes](const QString &name) {
        return asBytes ? QStringLiteral("cast(%1 as blob) as %1").arg(name) : name;
    };
    const QString firstTier = QStringLiteral("znd_quran_has(%1, ?, ?)").arg(column);
    QStringList fields{QStringLiteral("chapter"), QStringLiteral("section")};
    for (const char *name : kDisplayColumns)
        fields.append(selected(QString::fromLatin1(name)));
    if (layout.contains(QStringLiteral("content_translit")))
        fields.append(selected(QStringLiteral("content_translit")));
    fields.append(firstTier + QStringLiteral(" as first_tier"));
    QString where = firstTier;
    if (!skeleton.isEmpty())
        where += QStringLiteral(" or znd_quran_has(content_arskel, ?, ?)");
    const QString sql = QStringLiteral("select %1 from quran where %2 order by chapter, section")
                            .arg(fields.join(QStringLiteral(", ")), where);
    qCDebug(lcQuran) << "quran search:" << sql;
    if (!q.prepare(sql))
        return QuranNotFound;
    for (int i = 0; i < 2; ++i) { // the selected first tier, then the condition
        q.addBindValue(pattern);
        q.addBindValue(otherCase);
    }
    if (!skeleton.isEmpty()) {
        q.addBindValue(skeletonPattern);
        q.addBindValue(skeletonPattern);
    }
    if (!q.exec())
        return QuranNotFound;

    // Verses of the second tier wait until the first tier is complete.
    QVector<QuranVerse> laterVerses;
    QStringList laterNames;
    int found = 0;
    ResultColumns columns;
    int chapterCol = -1, sectionCol = -1, tierCol = -1;
    while (q.next()) {
        if (chapterCol < 0) {
            const QSqlRecord rec = q.record();
            columns = resultColumns(rec);
            chapterCol = rec.indexOf(QStringLiteral("chapter"));
            sectionCol = rec.indexOf(QStringLiteral("section"));
            tierCol = rec.indexOf(QStringLiteral("first_tier"));
        }
        const bool later = q.value(tierCol).toInt() == 0;
        appendVersions(q, columns, q.value(chapterCol).toInt(), q.value(sectionCol).toInt(), versionNames,
                       later ? laterVerses : verses, later ? laterNames : names);
        ++found;
    }
    if (found == 0)
        return QuranNotFound;
    verses += laterVerses;
    names += laterNames;
    qCDebug(lcQuran) << "quran search result:" << found;
    return found;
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
