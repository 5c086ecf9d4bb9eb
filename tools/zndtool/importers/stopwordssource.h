#pragma once
// Stop words from the stopwords-iso JSON file: {"ar": ["…", …], "en": [...], …}.

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The list of one language, as the index compares them: Arabic vowel marks removed,
// blanks simplified, entries without a letter left out (and counted in skipped), each
// word once, in file order. "أَنَّ" -> "أن". False with a message when the JSON cannot be
// parsed ("not a stop-word list: <why>"), is not an object ("the stop-word file is not a
// JSON object") or has no list for lang.
bool parseStopwords(const QByteArray &json, const QString &lang, QStringList &words, int *skipped,
                    QString *error);

// Replaces the contents of ar_filter with words in one transaction. 0; -401 when the
// database is not open or a statement fails (the previous list then stays).
int ReplaceStopWords(const QStringList &words, QSqlDatabase db = QSqlDatabase::database());
