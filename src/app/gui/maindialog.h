#pragma once
// The program's one main window: a frame around one controller per area.
//
//   CMainDialog (this file)  the form, the window buttons, the tick, the page buttons,
//                            the home view, the notice strip, the dialogs it opens;
//                            every slot below named after the form stays here, as a
//                            call into the controller that owns the behaviour
//   CDictionaryTab           Dictionary tab: index model, rows, result page, history
//   CQuranTab                Quran tab: Quran access, page, position
//   CTrayMenu                tray icon, main menu, interface language
//   CClipCapture             clipboard capture and its balloon
//   CServerController        server refresh
//   CTranslateTab            Translate tab: engines, translation, offline gloss
//   COnlineLookup            the result page's online translation (waiting box, block)
//
// Controllers are given the widgets they drive and talk through signals: the language
// change reaches every area; a rebuilt index makes the Dictionary tab list again.

#include <QModelIndex>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QVector>

#include "moveddialog.h"
#include "dictdata.h"
#include "syncuinotify.h"

namespace Ui { class CMainDialog; }
class CClipCapture;
class CDictionaryTab;
class CQuranTab;
class COnlineLookup;
class CSpeech;
class CServerController;
class CTranslateTab;
class CTrayMenu;
class QIndexModel;
class QKeyEvent;
class QResultPage;
class QTimerEvent;

class CMainDialog : public CMovedDialog, public CSyncUINotify
{
    Q_OBJECT
public:
    explicit CMainDialog(QWidget *parent = nullptr);
    ~CMainDialog() override;

    void OnSyncNotify(int kind, SyncNotice *notice) override;
    Ui::CMainDialog *form() const { return ui; }
    // Ticks run so far plus one: the first tick sees 1.
    int TickCounter() const { return m_nTickCounter; }

    CDictionaryTab *DictionaryTab() const { return m_pDictionary; }
    // Shows the window (also from the tray or minimised) in front: a second start.
    void BringToFront();
    CQuranTab *QuranTab() const { return m_pQuran; }
    CTrayMenu *TrayMenu() const { return m_pTray; }
    CServerController *Server() const { return m_pServer; }
    CTranslateTab *TranslateTab() const { return m_pTranslate; }
    COnlineLookup *OnlineLookup() const { return m_pOnline; }
    CSpeech *Speech() const { return m_pSpeech; }
    // The Dictionary tab's result page, index model and shown entries (tests, tools).
    QResultPage *ResultPage() const;
    QIndexModel *IndexModel() const;
    const QVector<DictItem> &ShownEntries() const;

public slots:
    // Frame: window buttons, pages, web links, the tick.
    void on_btnClose_clicked();
    void on_btnMax_clicked();
    void on_btnMin_clicked();
    void on_btnMenu_clicked();
    void on_btn2Mini_clicked();
    void on_tbtnPage1_clicked();
    void on_tbtnPage2_clicked();
    void on_btnQuickWebsite_clicked();
    void on_btnQuickMobile_clicked();
    void on_btnQuickTyping_clicked();
    void on_btnQuickInput_clicked();

    // Windows of other areas (maindialog_dialogs.cpp).
    void on_btnSetting_clicked();
    void on_btnUserWordlib_clicked();
    void on_btnNotebook_clicked();
    void on_btnAddWord_clicked();

    // Dictionary tab -> CDictionaryTab.
    void on_chkArabicInput_clicked(bool checked);
    void on_btnLocalSearch_clicked();
    void on_listviewIndex_selectedChanged(const QModelIndex &current);
    void on_listviewIndex_clicked(const QModelIndex &index);
    void on_btnPreview_clicked();
    void on_btnNext_clicked();
    void on_btnWebSearch_clicked();
    void on_tbtnZoomout_clicked();
    void on_tbtnZoomin_clicked();

    // Translate tab -> CTranslateTab.
    void on_btnTranslate_clicked();
    void on_btnCopy_clicked();
    void on_btnClear_clicked();

    // Clipboard capture -> CClipCapture.
    void on_chkClipGetword_clicked(bool checked);

    // Quran tab -> CQuranTab.
    void on_cmbChapter_editTextChanged(const QString &text);
    void on_cmbSection_editTextChanged(const QString &text);
    void on_btnQuranPre_clicked();
    void on_btnQuranNext_clicked();
    void on_btnQuranSearch_clicked();

    // Tray icon, main menu, language -> CTrayMenu.
    void trayicon_activated(QSystemTrayIcon::ActivationReason reason);

public:
    // Called by the menu, the tick, the pages and the Quran tab: no child of the form
    // has these names, so they stay out of the by-name connection (which would warn).
    void on_menu_gotoweb_clicked();
    void on_menu_help_clicked();
    void on_menu_sponsor_clicked();
    void on_wbHome_linkClicked(const QUrl &url);
    void on_messagetips_linkActivated(const QString &link);
    void on_timer_event();
    void on_menu_dictmgr_clicked();
    void on_menu_feedback_clicked();
    void on_menu_about_clicked();
    void on_cmbChapter_currentIndexChanged(const QString &text);
    void on_wbQuran_linkClicked(const QUrl &url);
    void on_menu_display_clicked();
    void on_menu_exit_clicked();
    void on_menu_langAR_clicked();
    void on_menu_langCN_clicked();
    void on_menu_langEN_clicked();

public:
    // Not the form's own signals, so kept out of the by-name connection: the word
    // input's edit text, the result page's links, the application clipboard.
    void on_cmbWordInput_textChanged(const QString &text);
    void on_wbResult_linkClicked(const QUrl &url);
    void on_clipboard_datachanged();

protected:
    void timerEvent(QTimerEvent *event) override;
    // Escape would reject the dialog and end the program without its last tick: ignored.
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The cursor goes to the word input whenever the window opens on the Dictionary tab.
    void showEvent(QShowEvent *event) override;

private:
    // Shows the data folder's home page in the interface language (no-op when already shown).
    void LoadHomePage();
    // The language changed: the form's texts and the window's direction.
    void OnLanguageChanged(int lang);
    // The add-word panel: an empty word from btnAddWord, the shown word from the
    // result page's perfect-word link.
    void AddWordAction(const QString &word);
    // The perfect-word link: the form on the entry; Save stores the user's version.
    void PerfectWordAction(const DictItem &entry, bool fromMyWord);
    // Keeps the window's size and place for the next start.
    void RememberGeometry();

    Ui::CMainDialog *ui = nullptr;
    int m_nTickTimerId = 0;
    int m_nTickCounter = 1;
    QUrl m_urlHome;             // the home page last asked for
    bool m_bAddWordOpen = false; // at most one add-word panel at a time
    QDialog *m_pDictMgr = nullptr; // the dictionary manager while it is open

    CDictionaryTab *m_pDictionary = nullptr;
    CQuranTab *m_pQuran = nullptr;
    CTrayMenu *m_pTray = nullptr;
    CClipCapture *m_pClip = nullptr;
    CServerController *m_pServer = nullptr;
    CTranslateTab *m_pTranslate = nullptr;
    COnlineLookup *m_pOnline = nullptr;
    CSpeech *m_pSpeech = nullptr;
};
