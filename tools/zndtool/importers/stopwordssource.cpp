#include "stopwordssource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlQuery>

#include "dictdata.h"
#include "textscript.h"
#include "dbaccess.h"
#include "sqltransaction.h"

bool parseStopwords(const QByteArray &json, const QString &lang, QStringList &words, int *skipped,
                    QString *error)
{
    words.clear();
    if (skipped)
        *skipped = 0;
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &perr);
    if (perr.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("not a stop-word list: %1").arg(perr.errorString());
        return false;
    }
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("the stop-word file is not a JSON object");
        return false;
    }
    const QJsonValue list = doc.object().value(lang);
    if (!list.isArray()) {
        if (error)
            *error = QStringLiteral("no stop words for \"%1\"").arg(lang);
        return false;
    }
    QSet<QString> seen;
    for (const QJsonValue &v : list.toArray()) {
        QString w = v.toString();
        removeArabicDiacritics(w);
        w = w.simplified();
        const bool hasLetter = std::any_of(w.cbegin(), w.cend(), [](QChar c) { return c.isLetter(); });
        if (!hasLetter) {
            if (skipped)
                ++*skipped;
            continue;
        }
        if (seen.contains(w))
            continue;
        seen.insert(w);
        words.append(w);
    }
    return true;
}

int ReplaceStopWords(const QStringList &words, QSqlDatabase db)
{
    if (!db.isOpen())
        return DictCode::OpenFailed;
    SqlTransaction tx(db);
    if (!tx.isActive())
        return WriteErrorCode(tx.error());
    QSqlQuery q(db);
    bool ok = q.exec(QStringLiteral("delete from ar_filter"));
    if (ok)
        ok = q.prepare(QStringLiteral("insert into ar_filter(arword) values(?)"));
    for (qsizetype i = 0; ok && i < words.size(); ++i) {
        q.bindValue(0, words[i]);
        ok = q.exec();
    }
    // Not committed, the guard rolls back: the previous list stays.
    if (!ok)
        return LastWriteErrorCode(db);
    return tx.commit() ? DictCode::Ok : WriteErrorCode(tx.error());
}
