// The window side of the online data against a real zndcloud: the notice strip, the
// fetched home page, the cloud switch, feedback, the quiet line about refused or failing
// synchronisation, a window that never waits for a silent service, and (against
// recording stand-ins) what a start sends and that slow services never hold each
// other's replies.
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTextEdit>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>

#include "common/jobwait.h"
#include "common/loopbackhttp.h"
#include "common/urlcatcher.h"
#include "common/zndtest.h"
#include "server/cloudfixture.h"
#include "windows/modalhelper.h"
#include "words/storefixture.h"
#include "appconfig.h"
#include "maindialog.h"
#include "devicetoken.h"
#include "feedbackdialog.h"
#include "linkdialog.h"
#include "homewebpage.h"
#include "onlinelookup.h"
#include "translator.h"
#include "qresultpage.h"
#include "ui_maindialog.h"
#include "qmessagetips.h"
#include "serverrefresh.h"
#include "ui_feedbackdialog.h"
#include "myword.h"
#include "notebook.h"
#include "syncstate.h"

using namespace Qt::StringLiterals;

class TestServerRefresh : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void stripAndHomePage();
    void tipLinkOpensAsGiven_data();
    void tipLinkOpensAsGiven();
    void cloudSwitchOffSendsNoList();
    void refusedSyncIsToldQuietly();
    void failingServiceIsToldOnce();
    void feedbackArrivesIntact();
    void silentServiceNeverHoldsTheWindow();
    void startSendsOnlyWhatIsAsked();
    void windowKeepsTheWordsOfTwoInstallations();
    void badLinkCodeChangesNothing_data();
    void badLinkCodeChangesNothing();
    void unlinkedComputerIsTold();

private:
    void pointAt(const QString &base);
    static bool refreshed(CServerRefresh &refresh);
    QTemporaryDir m_cloudData;
    QTemporaryDir m_data;
    CloudProcess m_cloud;
    QStringList m_storeArgs;
    StoreFixture m_store;
    UrlCatcher m_browser;
};

void TestServerRefresh::pointAt(const QString &base)
{
    qputenv("ZNDDICT_CLOUD_URL", base.toUtf8());
    qputenv("ZNDDICT_WEBSITE_URL", base.toUtf8());
}

// One whole refresh, to its end.
bool TestServerRefresh::refreshed(CServerRefresh &refresh)
{
    QSignalSpy done(&refresh, &CServerRefresh::refreshFinished);
    return refresh.RefreshServerData() && done.wait(30000);
}

void TestServerRefresh::initTestCase()
{
    QVERIFY(m_store.ok());
    m_storeArgs = {u"--data"_s, m_cloudData.path()};
    QVERIFY(m_cloud.start(m_storeArgs, {u"--quiet"_s, u"--link-code-lifetime"_s, u"2"_s, u"--link-rate"_s, u"1000"_s}));
    pointAt(m_cloud.base());
    qputenv("ZNDDICT_DATA", m_data.path().toUtf8());
    CAppConfig::Instance()->m_strDeviceID = u"ZNDPC_00AA11BB22CC"_s;
    QDesktopServices::setUrlHandler(u"https"_s, &m_browser, "open");
    QDesktopServices::setUrlHandler(u"javascript"_s, &m_browser, "open");
}

// A tip set with `zndcloud tip set` shows in the strip, escaped; its link opens in the
// browser; the close button hides the strip. The home page comes from the service and
// runs without JavaScript.
void TestServerRefresh::stripAndHomePage()
{
    QCOMPARE(runZndcloud(QStringList{u"tip"_s, u"set"_s, u"Words <b>of</b> the day"_s, u"https://zindar.example/day"_s}
                         + m_storeArgs).exitCode,
             0);
    QWidget window;
    auto *strip = new QMessageTips(&window);
    auto *view = new QWebEngineView(&window);
    auto *page = new CHomeWebPage(view);
    view->setPage(page);
    strip->hide();
    CServerRefresh refresh(&window, strip, page);
    QSignalSpy done(&refresh, &CServerRefresh::refreshFinished);
    window.show();
    QVERIFY(done.wait(20000)); // the first refresh starts on its own once shown
    QVERIFY(strip->isVisible());
    QCOMPARE(strip->Tips(), u"<a href=\"tip\">Words &lt;b&gt;of&lt;/b&gt; the day</a>"_s);
    QCOMPARE(strip->TipUrl(), u"https://zindar.example/day"_s);
    QVERIFY(!JobWait::readToken(CDeviceTokenStore::Instance()).isEmpty());

    QSignalSpy clicked(strip, &QMessageTips::linkClicked);
    auto *label = strip->findChild<QLabel *>(u"lblTipsContent"_s);
    QVERIFY(label);
    emit label->linkActivated(u"tip"_s);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toString(), u"https://zindar.example/day"_s);
    QVERIFY(CServerRefresh::OpenLink(QUrl(u"https://zindar.example/day"_s)));
    QVERIFY(!CServerRefresh::OpenLink(QUrl(u"javascript:alert(1)"_s)));
    QCOMPARE(m_browser.urls, QList<QUrl>{QUrl(u"https://zindar.example/day"_s)});

    QTest::mouseClick(strip->findChild<QPushButton *>(u"tipsBtnClose"_s), Qt::LeftButton);
    QVERIFY(!strip->isVisible());
    // A refresh with no tip leaves the strip as it is; the next tip shows it again.
    QCOMPARE(runZndcloud(QStringList{u"tip"_s, u"off"_s} + m_storeArgs).exitCode, 0);
    QVERIFY(refreshed(refresh));
    QVERIFY(!strip->isVisible());

    QVERIFY(page->ShowsFetchedPage());
    QVERIFY(!page->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
    QVERIFY(!page->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    QVERIFY(QFile::exists(m_data.filePath(u"homepage_new.html"_s)));
}

// The link opens the URL exactly as the service gave it: the label escapes what it shows,
// never the target.
void TestServerRefresh::tipLinkOpensAsGiven_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("query") << u"https://example.org/a?b=1&c=2"_s;
    QTest::newRow("fragment and percent") << u"https://example.org/p%20q?x=50%25&y=a#part-2"_s;
    QTest::newRow("non-ASCII") << u"https://example.org/كتاب/书?q=قلم&r=笔"_s;
    QTest::newRow("quote and angle") << u"https://example.org/?t='x'&u=<b>"_s;
}

void TestServerRefresh::tipLinkOpensAsGiven()
{
    QFETCH(QString, url);
    QMessageTips strip;
    strip.SetTip(u"A & B <i>"_s, url);
    auto *label = strip.findChild<QLabel *>(u"lblTipsContent"_s);
    QVERIFY(label->text().contains(u"A &amp; B &lt;i&gt;"_s));
    QSignalSpy clicked(&strip, &QMessageTips::linkClicked);
    emit label->linkActivated(u"tip"_s);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toString(), url);
    m_browser.urls.clear();
    QVERIFY(CServerRefresh::OpenLink(QUrl(clicked.first().first().toString())));
    QCOMPARE(m_browser.urls.size(), 1);
    QCOMPARE(m_browser.urls.first(), QUrl(url));
    QVERIFY(!m_browser.urls.first().toString().contains(u"&amp;"_s));
}

void TestServerRefresh::cloudSwitchOffSendsNoList()
{
    CAppConfig *config = CAppConfig::Instance();
    config->m_bActiveCloud = false;
    NotebookItem n;
    n.type = NotebookNewWord;
    n.word = u"private"_s;
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    CServerRefresh refresh(nullptr, nullptr, nullptr);
    QVERIFY(refreshed(refresh));
    const CommandResult r = runZndcloud(QStringList{u"export"_s, config->m_strDeviceID} + m_storeArgs);
    QVERIFY(!r.out.contains(u"private"_s));
    QVERIFY(config->m_bNotebookChanged);

    config->m_bActiveCloud = true;
    QVERIFY(refreshed(refresh));
    QVERIFY(runZndcloud(QStringList{u"export"_s, config->m_strDeviceID} + m_storeArgs).out.contains(u"private"_s));
}

// A service that refuses this computer's lists (here: a wrong token) is told in one quiet
// line of the strip, in the window's language, never in a dialog; the line stays the
// same through later refreshes (a closed strip stays closed) and goes once it works.
void TestServerRefresh::refusedSyncIsToldQuietly()
{
    const QString token = JobWait::readToken(CDeviceTokenStore::Instance());
    QVERIFY(!token.isEmpty());
    QVERIFY(JobWait::writeToken(CDeviceTokenStore::Instance(), u"not-this-devices-token"_s));
    NotebookItem n;
    n.type = NotebookNewWord;
    n.word = u"refused here"_s;
    CNotebook::Instance()->AddItem(n);

    QWidget window;
    auto *strip = new QMessageTips(&window);
    window.show();
    CServerRefresh refresh(nullptr, strip, nullptr);
    QVERIFY(refreshed(refresh));
    QCOMPARE(refresh.StatusLine(),
             u"This computer is not linked to the list on the service: nothing is synchronised."_s);
    QCOMPARE(strip->Status(), refresh.StatusLine());
    QVERIFY(strip->isVisible());
    QVERIFY(strip->findChild<QLabel *>(u"lblSyncStatus"_s)->isVisible());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<QMessageBox *>(w), "no dialog");

    QTest::mouseClick(strip->findChild<QPushButton *>(u"tipsBtnClose"_s), Qt::LeftButton);
    QVERIFY(refreshed(refresh));
    QVERIFY(!strip->isVisible()); // not again at every refresh

    QVERIFY(JobWait::writeToken(CDeviceTokenStore::Instance(), token));
    QVERIFY(refreshed(refresh));
    QCOMPARE(refresh.StatusLine(), QString());
    QCOMPARE(strip->Status(), QString());
    QVERIFY(!CAppConfig::Instance()->m_bNotebookChanged);
}

// An unreachable service: quiet for the first refreshes, then one line; it goes once
// the service answers.
void TestServerRefresh::failingServiceIsToldOnce()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const QString gone = u"http://127.0.0.1:%1"_s.arg(closed.serverPort());
    closed.close();
    pointAt(gone);
    QMessageTips strip;
    CServerRefresh refresh(nullptr, &strip, nullptr);
    for (int i = 1; i < CServerRefresh::kFailuresBeforeNotice; ++i) {
        QVERIFY(refreshed(refresh));
        QCOMPARE(refresh.StatusLine(), QString());
    }
    QVERIFY(refreshed(refresh));
    QVERIFY(refresh.StatusLine().startsWith(u"The service has not answered for a while"_s));
    QCOMPARE(strip.Status(), refresh.StatusLine());
    pointAt(m_cloud.base());
    QVERIFY(refreshed(refresh));
    QCOMPARE(strip.Status(), QString());
}

// An Arabic user name and text reach the service intact; an empty name is refused first.
void TestServerRefresh::feedbackArrivesIntact()
{
    QFeedbackDialog dlg;
    QCOMPARE(dlg.size(), QSize(276, 277));
    QString shown;
    ModalHelper::whenModal<QMessageBox>([&](QMessageBox *box) {
        shown = box->text();
        box->accept();
    });
    dlg.on_btnSubmit_clicked();
    QCOMPARE(shown, u"Please input the Username!"_s);

    const QString name = u"أحمد الصيني 李"_s;
    const QString text = u"البحث عن \"كتاب\" يعمل & 很好 + 100%"_s;
    dlg.form()->le_username->setText(name);
    dlg.form()->te_content->setPlainText(text);
    QSignalSpy submitted(&dlg, &QFeedbackDialog::submitted);
    ModalHelper::whenModal<QMessageBox>([&](QMessageBox *box) {
        shown = box->text();
        box->accept();
    });
    dlg.on_btnSubmit_clicked();
    QVERIFY(submitted.wait(20000));
    QCOMPARE(submitted.first().first().toBool(), true);
    QCOMPARE(shown, u"Submit Feedback is ok,Thanks for support!"_s);
    const CommandResult list = runZndcloud(QStringList{u"feedback"_s, u"list"_s} + m_storeArgs);
    QVERIFY2(list.out.contains(name), qPrintable(list.out));
    QVERIFY2(list.out.contains(text), qPrintable(list.out));
}

// A service that accepts and never answers: the window appears at once, keeps working
// while the refresh waits, and the refresh ends within the time limits.
void TestServerRefresh::silentServiceNeverHoldsTheWindow()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    pointAt(u"http://127.0.0.1:%1"_s.arg(silent.serverPort()));
    QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Zindar Software"_s, u"Dict"_s)
        .setValue(u"Net/TransferTimeout"_s, 800);

    // Timers keep firing while the refresh waits.
    CMainDialog w;
    CServerRefresh *refresh = w.findChild<CServerRefresh *>();
    QVERIFY(refresh);
    int ticks = 0, ticksWhileRefreshing = 0;
    bool exposedWhileRefreshing = false;
    QTimer timer;
    connect(&timer, &QTimer::timeout, &timer, [&] {
        ++ticks;
        if (refresh->IsRefreshing()) {
            ++ticksWhileRefreshing;
            exposedWhileRefreshing |= w.windowHandle() && w.windowHandle()->isExposed();
        }
    });
    timer.start(50);
    QElapsedTimer clock;
    clock.start();
    w.show();
    QCOMPARE(refresh->RefreshCount(), 0); // nothing went out before the window was shown
    QTRY_VERIFY_WITH_TIMEOUT(refresh->RefreshCount() == 1, 20000);
    qInfo() << "refresh against the silent service ended after" << clock.elapsed() << "ms";
    QVERIFY2(ticksWhileRefreshing > 10, "the event loop ran while the refresh waited");
    QVERIFY(exposedWhileRefreshing);
    QVERIFY(w.isVisible());
    QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Zindar Software"_s, u"Dict"_s)
        .remove(u"Net/TransferTimeout"_s);
    pointAt(m_cloud.base());
}

// A start against stand-ins that record every request with its times: the registration,
// the tip, the home page and the two sync-time requests go out (and the one upload of the
// missed word the user recorded), and no translation of the start list. A word asked for (Enter) while every cloud reply is
// slow goes to the translation service at once, and each reply, of either service, is
// taken in within 100 ms of its arrival.
void TestServerRefresh::startSendsOnlyWhatIsAsked()
{
    LoopbackHttp cloud, translation;
    auto slow = [](const QByteArray &body, int ms) {
        LoopbackHttp::Reply r;
        r.body = body;
        r.delayMs = ms;
        return r;
    };
    const QByteArray time = R"({"serverTime":"2000-01-01T00:00:00Z"})"; // the service holds no list
    cloud.setReply(u"/autoregister.php"_s, slow("{}", 900));
    cloud.setReply(u"/getmessagetips_json.php"_s, slow(R"({"display":false})", 900));
    cloud.setReply(u"/mini_index.php"_s, slow("<html><body>home</body></html>", 900));
    cloud.setReply(u"/sync_notebook_json.php"_s, slow(time, 900));
    cloud.setReply(u"/sync_myword_json.php"_s, slow(time, 900));
    translation.setReply(u"/translate_a/t"_s, slow(R"([[["book"]]])", 300));
    pointAt(cloud.baseUrl());
    qputenv("ZNDDICT_GOOGLE_URL", translation.baseUrl().toUtf8());
    QTemporaryDir data;
    qputenv("ZNDDICT_DATA", data.path().toUtf8());
    CAppConfig *config = CAppConfig::Instance();
    config->m_bSearchOnInternet = true;
    config->m_bActiveCloud = true;
    config->m_dtServerSyncNotebook = config->m_dtServerSyncMyWord = QDateTime();
    config->m_bNotebookChanged = config->m_bMyWordChanged = false;
    (void)CNotebook::Instance()->SaveAll({});
    (void)CMyWord::Instance()->SaveAll({});

    QVector<qint64> takenIn; // when each cloud job took its reply in (outlives the window and its jobs)
    CMainDialog w;
    CServerRefresh *refresh = w.findChild<CServerRefresh *>();
    for (CSyncData *job : refresh->findChildren<CSyncData *>())
        connect(job, &CSyncData::finished, this, [&takenIn] { takenIn << QDateTime::currentMSecsSinceEpoch(); }); // clazy:exclude=lambda-in-connect
    qint64 blockAt = -1;
    connect(w.OnlineLookup(), &COnlineLookup::blockReady, this, [&blockAt](const QString &, const QString &html) {
        if (!html.contains(u"bingwait"_s))
            blockAt = QDateTime::currentMSecsSinceEpoch();
    });
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.ResultPage()->IsReady(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(cloud.requests.size() >= 1, 10000);
    // A refresh asked for while this one runs starts nothing (the tick, say).
    QVERIFY(!refresh->RefreshServerData());
    CRegisterDevice *registration = refresh->findChild<CRegisterDevice *>();
    QVERIFY(registration->IsRunning());
    registration->Run(); // a job under way is not started again
    // While the registration waits, the user looks a word up and presses Enter.
    w.form()->cmbWordInput->setEditText(u"كتاب"_s);
    w.form()->btnLocalSearch->click();
    QTRY_VERIFY_WITH_TIMEOUT(blockAt > 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(refresh->RefreshCount(), 1, 30000);

    QStringList sent;
    for (const LoopbackHttp::Request &r : std::as_const(cloud.requests))
        sent << r.url.path() + (r.query(u"act"_s).isEmpty() ? QString() : u"?act="_s + r.query(u"act"_s));
    // The word looked up is a missed word of this empty installation: it goes up with
    // the notebook. Nothing else was asked for.
    QCOMPARE(sent, (QStringList{u"/autoregister.php"_s, u"/getmessagetips_json.php"_s, u"/mini_index.php"_s,
                                u"/sync_notebook_json.php?act=getsynctime"_s, u"/sync_notebook_json.php?act=syncdata"_s,
                                u"/sync_myword_json.php?act=getsynctime"_s}));
    QCOMPARE(translation.requests.size(), 1);
    QCOMPARE(translation.requests.first().query(u"text"_s), u"كتاب"_s);
    // The translation came back during the registration's wait, and was taken in at once.
    const qint64 translated = translation.requests.first().repliedMs;
    QVERIFY(translated > 0 && translated < cloud.requests.first().repliedMs);
    QVERIFY2(blockAt - translated < 100, qPrintable(u"taken in after %1 ms"_s.arg(blockAt - translated)));
    QCOMPARE(takenIn.size(), 5); // each job ends with its last reply
    for (int i : {0, 1, 2, 4, 5})
        QVERIFY2(takenIn[i < 4 ? i : i - 1] - cloud.requests[i].repliedMs < 100,
                 qPrintable(u"reply %1 taken in late"_s.arg(i)));
    qunsetenv("ZNDDICT_GOOGLE_URL");
    qputenv("ZNDDICT_DATA", m_data.path().toUtf8());
    pointAt(m_cloud.base());
}

namespace {
QStringList notebookWords()
{
    return StoreFixture::notebookWords(false);
}

// Another computer (device id, token, data folder) for the length of a test; the
// test's own comes back at its end.
struct OtherComputer
{
    explicit OtherComputer(const QString &deviceId)
        : id(CAppConfig::Instance()->m_strDeviceID), token(JobWait::readToken(CDeviceTokenStore::Instance()))
    {
        CAppConfig::Instance()->m_strDeviceID = deviceId;
    }
    ~OtherComputer()
    {
        CAppConfig::Instance()->m_strDeviceID = id;
        (void)JobWait::writeToken(CDeviceTokenStore::Instance(), token);
    }
    QString id, token;
};

// A code asked for in the link dialog of this computer ("" when none came).
QString linkCode()
{
    CLinkDialog give;
    QSignalSpy done(&give, &CLinkDialog::requestEnded);
    give.findChild<QPushButton *>(u"btnLinkAnother"_s)->click();
    if (!done.wait(20000) || !done.first().first().toBool())
        return QString();
    static const QRegularExpression shown(u"[A-Z0-9]{4}-[A-Z0-9]{4}"_s);
    return shown.match(give.findChild<QLabel *>(u"lblLinkCode"_s)->text()).captured();
}

// Types `code` into the link dialog and presses Enter: the dialog's answer.
QString joinWith(const QString &code, bool *ok)
{
    CLinkDialog join;
    QSignalSpy done(&join, &CLinkDialog::requestEnded);
    QSignalSpy linked(&join, &CLinkDialog::linked); // the window then refreshes at once
    auto *edit = join.findChild<QLineEdit *>(u"editLinkCode"_s);
    edit->setText(code);
    QTest::keyClick(edit, Qt::Key_Return);
    *ok = done.wait(20000) && done.first().first().toBool();
    if (linked.count() != (*ok ? 1 : 0))
        return u"linked() was emitted %1 times"_s.arg(linked.count());
    return join.Status();
}
} // namespace

// The two ways words were once lost, through the window as a user goes: start (the
// first refresh), look words up (missing words go into the notebook), the minute's
// refresh, close. Installations A and B share the settings (device id and token), each
// with a data folder of its own.
void TestServerRefresh::windowKeepsTheWordsOfTwoInstallations()
{
    pointAt(m_cloud.base());
    CAppConfig *config = CAppConfig::Instance();
    config->m_bSearchOnInternet = false;
    config->m_bActiveCloud = true;
    OtherComputer device(u"ZNDPC_WINDOW0000001"_s);
    QVERIFY(JobWait::writeToken(CDeviceTokenStore::Instance(), QString())); // its first start registers it
    QTemporaryDir a, b; // the data folders
    // One start of the program: its words at the end.
    const auto start = [](const QTemporaryDir &data, const QStringList &typed, bool refreshBeforeClose) {
        qputenv("ZNDDICT_DATA", data.path().toUtf8());
        CMainDialog w;
        CServerRefresh *refresh = w.findChild<CServerRefresh *>();
        w.show();
        [&] {
            QTRY_COMPARE_WITH_TIMEOUT(refresh->RefreshCount(), 1, 30000);
            for (const QString &word : typed) {
                w.form()->cmbWordInput->setEditText(word);
                w.form()->btnLocalSearch->click();
            }
            if (refreshBeforeClose) {
                QVERIFY(refresh->RefreshServerData());
                QTRY_COMPARE_WITH_TIMEOUT(refresh->RefreshCount(), 2, 30000);
            }
            QCOMPARE(refresh->StatusLine(), QString());
        }();
        const QStringList words = notebookWords();
        w.close();
        return words;
    };
    const auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    // A new data folder with settings that say "synchronised": B merges, A keeps all.
    QCOMPARE(start(a, {u"كتاب"_s, u"书本"_s, u"pen"_s}, true).size(), 3);
    QStringList all = sorted({u"كتاب"_s, u"书本"_s, u"pen"_s, u"قلم"_s});
    QCOMPARE(start(b, {u"قلم"_s}, true), all);
    QCOMPARE(start(a, {}, false), all);

    // A adds and closes before it synchronises; B adds and uploads; A's next start keeps both.
    start(a, {u"from A"_s}, false);
    start(b, {u"from B"_s}, true);
    all = sorted(all + QStringList{u"from A"_s, u"from B"_s});
    QCOMPARE(start(a, {}, false), all);
    QCOMPARE(start(b, {}, false), all);
    const QString service = runZndcloud(QStringList{u"export"_s, config->m_strDeviceID} + m_storeArgs).out;
    for (const QString &word : all)
        QVERIFY2(service.contains(word), qPrintable(word));
    qputenv("ZNDDICT_DATA", m_data.path().toUtf8());
    QVERIFY(m_store.use());
}

void TestServerRefresh::badLinkCodeChangesNothing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<QString>("status");
    const QString wrong = u"Not linked: the code is wrong, used or expired."_s;
    QTest::newRow("expired") << QString() << 3000 << wrong;
    QTest::newRow("guessed") << u"QQQQ-2345"_s << 0 << wrong;
    QTest::newRow("not a code") << u"12 34!"_s << 0 << u"Not linked: that is not a link code."_s;
}

// On the other computer, a code that expired, a guessed one and one that is no code at
// all each get a clear answer, and nothing changes there: its token, its state with the
// service, its lists here and on the service.
void TestServerRefresh::badLinkCodeChangesNothing()
{
    QFETCH(QString, code);
    QFETCH(int, waitMs);
    QFETCH(QString, status);
    pointAt(m_cloud.base());
    const QString given = linkCode();
    QVERIFY(!given.isEmpty());
    if (code.isEmpty())
        code = given;
    QTest::qWait(waitMs); // the service's codes live two seconds here

    static int computers = 0;
    OtherComputer other(u"ZNDPC_LINKTRY%1"_s.arg(++computers));
    (void)JobWait::writeToken(CDeviceTokenStore::Instance(), QString());
    StoreFixture here;
    NotebookItem n;
    n.type = NotebookNewWord;
    n.word = u"the other computer's own"_s;
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    CServerRefresh refresh(nullptr, nullptr, nullptr);
    QVERIFY(refreshed(refresh)); // registered, its list on the service
    const QString token = JobWait::readToken(CDeviceTokenStore::Instance());
    QVERIFY(!token.isEmpty());
    const QString before = runZndcloud(QStringList{u"export"_s, other.id} + m_storeArgs).out;
    const QString mine = runZndcloud(QStringList{u"export"_s, CAppConfig::Instance()->m_strDeviceID} + m_storeArgs).out;

    bool ok = true;
    QCOMPARE(joinWith(code, &ok), status);
    QVERIFY(!ok);
    QCOMPARE(JobWait::readToken(CDeviceTokenStore::Instance()), token);
    const std::optional<SyncBase> state
        = SyncStateStore::read(u"notebook"_s, m_cloud.base(), CAppConfig::Instance()->m_strDeviceID);
    QVERIFY(state && state->known);
    QCOMPARE(notebookWords(), QStringList{u"the other computer's own"_s});
    QCOMPARE(runZndcloud(QStringList{u"export"_s, CAppConfig::Instance()->m_strDeviceID} + m_storeArgs).out, mine);
    QCOMPARE(runZndcloud(QStringList{u"export"_s, other.id} + m_storeArgs).out, before);
    QVERIFY(refreshed(refresh));
    QCOMPARE(refresh.StatusLine(), QString());
    QVERIFY(m_store.use());
}

// A computer linked in the dialog shares the lists; once unlinked on the service
// (`zndcloud unlink`) its refresh sends nothing and the strip says why, its words stay.
void TestServerRefresh::unlinkedComputerIsTold()
{
    pointAt(m_cloud.base());
    NotebookItem n;
    n.type = NotebookNewWord;
    n.word = u"shared by the first computer"_s;
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    {
        CServerRefresh first(nullptr, nullptr, nullptr);
        QVERIFY(refreshed(first));
    }
    const QString code = linkCode();
    QVERIFY(!code.isEmpty());

    OtherComputer other(u"ZNDPC_LINKED0000001"_s);
    (void)JobWait::writeToken(CDeviceTokenStore::Instance(), QString());
    StoreFixture here;
    bool ok = false;
    QCOMPARE(joinWith(code, &ok),
             u"Linked. The next synchronisation merges this computer's words into the shared lists."_s);
    QVERIFY(ok);
    QVERIFY(!JobWait::readToken(CDeviceTokenStore::Instance()).isEmpty());
    QMessageTips strip;
    CServerRefresh refresh(nullptr, &strip, nullptr);
    QVERIFY(refreshed(refresh));
    QVERIFY(notebookWords().contains(u"shared by the first computer"_s));

    const CommandResult unlinked = runZndcloud(QStringList{u"unlink"_s, CAppConfig::Instance()->m_strDeviceID} + m_storeArgs);
    QVERIFY2(unlinked.exitCode == 0, qPrintable(unlinked.err));
    n.word = u"written after unlinking"_s;
    QVERIFY(CNotebook::Instance()->AddItem(n) > 0);
    const QStringList words = notebookWords();
    QVERIFY(refreshed(refresh));
    QCOMPARE(refresh.StatusLine(), u"Unlinked from the shared lists: nothing is synchronised. Link again in Settings."_s);
    QCOMPARE(strip.Status(), refresh.StatusLine());
    QVERIFY(strip.minimumSizeHint().width() < 400); // the line wraps in a narrow window
    QCOMPARE(notebookWords(), words);
    const QString exported = runZndcloud(QStringList{u"export"_s, other.id} + m_storeArgs).out;
    QVERIFY(!exported.contains(u"written after unlinking"_s));
    QVERIFY(m_store.use());
}

ZND_TEST_MAIN(TestServerRefresh)
#include "tst_serverrefresh.moc"
