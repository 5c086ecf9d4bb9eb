#pragma once
// The program's one main window. The shell (frame, window buttons, tick, web-page
// buttons) is in maindialog.cpp; each tab's behaviour lives with its subsystem in a
// maindialog_<area>.cpp of that folder, in this same class.

#include <QList>
#include <QModelIndex>
#include <QMenu> // complete type: the destructor deletes the menu
#include <QSystemTrayIcon>
#include <QUrl>

#include "app/moveddialog.h"
#include "dict/dictdata.h"
#include "net/syncuinotify.h"

namespace Ui { class CMainDialog; }
class QAction;
class QTimerEvent;
class QIndexModel;
class QResultPage;
struct WordIndexItem;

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
    void on_btnLocalSearch_clicked();
    void on_listviewIndex_selectedChanged(const QModelIndex &current);
    void on_listviewIndex_clicked(const QModelIndex &index);
    void on_btnPreview_clicked();
    void on_btnNext_clicked();
    void on_btnWebSearch_clicked();
    void on_tbtnZoomout_clicked();
    void on_tbtnZoomin_clicked();

    // --- Clipboard capture (src/clip/maindialog_clip.cpp) ---
    void on_chkClipGetword_clicked(bool checked);
public:
    // Connected to the application clipboard by InitClipboard (no child is named
    // "clipboard", so it must stay out of the by-name connection).
    void on_clipboard_datachanged();
public slots:

    // --- Quran tab (src/quran/maindialog_quran.cpp) ---
    // Qt 6 has no currentIndexChanged(QString): connected by hand to currentIndexChanged(int).
    void on_cmbChapter_currentIndexChanged(const QString &text);
    void on_cmbChapter_editTextChanged(const QString &text);
    void on_cmbSection_editTextChanged(const QString &text);
    void on_btnQuranPre_clicked();
    void on_btnQuranNext_clicked();
    void on_btnQuranSearch_clicked();
    // Called by the Quran page for a clicked external link.
    void on_wbQuran_linkClicked(const QUrl &url);

    // --- Tray icon, main menu, language (src/app/maindialog_menu.cpp) ---
    void on_menu_display_clicked();
    void on_menu_exit_clicked();
    void trayicon_activated(QSystemTrayIcon::ActivationReason reason);
    void on_menu_langAR_clicked();
    void on_menu_langCN_clicked();
    void on_menu_langEN_clicked();

    // --- Translate tab and server work (src/net/maindialog_net.cpp) ---

protected:
    void timerEvent(QTimerEvent *event) override;
    // Escape would reject the dialog and end the program without its last tick: ignored.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Shows the data folder's home page in the interface language (no-op when already shown).
    void LoadHomePage();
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
    QUrl m_urlHome; // the home page last asked for

    // --- Dictionary tab members ---
public:
    // Connected by hand: their signals are not the form's own (editTextChanged of the
    // word input; links handed over by the result page).
    void on_cmbWordInput_textChanged(const QString &text);
    void on_wbResult_linkClicked(const QUrl &url);
    // The result page of wbResult, and the window's index model (for tests and tools).
    QResultPage *ResultPage() const { return m_pResultPage; }
    QIndexModel *IndexModel() const { return m_pIndexModel; }
    const QVector<DictItem> &ShownEntries() const { return m_vecEntries; }

private:
    void ShowNotFoundPage();
    void RenderResultPage(const QString &html);
    void RecordMissedWord(const QString &word);

    QIndexModel *m_pIndexModel = nullptr;
    const WordIndexItem *m_pCurItem = nullptr; // row shown; points into m_pIndexModel
    QVector<DictItem> m_vecEntries;            // entries on the page, in page order
    QString m_strShownWord;                    // word of the page shown, kept for the translation
    QResultPage *m_pResultPage = nullptr;

    // --- Quran tab members ---
    void ReadQuranPosition(quint16 &chapter, quint16 &section);
    int ShowQuranVerses(const QVector<struct QuranVerse> &verses, const QStringList &names, bool withHeadings);
    void FillQuranSections(const QString &chapterText);
    struct QuranIndexDeleter { void operator()(class CQuranIndexSql *index) const; };
    std::unique_ptr<class CQuranIndexSql, QuranIndexDeleter> m_pQuranIndex;
    class CQuranPage *m_pQuranPage = nullptr;

    // --- Tray and menu members ---
    QMenu *m_pMainMenu = nullptr;
    QAction *m_pActDisplay = nullptr;
    QSystemTrayIcon *m_pTrayIcon = nullptr;
    void CreateMainMenu();
    void LoadTranslator(const QString &code);
    void ApplyLanguage(int lang);
    // Hides the window to the tray, or minimises it where no tray exists.
    void HideToTray();
    void SetDisplayEntry(bool windowShown);

    // --- Server members ---
};
