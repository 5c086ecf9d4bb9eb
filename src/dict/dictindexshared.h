#pragma once
// What the reader, the builder and the writer of the word index share: the state of the
// open index (its connection, status, dictionary list, stop words and frequency lists)
// and the way its rows keep ids, words and positions (scrambled with ScrambleKind::Index).

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "dictindextypes.h"
#include "indexterms.h"
#include "scrambler.h"

class QSqlQuery;

// One per CDictIndexSql; its reader, builder and writer work on it.
struct DictIndexContext
{
    QString connection; // the connection every statement runs on
    int status = 0;     // as CDictIndexSql::Status()
    QString damage;     // what SQLite said of the damage a read met
    bool readOnly = false;
    QVector<DictInfo> dicts;
    QSet<int> leftOut; // dictionary ids
    QStringList stopWords;
    WordFrequency frequency;
    bool frequencyRead = false;

    [[nodiscard]] QSqlDatabase database(bool open = true) const { return QSqlDatabase::database(connection, open); }
    // Low 16 bits of the first listed dictionary's id, or the default index key.
    [[nodiscard]] quint16 IndexKey() const;
    // The word-frequency lists of the database (table dcfreq), read on first use.
    [[nodiscard]] const WordFrequency &Frequency();
};

// Number columns hold the unsigned decimal of the low 32 bits of the scrambled value.
inline qlonglong scrId(int id, quint16 key)
{
    return qlonglong(quint32(scrambleNumber(qint64(quint32(id)), key, ScrambleKind::Index)));
}

inline int unscrId(const QVariant &v, quint16 key)
{
    return int(quint32(unscrambleNumber(v.toLongLong(), key, ScrambleKind::Index)));
}

inline QString scrIndexText(const QString &s, quint16 key)
{
    QString out;
    scrambleText(s, key, out, ScrambleKind::Index);
    return out;
}

// The dw column of a word from the headwords as written (CDictIndexBuilder::CaseForms):
// NULL (a null string) when no dictionary gives it as an English headword, '' when one
// writes it folded, else the headword as written, scrambled.
inline QString caseFormColumn(const QHash<QString, QString> &forms, const QString &word, quint16 key)
{
    const auto it = forms.constFind(word);
    if (it == forms.cend())
        return {};
    return it->isEmpty() ? QStringLiteral("") : scrIndexText(*it, key);
}

inline QString unscrIndexText(const QString &s, quint16 key)
{
    QString out;
    unscrambleText(s, key, out, ScrambleKind::Index);
    return out;
}

// wz: an unsigned 64-bit decimal (text in a new file). Older files may hold a signed
// integer; both read back to the same 64 bits.
inline quint64 readWz(const QVariant &v)
{
    const QString s = v.toString();
    bool ok = false;
    const quint64 u = s.toULongLong(&ok);
    if (ok)
        return u;
    return quint64(s.toLongLong());
}

// Runs q; false (and the failure logged with `what`) when it fails.
bool execOrLog(QSqlQuery &q, const char *what);
