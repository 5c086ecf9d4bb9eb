#include "app/maindialog.h"
#include "ui_maindialog.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWebEngineSettings>
#include <QTimerEvent>

#include "app/appconfig.h"
#include "app/siteurls.h"
#include "net/homepage.h"
#include "net/homewebpage.h"

namespace {
int g_nTickCounter = 1; // process-wide: the first tick sees 1
}

int CMainDialog::TickCounter()
{
    return g_nTickCounter;
}

CMainDialog::CMainDialog(QWidget *parent)
    : CMovedDialog(parent)
    , ui(new Ui::CMainDialog)
{
    ui->setupUi(this);
    // The layouts of the pages and the tool frame are their own (done by the form).
    CAppConfig *config = CAppConfig::Instance();

    ui->cmbWordInput->setCompleter(nullptr);
    ui->btn2Mini->hide();
    ui->chkClipGetword->setChecked(config->m_bClipboardGetWord);
    // The home view: no scroll bars, links handed to the window, the data folder's page.
    auto *homePage = new CHomeWebPage(ui->wbHome);
    homePage->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    ui->wbHome->setPage(homePage);
    connect(homePage, &CHomeWebPage::linkClicked, this, &CMainDialog::on_wbHome_linkClicked);
    LoadHomePage();

    InitDictionaryTab();
    InitQuranTab();

    m_nTickTimerId = startTimer(3000);
    ui->sw_dict->setCurrentIndex(0);
    ui->tabWidget->setCurrentIndex(0);

    InitTrayAndMenu();
    InitClipboard();
    StartInitialLookup();
    ui->sw_dict->setCurrentIndex(0);
    if (QLineEdit *edit = ui->cmbWordInput->lineEdit())
        edit->setPlaceholderText(tr("Input keyword"));
    RefreshServerData();
}

CMainDialog::~CMainDialog()
{
    delete m_pTrayIcon;
    delete m_pMainMenu;
    delete ui;
}

void CMainDialog::LoadHomePage()
{
    CAppConfig *config = CAppConfig::Instance();
    const QString homePath = GetHomePagePath(config->GetDataPath(), false);
    qDebug() << "homepage:" << homePath;
    if (!QFileInfo::exists(homePath))
        return;
    // The fragment names the interface language, so a page can put its guide first.
    QUrl home = QUrl::fromLocalFile(homePath);
    home.setFragment(languageCatalogue(config->m_nLang));
    if (home == m_urlHome)
        return;
    m_urlHome = home;
    ui->wbHome->load(home);
}

void CMainDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    CMovedDialog::keyPressEvent(event);
}

void CMainDialog::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_nTickTimerId) {
        on_timer_event();
        return;
    }
    killTimer(event->timerId());
    if (event->timerId() == m_nTransTimerId)
        ShowOnlineTranslation();
    else
        on_timer_event(); // an older translation timer
}

void CMainDialog::on_timer_event()
{
    CAppConfig::Instance()->Save();
    if (g_nTickCounter == 1) {
        RestoreQuranPosition();
        ShowTrayBalloon();
        ++g_nTickCounter;
        return;
    }
    if (g_nTickCounter % 60 == 0)
        RefreshServerData();
    ++g_nTickCounter;
}

void CMainDialog::on_btnClose_clicked()
{
    if (!CAppConfig::Instance()->m_bExit2Min) {
        on_timer_event();
        close();
        return;
    }
    OnHiddenToTray();
    hide();
}

void CMainDialog::on_btnMax_clicked()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void CMainDialog::on_btnMin_clicked()
{
    showMinimized();
}

void CMainDialog::on_btnMenu_clicked() {}
void CMainDialog::on_btn2Mini_clicked() {}

void CMainDialog::on_tbtnPage1_clicked()
{
    ui->sw_dict->setCurrentIndex(0);
}

void CMainDialog::on_tbtnPage2_clicked()
{
    ui->sw_dict->setCurrentIndex(1);
}

void CMainDialog::on_btnQuickWebsite_clicked()
{
    QDesktopServices::openUrl(SiteUrls::website());
}

void CMainDialog::on_menu_gotoweb_clicked()
{
    QDesktopServices::openUrl(SiteUrls::website());
}

void CMainDialog::on_btnQuickMobile_clicked()
{
    QDesktopServices::openUrl(SiteUrls::download(QStringLiteral("/index.php?type=soft_mobile")));
}

void CMainDialog::on_btnQuickTyping_clicked()
{
    QDesktopServices::openUrl(SiteUrls::download(QStringLiteral("/index.php?type=typing")));
}

void CMainDialog::on_btnQuickInput_clicked()
{
    QDesktopServices::openUrl(SiteUrls::download(QStringLiteral("/index.php?type=arabic_input")));
}

void CMainDialog::on_menu_help_clicked()
{
    QDesktopServices::openUrl(SiteUrls::download(QStringLiteral("/help/dict")));
}

void CMainDialog::on_menu_sponsor_clicked()
{
    QDesktopServices::openUrl(SiteUrls::cloud(QStringLiteral("/pay")));
}

void CMainDialog::on_wbHome_linkClicked(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

void CMainDialog::on_messagetips_linkActivated(const QString &link)
{
    QDesktopServices::openUrl(QUrl(link));
}

void CMainDialog::on_chkArabicInput_clicked(bool checked)
{
    ui->cmbWordInput->m_bArabicInput = checked;
    ui->cmbWordInput->setEditText(QString());
}

void CMainDialog::OnSyncNotify(int kind, SyncNotice *notice)
{
    if (kind != 2 || !notice)
        return;
    ui->msgtips_idx->SetTips(QStringLiteral("<a href='%1'>%2</a>").arg(notice->link, notice->title));
}
