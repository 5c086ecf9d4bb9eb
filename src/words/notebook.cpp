#include "notebook.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "appconfig.h"
#include "htmltext.h"
#include "sqltransaction.h"
#include "wordscode.h"
#include "logging.h"

namespace {
// Search-history changes stamp the time too but are not part of the synchronised list.
void stampNotebook(bool listChanged = true)
{
    CAppConfig::Instance()->StampSync(CAppConfig::SyncStamp::Notebook, QDateTime::currentDateTime(), listChanged);
}

WordsRead readFailed(const QSqlQuery &q)
{
    const QString why = q.lastError().text();
    qCWarning(lcWords) << "notebook: read failed:" << why;
    return WordsRead::failed(QCoreApplication::translate("CNotebook", "The notebook could not be read: %1").arg(why));
}

bool insertRow(QSqlQuery &q, const NotebookItem &item, bool withIdxid)
{
    const QString sql = withIdxid
        ? QStringLiteral("insert into notebook (word,desc,type,idxid) values (?,?,%1,%2)")
              .arg(item.type).arg(item.idxid)
        : QStringLiteral("insert into notebook (word,type,desc) values (?,%1,?)").arg(item.type);
    qCDebug(lcWords) << "notebook:" << sql; // never the word: the list is the user's
    if (!q.prepare(sql))
        return false;
    q.addBindValue(item.word);
    q.addBindValue(item.desc);
    return q.exec();
}
} // namespace

QString NotebookPlainText(const QString &html)
{
    static const QRegularExpression breaks(
        QStringLiteral("<\\s*(br|/p|/div|/li|/tr|p|div|li|tr)\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString t = html;
    t.replace(u'\x1', u' ');
    t.replace(breaks, QStringLiteral("\x1"));
    t.replace(u'\n', u'\x1');
    t.remove(tags);
    // Character references, decoded after the tags are gone so that "&lt;b&gt;" stays text.
    const QString decoded = DecodeHtmlReferences(t);

    // Breaks become separators, except at either end or after a sentence's punctuation.
    QString out;
    const QStringList parts = decoded.split(u'\x1');
    for (const QString &part : parts) {
        const QString p = part.simplified();
        if (p.isEmpty())
            continue;
        if (!out.isEmpty()) {
            const QChar end = out.back();
            out += (end == u'.' || end == u';' || end == u':' || end == u',' || end == u'!' || end == u'?')
                ? QStringLiteral(" ") : QStringLiteral("; ");
        }
        out += p;
    }
    return out;
}

CNotebook *CNotebook::Instance()
{
    static CNotebook *instance = new CNotebook;
    return instance;
}

void CNotebook::DeleteItem(int id)
{
    QSqlQuery q;
    q.exec(QStringLiteral("select type from notebook where id=%1").arg(id));
    const bool history = q.next() && q.value(0).toInt() == NotebookHistory;
    q.finish();
    q.exec(QStringLiteral("delete from notebook where id=%1").arg(id));
    stampNotebook(!history);
}

void CNotebook::DeleteType(int type)
{
    QSqlQuery q;
    q.exec(QStringLiteral("delete from notebook where type=%1").arg(type));
    stampNotebook(type != NotebookHistory);
}

int CNotebook::AddItem(NotebookItem &item)
{
    if (item.word.isEmpty())
        return 0;
    item.desc = NotebookPlainText(item.desc);
    QSqlQuery q;
    q.prepare(QStringLiteral("select word,idxid from notebook where type=%1 and word=?").arg(item.type));
    q.addBindValue(item.word);
    if (q.exec() && q.next())
        return 0;
    q.finish();
    const bool ok = insertRow(q, item, true);
    if (item.type != NotebookHistory)
        stampNotebook();
    return ok ? q.lastInsertId().toInt() : 0;
}

WordsRead CNotebook::GetItems(int type, QVector<NotebookItem> &out)
{
    out.clear();
    QSqlQuery q;
    q.setForwardOnly(true);
    const bool ok = type != NotebookAllSynced
        ? q.exec(QStringLiteral("select id,type,word,desc,idxid from notebook where type=%1 order by id desc").arg(type))
        : q.exec(QStringLiteral("select id,type,word,desc,idxid from notebook  where type!=1 order by id asc"));
    if (!ok)
        return readFailed(q);
    while (q.next()) {
        NotebookItem item;
        item.id = q.value(0).toInt();
        item.type = q.value(1).toInt();
        item.word = q.value(2).toString();
        item.desc = q.value(3).toString();
        item.idxid = q.value(4).toUInt();
        out.append(item);
    }
    // A step that fails part way (a damaged page) ends the rows as their end would.
    if (q.lastError().isValid()) {
        out.clear();
        return readFailed(q);
    }
    return {};
}

int CNotebook::SaveAll(const QVector<NotebookItem> &items, const std::function<bool()> &also)
{
    // The search history is local only: a downloaded list replaces the synchronised rows.
    SqlTransaction tx(QSqlDatabase::database());
    if (!tx.isActive())
        return WordsCode::WriteFailed;
    QSqlQuery q;
    if (!q.exec(QStringLiteral("delete from notebook where type!=1"))) {
        qCWarning(lcWords) << "DB Write failed:" << q.lastQuery() << q.lastError().text();
        return WordsCode::WriteFailed;
    }
    for (const NotebookItem &item : items) {
        if (item.type == NotebookHistory)
            continue;
        if (!insertRow(q, item, false)) {
            qCWarning(lcWords) << "DB Write failed:" << q.lastQuery() << q.lastError().text();
            return WordsCode::WriteFailed; // the guard rolls back: the table stays as it was
        }
    }
    if (also && !also())
        return WordsCode::WriteFailed;
    return tx.commit() ? WordsCode::Ok : WordsCode::WriteFailed;
}

CSearchHistory::CSearchHistory()
{
    // A failure leaves the list empty; GetHistory reads again and reports it.
    static_cast<void>(GetItems(NotebookHistory, m_vecHistory));
}

CSearchHistory *CSearchHistory::Instance()
{
    static CSearchHistory *instance = new CSearchHistory;
    return instance;
}

int CSearchHistory::AddItem(NotebookItem &item)
{
    item.type = NotebookHistory;
    const int id = CNotebook::AddItem(item);
    if (id <= 0)
        return id;
    item.id = id;
    m_vecHistory.prepend(item);
    m_bWordsStale = true;
    return id;
}

void CSearchHistory::DeleteItem(int id)
{
    for (qsizetype i = 0; i < m_vecHistory.size(); ++i) {
        if (m_vecHistory.at(i).id == id) {
            m_vecHistory.removeAt(i);
            m_bWordsStale = true;
            break;
        }
    }
    CNotebook::DeleteItem(id);
}

WordsRead CSearchHistory::GetHistory(QVector<NotebookItem> &out)
{
    out.clear();
    WordsRead read;
    if (m_vecHistory.isEmpty()) {
        read = GetItems(NotebookHistory, m_vecHistory);
        m_bWordsStale = true;
    }
    out = m_vecHistory;
    return read;
}

const QStringList &CSearchHistory::Words()
{
    if (m_bWordsStale) {
        m_words.clear();
        m_words.reserve(m_vecHistory.size());
        for (const NotebookItem &item : std::as_const(m_vecHistory))
            m_words << item.word;
        m_bWordsStale = false;
    }
    return m_words;
}

void CSearchHistory::ClearHistory()
{
    m_vecHistory.clear();
    m_bWordsStale = true;
    DeleteType(NotebookHistory);
}

QString CSearchHistory::PrevWord()
{
    if (m_vecHistory.isEmpty())
        return QString();
    m_nCursor = qBound(0, m_nCursor - 1, int(m_vecHistory.size()) - 1);
    return m_vecHistory.at(m_nCursor).word;
}

QString CSearchHistory::NextWord()
{
    if (m_vecHistory.isEmpty())
        return QString();
    m_nCursor = qBound(0, m_nCursor + 1, int(m_vecHistory.size()) - 1);
    return m_vecHistory.at(m_nCursor).word;
}
