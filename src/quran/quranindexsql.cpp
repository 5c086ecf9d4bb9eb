#include "quran/quranindexsql.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QSqlRecord>

#include "dict/scrambler.h"
#include "quran/qurantext.h"

const char *const CQuranIndexSql::kDisplayColumns[5] = {"content_ar", "content_cn_mj", "content_cn_tdz",
                                                        "content_cn_mzg", "content_en"};

// Until the shared logging categories arrive: the Quran's own, off for debug by default.
Q_LOGGING_CATEGORY(lcQuranIndex, "znd.quran", QtInfoMsg)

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

// A GLOB pattern of the stored form of text that also takes every ASCII letter in its
// other case: the two stored groups of a letter differ in one hexadecimal digit only,
// which becomes a class of both.
QString caseBlindGlob(const QString &text)
{
    QString glob(QLatin1Char('*'));
    for (const QChar ch : text) {
        const QString group = encodeQuranText(QString(ch));
        const char16_t c = ch.unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const QString other = letter ? encodeQuranText(QString(QChar(char16_t(c ^ 0x20)))) : group;
        for (qsizetype d = 0; d < group.size(); ++d) {
            if (group.at(d) == other.at(d))
                glob += group.at(d);
            else
                glob += QLatin1Char('[') + group.at(d) + other.at(d) + QLatin1Char(']');
        }
    }
    return glob + QLatin1Char('*');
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
    const QSqlRecord layout = db.record(QStringLiteral("quran"));
    // The second tier needs the skeleton column, which an older file lacks.
    const QString skeleton = arabic && layout.contains(QStringLiteral("content_arskel")) ? quranSkeleton(text) : QString();
    const QString pattern = encodeQuranText(text);
    const QByteArray patternBytes = pattern.toLatin1();
    const QString skeletonPattern = encodeQuranText(skeleton);
    const QByteArray skeletonBytes = skeletonPattern.toLatin1();
    const QString foldedText = quranAsciiFold(text);

    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Read as bytes, the columns skip SQLite's conversion of every value to UTF-16.
    const bool asBytes = storesUtf8(db);
    auto selected = [asBytes](const QString &name) {
        return asBytes ? QStringLiteral("cast(%1 as blob) as %1").arg(name) : name;
    };
    QStringList fields{QStringLiteral("chapter"), QStringLiteral("section")};
    for (const char *name : kDisplayColumns)
        fields.append(selected(QString::fromLatin1(name)));
    if (layout.contains(QStringLiteral("content_translit")))
        fields.append(selected(QStringLiteral("content_translit")));
    QString where;
    if (arabic) {
        fields.append(selected(column));
        where = QStringLiteral("content_arnos like ?");
        if (!skeleton.isEmpty()) {
            fields.append(selected(QStringLiteral("content_arskel")));
            where += QStringLiteral(" or content_arskel like ?");
        }
    } else if (english) {
        // GLOB compares the stored digits exactly; the letters' other case is in the pattern.
        where = QStringLiteral("content_en glob ?");
    } else {
        where = QStringLiteral("%1 like ?").arg(column);
    }
    const QString sql = QStringLiteral("select %1 from quran where %2 order by chapter, section")
                            .arg(fields.join(QStringLiteral(", ")), where);
    qCDebug(lcQuranIndex) << "quran search:" << sql;
    if (!q.prepare(sql))
        return QuranNotFound;
    if (english) {
        q.addBindValue(caseBlindGlob(text));
    } else {
        q.addBindValue(QString(QLatin1Char('%') + pattern + QLatin1Char('%')));
        if (!skeleton.isEmpty())
            q.addBindValue(QString(QLatin1Char('%') + skeletonPattern + QLatin1Char('%')));
    }
    if (!q.exec())
        return QuranNotFound;

    // Verses of the second tier wait until the first tier is complete.
    QVector<QuranVerse> laterVerses;
    QStringList laterNames;
    int found = 0;
    ResultColumns columns;
    int chapterCol = -1, sectionCol = -1, searchCol = -1, skeletonCol = -1;
    while (q.next()) {
        if (chapterCol < 0) {
            const QSqlRecord rec = q.record();
            columns = resultColumns(rec);
            chapterCol = rec.indexOf(QStringLiteral("chapter"));
            sectionCol = rec.indexOf(QStringLiteral("section"));
            searchCol = rec.indexOf(column);
            skeletonCol = rec.indexOf(QStringLiteral("content_arskel"));
        }
        bool later = false;
        if (english) {
            if (!quranAsciiFold(decodeStored(q.value(searchCol))).contains(foldedText))
                continue;
        } else if (!storedMatches(q.value(searchCol), pattern, patternBytes)) {
            if (skeletonCol < 0 || !storedMatches(q.value(skeletonCol), skeletonPattern, skeletonBytes))
                continue;
            later = true;
        }
        appendVersions(q, columns, q.value(chapterCol).toInt(), q.value(sectionCol).toInt(), versionNames,
                       later ? laterVerses : verses, later ? laterNames : names);
        ++found;
    }
    if (found == 0)
        return QuranNotFound;
    verses += laterVerses;
    names += laterNames;
    qCDebug(lcQuranIndex) << "quran search result:" << found;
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
