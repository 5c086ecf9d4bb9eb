#pragma once
// What the program sends to its online service and reads from the replies: request
// URLs, upload and feedback bodies, the list objects, the reply fields. Plain values in
// and out; the jobs (syncjobs.h) do the talking.
//
// Query values and form values are percent-encoded (the Base64 text included, so a "+"
// stays a "+"); replies are JSON objects in UTF-8, dates in ISO 8601.

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QVector>

#include "dictdata.h"
#include "notebook.h"

namespace SyncWire {

// Header that carries the device token with the requests of that device.
inline constexpr char kTokenHeader[] = "X-Device-Token";

// base + "/autoregister.php?devicetype=10&deviceid=ID&version=3"
QUrl registrationUrl(const QString &cloudBase, const QString &deviceId);
// base + "/getmessagetips_json.php?deviceid=ID&type=10"
QUrl messageTipUrl(const QString &cloudBase, const QString &deviceId);
// base + "/sync_notebook_json.php?act=ACT&deviceid=ID" (act getsynctime, syncdata, getnotebook)
QUrl notebookUrl(const QString &cloudBase, const QString &act, const QString &deviceId);
// base + "/sync_myword_json.php?act=ACT&deviceid=ID" (act getsynctime, syncdata, getmyword)
QUrl myWordUrl(const QString &cloudBase, const QString &act, const QString &deviceId);
// base + "/link.php?act=ACT&deviceid=ID" (act code, join), "&code=CODE" when given
QUrl linkUrl(const QString &cloudBase, const QString &act, const QString &deviceId, const QString &code = {});
// website base + "/mini_index.php"
QUrl homePageUrl(const QString &websiteBase);
// website base + "/zindar/feedback.php?deviceid=ID&type=1"
QUrl feedbackUrl(const QString &websiteBase, const QString &deviceId);

// Whether the device token may go with a request to `url`: only to the cloud service
// that issued it (same scheme, host and port as the cloud base URL).
bool sendsTokenTo(const QUrl &url, const QString &cloudBase);

// {"type": 2, "word": "كتاب", "desc": "book"}
QJsonObject notebookObject(const NotebookItem &item);
// The seven keys word, desc, kind, phonetic, synonym, comment, example; {} for an empty word.
QJsonObject myWordObject(const DictItem &item);

// The other way: missing keys give empty fields (type 0).
NotebookItem notebookFromObject(const QJsonObject &o);
DictItem myWordFromObject(const QJsonObject &o);

// "data=" + the percent-encoded Base64 of the compact UTF-8 JSON {"notebooks": [...]}.
QByteArray notebookUploadBody(const QVector<NotebookItem> &items);
// "data=" + the percent-encoded Base64 of {"mywords": [...]}.
QByteArray myWordUploadBody(const QVector<DictItem> &items);

// The reply as a JSON object; an empty object when it is not one.
QJsonObject replyObject(const QString &reply);
// "serverTime" of a reply, e.g. "2013-05-01T10:20:30Z"; nullopt when missing or unreadable.
std::optional<QDateTime> serverTime(const QString &reply);
// The notebook list of a download: rows with a word (type and word, desc when given),
// in order; nullopt when the reply has no "notebooks" array (an empty array is a list).
std::optional<QVector<NotebookItem>> notebookList(const QString &reply);
// The personal-word list of a download: rows with a word and a description; nullopt
// when the reply has no "mywords" array.
std::optional<QVector<DictItem>> myWordList(const QString &reply);
// The device token a registration reply hands out ({"token": ...}), or "".
QString registrationToken(const QString &reply);

struct MessageTip
{
    QString title;
    QString url;
    bool display = false;
};
// "title", "url" and "display" (true: JSON true, a non-zero number, a string other than
// "", "0" and "false").
MessageTip messageTip(const QString &reply);
// Whether the strip shows the tip: it is to be displayed and has a title.
bool isShown(const MessageTip &tip);
// Links from the network are opened only when they are http or https.
bool isOpenableLink(const QUrl &url);

// "username=" + the percent-encoded UTF-8 name + "&content=" + the percent-encoded
// Base64 of the UTF-8 text.
QByteArray feedbackBody(const QString &userName, const QString &content);
// The web site accepted the feedback: its reply holds "feedback_is_ok" (case matters).
bool feedbackAccepted(const QString &reply);

} // namespace SyncWire
