// The window side of the online data against a real zndcloud: the notice strip, the
// fetched home page, the cloud switch, feedback, and a window that never waits for a
// silent service.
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

#include "common/urlcatcher.h"
#include "common/zndtest.h"
#include "server/cloudfixture.h"
#include "windows/modalhelper.h"
#include "words/storefixture.h"
#include "app/appconfig.h"
#include "app/maindialog.h"
#include "net/devicetoken.h"
#include "net/feedbackdialog.h"
#include "net/homewebpage.h"
#include "net/qmessagetips.h"
#include "net/serverrefresh.h"
#include "ui_feedbackdialog.h"
#include "words/notebook.h"

using namespace Qt::StringLiterals;

class TestServerRefresh : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void stripAndHomePage();
    void cloudSwitchOffSendsNoList();
    void feedbackArrivesIntact();
    void silentServiceNeverHoldsTheWindow();

private:
    void pointAt(const QString &base);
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

void TestServerRefresh::initTestCase()
{
    QVERIFY(m_store.ok());
    m_storeArgs = {u"--data"_s, m_cloudData.path()};
    QVERIFY(m_cloud.start(m_storeArgs, {u"--quiet"_s}));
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
    QCOMPARE(strip->Tips(), u"<a href='https://zindar.example/day'>Words &lt;b&gt;of&lt;/b&gt; the day</a>"_s);
    QVERIFY(!CDeviceTokenStore::Instance().Read().isEmpty());

    QSignalSpy clicked(strip, &QMessageTips::linkClicked);
    auto *label = strip->findChild<QLabel *>(u"lblTipsContent"_s);
    QVERIFY(label);
    emit label->linkActivated(u"https://zindar.example/day"_s);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(CServerRefresh::OpenLink(QUrl(u"https://zindar.example/day"_s)));
    QVERIFY(!CServerRefresh::OpenLink(QUrl(u"javascript:alert(1)"_s)));
    QCOMPARE(m_browser.urls, QList<QUrl>{QUrl(u"https://zindar.example/day"_s)});

    QTest::mouseClick(strip->findChild<QPushButton *>(u"tipsBtnClose"_s), Qt::LeftButton);
    QVERIFY(!strip->isVisible());
    // A refresh with no tip leaves the strip as it is; the next tip shows it again.
    QCOMPARE(runZndcloud(QStringList{u"tip"_s, u"off"_s} + m_storeArgs).exitCode, 0);
    QVERIFY(refresh.RefreshServerData());
    QVERIFY(!strip->isVisible());

    QVERIFY(page->ShowsFetchedPage());
    QVERIFY(!page->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
    QVERIFY(!page->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    QVERIFY(QFile::exists(m_data.filePath(u"homepage_new.html"_s)));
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
    QVERIFY(refresh.RefreshServerData());
    const CommandResult r = runZndcloud(QStringList{u"export"_s, config->m_strDeviceID} + m_storeArgs);
    QVERIFY(!r.out.contains(u"private"_s));
    QVERIFY(config->m_bNotebookChanged);

    config->m_bActiveCloud = true;
    QVERIFY(refresh.RefreshServerData());
    QVERIFY(runZndcloud(QStringList{u"export"_s, config->m_strDeviceID} + m_storeArgs).out.contains(u"private"_s));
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

    // Timers keep firing while the refresh waits (its requests wait in local event loops).
    CMainDialog w;
    CServerRefresh *refresh = w.findChild<CServerRefresh *>();
    QVERIFY(refresh);
    int ticks = 0, ticksWhileRefreshing = 0;
    bool exposedWhileRefreshing = false;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] {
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
}

ZND_TEST_MAIN(TestServerRefresh)
#include "tst_serverrefresh.moc"
