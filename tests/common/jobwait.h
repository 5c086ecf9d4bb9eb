#pragma once
// Tests wait for a server job or the token store, which finish by signal or callback.

#include <optional>

#include <QSignalSpy>
#include <QtTest>

#include "devicetoken.h"
#include "syncjobs.h"

namespace JobWait {
// Runs the job to its end; its result, or -99 when it did not end in time.
inline int run(CSyncData &job, int waitMs = 60000)
{
    QSignalSpy done(&job, &CSyncData::finished);
    job.Run();
    if (!done.wait(waitMs))
        return -99;
    return done.first().first().toInt();
}

inline QString readToken(CDeviceTokenStore &store)
{
    QObject context;
    std::optional<QString> token;
    store.Read(&context, [&token](const QString &t) { token = t; });
    (void)QTest::qWaitFor([&token] { return token.has_value(); }, 10000); // a timeout shows below
    return token.value_or(QStringLiteral("(no answer)"));
}

inline bool writeToken(CDeviceTokenStore &store, const QString &token)
{
    QObject context;
    std::optional<bool> stored;
    store.Write(token, &context, [&stored](bool ok) { stored = ok; });
    (void)QTest::qWaitFor([&stored] { return stored.has_value(); }, 10000); // a timeout shows below
    return stored.value_or(false);
}
} // namespace JobWait
