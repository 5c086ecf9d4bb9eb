#pragma once
// The tray icon, the main menu (on the title bar's menu button and as the tray icon's
// context menu) and the interface language: loading its catalogues and announcing the
// change, to which every area re-applies its texts and direction.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QMenu>
#include <QSystemTrayIcon>

class CMainDialog;
class QAction;
class QPushButton;

class CTrayMenu : public QObject
{
    Q_OBJECT
public:
    // Creates the tray icon; the menu follows with the first ApplyLanguage.
    CTrayMenu(CMainDialog *window, QPushButton *menuButton);
    ~CTrayMenu() override;

    QMenu *Menu() const { return m_pMainMenu; }
    QSystemTrayIcon *TrayIcon() const { return m_pTrayIcon; }

    // Chooses a language from the menu: stored, then applied.
    void ChooseLanguage(int lang);
    // Loads the catalogues of `lang`, rebuilds the menu and emits languageChanged.
    void ApplyLanguage(int lang);

    // The menu's display entry and its tray counterpart.
    void ToggleWindow();
    // The close button hid the window to the tray.
    void OnHiddenToTray();
    // The window came back by other means (a second start): the entry reads "Hide".
    void OnShown() { SetDisplayEntry(true); }
    void OnActivated(QSystemTrayIcon::ActivationReason reason);
    // First tick: the tray balloon.
    void ShowBalloon();

signals:
    void languageChanged(int lang);

private:
    void CreateMainMenu();
    void SetDisplayEntry(bool windowShown);
    // Hides the window to the tray, or minimises it where no tray exists.
    void HideToTray();

    CMainDialog *m_pWindow;
    QPushButton *m_pMenuButton;
    QPointer<QMenu> m_pMainMenu; // a child of the window, which may delete it first
    QAction *m_pActDisplay = nullptr;
    QSystemTrayIcon *m_pTrayIcon = nullptr;
    bool m_bWasMaximized = false; // the window was maximised when it went to the tray
    QElapsedTimer m_lastTrigger;  // the last single click on the icon
};

// Installs the program's catalogue ":/translations/<code>" and Qt's own for the language
// in place of the ones installed before; one interface language per process, shared by
// every window. A catalogue that does not load leaves its texts in English.
void LoadTranslator(const QString &code);
