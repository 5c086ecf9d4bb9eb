#pragma once
// Driving the main window's Quran tab in tests.

#include <QComboBox>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

#include "maindialog.h"
#include "quranpage.h"
#include "ui_maindialog.h"

namespace QuranTab {
// Waits in a running event loop until pred holds. QTest::qWaitFor and the QTRY_ macros
// sleep 10 ms between rounds of events, and the web engine, whose work is driven by
// the Qt event loop, then needs seconds for a page load that takes 0.2 s in the program.
template <typename Pred>
bool waitUntil(Pred pred, int timeoutMs = 20000)
{
    if (pred())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (pred())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(5);
    loop.exec();
    return pred();
}
} // namespace QuranTab
#define ZND_TRY_VERIFY(expr) QVERIFY(QuranTab::waitUntil([&] { return bool(expr); }))
#define ZND_TRY_COMPARE(actual, expected) \
    do { \
        (void)QuranTab::waitUntil([&] { return (actual) == (expected); }); \
        QCOMPARE(actual, expected); \
    } while (false)

namespace QuranTab {
inline CQuranPage *quranPage(CMainDialog &w)
{
    return qobject_cast<CQuranPage *>(w.form()->wbQuran->page());
}

// Shows the Quran tab of `w`: its page loads when first shown.
inline void showQuranTab(CMainDialog &w)
{
    w.show();
    w.form()->tabWidget->setCurrentWidget(w.form()->tab_quran);
}

// Constructs the window, shows its Quran tab and waits until its page has loaded.
inline std::unique_ptr<CMainDialog> openWindow()
{
    auto w = std::make_unique<CMainDialog>();
    showQuranTab(*w);
    if (!waitUntil([&] { return quranPage(*w) && quranPage(*w)->IsContentReady(); }))
        return nullptr;
    return w;
}

inline QVariant runScript(CMainDialog &w, const QString &script)
{
    auto result = std::make_shared<QVariant>();
    auto done = std::make_shared<bool>(false);
    w.form()->wbQuran->page()->runJavaScript(script, [result, done](const QVariant &v) {
        *result = v;
        *done = true;
    });
    if (!waitUntil([done] { return *done; }, 10000))
        qWarning() << "script did not answer:" << script;
    return *result;
}

inline QString content(CMainDialog &w)
{
    return runScript(w, QStringLiteral("document.querySelector('#content').innerHTML")).toString();
}

inline QString position(CMainDialog &w)
{
    return w.form()->cmbChapter->currentText() + QLatin1Char('.') + w.form()->cmbSection->currentText();
}

inline void select(CMainDialog &w, int chapter, int section)
{
    w.form()->cmbChapter->setCurrentIndex(chapter - 1);
    w.form()->cmbSection->setCurrentIndex(section - 1);
}

// The page shows the chapter of the verse c:s of the fixture with that verse marked.
inline bool showsVerse(CMainDialog &w, int c, int s)
{
    const QString html = content(w);
    const QString marked = QStringLiteral("<div class=\"verse current\" id=\"v-%1-%2\">").arg(c).arg(s);
    const qsizetype at = html.indexOf(marked);
    if (at < 0 || html.count(QStringLiteral("verse current")) != 1)
        return false;
    const QString verse = html.mid(at, html.indexOf(QStringLiteral("<div class=\"verse"), at + 1) - at);
    return verse.contains(QStringLiteral("Verse %1:%2<").arg(c).arg(s))
           || verse.contains(QStringLiteral("Verse %1:%2 of the Book<").arg(c).arg(s));
}

// Where the marked verse stands in the view: its top, in pixels from the view's top.
inline int markedVerseTop(CMainDialog &w)
{
    return runScript(w, QStringLiteral("Math.round(document.querySelector('.verse.current').getBoundingClientRect().top)"))
        .toInt();
}
} // namespace QuranTab
