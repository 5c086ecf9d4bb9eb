// Tray icon, main menu and interface language of the main window.
#include "app/maindialog.h"
#include "ui_maindialog.h"

#include <QApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QMenu>
#include <QTimer>
#include <QTranslator>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/appconfig.h"

namespace {
// One interface language per process: the translator installed by the last
// LoadTranslator, shared by every window.
QTranslator *g_pTranslator = nullptr;
QTranslator *g_pQtTranslator = nullptr; // Qt's own catalogue for the language

const char *reasonName(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Context: return "Context";
    case QSystemTrayIcon::DoubleClick: return "DoubleClick";
    case QSystemTrayIcon::Trigger: return "Trigger";
    case QSystemTrayIcon::MiddleClick: return "MiddleClick";
    default: return "Unknown";
    }
}
} // namespace

void CMainDialog::InitTrayAndMenu()
{
    m_pTrayIcon = new QSystemTrayIcon(); // no parent: the window's destructor deletes it
    connect(m_pTrayIcon, &QSystemTrayIcon::activated, this, &CMainDialog::trayicon_activated);
    m_pTrayIcon->setIcon(QIcon(QStringLiteral(":/skin/blue/logo_tray")));
    // Without a tray host (some desktops, CI) the icon is simply not seen; hiding then
    // minimises instead, so the window stays reachable.
    m_pTrayIcon->setVisible(true);

    CreateMainMenu();
    ApplyLanguage(CAppConfig::Instance()->m_nLang);
}

void CMainDialog::CreateMainMenu()
{
    if (m_pMainMenu) {
        // Deferred: a language entry of this very menu may be the caller.
        m_pMainMenu->hide();
        m_pMainMenu->deleteLater();
    }
    m_pMainMenu = new QMenu(this);
    m_pMainMenu->setToolTipsVisible(true);
    QMenu *menu = m_pMainMenu;

    auto addEntry = [this](QMenu *into, const QString &icon, const QString &text, const QString &tip,
                           void (CMainDialog::*slot)()) {
        QAction *act = into->addAction(QIcon(icon), text);
        if (!tip.isEmpty())
            act->setToolTip(tip);
        connect(act, &QAction::triggered, this, slot);
        return act;
    };

    addEntry(menu, QStringLiteral(":/skin/blue/ico_setting"), tr("Settings"), tr("Setting for Zindar"),
             &CMainDialog::on_btnSetting_clicked);

    QMenu *lang = menu->addMenu(QIcon(QStringLiteral(":/skin/blue/ico_language")), tr("Language"));
    const int current = CAppConfig::Instance()->m_nLang;
    const int checkedLang = (current == LangArabic || current == LangEnglish) ? current : LangChinese;
    const struct { int lang; QString text; void (CMainDialog::*slot)(); } langs[] = {
        {LangChinese, tr("Chinese"), &CMainDialog::on_menu_langCN_clicked},
        {LangArabic, tr("Arabic"), &CMainDialog::on_menu_langAR_clicked},
        {LangEnglish, tr("English"), &CMainDialog::on_menu_langEN_clicked},
    };
    for (const auto &l : langs) {
        QAction *act = addEntry(lang, QString(), l.text, QString(), l.slot);
        if (l.lang == checkedLang) {
            act->setCheckable(true);
            act->setChecked(true);
        }
    }
    menu->addSeparator();

    addEntry(menu, QStringLiteral(":/skin/blue/ico_dict_mgr"), tr("Dict Manage"), tr("Manage all of the dicts"),
             &CMainDialog::on_menu_dictmgr_clicked);
    addEntry(menu, QStringLiteral(":/skin/blue/ico_newword"), tr("Notebook"), tr("Notebook manager"),
             &CMainDialog::on_btnNotebook_clicked);
    addEntry(menu, QStringLiteral(":/skin/blue/ico_mywords"), tr("My Word"), tr("Manage My Word"),
             &CMainDialog::on_btnUserWordlib_clicked);
    menu->addSeparator();

    QMenu *help = menu->addMenu(QIcon(QStringLiteral(":/skin/blue/ico_help")), tr("Help"));
    addEntry(help, QString(), tr("About"), QString(), &CMainDialog::on_menu_about_clicked);
    addEntry(help, QString(), tr("Goto Website"), QString(), &CMainDialog::on_menu_gotoweb_clicked);
    addEntry(help, QString(), tr("Feedback"), QString(), &CMainDialog::on_menu_feedback_clicked);
    addEntry(help, QString(), tr("Sponsor Us..."), QString(), &CMainDialog::on_menu_sponsor_clicked);
    addEntry(help, QString(), tr("Zindar Help"), QString(), &CMainDialog::on_menu_help_clicked);
    menu->addSeparator();

    m_pActDisplay = addEntry(menu, QStringLiteral(":/skin/blue/ico_display"), QString(), QString(),
                             &CMainDialog::on_menu_display_clicked);
    // Before the first show (construction) the window is about to appear: "Hide".
    SetDisplayEntry(!testAttribute(Qt::WA_WState_ExplicitShowHide) || (isVisible() && !isMinimized()));
    menu->addSeparator();

    addEntry(menu, QStringLiteral(":/skin/blue/ico_exit"), tr("Exit"), tr("E&xit"),
             &CMainDialog::on_menu_exit_clicked);

    ui->btnMenu->setMenu(m_pMainMenu);
    if (m_pTrayIcon)
        m_pTrayIcon->setContextMenu(m_pMainMenu);
}

void CMainDialog::SetDisplayEntry(bool windowShown)
{
    if (!m_pActDisplay)
        return;
    if (windowShown) {
        m_pActDisplay->setText(tr("Hide"));
        m_pActDisplay->setToolTip(tr("Hide The Main window to tray"));
    } else {
        m_pActDisplay->setText(tr("Display"));
        m_pActDisplay->setToolTip(tr("Display The Main window"));
    }
}

void CMainDialog::HideToTray()
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
}

void CMainDialog::OnHiddenToTray()
{
    SetDisplayEntry(false);
    // The close button hides the window right after this; with no tray to bring it
    // back from, leave it minimised on the task bar instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        QTimer::singleShot(0, this, [this] {
            if (!isVisible())
                showMinimized();
        });
}

void CMainDialog::on_menu_display_clicked()
{
    if (isVisible() && !isMinimized()) {
        SetDisplayEntry(false);
        HideToTray();
    } else {
        SetDisplayEntry(true);
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
    }
}

void CMainDialog::on_menu_exit_clicked()
{
    const bool wasHidden = !isVisible();
    on_timer_event();
    close();
    // Closing a hidden window does not count as closing the last window.
    if (wasHidden)
        QCoreApplication::quit();
}

void CMainDialog::trayicon_activated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::DoubleClick) {
        on_menu_display_clicked();
        return;
    }
    qDebug() << reasonName(reason);
}

void CMainDialog::ShowTrayBalloon()
{
    if (!m_pTrayIcon)
        return;
    const QString text = CAppConfig::Instance()->m_bClipboardGetWord
                             ? tr("The Arabic Chinese English dict\nActive Get clipword!")
                             : tr("The Arabic Chinese English dict\nThanks for support!");
    m_pTrayIcon->showMessage(tr("Zindar Dict"), text, QSystemTrayIcon::Information, 10000);
}

void CMainDialog::on_menu_langAR_clicked()
{
    CAppConfig::Instance()->SetLanguage(LangArabic);
    ApplyLanguage(LangArabic);
}

void CMainDialog::on_menu_langCN_clicked()
{
    CAppConfig::Instance()->SetLanguage(LangChinese);
    ApplyLanguage(LangChinese);
}

void CMainDialog::on_menu_langEN_clicked()
{
    CAppConfig::Instance()->SetLanguage(LangEnglish);
    ApplyLanguage(LangEnglish);
}

void CMainDialog::LoadTranslator(const QString &code)
{
    if (g_pTranslator) {
        QCoreApplication::removeTranslator(g_pTranslator);
        delete g_pTranslator;
        g_pTranslator = nullptr;
    }
    auto *translator = new QTranslator();
    if (translator->load(QStringLiteral(":/translations/") + code)) {
        QCoreApplication::installTranslator(translator);
        g_pTranslator = translator;
    } else {
        qDebug() << "Load translator failed:" << code;
        delete translator;
    }

    // Qt's own texts (standard buttons, file dialog) from the system's Qt catalogues.
    if (g_pQtTranslator) {
        QCoreApplication::removeTranslator(g_pQtTranslator);
        delete g_pQtTranslator;
        g_pQtTranslator = nullptr;
    }
    const QString qtName = code == QLatin1String("ar")   ? QStringLiteral("qtbase_ar")
                           : code == QLatin1String("cn") ? QStringLiteral("qtbase_zh_CN")
                                                         : QString();
    if (!qtName.isEmpty()) {
        auto *qtTranslator = new QTranslator();
        if (qtTranslator->load(qtName, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qtTranslator);
            g_pQtTranslator = qtTranslator;
        } else {
            delete qtTranslator;
        }
    }
}

void CMainDialog::ApplyLanguage(int lang)
{
    const bool arabic = lang == LangArabic;
    LoadTranslator(languageCatalogue(lang));
    const Qt::LayoutDirection dir = arabic ? Qt::RightToLeft : Qt::LeftToRight;
    setLayoutDirection(dir);
    ui->listviewIndex->setLayoutDirection(dir);
    ui->retranslateUi(this);
    if (QLineEdit *edit = ui->cmbWordInput->lineEdit())
        edit->setPlaceholderText(tr("Input keyword")); // not part of the form's texts
    CreateMainMenu();
    ui->wbResult->setLayoutDirection(dir);
    // The reloaded page starts empty: show the current row on it again once it is there.
    connect(
        ui->wbResult->page(), &QWebEnginePage::loadFinished, this,
        [this](bool ok) {
            const QModelIndex current = ui->listviewIndex->currentIndex();
            if (ok && current.isValid())
                on_listviewIndex_selectedChanged(current);
        },
        Qt::SingleShotConnection);
    ui->wbResult->load(QUrl(arabic ? QStringLiteral("qrc:/skin/blue/content_ar.html")
                                   : QStringLiteral("qrc:/skin/blue/content.html")));
    LoadHomePage();
}
