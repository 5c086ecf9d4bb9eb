#include "quran/quranindexsql.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "dict/scrambler.h"
#include "quran/qurantext.h"
#include "app/logging.h"

const char *const CQuranIndexSql::kDisplayColumns[5] = {"content_ar", "content_cn_mj", "content_cn_tdz",
                                                        "content_cn_mzg", "content_en"};

namespace {
constexpr int kVersions = 5;

// The pattern occurs in the stored text at a character boundary (an offset that is a
// multiple of four); LIKE alone also accepts runs that straddle two stored characters.
template <typename Text, typename Pattern>
bool matchesAligned(const Text &stored, const Pattern &pattern)
{
    for (qsizetype at = stored.indexOf(pattern); at >= 0; at = stored.indexOf(pattern, at + 1)) {
        if (at % 4 == 0)
            return true;
    }
    return false;
}

// A stored column as the query gives it: its bytes (cast to a blob) or its text.
QString decodeStored(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return decodeQuranText(value.toByteArray());
    return decodeQuranText(value.toString());
}

bool storedMatches(const QVariant &value, const QString &pattern, const QByteArray &patternBytes)
{
    if (value.typeId() == QMetaType::QByteArray)
        return matchesAligned(value.toByteArray(), patternBytes);
    return matchesAligned(value.toString(), pattern);
}

// The file keeps its text as UTF-8 (SQLite's default), so a column cast to a blob is the
// stored ASCII form as it stands.
bool storesUtf8(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("PRAGMA encoding")) && q.next()
           && q.value(0).toString().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
}

void appendVersions(const QSqlQuery &q, const int (&columns)[kVersions], qint32 chapter, qint32 section,
                    const QStringList &versionNames, QVector<QuranVerse> &verses, QStringList &names)
{
    for (int k = 0; k < kVersions; ++k) {
        names.append(versionNames.value(k));
        verses.append(QuranVerse{chapter, section, decodeStored(q.value(columns[k]))});
    }
}

void displayColumnIndexes(const QSqlRecord &rec, int (&columns)[kVersions])
{
    for (int k = 0; k < kVersions; ++k)
        columns[k] = rec.indexOf(QString::fromLatin1(CQuranIndexSql::kDisplayColumns[k]));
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
    int columns[kVersions];
    displayColumnIndexes(q.record(), columns);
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
    const QString pattern = encodeQuranText(text);
    const QByteArray patternBytes = pattern.toLatin1();
    const QString column = SearchColumn(text);

    const QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Every column the result needs (content_arnos is for matching only). Read as bytes,
    // the columns skip SQLite's conversion of every value to UTF-16.
    const bool asBytes = storesUtf8(db);
    auto selected = [asBytes](const QString &name) {
        return asBytes ? QStringLiteral("cast(%1 as blob) as %1").arg(name) : name;
    };
    QStringList fields{QStringLiteral("chapter"), QStringLiteral("section")};
    for (const char *name : kDisplayColumns)
        fields.append(selected(QString::fromLatin1(name)));
    if (column == QLatin1String("content_arnos"))
        fields.append(selected(column));
    const QString sql =
        QStringLiteral("select %1 from quran where quran.%2 like ?").arg(fields.join(QStringLiteral(", ")), column);
    qCDebug(lcQuran) << "quran search:" << sql;
    if (!q.prepare(sql))
        return QuranNotFound;
    q.addBindValue(QString(QLatin1Char('%') + pattern + QLatin1Char('%')));
    if (!q.exec())
        return QuranNotFound;

    int found = 0;
    int columns[kVersions];
    int chapterCol = -1, sectionCol = -1, searchCol = -1;
    while (q.next()) {
        if (chapterCol < 0) {
            const QSqlRecord rec = q.record();
            displayColumnIndexes(rec, columns);
            chapterCol = rec.indexOf(QStringLiteral("chapter"));
            sectionCol = rec.indexOf(QStringLiteral("section"));
            searchCol = rec.indexOf(column);
        }
        if (!storedMatches(q.value(searchCol), pattern, patternBytes))
            continue;
        appendVersions(q, columns, q.value(chapterCol).toInt(), q.value(sectionCol).toInt(), versionNames, verses,
                       names);
        ++found;
    }
    if (found == 0)
        return QuranNotFound;
    qCDebug(lcQuran) << "quran search result:" << found;
    return found;
}
