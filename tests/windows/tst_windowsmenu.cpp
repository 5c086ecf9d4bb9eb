// The main window's tray icon, main menu, interface language, add-word panel and the
// windows its buttons open.
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QWebEngineView>

#include "common/zndtest.h"
#include "modalhelper.h"
#include "wordsfixture.h"
#include "appconfig.h"
#include "maindialog.h"
#include "qresultpage.h"
#include "addworddialog.h"
#include "myword.h"
#include "notebook.h"
#include "notebookmgrdialog.h"
#include "ui_addworddialog.h"
#include "ui_maindialog.h"

using namespace Qt::StringLiterals;

using ModalHelper::whenFound;

// A text of the main window as the installed catalogue shows it.
static QString mainText(const char *source)
{
    return QCoreApplication::translate("CMainDialog", source);
}
using ModalHelper::whenModal;

class TestWindowsMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void menuEntries();
    void menuOpensWindow_data();
    void menuOpensWindow();
    void switchLanguage_data();
    void switchLanguage();
    void sameLanguageKeepsConfigSaved();
    void hideAndDisplay();
    void exitRunsOneTickAndCloses();
    void addWordPanel();
    void addWordKeepsStoredWord();
    void perfectWordLinkFillsWord();
    void notebookRefillsHistory();

private:
    static QAction *findAction(QMenu *menu, const QString &text);
    static QStringList checkedLanguages(QMenu *menu);
    QTemporaryDir m_data;
};

void TestWindowsMenu::initTestCase()
{
    QVERIFY(m_data.isValid());
    qputenv("ZNDDICT_DATA", m_data.path().toUtf8());
    QVERIFY(openTestDatabase(m_data.path()));
}

void TestWindowsMenu::init()
{
    CAppConfig *c = CAppConfig::Instance();
    c->m_nLang = LangEnglish;
    c->m_bExit2Min = false;
    c->m_bSaved = true;
}

QAction *TestWindowsMenu::findAction(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction *sub = findAction(a->menu(), text))
                return sub;
    }
    return nullptr;
}

QStringList TestWindowsMenu::checkedLanguages(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        if (a->menu() && a->menu()->actions().size() == 3)
            for (QAction *l : a->menu()->actions())
                if (l->isChecked())
                    out << l->text();
    return out;
}

void TestWindowsMenu::menuEntries()
{
    CMainDialog w;
    QMenu *menu = w.form()->btnMenu->menu();
    QVERIFY(menu);
    QStringList top;
    for (QAction *a : menu->actions())
        top << (a->isSeparator() ? QStringLiteral("-") : a->text());
    const QStringList expected = {mainText("Settings"), mainText("Language"), u"-"_s, mainText("Dict Manage"), mainText("Notebook"),
                                  mainText("My Word"), u"-"_s, mainText("Help"), u"-"_s, mainText("Hide"), u"-"_s, mainText("Exit")};
    QCOMPARE(top, expected);
    QCOMPARE(findAction(menu, mainText("Settings"))->toolTip(), mainText("Setting for Zindar"));
    QCOMPARE(findAction(menu, mainText("Exit"))->toolTip(), mainText("E&xit"));
    QVERIFY(findAction(menu, mainText("Sponsor Us...")));
    QCOMPARE(checkedLanguages(menu), QStringList({mainText("English")}));
}

void TestWindowsMenu::menuOpensWindow_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("settings") << "Settings" << "CSettingDialog";
    QTest::newRow("dictionaries") << "Dict Manage" << "QDictMgrDialog";
    QTest::newRow("notebook") << "Notebook" << "CNotebookMgrDialog";
    QTest::newRow("my words") << "My Word" << "CMyWordDialog";
    QTest::newRow("about") << "About" << "DialogAbout";
}

void TestWindowsMenu::menuOpensWindow()
{
    QFETCH(QString, entry);
    QFETCH(QString, dialog);
    CMainDialog w;
    QString opened;
    bool frameless = false;
    whenModal<QDialog>([&](QDialog *dlg) {
        opened = QString::fromLatin1(dlg->metaObject()->className());
        frameless = dlg->isWindow() && (dlg->windowFlags() & Qt::FramelessWindowHint);
        dlg->reject();
    });
    QAction *act = findAction(w.form()->btnMenu->menu(), mainText(entry.toLatin1().constData()));
    QVERIFY(act);
    act->trigger();
    QCOMPARE(opened, dialog);
    QVERIFY(frameless); // a frameless top-level window, not a panel of the main window
}

void TestWindowsMenu::switchLanguage_data()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<Qt::LayoutDirection>("dir");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("tabText");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("qtOk"); // Qt's own standard button text
    QTest::newRow("Arabic") << int(LangArabic) << Qt::RightToLeft
                            << "qrc:/skin/blue/content_ar.html" << QStringLiteral("القاموس") << QStringLiteral("العربية")
                            << QStringLiteral("حسنًا");
    QTest::newRow("Chinese") << int(LangChinese) << Qt::LeftToRight
                             << "qrc:/skin/blue/content.html" << QStringLiteral("词典") << QStringLiteral("中文")
                             << QStringLiteral("确定");
    QTest::newRow("English") << int(LangEnglish) << Qt::LeftToRight
                             << "qrc:/skin/blue/content.html" << QStringLiteral("Dictionary") << QStringLiteral("English")
                             << QStringLiteral("OK");
}

void TestWindowsMenu::switchLanguage()
{
    QFETCH(int, lang);
    QFETCH(Qt::LayoutDirection, dir);
    QFETCH(QString, page);
    QFETCH(QString, tabText);
    QFETCH(QString, checked);
    QFETCH(QString, qtOk);

    CMainDialog w;
    Ui::CMainDialog *ui = w.form();
    // Start from the other direction, so that both ways are seen.
    if (dir == Qt::RightToLeft)
        w.on_menu_langEN_clicked();
    else
        w.on_menu_langAR_clicked();
    QVERIFY(w.layoutDirection() != dir);

    // Chosen from the menu itself, which is rebuilt while its entry is being handled.
    // Each language is named in its own script, whatever the interface's.
    const QString entry = lang == LangArabic    ? QStringLiteral("العربية")
                          : lang == LangChinese ? QStringLiteral("中文")
                                                : QStringLiteral("English");
    QAction *act = findAction(ui->btnMenu->menu(), entry);
    QVERIFY(act);
    auto *resultPage = qobject_cast<QResultPage *>(ui->wbResult->page());
    QVERIFY(resultPage);
    QSignalSpy filled(resultPage, &QResultPage::contentFilled);
    act->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(CAppConfig::Instance()->m_nLang, lang);
    QVERIFY(!CAppConfig::Instance()->m_bSaved);
    QCOMPARE(w.layoutDirection(), dir);
    QCOMPARE(ui->listviewIndex->layoutDirection(), dir);
    QCOMPARE(ui->wbResult->layoutDirection(), dir);
    QTRY_COMPARE_WITH_TIMEOUT(ui->wbResult->url(), QUrl(page), 10000);
    // The reloaded page shows the current row again (the start-up row, a word not found).
    QTRY_VERIFY_WITH_TIMEOUT(!filled.isEmpty() && filled.last().at(0).toBool(), 10000);
    // The catalogue is really loaded: the form's texts are re-applied in the language.
    QCOMPARE(ui->tabWidget->tabText(0), tabText);
    QCOMPARE(checkedLanguages(ui->btnMenu->menu()), QStringList({checked}));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), qtOk);
}

void TestWindowsMenu::sameLanguageKeepsConfigSaved()
{
    CMainDialog w;
    QMenu *before = w.form()->btnMenu->menu();
    w.on_menu_langEN_clicked();
    QVERIFY(CAppConfig::Instance()->m_bSaved);
    QVERIFY(w.form()->btnMenu->menu() != before); // the menu is built again all the same
    QCOMPARE(checkedLanguages(w.form()->btnMenu->menu()), QStringList({mainText("English")}));
}

void TestWindowsMenu::hideAndDisplay()
{
    CAppConfig::Instance()->m_bExit2Min = true;
    CMainDialog w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QMenu *menu = w.form()->btnMenu->menu();
    w.form()->btnClose->click();
    QAction *display = findAction(menu, mainText("Display"));
    QVERIFY(display);
    QCOMPARE(display->toolTip(), mainText("Display The Main window"));
    // Without a tray host the window must stay reachable: it ends up minimised.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        QTRY_VERIFY(w.isVisible() && w.isMinimized());
    else
        QVERIFY(!w.isVisible());

    display->trigger();
    QVERIFY(w.isVisible());
    QVERIFY(!w.isMinimized());
    QCOMPARE(display->text(), mainText("Hide"));
    QCOMPARE(display->toolTip(), mainText("Hide The Main window to tray"));

    // A click on the tray icon hides or shows the window; the double click of which it
    // was the first press changes nothing more; a double click alone toggles too.
    w.trayicon_activated(QSystemTrayIcon::Trigger);
    QCOMPARE(display->text(), mainText("Display"));
    w.trayicon_activated(QSystemTrayIcon::DoubleClick);
    QCOMPARE(display->text(), mainText("Display"));
    w.trayicon_activated(QSystemTrayIcon::Trigger);
    QCOMPARE(display->text(), mainText("Hide"));
    QVERIFY(w.isVisible() && !w.isMinimized());
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    w.trayicon_activated(QSystemTrayIcon::DoubleClick);
    QCOMPARE(display->text(), mainText("Display"));
    w.trayicon_activated(QSystemTrayIcon::Trigger);
    QCOMPARE(display->text(), mainText("Hide"));
    // A maximised window comes back maximised.
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized());
    w.trayicon_activated(QSystemTrayIcon::Trigger);
    w.trayicon_activated(QSystemTrayIcon::Trigger);
    QTRY_VERIFY(w.isVisible() && w.isMaximized());
    w.showNormal();
}

void TestWindowsMenu::exitRunsOneTickAndCloses()
{
    CMainDialog w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    CAppConfig::Instance()->m_bSaved = false;
    const int ticks = w.TickCounter();
    findAction(w.form()->btnMenu->menu(), mainText("Exit"))->trigger();
    QCOMPARE(w.TickCounter(), ticks + 1);
    QVERIFY(CAppConfig::Instance()->m_bSaved); // the tick saved on the way out
    QVERIFY(!w.isVisible());
}

void TestWindowsMenu::addWordPanel()
{
    CMainDialog w;
    w.resize(600, 490);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    int panels = -1;
    QPoint pos;
    whenFound([&w]() -> QWidget * { return w.findChild<QAddwordDialog *>(); },
              [&](QWidget *found) {
                  auto *add = static_cast<QAddwordDialog *>(found);
                  QVERIFY(!add->isWindow()); // a panel inside the window
                  pos = add->pos();
                  w.form()->btnAddWord->click(); // a second press opens nothing
                  panels = int(w.findChildren<QAddwordDialog *>().size());
                  add->form()->le_word->setText(QStringLiteral("sayyara"));
                  add->form()->te_desc->setPlainText(QStringLiteral("car"));
                  add->form()->btnSave->click();
              });
    w.form()->btnAddWord->click();
    QCOMPARE(panels, 1);
    QCOMPARE(pos, QPoint(600 - 320, 490 - 350));
    QVector<DictItem> found;
    QCOMPARE(CMyWord::Instance()->FindWords(QStringLiteral("sayyara"), true, found), 1);
    QCOMPARE(found[0].desc, QStringLiteral("car"));
    QVERIFY(!w.findChild<QAddwordDialog *>());

    // Once closed, the button opens a panel again. The panel takes the keyboard: Escape
    // closes the panel, not the window behind it.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.form()->cmbWordInput->setFocus();
    bool reopened = false;
    bool keysToPanel = false;
    whenFound([&w]() -> QWidget * { return w.findChild<QAddwordDialog *>(); },
              [&](QWidget *panel) {
                  reopened = true;
                  keysToPanel = panel->isAncestorOf(QApplication::focusWidget());
                  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                  if (panel->isVisibleTo(&w)) // the key went elsewhere: close the panel
                      static_cast<QAddwordDialog *>(panel)->form()->btnCancel->click();
              });
    w.form()->btnAddWord->click();
    QVERIFY(reopened);
    QVERIFY(keysToPanel);
    QVERIFY(!w.findChild<QAddwordDialog *>());
    QVERIFY(w.isVisible());
}

void TestWindowsMenu::addWordKeepsStoredWord()
{
    DictItem stored;
    stored.word = QStringLiteral("bayt");
    stored.desc = QStringLiteral("house");
    QVERIFY(CMyWord::Instance()->AddWord(stored) > 0);

    CMainDialog w;
    QString shownWord = QStringLiteral("unset");
    whenFound([&w]() -> QWidget * { return w.findChild<QAddwordDialog *>(); },
              [&](QWidget *found) {
                  auto *add = static_cast<QAddwordDialog *>(found);
                  shownWord = add->form()->le_word->text();
                  add->form()->le_word->setText(QStringLiteral("bayt"));
                  add->form()->te_desc->setPlainText(QStringLiteral("home"));
                  add->form()->btnSave->click();
              });
    w.form()->btnAddWord->click();
    QCOMPARE(shownWord, QString()); // the button opens an empty form

    QVector<DictItem> found;
    CMyWord::Instance()->FindWords(QStringLiteral("bayt"), true, found);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].desc, QStringLiteral("house"));
}

void TestWindowsMenu::perfectWordLinkFillsWord()
{
    CMainDialog w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY_WITH_TIMEOUT(w.ResultPage()->IsReady(), 20000);
    w.on_cmbWordInput_textChanged(QStringLiteral("zanbaq")); // shown as a typed, unknown word
    QString shownWord;
    bool phoneticFocused = false;
    whenFound([&w]() -> QWidget * { return w.findChild<QAddwordDialog *>(); },
              [&](QWidget *found) {
                  auto *add = static_cast<QAddwordDialog *>(found);
                  shownWord = add->form()->le_word->text();
                  phoneticFocused = add->form()->le_phonetic->hasFocus();
                  add->form()->btnCancel->click();
              });
    w.on_wbResult_linkClicked(QUrl(QStringLiteral("app://pefect_word")));
    QCOMPARE(shownWord, QStringLiteral("zanbaq"));
    QVERIFY(phoneticFocused);
    QVector<DictItem> found;
    QCOMPARE(CMyWord::Instance()->FindWords(QStringLiteral("zanbaq"), true, found), 0); // cancelled
}

void TestWindowsMenu::notebookRefillsHistory()
{
    CSearchHistory::Instance()->ClearHistory();
    for (int i = 0; i < 40; ++i) {
        NotebookItem item;
        item.word = QStringLiteral("w%1").arg(i);
        CSearchHistory::Instance()->AddItem(item);
    }
    CAppConfig::Instance()->m_nHistoryCount = 30;
    CMainDialog w;
    QComboBox *input = w.form()->cmbWordInput;
    input->clear();
    input->addItem(QStringLiteral("kept"));

    whenModal<CNotebookMgrDialog>([](CNotebookMgrDialog *dlg) { dlg->close(); });
    w.form()->btnNotebook->click();
    QCOMPARE(input->count(), 1 + 31); // up to and including index m_nHistoryCount
    QCOMPARE(input->itemText(0), QStringLiteral("kept"));
    QCOMPARE(input->itemText(1), QStringLiteral("w39")); // newest first
    QCOMPARE(input->itemText(31), QStringLiteral("w9"));
    QCOMPARE(input->currentText(), QStringLiteral("kept")); // the word looked up stays

    whenModal<CNotebookMgrDialog>([](CNotebookMgrDialog *dlg) { dlg->close(); });
    w.form()->btnNotebook->click();
    QCOMPARE(input->count(), 1 + 31); // no word twice in the list
    QCOMPARE(input->currentText(), QStringLiteral("kept"));
}

ZND_TEST_MAIN(TestWindowsMenu)
#include "tst_windowsmenu.moc"
