#include "syncwire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace SyncWire {
namespace {
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QUrl withQuery(const QString &base, const QString &path, const QList<std::pair<QString, QString>> &items)
{
    QUrl url(base + path);
    QStringList parts;
    for (const auto &[key, value] : items)
        parts << key + u'=' + encoded(value);
    url.setQuery(parts.join(u'&'), QUrl::StrictMode);
    return url;
}

QByteArray uploadBody(const QString &key, const QJsonArray &list)
{
    const QByteArray json = QJsonDocument(QJsonObject{{key, list}}).toJson(QJsonDocument::Compact);
    return "data=" + QUrl::toPercentEncoding(QString::fromLatin1(json.toBase64()));
}

} // namespace

QUrl registrationUrl(const QString &cloudBase, const QString &deviceId)
{
    return withQuery(cloudBase, u"/autoregister.php"_s,
                     {{u"devicetype"_s, u"10"_s}, {u"deviceid"_s, deviceId}, {u"version"_s, u"3"_s}});
}

QUrl messageTipUrl(const QString &cloudBase, const QString &deviceId)
{
    return withQuery(cloudBase, u"/getmessagetips_json.php"_s, {{u"deviceid"_s, deviceId}, {u"type"_s, u"10"_s}});
}

QUrl notebookUrl(const QString &cloudBase, const QString &act, const QString &deviceId)
{
    return withQuery(cloudBase, u"/sync_notebook_json.php"_s, {{u"act"_s, act}, {u"deviceid"_s, deviceId}});
}

QUrl myWordUrl(const QString &cloudBase, const QString &act, const QString &deviceId)
{
    return withQuery(cloudBase, u"/sync_myword_json.php"_s, {{u"act"_s, act}, {u"deviceid"_s, deviceId}});
}

QUrl linkUrl(const QString &cloudBase, const QString &act, const QString &deviceId, const QString &code)
{
    QList<std::pair<QString, QString>> items{{u"act"_s, act}, {u"deviceid"_s, deviceId}};
    if (!code.isEmpty())
        items.append({u"code"_s, code});
    return withQuery(cloudBase, u"/link.php"_s, items);
}

QUrl homePageUrl(const QString &websiteBase)
{
    return QUrl(websiteBase + u"/mini_index.php"_s);
}

QUrl feedbackUrl(const QString &websiteBase, const QString &deviceId)
{
    return withQuery(websiteBase, u"/zindar/feedback.php"_s, {{u"deviceid"_s, deviceId}, {u"type"_s, u"1"_s}});
}

bool sendsTokenTo(const QUrl &url, const QString &cloudBase)
{
    const QUrl cloud(cloudBase);
    return cloud.isValid() && !cloud.host().isEmpty() && url.scheme() == cloud.scheme()
        && url.host().compare(cloud.host(), Qt::CaseInsensitive) == 0
        && url.port(url.scheme() == "https"_L1 ? 443 : 80) == cloud.port(cloud.scheme() == "https"_L1 ? 443 : 80);
}

QJsonObject notebookObject(const NotebookItem &item)
{
    return QJsonObject{{u"type"_s, item.type}, {u"word"_s, item.word}, {u"desc"_s, item.desc}};
}

QJsonObject myWordObject(const DictItem &item)
{
    if (item.word.isEmpty())
        return QJsonObject();
    return QJsonObject{{u"word"_s, item.word},         {u"desc"_s, item.desc},       {u"kind"_s, item.kind},
                       {u"phonetic"_s, item.phonetic}, {u"synonym"_s, item.synonym}, {u"comment"_s, item.comment},
                       {u"example"_s, item.example}};
}

NotebookItem notebookFromObject(const QJsonObject &o)
{
    NotebookItem item;
    item.type = o.value(u"type"_s).toInt();
    item.word = o.value(u"word"_s).toString();
    item.desc = o.value(u"desc"_s).toString();
    return item;
}

DictItem myWordFromObject(const QJsonObject &o)
{
    DictItem item;
    item.word = o.value(u"word"_s).toString();
    item.desc = o.value(u"desc"_s).toString();
    item.kind = o.value(u"kind"_s).toString();
    item.phonetic = o.value(u"phonetic"_s).toString();
    item.synonym = o.value(u"synonym"_s).toString();
    item.comment = o.value(u"comment"_s).toString();
    item.example = o.value(u"example"_s).toString();
    return item;
}

QByteArray notebookUploadBody(const QVector<NotebookItem> &items)
{
    QJsonArray list;
    for (const NotebookItem &item : items)
        list.append(notebookObject(item));
    return uploadBody(u"notebooks"_s, list);
}

QByteArray myWordUploadBody(const QVector<DictItem> &items)
{
    QJsonArray list;
    for (const DictItem &item : items)
        list.append(myWordObject(item));
    return uploadBody(u"mywords"_s, list);
}

QJsonObject replyObject(const QString &reply)
{
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

std::optional<QDateTime> serverTime(const QString &reply)
{
    const QString text = replyObject(reply).value(u"serverTime"_s).toString();
    if (text.isEmpty())
        return std::nullopt;
    const QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<QVector<NotebookItem>> notebookList(const QString &reply)
{
    const QJsonValue list = replyObject(reply).value(u"notebooks"_s);
    if (!list.isArray())
        return std::nullopt;
    QVector<NotebookItem> items;
    for (const QJsonValue &v : list.toArray()) {
        const NotebookItem item = notebookFromObject(v.toObject());
        if (!item.word.isEmpty())
            items.append(item);
    }
    return items;
}

std::optional<QVector<DictItem>> myWordList(const QString &reply)
{
    const QJsonValue list = replyObject(reply).value(u"mywords"_s);
    if (!list.isArray())
        return std::nullopt;
    QVector<DictItem> items;
    for (const QJsonValue &v : list.toArray()) {
        const DictItem item = myWordFromObject(v.toObject());
        if (!item.word.isEmpty() && !item.desc.isEmpty())
            items.append(item);
    }
    return items;
}

QString registrationToken(const QString &reply)
{
    return replyObject(reply).value(u"token"_s).toString();
}

MessageTip messageTip(const QString &reply)
{
    const QJsonObject o = replyObject(reply);
    MessageTip tip;
    tip.title = o.value(u"title"_s).toString();
    tip.url = o.value(u"url"_s).toString();
    // QVariant's rules: a non-zero number, a string other than "", "0" and "false".
    tip.display = o.value(u"display"_s).toVariant().toBool();
    return tip;
}

bool isShown(const MessageTip &tip)
{
    return tip.display && !tip.title.isEmpty();
}

bool isOpenableLink(const QUrl &url)
{
    return url.isValid() && (url.scheme() == "http"_L1 || url.scheme() == "https"_L1) && !url.host().isEmpty();
}

QByteArray feedbackBody(const QString &userName, const QString &content)
{
    return "username=" + QUrl::toPercentEncoding(userName) + "&content="
        + QUrl::toPercentEncoding(QString::fromLatin1(content.toUtf8().toBase64()));
}

bool feedbackAccepted(const QString &reply)
{
    return reply.contains("feedback_is_ok"_L1);
}

} // namespace SyncWire
