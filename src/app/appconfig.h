#pragma once
// The one configuration object of the process. Every setting lives in a field, read
// directly; writers go through the setters, which clear m_bSaved and emit `changed`
// when a value differs, and the main window's tick saves. The settings file itself is
// opened only here and in app/settingsstore, which holds the keys read where they are used.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

class CAppConfig : public QObject
{
    Q_OBJECT
public:
    static CAppConfig *Instance();

    void Load();
    void Save();
    void SetLanguage(int lang);
    void SetStartWithOS(bool on);
    void SetClipboardGetWord(bool on);
    void SetQuranPosition(quint16 chapter, quint16 section);
    // Any other field: set and marked changed when the value differs.
    template <typename T>
    void Assign(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        MarkChanged();
    }
    // The time stamps of the stores' last changes, for the synchronisation. A change of
    // the synchronised list itself (`listChanged`) also raises its changed flag; a
    // search-history change stamps the time only.
    enum class SyncStamp { Notebook, MyWord };
    void StampSync(SyncStamp which, const QDateTime &when = QDateTime::currentDateTime(), bool listChanged = true);
    // A successful synchronisation at the service's time `serverTime`: both stamps set to
    // it; the changed flag is cleared unless the list changed again after `changesAtStart`
    // (the list's change counter when the synchronisation read the list) was read.
    void MarkSynced(SyncStamp which, const QDateTime &serverTime, quint64 changesAtStart);
    // Clears m_bSaved, so that the next Save writes, and emits `changed`.
    void MarkChanged();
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
    bool m_bQuranTranslit = false; // the transliteration under each Arabic verse
    // The versions the Quran tab shows, by version code: "ar" (always, so that the list
    // is never empty), then the translations ("cn_mj", "en", "id", ...).
    QStringList m_quranVersions;
    // Pronunciation: the voice chosen per language ("" for the best installed one) and
    // the rate, -10 .. 10 (0 the voice's normal pace).
    QString m_strVoiceArabic;
    QString m_strVoiceChinese;
    QString m_strVoiceEnglish;
    int m_nSpeechRate = 0;

    // The settings' synchronisation stamps of each list: the service's time of the last
    // successful synchronisation (invalid: never synchronised) and whether the list changed
    // locally since. Kept for older versions only: the synchronisation decides from the
    // state kept in the database beside the lists (words/syncstate.h).
    QDateTime m_dtServerSyncNotebook;
    QDateTime m_dtServerSyncMyWord;
    bool m_bNotebookChanged = false;
    bool m_bMyWordChanged = false;
    // Local changes made during this run; a synchronisation that started before a change
    // does not count it as sent.
    quint64 m_nNotebookChanges = 0;
    quint64 m_nMyWordChanges = 0;

    // Pure helpers, exposed for tests.
    // A new installation's device id: "ZNDPC_" + 12 random upper-case hex digits.
    static QString RandomDeviceId();
    static QString ResultItemTemplatePath(int lang);
    static QString GetwordTemplatePath(int skin);
    // The interface language of a first start, from the system locale's name: Arabic
    // for ar, Chinese for zh, English for anything else.
    //   "ar_EG" -> 0;  "zh_TW" -> 1;  "en_US", "fr_FR", "C", "" -> 2
    static int LanguageForLocale(const QString &localeName);

signals:
    void changed();

private:
    CAppConfig() = default;
    void DeriveDeviceId();
};

// Interface language numbers (m_nLang); any other number behaves as Chinese.
enum AppLanguage : int { LangArabic = 0, LangChinese = 1, LangEnglish = 2 };
// Catalogue code of a language number: "ar", "cn" or "en".
QString languageCatalogue(int lang);
// The layout direction of windows and views for a language number: right to left for
// Arabic, left to right for every other.
Qt::LayoutDirection LanguageDirection(int lang);
