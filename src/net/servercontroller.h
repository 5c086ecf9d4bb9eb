#pragma once
// The main window's periodic server work (registration, notices, home page,
// synchronisation) and the deferred online translation of the result page. For now
// both do nothing; the online services build on these two entry points.

#include <QObject>

class CServerController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // One server refresh: at construction and on every 60th tick.
    void RefreshServerData();
    // The deferred translation timer of the result page fired.
    void ShowOnlineTranslation();
};
