#pragma once
// Runs a script in a web page's main world and waits (at most 10 s) for its result.

#include <memory>

#include <QVariant>
#include <QWebEnginePage>
#include <QtTest>

inline QVariant evalJs(QWebEnginePage *page, const QString &script)
{
    auto result = std::make_shared<QVariant>();
    auto done = std::make_shared<bool>(false);
    page->runJavaScript(script, [result, done](const QVariant &v) {
        *result = v;
        *done = true;
    });
    if (!QTest::qWaitFor([done] { return *done; }, 10000))
        qWarning() << "script did not answer:" << script;
    return *result;
}
