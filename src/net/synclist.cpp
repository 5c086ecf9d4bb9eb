#include "synclist.h"

#include <algorithm>

#include "appconfig.h"
#include "syncwire.h"
#include "myword.h"
#include "notebook.h"

using namespace Qt::StringLiterals;

namespace {
QString actName(SyncAct act, const QString &download)
{
    switch (act) {
    case SyncAct::SyncTime: return u"getsynctime"_s;
    case SyncAct::Upload: return u"syncdata"_s;
    default: return download;
    }
}

template<typename Row, typename ToObject>
QVector<QJsonObject> objects(const QVector<Row> &rows, ToObject toObject)
{
    QVector<QJsonObject> out;
    out.reserve(rows.size());
    for (const Row &r : rows)
        out << toObject(r);
    return out;
}

SyncListState configState(CAppConfig::SyncStamp which)
{
    const CAppConfig *c = CAppConfig::Instance();
    const bool notebook = which == CAppConfig::SyncStamp::Notebook;
    return {notebook ? c->m_dtServerSyncNotebook : c->m_dtServerSyncMyWord,
            notebook ? c->m_bNotebookChanged : c->m_bMyWordChanged,
            notebook ? c->m_nNotebookChanges : c->m_nMyWordChanges};
}
} // namespace

// --- Notebook ---

QUrl CNotebookSyncList::Url(const QString &cloudBase, SyncAct act, const QString &deviceId) const
{
    return SyncWire::notebookUrl(cloudBase, actName(act, u"getnotebook"_s), deviceId);
}

std::optional<QVector<QJsonObject>> CNotebookSyncList::Read() const
{
    QVector<NotebookItem> items;
    if (!CNotebook::Instance()->GetItems(NotebookAllSynced, items))
        return std::nullopt;
    return objects(items, &SyncWire::notebookObject);
}

bool CNotebookSyncList::Save(const QVector<QJsonObject> &rows, const std::function<bool()> &also)
{
    QVector<NotebookItem> items;
    for (const QJsonObject &o : rows)
        items << SyncWire::notebookFromObject(o);
    return CNotebook::Instance()->SaveAll(items, also) == 0;
}

std::optional<QVector<QJsonObject>> CNotebookSyncList::Parse(const QString &reply) const
{
    const std::optional<QVector<NotebookItem>> items = SyncWire::notebookList(reply);
    if (!items)
        return std::nullopt;
    return objects(*items, &SyncWire::notebookObject);
}

QByteArray CNotebookSyncList::UploadBody(const QVector<QJsonObject> &rows) const
{
    QVector<NotebookItem> items;
    for (const QJsonObject &o : rows)
        items << SyncWire::notebookFromObject(o);
    return SyncWire::notebookUploadBody(items);
}

QString CNotebookSyncList::Key(const QJsonObject &row) const
{
    return QString::number(row.value(u"type"_s).toInt()) + u'|' + row.value(u"word"_s).toString();
}

bool CNotebookSyncList::Kept(const QJsonObject &row) const
{
    return !row.value(u"word"_s).toString().isEmpty();
}

SyncListState CNotebookSyncList::State() const
{
    return configState(CAppConfig::SyncStamp::Notebook);
}

void CNotebookSyncList::MarkSynced(const QDateTime &serverTime, quint64 changesAtStart)
{
    CAppConfig::Instance()->MarkSynced(CAppConfig::SyncStamp::Notebook, serverTime, changesAtStart);
}

// --- Personal words ---

QUrl CMyWordSyncList::Url(const QString &cloudBase, SyncAct act, const QString &deviceId) const
{
    return SyncWire::myWordUrl(cloudBase, actName(act, u"getmyword"_s), deviceId);
}

std::optional<QVector<QJsonObject>> CMyWordSyncList::Read() const
{
    QVector<DictItem> items;
    if (!CMyWord::Instance()->GetAllWords(items))
        return std::nullopt;
    std::reverse(items.begin(), items.end()); // the store gives them newest first
    return objects(items, &SyncWire::myWordObject);
}

bool CMyWordSyncList::Save(const QVector<QJsonObject> &rows, const std::function<bool()> &also)
{
    // Stored oldest first, so that the newest gets the largest id and the order survives
    // the round trip.
    QVector<DictItem> items;
    for (const QJsonObject &o : rows)
        items << SyncWire::myWordFromObject(o);
    return CMyWord::Instance()->SaveAll(items, also) == 0;
}

std::optional<QVector<QJsonObject>> CMyWordSyncList::Parse(const QString &reply) const
{
    std::optional<QVector<DictItem>> items = SyncWire::myWordList(reply);
    if (!items)
        return std::nullopt;
    std::reverse(items->begin(), items->end()); // they travel newest first
    return objects(*items, &SyncWire::myWordObject);
}

QByteArray CMyWordSyncList::UploadBody(const QVector<QJsonObject> &rows) const
{
    QVector<DictItem> items;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) // newest first
        items << SyncWire::myWordFromObject(*it);
    return SyncWire::myWordUploadBody(items);
}

QString CMyWordSyncList::Key(const QJsonObject &row) const
{
    return row.value(u"word"_s).toString();
}

bool CMyWordSyncList::Kept(const QJsonObject &row) const
{
    return !row.value(u"word"_s).toString().isEmpty() && !row.value(u"desc"_s).toString().isEmpty();
}

SyncListState CMyWordSyncList::State() const
{
    return configState(CAppConfig::SyncStamp::MyWord);
}

void CMyWordSyncList::MarkSynced(const QDateTime &serverTime, quint64 changesAtStart)
{
    CAppConfig::Instance()->MarkSynced(CAppConfig::SyncStamp::MyWord, serverTime, changesAtStart);
}
