#pragma once
// Tests wait for one request of the callback helper (CHttpClient) to finish.

#include <optional>

#include <QtTest>

#include "httpclient.h"

namespace HttpWait {
inline HttpResult get(CHttpClient &http, const QString &url, int waitMs = 20000)
{
    QObject context;
    std::optional<HttpResult> result;
    http.Get(QUrl(url), &context, [&result](const HttpResult &r) { result = r; });
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, waitMs))
        qWarning() << "no result within" << waitMs << "ms:" << url;
    return result.value_or(HttpResult{});
}

inline HttpResult post(CHttpClient &http, const QString &url, const QByteArray &body,
                       const QByteArray &contentType = QByteArrayLiteral("application/x-www-form-urlencoded"))
{
    QObject context;
    std::optional<HttpResult> result;
    http.Post(QUrl(url), body, &context, [&result](const HttpResult &r) { result = r; }, contentType);
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, 20000))
        qWarning() << "no result:" << url;
    return result.value_or(HttpResult{});
}
} // namespace HttpWait
