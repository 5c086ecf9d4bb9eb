#pragma once
// The notebook and the personal words as a text file that Anki imports in one step:
// UTF-8, one note per line, fields separated by tabs, with Anki's file headers naming
// the separator, the note type (Basic), the deck and the tags column.
//
//   #separator:tab
//   #html:true
//   #notetype:Basic
//   #deck:Zindar Dict
//   #columns:Front	Back	Tags
//   #tags column:3
//   书<br><span class=reading>shū</span>	book; letter	Zindar::new_word Zindar::Chinese
//
// Every field is HTML: the word and the description are plain text here, so they are
// escaped and their line breaks become <br>. A field holding a tab, a line break or a
// double quote, or one beginning with "#" (which Anki would take for a comment line),
// is written in double quotes with its quotes doubled.

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include "dictdata.h"
#include "notebook.h"

struct AnkiNote
{
    QString front; // HTML
    QString back;  // HTML
    QStringList tags;
};

// Which notebook rows to export: new words, missed words, or both (never the history).
enum class AnkiNotebookKind { NewWords, MissedWords, All };

inline const QString kAnkiDeck = QStringLiteral("Zindar Dict");

// The reading of a Chinese word (pinyin), "" when none is known.
using ReadingLookup = std::function<QString(const QString &word)>;

// One note per item with a word, in the items' order. Chinese words show `readingOf`'s
// pinyin under the word. Tags: the list ("Zindar::new_word", "Zindar::missed_word") and
// the language of the word ("Zindar::Arabic", "Zindar::Chinese", "Zindar::English").
QVector<AnkiNote> AnkiNotesFromNotebook(const QVector<NotebookItem> &items, const ReadingLookup &readingOf);
// Personal words: the word (and, for Chinese, its phonetic) in front; the description,
// then the phonetic of other languages, the comment and the example on the back.
// Tags "Zindar::my_word" and the language.
QVector<AnkiNote> AnkiNotesFromMyWords(const QVector<DictItem> &items);

// One field as Anki reads it from a tab-separated line (quoted only where it must be).
//   "a\tb" -> "\"a\tb\"";  "say \"hi\"" -> "\"say \"\"hi\"\"\"";  "#1" -> "\"#1\""
QString AnkiField(const QString &field);
// The whole file: the headers, then one line per note.
QByteArray AnkiFileText(const QVector<AnkiNote> &notes, const QString &deck = kAnkiDeck);
// Writes AnkiFileText to `path` (all of it or, on failure, nothing, with the reason in
// `error`). Returns 0 or WordsCode::WriteFailed.
[[nodiscard]] int WriteAnkiFile(const QString &path, const QVector<AnkiNote> &notes, QString &error);

// Replaces `rows` with the notebook rows of `kind`, oldest first; a failed read as
// CNotebook::GetItems (no rows).
WordsRead NotebookRowsForAnki(AnkiNotebookKind kind, QVector<NotebookItem> &rows);
// The pinyin of a Chinese word from the installed dictionaries (DictArray, opened):
// the distinct readings of the word's own entries (letter case aside), joined with " / ";
// "" for other words.
QString DictionaryReadingOf(const QString &word);
