#pragma once
// The server jobs: registration, the message tip, the home page, and the synchronisation
// of the notebook and of the personal words with the cloud service. Each request goes
// through a fresh blocking helper (CHttpClient, with its time limit), so a job waits at
// most that limit per request while the window keeps working.

#include <QDateTime>
#include <QString>
#include <QUrl>

// Where and as whom the jobs talk: base URLs, the device id and its token ("" when the
// device has none yet). The token goes only to the cloud service.
struct ServerContext
{
    QString cloudBase;
    QString websiteBase;
    QString deviceId;
    QString token;

    // From the settings (SiteUrls, CAppConfig) and the device token store.
    static ServerContext FromConfig();
};

// The requests of the jobs, with the token header where it belongs. Bodies of replies
// as text; "" when a request failed.
QString ServerGet(const ServerContext &ctx, const QUrl &url);
QString ServerPost(const ServerContext &ctx, const QUrl &url, const QByteArray &body);

// Registration: logs that it happened (never the reply, which may hold the token).
// Returns the device token the service handed out with this registration, or "".
QString RegisterDevice(const ServerContext &ctx);

class CSyncData
{
public:
    virtual ~CSyncData() = default;
    virtual int Run() = 0;

    void SetContext(const ServerContext &ctx) { m_context = ctx; }
    // 0 and `time` set from the reply's "serverTime", or -1.
    static int ParseServerTime(const QString &reply, QDateTime &time);

    QString m_strContent; // what the job produced for its caller

protected:
    ServerContext m_context;
};

// The message tip: m_strContent = the strip's link HTML (escaped), or "". Always 0.
class CGetMessageTips : public CSyncData
{
public:
    int Run() override;
};

// The home page: fetched into m_strContent and written to GetHomePagePath(true) of
// `dataPath` (temporary file, then renamed). 0, or -1 when the reply was empty.
class CGSyncHomePage : public CSyncData
{
public:
    explicit CGSyncHomePage(QString dataPath) : m_strDataPath(std::move(dataPath)) {}
    int Run() override;

private:
    QString m_strDataPath;
};

// One synchronisation of a list (see syncrules.h for the direction). Run: 0, or -1 when
// the service's time could not be read. UpdateLocalData / PostData: 0, or -1 when the
// reply held no list or time, the local list changed during the wait, or the save failed;
// the stamps move only after a success, so a failure is tried again at the next refresh.
// MergeData: the service's list and the rows only here, saved here and uploaded; 0 or -1
// as above (a failed upload leaves the union here and is merged again next time).
class CSyncNotebook : public CSyncData
{
public:
    int Run() override;
    virtual int UpdateLocalData();
    virtual int PostData();
    int MergeData();
};

class CSyncMyWord : public CSyncData
{
public:
    int Run() override;
    virtual int UpdateLocalData();
    virtual int PostData();
    int MergeData();
};
