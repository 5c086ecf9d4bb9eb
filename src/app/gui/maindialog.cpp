#include "maindialog.h"
#include "ui_maindialog.h"

#include <algorithm>

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QTimerEvent>
#include <QToolButton>
#include <QWebEngineSettings>

#include "appconfig.h"
#include "browser.h"
#include "arabickeymap.h"
#include "siteurls.h"
#include "traymenu.h"
#include "windowstate.h"
#include "clipcapture.h"
#include "dictionarytab.h"
#include "speakbutton.h"
#include "speech.h"
#include "homepage.h"
#include "homewebpage.h"
#include "onlinelookup.h"
#include "qmessagetips.h"
#include "servercontroller.h"
#include "serverrefresh.h"
#include "syncwire.h"
#include "translatetab.h"
#include "qurantab.h"
#include "logging.h"

namespace {
// The Arabic input box tells which Latin key gives which letter.
void setArabicInputTip(QCheckBox *box)
{
    box->setToolTip(QStringLiteral("<p>%1</p>").arg(box->toolTip().toHtmlEscaped()) + ArabicKeyMapText());
}
} // namespace

CMainDialog::CMainDialog(QWidget *parent)
    : CMovedDialog(parent)
    , ui(new Ui::CMainDialog)
{
    ui->setupUi(this);
    // The layouts of the pages and the tool frame are their own (done by the form).
    CAppConfig *config = CAppConfig::Instance();

    ui->cmbWordInput->setCompleter(nullptr);
    ui->btn2Mini->hide();
    // The title bar's buttons leave the keyboard focus where the user types.
    for (QPushButton *button : {ui->btnMenu, ui->btnMin, ui->btnMax, ui->btnClose})
        button->setFocusPolicy(Qt::NoFocus);
    setArabicInputTip(ui->chkArabicInput);
    ui->chkClipGetword->setChecked(config->m_bClipboardGetWord);
    // The home view: no scroll bars, links handed to the window, the data folder's page.
    auto *homePage = new CHomeWebPage(ui->wbHome);
    homePage->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    ui->wbHome->setPage(homePage);
    connect(homePage, &CHomeWebPage::linkClicked, this, &CMainDialog::on_wbHome_linkClicked);
    LoadHomePage();

    // The voices are listed off the window's thread; the speaker links follow them.
    m_pSpeech = new CSpeech(this);
    m_pDictionary = new CDictionaryTab(
        {ui->cmbWordInput, ui->listviewIndex, ui->wbResult, ui->sw_dict, ui->btnPreview, ui->btnNext}, this);
    connect(m_pSpeech, &CSpeech::voicesChanged, m_pDictionary, &CDictionaryTab::RefreshPage);
    // A check of the remembered voices waits until the typing rests.
    connect(ui->cmbWordInput, &QComboBox::editTextChanged, m_pSpeech, &CSpeech::PostponeRefresh);
    connect(m_pDictionary, &CDictionaryTab::perfectRequested, this, &CMainDialog::PerfectWordAction);
    // Whenever the Dictionary tab is shown, the user can type at once.
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0)
            ui->cmbWordInput->setFocus(Qt::OtherFocusReason);
    });
    // The online translation of each result page, when it is switched on.
    m_pOnline = new COnlineLookup(this);
    connect(m_pDictionary, &CDictionaryTab::pageShown, m_pOnline, &COnlineLookup::PageShown);
    connect(m_pOnline, &COnlineLookup::blockReady, m_pDictionary, &CDictionaryTab::SetOnlineBlock);
    // Only a word the user typed or chose is translated: typing asks once it pauses,
    // Enter and a click at once, keys in the list once they rest.
    connect(ui->cmbWordInput, &QComboBox::editTextChanged, m_pOnline, &COnlineLookup::WordTyped);
    connect(ui->btnLocalSearch, &QPushButton::clicked, m_pOnline, &COnlineLookup::WordChosen);
    connect(ui->listviewIndex, &QAbstractItemView::clicked, m_pOnline, &COnlineLookup::WordChosen);
    connect(ui->listviewIndex, &QZNDListView::selectedChanged, m_pOnline, [this] {
        if (ui->listviewIndex->hasFocus())
            m_pOnline->WordTyped();
    });
    m_pTranslate = new CTranslateTab({ui->textedit_trans_src, ui->textedit_trans_dest, ui->rad_google, ui->rad_bing,
                                      ui->rad_youdao, ui->rad_libre, ui->btnTranslate, ui->rad_gloss,
                                      ui->cmbTransTarget},
                                     this);
    m_pQuran = new CQuranTab({ui->cmbChapter, ui->cmbSection, ui->btnQuranPre, ui->btnQuranNext, ui->leQuranInput,
                              ui->wbQuran, ui->chkQuranTranslit},
                             this);
    // The text selected on the Quran page can be spoken.
    QToolButton *quranSpeak = MakeSpeakButton(m_pSpeech, ui->tab_quran);
    ui->hlQuranBar->insertWidget(ui->hlQuranBar->indexOf(ui->btnQuranSearch) + 1, quranSpeak);
    new CSelectionSpeaker(ui->wbQuran, quranSpeak, m_pSpeech, this);
    // A word of the Quran page is looked up on the Dictionary tab.
    connect(m_pQuran, &CQuranTab::lookupRequested, this, [this](const QString &word) {
        ui->tabWidget->setCurrentWidget(ui->tab_dict);
        m_pDictionary->LookUpWord(word);
    });

    m_nTickTimerId = startTimer(3000);
    ui->sw_dict->setCurrentIndex(0);
    ui->tabWidget->setCurrentIndex(0);

    m_pTray = new CTrayMenu(this, ui->btnMenu);
    connect(m_pTray, &CTrayMenu::languageChanged, this, &CMainDialog::OnLanguageChanged);
    connect(m_pTray, &CTrayMenu::languageChanged, m_pQuran, &CQuranTab::ApplyLanguage);
    m_pTray->ApplyLanguage(config->m_nLang);
    m_pClip = new CClipCapture(this);
    // The balloon's link to a whole entry: the word on the Dictionary tab, in front.
    connect(m_pClip, &CClipCapture::fullEntryRequested, this, [this](const QString &word) {
        BringToFront();
        ui->tabWidget->setCurrentWidget(ui->tab_dict);
        m_pDictionary->LookUpWord(word);
    });
    m_pDictionary->StartInitialLookup();
    ui->sw_dict->setCurrentIndex(0);
    // The server work: registration, notices, home page and synchronisation, from the
    // first show on (the window never waits for the network).
    m_pServer = new CServerController(this);
    m_pServer->StartRefresh(this, ui->msgtips_idx, homePage);
    connect(ui->msgtips_idx, &QMessageTips::linkClicked, this, &CMainDialog::on_messagetips_linkActivated);
}

CMainDialog::~CMainDialog()
{
    delete ui;
}

QResultPage *CMainDialog::ResultPage() const
{
    return m_pDictionary->ResultPage();
}

QIndexModel *CMainDialog::IndexModel() const
{
    return m_pDictionary->IndexModel();
}

const QVector<DictItem> &CMainDialog::ShownEntries() const
{
    return m_pDictionary->ShownEntries();
}

void CMainDialog::OnLanguageChanged(int lang)
{
    setLayoutDirection(LanguageDirection(lang));
    // Arrow images come from the style sheet, which does not mirror them by itself.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (QPushButton *arrow : {ui->btnPreview, ui->btnNext, ui->btnQuranPre, ui->btnQuranNext}) {
        arrow->setProperty("mirrored", rtl);
        arrow->style()->unpolish(arrow);
        arrow->style()->polish(arrow);
    }
    ui->retranslateUi(this);
    setArabicInputTip(ui->chkArabicInput);
    m_pDictionary->ApplyLanguage(lang);
    m_pTranslate->ApplyLanguage();
    LoadHomePage();
}

void CMainDialog::LoadHomePage()
{
    CAppConfig *config = CAppConfig::Instance();
    const QString homePath = GetHomePagePath(config->GetDataPath(), false);
    qCDebug(lcApp) << "homepage:" << homePath;
    if (!QFileInfo::exists(homePath))
        return;
    // The fragment names the interface language, so a page can put its guide first.
    QUrl home = QUrl::fromLocalFile(homePath);
    home.setFragment(languageCatalogue(config->m_nLang));
    if (home == m_urlHome)
        return;
    m_urlHome = home;
    auto *page = static_cast<CHomeWebPage *>(ui->wbHome->page());
    if (homePath == GetHomePagePath(config->GetDataPath(), true)) {
        // A page fetched from the web site: shown as the network's, restricted.
        QFile fetched(homePath);
        if (fetched.open(QIODevice::ReadOnly))
            page->ShowFetchedPage(QString::fromUtf8(fetched.readAll()));
        return;
    }
    page->ShowLocalPage(home);
}

void CMainDialog::showEvent(QShowEvent *event)
{
    CMovedDialog::showEvent(event);
    // Where typing shows, in window coordinates (the paint benchmark reads it).
    const auto area = [this](const QWidget *w) {
        const QRect r(w->mapTo(this, QPoint(0, 0)), w->size());
        return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    qCDebug(lcApp).noquote() << QStringLiteral("areas: input=%1 list=%2 page=%3")
                                    .arg(area(ui->cmbWordInput), area(ui->listviewIndex), area(ui->wbResult));
    if (ui->tabWidget->currentIndex() == 0) {
        activateWindow();
        ui->cmbWordInput->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void CMainDialog::RememberGeometry()
{
    WindowState::SetGeometry(saveGeometry());
}

void CMainDialog::BringToFront()
{
    if (isMinimized())
        showNormal();
    else
        show();
    m_pTray->OnShown();
    raise();
    activateWindow();
}

void CMainDialog::resizeEvent(QResizeEvent *event)
{
    CMovedDialog::resizeEvent(event);
    // The word list grows with the window (a fifth of it), from its 160 pixels up to 360.
    ui->listviewIndex->setFixedWidth(std::clamp(event->size().width() / 5, 160, 360));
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
    CMovedDialog::timerEvent(event);
}

void CMainDialog::on_btnTranslate_clicked()
{
    m_pTranslate->Translate();
}

void CMainDialog::on_btnCopy_clicked()
{
    m_pTranslate->Copy();
}

void CMainDialog::on_btnClear_clicked()
{
    m_pTranslate->Clear();
}

void CMainDialog::on_timer_event()
{
    CAppConfig::Instance()->Save();
    if (m_nTickCounter == 1) {
        m_pQuran->RestorePosition();
        m_pTray->ShowBalloon();
        ++m_nTickCounter;
        return;
    }
    if (m_nTickCounter % 60 == 0)
        m_pServer->RefreshServerData();
    ++m_nTickCounter;
}

void CMainDialog::on_btnClose_clicked()
{
    RememberGeometry();
    if (!CAppConfig::Instance()->m_bExit2Min) {
        on_timer_event();
        close();
        return;
    }
    m_pTray->OnHiddenToTray();
    hide();
}

void CMainDialog::on_btnMax_clicked()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
    // Typing goes on where it was: the title bar's buttons take no focus.
    if (ui->tabWidget->currentWidget() == ui->tab_dict)
        ui->cmbWordInput->setFocus(Qt::OtherFocusReason);
}

void CMainDialog::on_btnMin_clicked()
{
    showMinimized();
}

void CMainDialog::on_btnMenu_clicked() {}
void CMainDialog::on_btn2Mini_clicked() {}

void CMainDialog::on_tbtnPage1_clicked()
{
    m_pDictionary->ShowHomeFromResults();
}

void CMainDialog::on_tbtnPage2_clicked()
{
    m_pDictionary->ShowPage(1);
}

void CMainDialog::on_btnQuickWebsite_clicked()
{
    OpenInBrowser(this, SiteUrls::website());
}

void CMainDialog::on_menu_gotoweb_clicked()
{
    OpenInBrowser(this, SiteUrls::website());
}

void CMainDialog::on_btnQuickMobile_clicked()
{
    OpenInBrowser(this, SiteUrls::download(QStringLiteral("/index.php?type=soft_mobile")));
}

void CMainDialog::on_btnQuickTyping_clicked()
{
    OpenInBrowser(this, SiteUrls::download(QStringLiteral("/index.php?type=typing")));
}

void CMainDialog::on_btnQuickInput_clicked()
{
    OpenInBrowser(this, SiteUrls::download(QStringLiteral("/index.php?type=arabic_input")));
}

void CMainDialog::on_menu_help_clicked()
{
    OpenInBrowser(this, SiteUrls::download(QStringLiteral("/help/dict")));
}

void CMainDialog::on_menu_sponsor_clicked()
{
    OpenInBrowser(this, SiteUrls::cloud(QStringLiteral("/pay")));
}

void CMainDialog::on_wbHome_linkClicked(const QUrl &url)
{
    CServerRefresh::OpenLink(url);
}

void CMainDialog::on_messagetips_linkActivated(const QString &link)
{
    CServerRefresh::OpenLink(QUrl(link));
}

void CMainDialog::OnSyncNotify(int kind, SyncNotice *notice)
{
    if (kind != 2 || !notice)
        return;
    ui->msgtips_idx->SetTip(notice->title, notice->link);
}

// --- Dictionary tab ---

void CMainDialog::on_cmbWordInput_textChanged(const QString &text) { m_pDictionary->OnTextChanged(text); }
void CMainDialog::on_chkArabicInput_clicked(bool checked) { m_pDictionary->SetArabicInput(checked); }
void CMainDialog::on_btnLocalSearch_clicked() { m_pDictionary->LocalSearch(); }
void CMainDialog::on_listviewIndex_clicked(const QModelIndex &index) { m_pDictionary->OnRowClicked(index); }
void CMainDialog::on_btnPreview_clicked() { m_pDictionary->HistoryBack(); }
void CMainDialog::on_btnNext_clicked() { m_pDictionary->HistoryForward(); }
void CMainDialog::on_btnWebSearch_clicked() { m_pDictionary->WebSearch(); }
void CMainDialog::on_tbtnZoomout_clicked() { m_pDictionary->ZoomOut(); }
void CMainDialog::on_tbtnZoomin_clicked() { m_pDictionary->ZoomIn(); }
void CMainDialog::on_wbResult_linkClicked(const QUrl &url) { m_pDictionary->OnLinkClicked(url); }

void CMainDialog::on_listviewIndex_selectedChanged(const QModelIndex &current)
{
    if (m_pDictionary) // the list reports its first row while the tab is being built
        m_pDictionary->OnCurrentRowChanged(current);
}

// --- Clipboard capture ---

void CMainDialog::on_chkClipGetword_clicked(bool checked) { m_pClip->SetCapture(checked); }
void CMainDialog::on_clipboard_datachanged() { m_pClip->OnClipboardChanged(); }

// --- Quran tab ---

void CMainDialog::on_cmbChapter_currentIndexChanged(const QString &text) { m_pQuran->OnChapterChosen(text); }
void CMainDialog::on_cmbChapter_editTextChanged(const QString &text)
{
    if (m_pQuran) // filling the chapter list while the tab is being built
        m_pQuran->OnChapterEdited(text);
}
void CMainDialog::on_cmbSection_editTextChanged(const QString &)
{
    if (m_pQuran)
        m_pQuran->OnSectionEdited();
}
void CMainDialog::on_btnQuranPre_clicked() { m_pQuran->StepBack(); }
void CMainDialog::on_btnQuranNext_clicked() { m_pQuran->StepForward(); }
void CMainDialog::on_btnQuranSearch_clicked() { m_pQuran->Search(); }
void CMainDialog::on_wbQuran_linkClicked(const QUrl &url) { m_pQuran->OnLinkClicked(url); }

// --- Tray icon, main menu, language ---

void CMainDialog::on_menu_display_clicked() { m_pTray->ToggleWindow(); }
void CMainDialog::trayicon_activated(QSystemTrayIcon::ActivationReason reason) { m_pTray->OnActivated(reason); }
void CMainDialog::on_menu_langAR_clicked() { m_pTray->ChooseLanguage(LangArabic); }
void CMainDialog::on_menu_langCN_clicked() { m_pTray->ChooseLanguage(LangChinese); }
void CMainDialog::on_menu_langEN_clicked() { m_pTray->ChooseLanguage(LangEnglish); }

void CMainDialog::on_menu_exit_clicked()
{
    const bool wasHidden = !isVisible();
    RememberGeometry();
    on_timer_event();
    close();
    // Closing a hidden window does not count as closing the last window.
    if (wasHidden)
        QCoreApplication::quit();
}
