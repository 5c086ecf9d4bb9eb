#pragma once
// The server jobs: registration, the message tip, the home page, and the synchronisation
// of the notebook and of the personal words with the cloud service. A job is started
// with Run and tells its end by `finished`; nothing waits. Each request has the
// helper's time limit (CHttpClient).

#include <memory>

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVector>

#include "httpclient.h"
#include "synclist.h"
#include "syncwire.h"

// Where and as whom the jobs talk: base URLs, the device id and its token ("" when the
// device has none yet). The token goes only to the cloud service.
struct ServerContext
{
    QString cloudBase;
    QString websiteBase;
    QString deviceId;
    QString token;

    // From the settings (SiteUrls, CAppConfig); the token is the caller's to fill in
    // (CDeviceTokenStore answers by callback).
    static ServerContext FromConfig();
};

// Results of a job.
enum SyncCode : int {
    SyncOk = 0,
    SyncServiceFailed = -1, // no usable answer from the service (see LastStatus, LastProblem)
    SyncLocalFailed = -2,   // the list here could not be read or saved: nothing was sent
    SyncUnlinked = -3,      // the service no longer holds the lists this computer shared: nothing was sent
};

class CSyncData : public QObject
{
    Q_OBJECT
public:
    explicit CSyncData(QObject *parent = nullptr);
    ~CSyncData() override;

    // Starts the job with the context set last; `finished` follows once, from the event
    // loop. While it runs, another Run does nothing.
    virtual void Run() = 0;
    [[nodiscard]] bool IsRunning() const { return m_bRunning; }

    void SetContext(const ServerContext &ctx) { m_context = ctx; }
    // 0 and `time` set from the reply's "serverTime", or -1.
    static int ParseServerTime(const QString &reply, QDateTime &time);

    // The HTTP status of the request that failed last run (403: the service refused this
    // device), 0 when none came; and why, in words. Both empty after a success.
    [[nodiscard]] int LastStatus() const { return m_nLastStatus; }
    [[nodiscard]] QString LastProblem() const { return m_strProblem; }

    QString m_strContent; // what the job produced for its caller

signals:
    void finished(int result);

protected:
    // Begins a run: false when one is under way already.
    bool Begin();
    // Requests with the token header where it belongs; `done` runs only while this job lives.
    void Get(const QUrl &url, CHttpClient::Done done);
    void Post(const QUrl &url, const QByteArray &body, CHttpClient::Done done);
    // Notes a failed request's status and problem.
    void Failed(const HttpResult &r);
    void Finish(int result);

    ServerContext m_context;
    QString m_strProblem;

private:
    CHttpClient &ClientFor(const QUrl &url);

    std::unique_ptr<CHttpClient> m_pHttp;  // carries the token
    std::unique_ptr<CHttpClient> m_pBare;  // for anywhere else
    bool m_bRunning = false;
    int m_nLastStatus = 0;
};

// Registration: m_strContent = the device token the service handed out with this
// registration, or "" (logged that it happened, never the reply, which may hold the
// token); with a token, the synchronisation state kept here for the service is dropped.
// 0, or SyncServiceFailed when the service did not answer.
class CRegisterDevice : public CSyncData
{
    Q_OBJECT
public:
    using CSyncData::CSyncData;
    void Run() override;
};

// The message tip: m_tip (shown when SyncWire::isShown). Always 0.
class CGetMessageTips : public CSyncData
{
    Q_OBJECT
public:
    using CSyncData::CSyncData;
    void Run() override;
    SyncWire::MessageTip m_tip;
};

// The home page: fetched into m_strContent and written to GetHomePagePath(true) of
// `dataPath` (temporary file, then renamed). 0, or SyncServiceFailed when the reply was
// empty or failed.
class CGSyncHomePage : public CSyncData
{
    Q_OBJECT
public:
    explicit CGSyncHomePage(QString dataPath, QObject *parent = nullptr)
        : CSyncData(parent), m_strDataPath(std::move(dataPath)) {}
    void SetDataPath(const QString &dataPath) { m_strDataPath = dataPath; }
    void Run() override;

private:
    QString m_strDataPath;
};

// Linking another computer to this device's lists. CLinkCode asks the service for a
// one-time code (m_strContent; m_expires when it stops working); 0, or SyncServiceFailed.
class CLinkCode : public CSyncData
{
    Q_OBJECT
public:
    using CSyncData::CSyncData;
    void Run() override;
    QDateTime m_expires;
};

// On the other computer: joins the lists of the computer that gave `code`. 0, and
// m_strContent = the new device token when the service handed one out ("" when this
// device keeps its own); the synchronisation state kept here for the service is dropped,
// so that the next synchronisation merges this computer's lists into the shared ones.
// SyncServiceFailed with LastProblem saying why (a wrong, used or expired code; a device
// already sharing its lists; too many tries).
class CLinkJoin : public CSyncData
{
    Q_OBJECT
public:
    using CSyncData::CSyncData;
    void SetCode(const QString &code) { m_strCode = code; }
    void Run() override;

private:
    QString m_strCode;
};

// One synchronisation of a list (see syncrules.h for the direction):
//   sync time -> none | upload | merge (download, three-way merge with the base kept in
//   the database, upload when the service lacks part of the result).
// Every upload names the service time it is based on; when the service's list moved on
// meanwhile (409) the job downloads, merges and tries again, at most kUploadTries times.
// The list here and its state (the base, the time) are written together, and only after
// the service confirmed: a job stopped at any point leaves both sides before or after it.
// 0; SyncServiceFailed when a reply held no time or list (LastStatus 403: refused);
// SyncLocalFailed when the list here could not be read or saved, and then nothing more
// is sent; SyncUnlinked when this computer was unlinked from the lists it shared (the
// service knows the device but holds no list for it any more), and nothing is sent. A list changed here while the job ran keeps the change (merged in).
class CListSync : public CSyncData
{
    Q_OBJECT
public:
    static constexpr int kUploadTries = 3;

    CListSync(std::unique_ptr<CSyncList> list, QObject *parent = nullptr);
    void Run() override;
    [[nodiscard]] CSyncList &List() const { return *m_pList; }

private:
    void OnSyncTime(const HttpResult &r);
    // Uploads `rows`, based on the service's `baseTime`; `here`: the list here they came from.
    void Upload(const QVector<QJsonObject> &rows, const QDateTime &baseTime, const QVector<QJsonObject> &here);
    void Download();
    void OnDownload(const HttpResult &r);
    void LocalFailed(const QString &problem);
    void Synced(const QDateTime &t);

    std::unique_ptr<CSyncList> m_pList;
    SyncBase m_base;         // what the merge starts from (empty for a union)
    int m_nUploads = 0;      // uploads this run
    quint64 m_nChanges = 0;  // the settings' change counter at the start
};

class CSyncNotebook : public CListSync
{
    Q_OBJECT
public:
    explicit CSyncNotebook(QObject *parent = nullptr) : CListSync(std::make_unique<CNotebookSyncList>(), parent) {}
};

class CSyncMyWord : public CListSync
{
    Q_OBJECT
public:
    explicit CSyncMyWord(QObject *parent = nullptr) : CListSync(std::make_unique<CMyWordSyncList>(), parent) {}
};
