#include "traymenu.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include "appconfig.h"
#include "maindialog.h"
#include "logging.h"

namespace {
// The menu's texts are the main window's: they keep its translation context.
QString windowText(const char *source)
{
    return QCoreApplication::translate("CMainDialog", source);
}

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

// The installed translators are children of the application object, found by name.
void replaceTranslator(const QString &name, const QString &file, const QString &folder)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (QTranslator *old = app->findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    if (file.isEmpty())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, folder)) {
        qCDebug(lcApp) << "Load translator failed:" << file;
        return;
    }
    translator->setObjectName(name);
    translator->setParent(app);
    QCoreApplication::installTranslator(translator.release());
}
} // namespace

void LoadTranslator(const QString &code)
{
    replaceTranslator(QStringLiteral("zndTranslator"), QStringLiteral(":/translations/") + code, QString());
    // Qt's own texts (standard buttons, file dialog) from the system's Qt catalogues.
    const QString qtName = code == QLatin1String("ar")   ? QStringLiteral("qtbase_ar")
                           : code == QLatin1String("cn") ? QStringLiteral("qtbase_zh_CN")
                                                         : QString();
    replaceTranslator(QStringLiteral("zndQtTranslator"), qtName, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

CTrayMenu::CTrayMenu(CMainDialog *window, QPushButton *menuButton)
    : QObject(window)
    , m_pWindow(window)
    , m_pMenuButton(menuButton)
{
    m_pTrayIcon = new QSystemTrayIcon(); // no parent: deleted by the destructor
    connect(m_pTrayIcon, &QSystemTrayIcon::activated, this, &CTrayMenu::OnActivated);
    m_pTrayIcon->setIcon(QIcon(QStringLiteral(":/skin/blue/logo_tray")));
    // Without a tray host (some desktops, CI) the icon is simply not seen; hiding then
    // minimises instead, so the window stays reachable.
    m_pTrayIcon->setVisible(true);
}

CTrayMenu::~CTrayMenu()
{
    delete m_pTrayIcon;
    delete m_pMainMenu;
}

void CTrayMenu::CreateMainMenu()
{
    if (m_pMainMenu) {
        // Deferred: a language entry of this very menu may be the caller.
        m_pMainMenu->hide();
        m_pMainMenu->deleteLater();
    }
    m_pMainMenu = new QMenu(m_pWindow);
    m_pMainMenu->setToolTipsVisible(true);
    QMenu *menu = m_pMainMenu;
    CMainDialog *w = m_pWindow;

    auto addEntry = [w](QMenu *into, const QString &icon, const QString &text, const QString &tip,
                        void (CMainDialog::*slot)()) {
        QAction *act = into->addAction(QIcon(icon), text);
        if (!tip.isEmpty())
            act->setToolTip(tip);
        connect(act, &QAction::triggered, w, slot);
        return act;
    };

    addEntry(menu, QStringLiteral(":/skin/blue/ico_setting"), windowText("Settings"),
             windowText("Setting for Zindar"), &CMainDialog::on_btnSetting_clicked);

    QMenu *lang = menu->addMenu(QIcon(QStringLiteral(":/skin/blue/ico_language")), windowText("Language"));
    const int current = CAppConfig::Instance()->m_nLang;
    const int checkedLang = (current == LangArabic || current == LangEnglish) ? current : LangChinese;
    const struct { int lang; QString text; void (CMainDialog::*slot)(); } langs[] = {
        // Each language in its own script, so that a user lost in a foreign interface
        // still finds their own.
        {LangChinese, QStringLiteral("中文"), &CMainDialog::on_menu_langCN_clicked},
        {LangArabic, QStringLiteral("العربية"), &CMainDialog::on_menu_langAR_clicked},
        {LangEnglish, QStringLiteral("English"), &CMainDialog::on_menu_langEN_clicked},
    };
    for (const auto &l : langs) {
        QAction *act = addEntry(lang, QString(), l.text, QString(), l.slot);
        if (l.lang == checkedLang) {
            act->setCheckable(true);
            act->setChecked(true);
        }
    }
    menu->addSeparator();

    addEntry(menu, QStringLiteral(":/skin/blue/ico_dict_mgr"), windowText("Dict Manage"),
             windowText("Manage all of the dicts"), &CMainDialog::on_menu_dictmgr_clicked);
    addEntry(menu, QStringLiteral(":/skin/blue/ico_newword"), windowText("Notebook"), windowText("Notebook manager"),
             &CMainDialog::on_btnNotebook_clicked);
    addEntry(menu, QStringLiteral(":/skin/blue/ico_mywords"), windowText("My Word"), windowText("Manage My Word"),
             &CMainDialog::on_btnUserWordlib_clicked);
    menu->addSeparator();

    QMenu *help = menu->addMenu(QIcon(QStringLiteral(":/skin/blue/ico_help")), windowText("Help"));
    addEntry(help, QString(), windowText("About"), QString(), &CMainDialog::on_menu_about_clicked);
    addEntry(help, QString(), windowText("Goto Website"), QString(), &CMainDialog::on_menu_gotoweb_clicked);
    addEntry(help, QString(), windowText("Feedback"), QString(), &CMainDialog::on_menu_feedback_clicked);
    addEntry(help, QString(), windowText("Sponsor Us..."), QString(), &CMainDialog::on_menu_sponsor_clicked);
    addEntry(help, QString(), windowText("Zindar Help"), QString(), &CMainDialog::on_menu_help_clicked);
    menu->addSeparator();

    m_pActDisplay = addEntry(menu, QStringLiteral(":/skin/blue/ico_display"), QString(), QString(),
                             &CMainDialog::on_menu_display_clicked);
    // Before the first show (construction) the window is about to appear: "Hide".
    SetDisplayEntry(!m_pWindow->testAttribute(Qt::WA_WState_ExplicitShowHide)
                    || (m_pWindow->isVisible() && !m_pWindow->isMinimized()));
    menu->addSeparator();

    addEntry(menu, QStringLiteral(":/skin/blue/ico_exit"), windowText("Exit"), windowText("E&xit"),
             &CMainDialog::on_menu_exit_clicked);

    m_pMenuButton->setMenu(m_pMainMenu);
    m_pTrayIcon->setContextMenu(m_pMainMenu);
}

void CTrayMenu::SetDisplayEntry(bool windowShown)
{
    if (!m_pActDisplay)
        return;
    if (windowShown) {
        m_pActDisplay->setText(windowText("Hide"));
        m_pActDisplay->setToolTip(windowText("Hide The Main window to tray"));
    } else {
        m_pActDisplay->setText(windowText("Display"));
        m_pActDisplay->setToolTip(windowText("Display The Main window"));
    }
}

void CTrayMenu::HideToTray()
{
    m_bWasMaximized = m_pWindow->isMaximized();
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_pWindow->hide();
    else
        m_pWindow->showMinimized();
}

void CTrayMenu::OnHiddenToTray()
{
    m_bWasMaximized = m_pWindow->isMaximized();
    SetDisplayEntry(false);
    // The close button hides the window right after this; with no tray to bring it
    // back from, leave it minimised on the task bar instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        QTimer::singleShot(0, m_pWindow, [w = m_pWindow] {
            if (!w->isVisible())
                w->showMinimized();
        });
}

void CTrayMenu::ToggleWindow()
{
    QWidget *w = m_pWindow;
    if (w->isVisible() && !w->isMinimized()) {
        SetDisplayEntry(false);
        HideToTray();
    } else {
        SetDisplayEntry(true);
        // It comes back as it went: maximised or not.
        Qt::WindowStates state = w->windowState() & ~Qt::WindowMinimized;
        if (m_bWasMaximized)
            state |= Qt::WindowMaximized;
        w->setWindowState(state);
        w->show();
        w->raise();
        w->activateWindow();
    }
}

void CTrayMenu::OnActivated(QSystemTrayIcon::ActivationReason reason)
{
    qCDebug(lcApp) << reasonName(reason);
    // A click shows or hides the window. The double click that follows a click (its
    // first press was that click) changes nothing more.
    if (reason == QSystemTrayIcon::Trigger) {
        m_lastTrigger.start();
        ToggleWindow();
    } else if (reason == QSystemTrayIcon::DoubleClick) {
        if (!m_lastTrigger.isValid() || m_lastTrigger.elapsed() > QApplication::doubleClickInterval())
            ToggleWindow();
    }
}

void CTrayMenu::ShowBalloon()
{
    // The window in view says the same (its capture check box), and the notice would lie
    // over its page (a maximised window's links at the lower right): only for a window
    // in the tray or minimised.
    if (m_pWindow->isVisible() && !m_pWindow->isMinimized())
        return;
    const QString text = CAppConfig::Instance()->m_bClipboardGetWord
                             ? windowText("The Arabic Chinese English dict\nActive Get clipword!")
                             : windowText("The Arabic Chinese English dict\nThanks for support!");
    m_pTrayIcon->showMessage(windowText("Zindar Dict"), text, QSystemTrayIcon::Information, 10000);
}

void CTrayMenu::ChooseLanguage(int lang)
{
    CAppConfig::Instance()->SetLanguage(lang);
    ApplyLanguage(lang);
}

void CTrayMenu::ApplyLanguage(int lang)
{
    LoadTranslator(languageCatalogue(lang));
    CreateMainMenu();
    emit languageChanged(lang);
}
