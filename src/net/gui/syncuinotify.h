#pragma once
// How the server jobs report notices to the user interface.

#include <QString>

struct SyncNotice
{
    qint32 value1 = 0;
    QString title;
    qint32 value2 = 0;
    QString link;
};

class CSyncUINotify
{
public:
    virtual void OnSyncNotify(int kind, SyncNotice *notice) = 0;

protected:
    CSyncUINotify() = default;
    ~CSyncUINotify() = default;
    Q_DISABLE_COPY_MOVE(CSyncUINotify)
};
