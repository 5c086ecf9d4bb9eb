#pragma once
// The notebook: search history, new words and missed words in the table "notebook"
// of the default database connection. New and missed words are synchronised with
// the cloud; every change to them stamps CAppConfig::m_dtSyncNotebook.

#include <functional>

#include <QString>
#include <QStringList>
#include <QVector>

#include "wordscode.h"

// Type codes of notebook rows. 0 is only a listing selector: every row but history.
enum NotebookType : int {
    NotebookAllSynced = 0,
    NotebookHistory = 1,
    NotebookNewWord = 2,
    NotebookMissedWord = 3,
};

struct NotebookItem
{
    qint32 id = 0;
    quint32 idxid = 0; // word-index row the word was noted from; 0 for none
    qint32 type = 0;
    QString word;
    QString desc;
};

// A description as the notebook keeps and shows it: plain text on one line. Tags
// go, line and paragraph breaks become "; " (a space after a sentence's own
// punctuation), character references are decoded and blanks simplified.
//   "scroll<br>a roll of parchment" -> "scroll; a roll of parchment"
//   "<b>1.</b> a&nbsp;book<br>2. a volume" -> "1. a book; 2. a volume"
QString NotebookPlainText(const QString &html);

class CNotebook
{
public:
    CNotebook() = default;
    virtual ~CNotebook() = default;
    Q_DISABLE_COPY_MOVE(CNotebook)
    // The program's instance, created on first use (the database must be open).
    static CNotebook *Instance();

    // Deletes the row with that id; stamps.
    virtual void DeleteItem(int id);
    // Deletes every row of that type; stamps.
    virtual void DeleteType(int type);
    // Adds a row unless one of the same type and word exists. Returns the new row's
    // id, or 0 when nothing was added (empty word, duplicate). Stamps unless type 1.
    // The description is kept as plain text (NotebookPlainText, also in `item`).
    virtual int AddItem(NotebookItem &item);
    // Replaces `out` with the rows of `type`, newest first; with type 0 every row
    // except search history, oldest first (the upload order). A table that cannot be
    // read, wholly or part way, gives WordsCode::ReadFailed with a message, and no rows.
    virtual WordsRead GetItems(int type, QVector<NotebookItem> &out);

    // Replaces the synchronised rows (new and missed words) with `items`, in one
    // transaction: all of them, or on failure the table exactly as before and
    // WordsCode::WriteFailed.
    // The search history is kept; items of type 1 are ignored. Does not stamp.
    // `also`, when given, runs inside the same transaction (the synchronisation state);
    // its false rolls everything back.
    [[nodiscard]] int SaveAll(const QVector<NotebookItem> &items, const std::function<bool()> &also = {});
};

// The search history with an in-memory copy (newest first) and a cursor walked by
// the main window's Previous and Next buttons.
class CSearchHistory : public CNotebook
{
public:
    CSearchHistory(); // loads the history list
    static CSearchHistory *Instance();

    // As the base, always as type 1; a new word goes to the front of the list and
    // its id into item.id. A word already in the history keeps its place.
    int AddItem(NotebookItem &item) override;
    void DeleteItem(int id) override;

    // Copy of the history list, newest first (reloaded from the table when empty; a
    // failed reload as GetItems).
    WordsRead GetHistory(QVector<NotebookItem> &out);
    // Its words, newest first: kept until the list changes, since every page shown asks.
    const QStringList &Words();
    void ClearHistory();
    // Move the cursor toward the newest (Prev) or older (Next) word, clamped, and
    // return the word under it; "" when the history is empty.
    QString PrevWord();
    QString NextWord();

private:
    qint32 m_nCursor = 0;
    QVector<NotebookItem> m_vecHistory;
    QStringList m_words;
    bool m_bWordsStale = true;
};
