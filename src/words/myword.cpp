#include "myword.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "appconfig.h"
#include "sqltransaction.h"
#include "wordscode.h"
#include "logging.h"

namespace {
void stampMyWord()
{
    CAppConfig::Instance()->StampSync(CAppConfig::SyncStamp::MyWord);
}

const QString kColumns = QStringLiteral("id,word,description,phonetic,comment,example");

WordsRead readFailed(const QSqlQuery &q)
{
    const QString why = q.lastError().text();
    qCWarning(lcWords) << "myword: read failed:" << why;
    return WordsRead::failed(QCoreApplication::translate("CMyWord", "The personal words could not be read: %1").arg(why));
}

// Appends the rows of an executed query; a step that fails part way (a damaged page)
// ends the rows as their end would, so it is checked: on failure nothing is appended.
WordsRead readRows(QSqlQuery &q, QVector<DictItem> &out)
{
    const qsizetype before = out.size();
    while (q.next()) {
        DictItem item;
        item.id = q.value(0).toLongLong();
        item.word = q.value(1).toString();
        item.desc = q.value(2).toString();
        item.phonetic = q.value(3).toString();
        item.comment = q.value(4).toString();
        item.example = q.value(5).toString();
        out.append(item);
    }
    if (q.lastError().isValid()) {
        out.resize(before);
        return readFailed(q);
    }
    return {};
}

bool insertRow(QSqlQuery &q, const DictItem &item)
{
    const QString sql = QStringLiteral(
        "insert into myword (word,description,phonetic,comment,example) values (?,?,?,?,?)");
    qCDebug(lcWords) << "myword:" << sql; // never the word: the list is the user's
    if (!q.prepare(sql))
        return false;
    q.addBindValue(item.word);
    q.addBindValue(item.desc);
    q.addBindValue(item.phonetic);
    q.addBindValue(item.comment);
    q.addBindValue(item.example);
    return q.exec();
}

// LIKE pattern that matches `prefix` literally at the start of the word.
QString likePrefixPattern(const QString &prefix)
{
    QString p;
    p.reserve(prefix.size() + 1);
    for (const QChar c : prefix) {
        if (c == u'\\' || c == u'%' || c == u'_')
            p.append(u'\\');
        p.append(c);
    }
    p.append(u'%');
    return p;
}
} // namespace

CMyWord *CMyWord::Instance()
{
    static CMyWord *instance = new CMyWord;
    return instance;
}

int CMyWord::AddWord(const DictItem &item)
{
    if (item.word.isEmpty())
        return 0;
    QSqlQuery q;
    const QString find = QStringLiteral("select %1 from myword where word=?").arg(kColumns);
    qCDebug(lcWords) << "myword:" << find;
    q.prepare(find);
    q.addBindValue(item.word);
    if (q.exec() && q.next())
        return 0;
    q.finish();
    const bool ok = insertRow(q, item);
    stampMyWord();
    return ok ? q.lastInsertId().toInt() : 0;
}

void CMyWord::UpdateWord(const DictItem &item)
{
    QSqlQuery q;
    const QString sql = QStringLiteral(
        "update myword set description=?,phonetic=?,comment=?,example=? where word=?");
    qCDebug(lcWords) << "myword:" << sql; // never the word: the list is the user's
    q.prepare(sql);
    q.addBindValue(item.desc);
    q.addBindValue(item.phonetic);
    q.addBindValue(item.comment);
    q.addBindValue(item.example);
    q.addBindValue(item.word);
    q.exec();
    stampMyWord();
}

namespace {
bool sameTexts(const DictItem &a, const DictItem &b)
{
    return a.word == b.word && a.phonetic == b.phonetic && a.desc == b.desc && a.comment == b.comment
           && a.example == b.example;
}

// Overwrites the five texts of the row `id`; false when the statement fails or no row has it.
bool updateRow(qint64 id, const DictItem &item)
{
    QSqlQuery q;
    const QString sql = QStringLiteral(
        "update myword set word=?,description=?,phonetic=?,comment=?,example=? where id=?");
    qCDebug(lcWords) << "myword:" << sql; // never the word: the list is the user's
    if (!q.prepare(sql))
        return false;
    q.addBindValue(item.word);
    q.addBindValue(item.desc);
    q.addBindValue(item.phonetic);
    q.addBindValue(item.comment);
    q.addBindValue(item.example);
    q.addBindValue(id);
    if (!q.exec()) {
        qCWarning(lcWords) << "DB Write failed:" << sql << q.lastError().text();
        return false;
    }
    return q.numRowsAffected() > 0;
}
} // namespace

PerfectResult CMyWord::PerfectWord(const DictItem &original, bool fromMyWord, const DictItem &edited)
{
    if (edited.word.isEmpty())
        return PerfectResult::Failed;
    if (sameTexts(original, edited))
        return PerfectResult::Unchanged;
    QVector<DictItem> rows;
    qint64 id = 0;
    if (fromMyWord) {
        if (FindWords(original.word, true, rows) < 0)
            return PerfectResult::Failed;
        for (const DictItem &r : std::as_const(rows))
            if (r.id == original.id)
                id = r.id;
        if (id == 0 && !rows.isEmpty())
            id = rows.first().id;
        if (id == 0)
            return PerfectResult::Failed;
    } else {
        if (FindWords(edited.word, true, rows) < 0)
            return PerfectResult::Failed; // not taken for "no such word": it would add a second
        if (rows.isEmpty()) {
            if (AddWord(edited) <= 0)
                return PerfectResult::Failed;
            return PerfectResult::Added;
        }
        if (sameTexts(rows.first(), edited))
            return PerfectResult::Unchanged;
        id = rows.first().id;
    }
    const bool ok = updateRow(id, edited);
    if (ok)
        stampMyWord();
    return ok ? PerfectResult::Updated : PerfectResult::Failed;
}

void CMyWord::DeleteWord(int id)
{
    QSqlQuery q;
    const QString sql = QStringLiteral("delete from myword where id=%1").arg(id);
    qCDebug(lcWords) << "myword:" << sql;
    q.exec(sql);
    stampMyWord();
}

WordsRead CMyWord::GetAllWords(QVector<DictItem> &out)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("select %1 from myword order by id desc").arg(kColumns);
    qCDebug(lcWords) << "myword:" << sql;
    if (!q.exec(sql))
        return readFailed(q);
    return readRows(q, out);
}

int CMyWord::FindWords(const QString &word, bool exactMatch, QVector<DictItem> &out)
{
    out.clear();
    QSqlQuery q;
    q.setForwardOnly(true);
    const QString sql = exactMatch
        ? QStringLiteral("select %1 from myword where word=?").arg(kColumns)
        : QStringLiteral("select %1 from myword where word like ? escape '\\'").arg(kColumns);
    qCDebug(lcWords) << "myword:" << sql;
    q.prepare(sql);
    q.addBindValue(exactMatch ? word : likePrefixPattern(word));
    const WordsRead read = q.exec() ? readRows(q, out) : readFailed(q);
    return read ? int(out.size()) : WordsCode::ReadFailed;
}

int CMyWord::SaveAll(const QVector<DictItem> &items, const std::function<bool()> &also)
{
    SqlTransaction tx(QSqlDatabase::database());
    if (!tx.isActive())
        return WordsCode::WriteFailed;
    QSqlQuery q;
    if (!q.exec(QStringLiteral("delete from myword"))) {
        qCWarning(lcWords) << "DB Write failed:" << q.lastQuery() << q.lastError().text();
        return WordsCode::WriteFailed;
    }
    for (const DictItem &item : items) {
        if (!insertRow(q, item)) {
            qCWarning(lcWords) << "DB Write failed:" << q.lastQuery() << q.lastError().text();
            return WordsCode::WriteFailed; // the guard rolls back: the table stays as it was
        }
    }
    if (also && !also())
        return WordsCode::WriteFailed;
    return tx.commit() ? WordsCode::Ok : WordsCode::WriteFailed;
}
