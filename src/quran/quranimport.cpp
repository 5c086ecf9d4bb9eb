#include "quranimport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

#include "dbschema.h"
#include "dictcode.h"
#include "dictimport.h"
#include "qurantext.h"
#include "sqltransaction.h"

namespace {
constexpr int kChapters = 114;

using VerseKey = QPair<int, int>;

// Stored form of a column; an empty text is stored as '' rather than NULL.
QString storedText(const QString &text)
{
    const QString enc = encodeQuranText(text);
    return enc.isNull() ? QString(QLatin1String("")) : enc;
}

// Reads one file of the package: chapter/verse -> the text under key ("text" or
// "translation"); keeps the file's order in order.
bool readVerses(const QString &path, const QString &key, QHash<VerseKey, QString> &texts,
                QList<VerseKey> &order, QString &error, QList<QuranChapterName> *chapterNames = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (f.size() > kMaxSourceBytes) {
        error = SourceTooLargeMessage(QDir::toNativeSeparators(path));
        return false;
    }
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &perr);
    if (perr.error != QJsonParseError::NoError || !doc.isArray()) {
        error = QStringLiteral("%1: not a JSON array of chapters (%2)")
                    .arg(QFileInfo(path).fileName(), perr.error != QJsonParseError::NoError ? perr.errorString()
                                                                                            : QStringLiteral("top level"));
        return false;
    }
    const QString file = QFileInfo(path).fileName();
    for (const QJsonValue &cv : doc.array()) {
        const QJsonObject chapter = cv.toObject();
        const int c = chapter.value(QStringLiteral("id")).toInt(0);
        if (c < 1 || c > kChapters || !chapter.value(QStringLiteral("verses")).isArray()) {
            error = QStringLiteral("%1: a chapter without a valid id (1-114) or verse list").arg(file);
            return false;
        }
        if (chapterNames)
            chapterNames->append(QuranChapterName{c, chapter.value(QStringLiteral("name")).toString().trimmed(),
                                                  chapter.value(QStringLiteral("transliteration")).toString().trimmed()});
        for (const QJsonValue &vv : chapter.value(QStringLiteral("verses")).toArray()) {
            const QJsonObject verse = vv.toObject();
            const int s = verse.value(QStringLiteral("id")).toInt(0);
            const QJsonValue text = verse.value(key);
            if (s < 1 || s > 65535 || !text.isString()) {
                error = QStringLiteral("%1: chapter %2 has a verse without a valid id or \"%3\"").arg(file).arg(c).arg(key);
                return false;
            }
            const VerseKey k{c, s};
            if (texts.contains(k)) {
                error = QStringLiteral("%1: verse %2:%3 appears twice").arg(file).arg(c).arg(s);
                return false;
            }
            texts.insert(k, text.toString().trimmed());
            order.append(k);
        }
    }
    return true;
}
} // namespace

QStringList QuranPackageVersionNames()
{
    return {QStringLiteral("القرآن الكريم"), QStringLiteral("马坚译本"), QStringLiteral("仝道章译本"),
            QStringLiteral("马仲刚译本"), QStringLiteral("Saheeh International")};
}

int ReadQuranPackage(const QString &dir, QList<QuranTextRow> &rows, QString &error, QList<QuranChapterName> *chapters)
{
    QDir dist(dir);
    if (!dist.exists(QStringLiteral("quran.json")) && dist.exists(QStringLiteral("dist/quran.json")))
        dist.setPath(dist.filePath(QStringLiteral("dist")));

    QHash<VerseKey, QString> ar, zh, en, translit;
    QList<VerseKey> order, ignored;
    QList<QuranChapterName> names;
    if (!readVerses(dist.filePath(QStringLiteral("quran.json")), QStringLiteral("text"), ar, order, error, &names)
        || !readVerses(dist.filePath(QStringLiteral("quran_zh.json")), QStringLiteral("translation"), zh, ignored, error)
        || !readVerses(dist.filePath(QStringLiteral("quran_en.json")), QStringLiteral("translation"), en, ignored, error))
        return -401;
    const QString translitFile = dist.filePath(QStringLiteral("quran_transliteration.json"));
    const bool hasTranslit = QFileInfo::exists(translitFile);
    if (hasTranslit && !readVerses(translitFile, QStringLiteral("transliteration"), translit, ignored, error))
        return -401;
    // The further translations whose files the package has, each with every verse.
    QList<QPair<QString, QHash<VerseKey, QString>>> further;
    for (const QuranTranslationInfo &t : QuranFurtherTranslations()) {
        const QString code = QString::fromLatin1(t.code);
        const QString file = dist.filePath(QStringLiteral("quran_%1.json").arg(code));
        if (!QFileInfo::exists(file))
            continue;
        QHash<VerseKey, QString> texts;
        if (!readVerses(file, QStringLiteral("translation"), texts, ignored, error))
            return -401;
        if (texts.size() != ar.size()) {
            error = QStringLiteral("%1 does not have the same verses as quran.json (%2 against %3)")
                        .arg(QFileInfo(file).fileName()).arg(texts.size()).arg(ar.size());
            return -401;
        }
        further.append({code, texts});
    }
    if (order.isEmpty()) {
        error = QStringLiteral("quran.json holds no verses");
        return -401;
    }
    if (zh.size() != ar.size() || en.size() != ar.size() || (hasTranslit && translit.size() != ar.size())) {
        error = QStringLiteral("the translations do not have the same verses as quran.json (%1 Arabic, %2 Chinese, %3 English)")
                    .arg(ar.size()).arg(zh.size()).arg(en.size());
        return -401;
    }
    std::sort(order.begin(), order.end());
    QList<QuranTextRow> out;
    out.reserve(order.size());
    for (const VerseKey &k : std::as_const(order)) {
        const bool inFurther = std::all_of(further.cbegin(), further.cend(),
                                           [&k](const auto &t) { return t.second.contains(k); });
        if (!zh.contains(k) || !en.contains(k) || (hasTranslit && !translit.contains(k)) || !inFurther) {
            error = QStringLiteral("verse %1:%2 is missing from a translation").arg(k.first).arg(k.second);
            return -401;
        }
        if (ar.value(k).isEmpty()) {
            error = QStringLiteral("verse %1:%2 has no Arabic text").arg(k.first).arg(k.second);
            return -401;
        }
        QuranTextRow row;
        row.chapter = k.first;
        row.section = k.second;
        row.ar = ar.value(k);
        row.cnMj = zh.value(k);
        row.en = en.value(k);
        row.translit = translit.value(k);
        for (const auto &[code, texts] : std::as_const(further))
            row.further.insert(code, texts.value(k));
        out.append(row);
    }
    rows = out;
    if (chapters) {
        std::sort(names.begin(), names.end(),
                  [](const QuranChapterName &a, const QuranChapterName &b) { return a.chapter < b.chapter; });
        *chapters = names;
    }
    return 0;
}

int ReplaceQuranText(QSqlDatabase db, const QList<QuranTextRow> &rows, const QStringList &names, QString &error,
                     const QList<QuranChapterName> &chapters)
{
    if (!db.isOpen()) {
        error = QStringLiteral("the database is not open");
        return -401;
    }
    // A file of an older layout gets what the reader now looks for.
    if (EnsureDatabaseSchema(db) != DictCode::Ok) {
        error = QStringLiteral("the database cannot be brought up to date");
        return -401;
    }
    SqlTransaction transaction(db);
    if (!transaction.isActive()) {
        error = db.lastError().text();
        return -401;
    }
    QSqlQuery q(db);
    auto failed = [&](const QSqlQuery &query) {
        error = query.lastError().text();
        return -401;
    };
    // Each further translation has a column of its own, made as the list of them grows.
    const QSqlRecord quranColumns = db.record(QStringLiteral("quran"));
    QStringList furtherCodes;
    for (const QuranTranslationInfo &t : QuranFurtherTranslations()) {
        furtherCodes.append(QString::fromLatin1(t.code));
        const QString name = QStringLiteral("content_") + furtherCodes.last();
        if (!quranColumns.contains(name) && !q.exec(QStringLiteral("alter table quran add column %1 VARCHAR").arg(name)))
            return failed(q);
    }
    for (const char *table : {"quran", "quran_names", "quran_chapters"}) {
        if (!q.exec(QStringLiteral("delete from %1").arg(QLatin1String(table))))
            return failed(q);
    }
    if (!q.prepare(QStringLiteral("insert into quran_names (name) values (?)")))
        return failed(q);
    for (const QString &name : names) {
        q.addBindValue(name);
        if (!q.exec())
            return failed(q);
    }
    if (!q.prepare(QStringLiteral("insert into quran_chapters (chapter, name, name_translit) values (?, ?, ?)")))
        return failed(q);
    for (const QuranChapterName &c : chapters) {
        q.addBindValue(c.chapter);
        q.addBindValue(storedText(c.name));
        q.addBindValue(storedText(c.transliterated));
        if (!q.exec())
            return failed(q);
    }
    QString furtherColumns, furtherValues;
    for (const QString &code : std::as_const(furtherCodes)) {
        furtherColumns += QStringLiteral(", content_") + code;
        furtherValues += QStringLiteral(", ?");
    }
    if (!q.prepare(QStringLiteral("insert into quran (chapter, section, content_ar, content_arnos, content_arskel, "
                                  "content_cn_mj, content_cn_tdz, content_cn_mzg, content_en, content_translit, juz, hizb, "
                                  "page%1) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2)")
                       .arg(furtherColumns, furtherValues)))
        return failed(q);
    for (const QuranTextRow &r : rows) {
        q.addBindValue(r.chapter);
        q.addBindValue(r.section);
        q.addBindValue(storedText(r.ar));
        q.addBindValue(storedText(quranSearchForm(r.ar)));
        q.addBindValue(storedText(quranSkeleton(r.ar)));
        q.addBindValue(storedText(r.cnMj));
        q.addBindValue(storedText(r.cnTdz));
        q.addBindValue(storedText(r.cnMzg));
        q.addBindValue(storedText(r.en));
        q.addBindValue(storedText(r.translit));
        for (const int division : {r.juz, r.hizbQuarter, r.page})
            q.addBindValue(division > 0 ? QVariant(division) : QVariant(QMetaType(QMetaType::Int)));
        for (const QString &code : std::as_const(furtherCodes))
            q.addBindValue(storedText(r.further.value(code)));
        if (!q.exec())
            return failed(q);
    }
    if (!transaction.commit()) {
        error = db.lastError().text();
        return -401;
    }
    return 0;
}

namespace {
constexpr int kQuranVerses = 6236;

// The numbers of the list `name` in the text: those between the brackets after
// "export const NAME: AyahId[] =".
bool readList(const QString &text, const char *name, int divisions, QList<int> &starts, QString &error)
{
    const QString what = QString::fromLatin1(name);
    const qsizetype at = text.indexOf(QStringLiteral("export const %1").arg(what));
    const qsizetype equals = at < 0 ? -1 : text.indexOf(QLatin1Char('='), at); // after the type, AyahId[]
    const qsizetype open = equals < 0 ? -1 : text.indexOf(QLatin1Char('['), equals);
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open);
    if (close < 0) {
        error = QStringLiteral("the list %1 is missing").arg(what);
        return false;
    }
    QList<int> numbers;
    for (const QString &item : text.mid(open + 1, close - open - 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = item.trimmed().toInt(&ok);
        if (!ok) {
            error = QStringLiteral("the list %1 holds \"%2\", not a verse number").arg(what, item.trimmed().left(20));
            return false;
        }
        numbers.append(n);
    }
    // A leading 0, the first verse of each division, the end after the last verse.
    if (numbers.size() != divisions + 2 || numbers.first() != 0 || numbers.at(1) != 1
        || numbers.last() != kQuranVerses + 1) {
        error = QStringLiteral("the list %1 does not hold the %2 divisions of the %3 verses").arg(what).arg(divisions).arg(kQuranVerses);
        return false;
    }
    for (qsizetype i = 2; i < numbers.size(); ++i) {
        if (numbers.at(i) <= numbers.at(i - 1)) {
            error = QStringLiteral("the list %1 does not rise at its entry %2").arg(what).arg(i);
            return false;
        }
    }
    starts = numbers.mid(1, divisions);
    return true;
}
} // namespace

int ReadQuranMeta(const QString &file, QuranDivisionStarts &starts, QString &error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(QDir::toNativeSeparators(file));
        return -401;
    }
    if (f.size() > kMaxSourceBytes) {
        error = SourceTooLargeMessage(QDir::toNativeSeparators(file));
        return -401;
    }
    const QString text = QString::fromUtf8(f.readAll());
    QuranDivisionStarts read;
    if (!readList(text, "JuzList", 30, read.juz, error) || !readList(text, "HizbQuarterList", 240, read.hizbQuarter, error)
        || !readList(text, "PageList", 604, read.page, error)) {
        error = QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), error);
        return -401;
    }
    starts = read;
    return 0;
}

int ApplyQuranDivisions(const QuranDivisionStarts &starts, QList<QuranTextRow> &rows, QString &error)
{
    if (rows.size() != kQuranVerses) {
        error = QStringLiteral("the divisions are those of the %1 verses, the text has %2").arg(kQuranVerses).arg(rows.size());
        return -401;
    }
    // The division of verse n (from 1): the last whose start is at most n.
    auto divisionOf = [](const QList<int> &list, int n) {
        return int(std::upper_bound(list.cbegin(), list.cend(), n) - list.cbegin());
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int n = int(i) + 1;
        rows[i].juz = divisionOf(starts.juz, n);
        rows[i].hizbQuarter = divisionOf(starts.hizbQuarter, n);
        rows[i].page = divisionOf(starts.page, n);
    }
    return 0;
}
