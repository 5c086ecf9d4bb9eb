#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QLocalSocket>
#include <QLockFile>
#include <QMouseEvent>
#include <QProcess>
#include <QTabWidget>

#include "common/urlcatcher.h"
#include "common/zndtest.h"
#include "appconfig.h"
#include "maindialog.h"
#include "moveddialog.h"
#include "platform.h"
#include "homepage.h"
#include "homewebpage.h"
#include "ui_maindialog.h"

using namespace Qt::StringLiterals;

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dragMovesWindow();
    void formShape();
    void tickSavesAndCounts();
    void escapeKeepsWindow();
    void homePageShown();
    void hiddenHomePageReleased_data();
    void hiddenHomePageReleased();
    void maximizeKeepsTypingAndWidensList();
    void quickLinksOpenTheSite_data();
    void quickLinksOpenTheSite();
    void secondInstanceExits();
    void killedInstanceDoesNotBlock();
    void secondStartAsksToShow(); // last: this process keeps the instance from here on

private:
    QTemporaryDir m_data;
    QProcessEnvironment programEnv() const;
    QString programPath() const { return QStringLiteral(ZNDDICT_EXE); }
};

void TestMainWindow::initTestCase()
{
    QVERIFY(m_data.isValid());
    qputenv("ZNDDICT_DATA", m_data.path().toUtf8());
}

QProcessEnvironment TestMainWindow::programEnv() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZNDDICT_DATA"), m_data.path());
    return env;
}

void TestMainWindow::dragMovesWindow()
{
    CMovedDialog dlg;
    QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
    dlg.setGeometry(100, 100, 200, 150);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QPoint start = dlg.frameGeometry().topLeft();
    const QPoint pressGlobal = start + QPoint(20, 10);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 10), QPointF(pressGlobal), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &press);
    QVERIFY(press.isAccepted());
    QMouseEvent move(QEvent::MouseMove, QPointF(70, 40), QPointF(pressGlobal + QPoint(50, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &move);
    QTRY_COMPARE(dlg.frameGeometry().topLeft(), start + QPoint(50, 30));

    // A move without the left button held does not drag.
    QMouseEvent hover(QEvent::MouseMove, QPointF(5, 5), QPointF(start + QPoint(200, 200)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &hover);
    QCOMPARE(dlg.frameGeometry().topLeft(), start + QPoint(50, 30));
}

void TestMainWindow::formShape()
{
    CMainDialog w;
    QCOMPARE(w.objectName(), QStringLiteral("CMainDialog"));
    QCOMPARE(w.size(), QSize(700, 560));
    Ui::CMainDialog *ui = w.form();
    QCOMPARE(ui->tabWidget->count(), 3);
    QCOMPARE(ui->tabWidget->currentIndex(), 0);
    QCOMPARE(ui->sw_dict->currentIndex(), 0);
    QVERIFY(ui->btn2Mini->isHidden());
    QVERIFY(ui->msgtips_idx->isHidden()); // the notice strip waits for a notice
    QCOMPARE(ui->cmbWordInput->completer(), nullptr);
    QCOMPARE(ui->cmbWordInput->maxCount(), 64);
    QCOMPARE(ui->listviewIndex->width(), 160);
    QVERIFY(ui->btnLocalSearch->isDefault());
    QVERIFY(ui->tbtnPage2->isChecked());
    QVERIFY(!ui->tbtnPage2->isEnabled());
    QCOMPARE(ui->chkClipGetword->isChecked(), CAppConfig::Instance()->m_bClipboardGetWord);
    QCOMPARE(ui->cmbWordInput->lineEdit()->placeholderText(),
             QCoreApplication::translate("CMainDialog", "Input keyword"));
    QVERIFY(!ui->cmbWordInput->lineEdit()->placeholderText().isEmpty());
    for (const char *name : {"mainLogo", "lblMainTitle", "btnMenu", "btnMin", "btnMax", "btnClose", "tab_dict",
                             "tab_trans", "tab_quran", "btnPreview", "btnNext", "btnWebSearch", "chkArabicInput",
                             "page_home", "page_result", "wbHome", "wbResult", "wbQuran", "frameToolbar",
                             "tbtnZoomout", "tbtnZoomin", "tbtnPage1", "lblGuideTitle", "btnQuickWebsite",
                             "btnQuickMobile", "btnQuickTyping", "btnQuickInput", "textedit_trans_src",
                             "textedit_trans_dest", "rad_google", "rad_bing", "rad_youdao", "btnTranslate",
                             "btnCopy", "btnClear", "btnQuranPre", "cmbChapter", "cmbSection", "btnQuranNext",
                             "leQuranInput", "btnQuranSearch", "msgtips_idx", "btnSetting", "btnUserWordlib",
                             "btnAddWord", "btnNotebook", "chkClipGetword"})
        QVERIFY2(w.findChild<QWidget *>(QString::fromLatin1(name)), name);

    ui->tbtnPage2->setEnabled(true);
    QTest::mouseClick(ui->tbtnPage2, Qt::LeftButton);
    QCOMPARE(ui->sw_dict->currentIndex(), 1);
    QTest::mouseClick(ui->tbtnPage1, Qt::LeftButton);
    QCOMPARE(ui->sw_dict->currentIndex(), 0);
}

// The first tick runs once with the counter at 1; every tick saves the configuration.
void TestMainWindow::tickSavesAndCounts()
{
    CMainDialog w;
    const int before = w.TickCounter();
    CAppConfig::Instance()->m_bSaved = false;
    w.on_timer_event();
    QVERIFY(CAppConfig::Instance()->m_bSaved);
    QCOMPARE(w.TickCounter(), before + 1);
    for (int i = 0; i < 70; ++i)
        w.on_timer_event();
    QCOMPARE(w.TickCounter(), before + 71);
}

void TestMainWindow::escapeKeepsWindow()
{
    CMainDialog w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy finished(&w, &QDialog::finished);
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QCOMPARE(finished.count(), 0);
}

// The data folder's home page is shown; a fetched page, once there, wins.
void TestMainWindow::homePageShown()
{
    QTemporaryDir dir;
    QCOMPARE(GetHomePagePath(dir.path(), true), dir.path() + QStringLiteral("/homepage_new.html"));
    QCOMPARE(GetHomePagePath(dir.path(), false), dir.path() + QStringLiteral("/homepage.html"));
    QFile page(dir.path() + QStringLiteral("/homepage.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><head><title>Welcome</title></head><body><h1>Welcome</h1><a id='x' href='https://example.org/'>x</a></body></html>");
    page.close();
    qputenv("ZNDDICT_DATA", dir.path().toUtf8());
    {
        CMainDialog w;
        QUrl expected = QUrl::fromLocalFile(page.fileName());
        expected.setFragment(languageCatalogue(CAppConfig::Instance()->m_nLang));
        QTRY_COMPARE_WITH_TIMEOUT(w.form()->wbHome->url(), expected, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(w.form()->wbHome->title(), QStringLiteral("Welcome"), 10000);
    }
    QFile fetched(GetHomePagePath(dir.path(), true));
    QVERIFY(fetched.open(QIODevice::WriteOnly));
    fetched.close();
    QCOMPARE(GetHomePagePath(dir.path(), false), fetched.fileName());
    qputenv("ZNDDICT_DATA", m_data.path().toUtf8());
}

void TestMainWindow::hiddenHomePageReleased_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("the data folder's page") << QStringLiteral("homepage.html");
    QTest::newRow("a fetched page") << QStringLiteral("homepage_new.html");
}

// While a word is shown the home page holds no renderer; shown again, it shows what it
// showed, a fetched page as restricted as before.
void TestMainWindow::hiddenHomePageReleased()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    QFile page(dir.filePath(file));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><head><title>Welcome</title></head><body><h1>Welcome</h1></body></html>");
    page.close();
    qputenv("ZNDDICT_DATA", dir.path().toUtf8());
    {
        CMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Ui::CMainDialog *ui = w.form();
        auto *home = qobject_cast<CHomeWebPage *>(ui->wbHome->page());
        QVERIFY(home);
        QTRY_COMPARE_WITH_TIMEOUT(home->title(), QStringLiteral("Welcome"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(home->renderProcessPid() > 0, 10000);
        const bool fetched = home->ShowsFetchedPage();
        QCOMPARE(fetched, file == QLatin1String("homepage_new.html"));

        ui->cmbWordInput->setEditText(QStringLiteral("a"));
        QCOMPARE(ui->sw_dict->currentIndex(), 1);
        QTRY_COMPARE(home->lifecycleState(), QWebEnginePage::LifecycleState::Discarded);
        QTRY_COMPARE_WITH_TIMEOUT(home->renderProcessPid(), qint64(0), 10000);
        QVERIFY(!home->IsLoaded());
        // A page the refresh brings meanwhile waits for the view too.
        const bool refreshed = fetched;
        if (refreshed)
            home->ShowFetchedPage(QStringLiteral("<html><head><title>News</title></head><body>news</body></html>"));
        QTest::qWait(200);
        QCOMPARE(home->lifecycleState(), QWebEnginePage::LifecycleState::Discarded);

        ui->cmbWordInput->setEditText(QString());
        QCOMPARE(ui->sw_dict->currentIndex(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(home->IsLoaded(), 10000);
        QCOMPARE(home->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        QTRY_COMPARE_WITH_TIMEOUT(home->title(), refreshed ? QStringLiteral("News") : QStringLiteral("Welcome"), 10000);
        QCOMPARE(home->ShowsFetchedPage(), fetched);

        // Hidden and shown again within one turn: kept as it is.
        ui->cmbWordInput->setEditText(QStringLiteral("a"));
        ui->cmbWordInput->setEditText(QString());
        QTest::qWait(200);
        QCOMPARE(home->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        QVERIFY(home->IsLoaded());
    }
    qputenv("ZNDDICT_DATA", m_data.path().toUtf8());
}

// Maximize: the word list widens with the window and typing goes on in the input.
void TestMainWindow::maximizeKeepsTypingAndWidensList()
{
    CMainDialog w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    Ui::CMainDialog *ui = w.form();
    ui->cmbWordInput->setFocus();
    QTest::mouseClick(ui->btnMax, Qt::LeftButton);
    QTRY_VERIFY(w.isMaximized());
    QTRY_VERIFY(ui->cmbWordInput->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bo"));
    QCOMPARE(ui->cmbWordInput->currentText(), QStringLiteral("bo"));
    if (w.width() >= 1000)
        QTRY_COMPARE(ui->listviewIndex->width(), std::min(w.width() / 5, 360));
    QTest::mouseClick(ui->btnMax, Qt::LeftButton);
    QTRY_VERIFY(!w.isMaximized());
    QTRY_COMPARE(ui->listviewIndex->width(), 160);
}

// The Quick Guide's links lead to the configured web site while no download site of its
// own is set (or only the placeholder); without a browser the user is told.
void TestMainWindow::quickLinksOpenTheSite_data()
{
    QTest::addColumn<QByteArray>("download");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none set") << QByteArray() << u"http://127.0.0.1:9/index.php?type=soft_mobile"_s;
    QTest::newRow("placeholder") << QByteArray("https://download.zindar.example")
                                 << u"http://127.0.0.1:9/index.php?type=soft_mobile"_s;
    QTest::newRow("a site of its own") << QByteArray("http://127.0.0.2:7/")
                                       << u"http://127.0.0.2:7/index.php?type=soft_mobile"_s;
}

void TestMainWindow::quickLinksOpenTheSite()
{
    QFETCH(QByteArray, download);
    QFETCH(QString, expected);
    qputenv("ZNDDICT_WEBSITE_URL", "http://127.0.0.1:9");
    qputenv("ZNDDICT_DOWNLOAD_URL", download);
    CMainDialog w;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    w.form()->btnQuickMobile->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(expected)});
    QVERIFY(!w.findChild<QMessageBox *>(QStringLiteral("noBrowser")));
    // No browser at all: a message with the address.
    w.form()->btnQuickTyping->click();
    QMessageBox *box = nullptr;
    QTRY_VERIFY((box = w.findChild<QMessageBox *>(QStringLiteral("noBrowser"))));
    QVERIFY2(box->text().contains(QLatin1String("/index.php?type=typing")), qPrintable(box->text()));
    box->accept();
    qunsetenv("ZNDDICT_DOWNLOAD_URL");
    qunsetenv("ZNDDICT_WEBSITE_URL");
}

void TestMainWindow::secondInstanceExits()
{
    QProcess first;
    first.setProcessEnvironment(programEnv());
    first.start(programPath());
    QVERIFY(first.waitForStarted());
    // Wait until the first instance holds the lock.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Platform::instanceLockPath()), 20000);

    QProcess second;
    second.setProcessEnvironment(programEnv());
    QElapsedTimer t;
    t.start();
    second.start(programPath());
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    qInfo() << "second start ended after" << t.elapsed() << "ms";
    QCOMPARE(first.state(), QProcess::Running);

    first.terminate();
    if (!first.waitForFinished(10000))
        first.kill();
    first.waitForFinished(5000);
}

void TestMainWindow::killedInstanceDoesNotBlock()
{
    QProcess first;
    first.setProcessEnvironment(programEnv());
    first.start(programPath());
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Platform::instanceLockPath()), 20000);
    first.kill(); // SIGKILL: the lock file stays behind
    QVERIFY(first.waitForFinished(5000));
    QVERIFY(QFile::exists(Platform::instanceLockPath()));

    QProcess next;
    next.setProcessEnvironment(programEnv());
    next.start(programPath());
    QVERIFY(next.waitForStarted());
    QVERIFY2(!next.waitForFinished(3000), "a stale lock blocked the next start");
    next.terminate();
    if (!next.waitForFinished(10000))
        next.kill();
    next.waitForFinished(5000);
}

// A second start tells the running instance to show its window, then ends with 0.
void TestMainWindow::secondStartAsksToShow()
{
    QVERIFY(Platform::EnsureSingleInstance());
    QVERIFY(Platform::instanceListener());
    QSignalSpy shown(Platform::instanceListener(), &Platform::InstanceListener::showRequested);
    // The window hidden to the tray comes back in front.
    CMainDialog window;
    QObject::connect(Platform::instanceListener(), &Platform::InstanceListener::showRequested, &window,
                     &CMainDialog::BringToFront);
    window.hide();
    QProcess second;
    second.setProcessEnvironment(programEnv());
    second.start(programPath());
    QVERIFY(second.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 20000);
    QTRY_VERIFY(window.isVisible());
    // It may have ended already while the events above were handled.
    if (second.state() != QProcess::NotRunning)
        QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    // Whatever else reaches the socket is ignored.
    QLocalSocket other;
    other.connectToServer(Platform::instanceSocketPath());
    QVERIFY(other.waitForConnected(2000));
    other.write("hide\nshow-not\n");
    QVERIFY(other.waitForBytesWritten(2000));
    QTest::qWait(200);
    QCOMPARE(shown.size(), 1);
}

ZND_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
