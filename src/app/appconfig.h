#pragma once
// The one configuration object of the process. Every setting lives in a field;
// a writer changes the field and clears m_bSaved, and the main window's tick saves.

#include <QDateTime>
#include <QString>

class CAppConfig
{
public:
    static CAppConfig *Instance();

    void Load();
    void Save();
    void SetLanguage(int lang);
    void SetStartWithOS(bool on);
    void LoadTemplates();
    [[nodiscard]] QString GetDataPath() const;

    QString m_strAppPath;
    int m_nSkin = 0;
    QString m_strResultItemTpl;
    QString m_strGetwordTpl;
    bool m_bSaved = false;
    QDateTime m_dtSyncNotebook;
    QDateTime m_dtSyncMyWord;
    QString m_strDeviceID;
    bool m_bTopMost = false;
    bool m_bClipboardGetWord = false;
    bool m_bOnlyCopyDesc = false;
    int m_nVersion = 0;
    int m_nDictVer = 0;
    int m_nLang = 0;
    bool m_bExit2Min = false;
    bool m_bStartWithOS = false;
    bool m_bActiveCloud = false;
    bool m_bSearchOnInternet = false;
    bool m_bAcceptTask = false;
    int m_nHistoryCount = 0;
    quint16 m_nQuranChapter = 0;
    quint16 m_nQuranSection = 0;

    // Pure helpers, exposed for tests.
    // "ZNDPC_" + the first non-empty hardware address without colons, or "".
    static QString DeviceIdFromAddresses(const QStringList &hardwareAddresses);
    static QString ResultItemTemplatePath(int lang);
    static QString GetwordTemplatePath(int skin);

private:
    CAppConfig() = default;
    void DeriveDeviceId();
};

// Interface language numbers (m_nLang); any other number behaves as Chinese.
enum AppLanguage : int { LangArabic = 0, LangChinese = 1, LangEnglish = 2 };
// Catalogue code of a language number: "ar", "cn" or "en".
QString languageCatalogue(int lang);
