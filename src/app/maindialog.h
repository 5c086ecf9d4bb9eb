#pragma once
// The program's one main window. The shell (frame, window buttons, tick, web-page
// buttons) is in maindialog.cpp; each tab's behaviour lives with its subsystem in a
// maindialog_<area>.cpp of that folder, in this same class.

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QUrl>

#include "app/moveddialog.h"
#include "net/syncuinotify.h"

namespace Ui { class CMainDialog; }
class QMenu;
class QAction;
class QSystemTrayIcon;
class QTimerEvent;

class CMainDialog : public CMovedDialog, public CSyncUINotify
{
    Q_OBJECT
public:
    explicit CMainDialog(QWidget *parent = nullptr);
    ~CMainDialog() override;

    void OnSyncNotify(int kind, SyncNotice *notice) override;
    Ui::CMainDialog *form() const { return ui; }
    static int TickCounter();

public slots:
    // Shell: window buttons, pages, web links.
    void on_btnClose_clicked();
    void on_btnMax_clicked();
    void on_btnMin_clicked();
    void on_btnMenu_clicked();
    void on_btn2Mini_clicked();
    void on_tbtnPage1_clicked();
    void on_tbtnPage2_clicked();
    void on_btnQuickWebsite_clicked();
    void on_menu_gotoweb_clicked();
    void on_btnQuickMobile_clicked();
    void on_btnQuickTyping_clicked();
    void on_btnQuickInput_clicked();
    void on_menu_help_clicked();
    void on_menu_sponsor_clicked();
    void on_wbHome_linkClicked(const QUrl &url);
    void on_messagetips_linkActivated(const QString &link);
    void on_chkArabicInput_clicked(bool checked);
    void on_timer_event();

    // Windows of other subsystems (maindialog_dialogs.cpp).
    void on_btnSetting_clicked();
    void on_btnUserWordlib_clicked();
    void on_menu_dictmgr_clicked();
    void on_menu_feedback_clicked();
    void on_menu_about_clicked();
    void on_btnNotebook_clicked();
    void on_btnAddWord_clicked();

    // --- Dictionary tab: lookup flow and result page (src/lookup/maindialog_lookup.cpp) ---

    // --- Clipboard capture (src/clip/maindialog_clip.cpp) ---

    // --- Quran tab (src/quran/maindialog_quran.cpp) ---

    // --- Tray icon, main menu, language (src/app/maindialog_menu.cpp) ---

    // --- Translate tab and server work (src/net/maindialog_net.cpp) ---

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // Construction steps brought by each subsystem, called in the order of construction.
    void InitDictionaryTab();   // index model, collection, list model, history fill
    void InitQuranTab();        // Quran access, chapter list
    void InitTrayAndMenu();     // tray icon, main menu, language
    void InitClipboard();       // clipboard watching
    void StartInitialLookup();  // list pre-filled with the words beginning with "آ"
    void RefreshServerData();   // registration, notices, home page, synchronisation
    // First tick.
    void RestoreQuranPosition();
    void ShowTrayBalloon();
    // The close button hid the window to the tray.
    void OnHiddenToTray();
    // The deferred online translation timer fired.
    void ShowOnlineTranslation();
    // The add-word action: an empty word from btnAddWord, the shown word from the
    // result page's perfect-word link (maindialog_dialogs.cpp).
    void AddWordAction(const QString &word);

    Ui::CMainDialog *ui = nullptr;
    int m_nTickTimerId = 0;
    int m_nTransTimerId = 0;

    // --- Dictionary tab members ---

    // --- Quran tab members ---

    // --- Tray and menu members ---
    QMenu *m_pMainMenu = nullptr;
    QAction *m_pActDisplay = nullptr;
    QSystemTrayIcon *m_pTrayIcon = nullptr;

    // --- Server members ---
};
