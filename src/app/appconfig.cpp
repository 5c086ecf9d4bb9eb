#include "appconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QSettings>

#include "platform.h"
#include "logging.h"
#include "settingsstore.h"

namespace {
const QDateTime kDefaultSync = QDateTime::fromString(QStringLiteral("2012-01-01"), Qt::ISODate);

QString readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// A service time as stored: ISO 8601 in UTC ("2026-12-18T17:00:00Z"); "" is never.
QDateTime readServerTime(const QSettings &s, const QString &key)
{
    const QString text = s.value(key).toString();
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODate);
}

QSettings openStore()
{
    return SettingsStore::Open();
}
} // namespace

QString languageCatalogue(int lang)
{
    switch (lang) {
    case LangArabic: return QStringLiteral("ar");
    case LangEnglish: return QStringLiteral("en");
    default: return QStringLiteral("cn");
    }
}

Qt::LayoutDirection LanguageDirection(int lang)
{
    return lang == LangArabic ? Qt::RightToLeft : Qt::LeftToRight;
}

CAppConfig *CAppConfig::Instance()
{
    static CAppConfig *instance = [] {
        auto *c = new CAppConfig;
        c->Load();
        return c;
    }();
    return instance;
}

void CAppConfig::Load()
{
    m_strAppPath = QCoreApplication::applicationDirPath();
    QSettings s = openStore();
    s.beginGroup(QStringLiteral("Normal"));
    // Until the user picks one, the interface speaks the system's language.
    m_nLang = s.contains(QStringLiteral("Lang")) ? s.value(QStringLiteral("Lang")).toInt()
                                                 : LanguageForLocale(QLocale::system().name());
    m_nSkin = s.value(QStringLiteral("Skin"), 0).toInt();
    m_strDeviceID = s.value(QStringLiteral("DeviceID"), QString()).toString();
    m_nHistoryCount = s.value(QStringLiteral("Historycount"), 30).toInt();
    m_bTopMost = s.value(QStringLiteral("TopMost"), false).toBool();
    m_bClipboardGetWord = s.value(QStringLiteral("ClipboardGetWord"), true).toBool();
    m_bOnlyCopyDesc = s.value(QStringLiteral("OnlyCopyDesc"), false).toBool();
    m_nVersion = s.value(QStringLiteral("Version"), 2).toInt();
    m_nDictVer = s.value(QStringLiteral("DictVer"), 1).toInt();
    m_bExit2Min = s.value(QStringLiteral("Exit2Min"), false).toBool();
    m_bStartWithOS = s.value(QStringLiteral("StartWithOS"), true).toBool();
    s.endGroup();
    // What the session will really do wins over what was stored: the entry may have
    // been removed, or never written (a first start).
    m_bStartWithOS = Platform::autostartEnabled();
    s.beginGroup(QStringLiteral("Cloud"));
    m_bActiveCloud = s.value(QStringLiteral("ActiveCloud"), true).toBool();
    m_bSearchOnInternet = s.value(QStringLiteral("SearchOnInternet"), true).toBool();
    m_bAcceptTask = s.value(QStringLiteral("AcceptTask"), true).toBool();
    s.endGroup();
    s.beginGroup(QStringLiteral("Sync"));
    m_dtSyncNotebook = s.value(QStringLiteral("syncnotebook"), kDefaultSync).toDateTime();
    m_dtSyncMyWord = s.value(QStringLiteral("syncmyword"), kDefaultSync).toDateTime();
    m_dtServerSyncNotebook = readServerTime(s, QStringLiteral("notebookserver"));
    m_dtServerSyncMyWord = readServerTime(s, QStringLiteral("mywordserver"));
    m_bNotebookChanged = s.value(QStringLiteral("notebookchanged"), false).toBool();
    m_bMyWordChanged = s.value(QStringLiteral("mywordchanged"), false).toBool();
    s.endGroup();
    s.beginGroup(QStringLiteral("Quran"));
    m_nQuranChapter = quint16(s.value(QStringLiteral("Chapter"), 1).toInt());
    m_nQuranSection = quint16(s.value(QStringLiteral("Section"), 1).toInt());
    m_bQuranTranslit = s.value(QStringLiteral("Transliteration"), false).toBool();
    m_quranVersions = s.value(QStringLiteral("Versions"), QStringList{QStringLiteral("ar"), QStringLiteral("cn_mj"), QStringLiteral("cn_tdz"),
                                                                        QStringLiteral("cn_mzg"), QStringLiteral("en")})
                          .toStringList();
    s.endGroup();
    s.beginGroup(QStringLiteral("Speech"));
    m_strVoiceArabic = s.value(QStringLiteral("VoiceArabic")).toString();
    m_strVoiceChinese = s.value(QStringLiteral("VoiceChinese")).toString();
    m_strVoiceEnglish = s.value(QStringLiteral("VoiceEnglish")).toString();
    m_nSpeechRate = qBound(-10, s.value(QStringLiteral("Rate"), 0).toInt(), 10);
    s.endGroup();

    qCDebug(lcApp) << "m_dtSyncNotebook:" << m_dtSyncNotebook.toString(Qt::ISODate);
    qCDebug(lcApp) << "m_dtSyncMyWord:" << m_dtSyncMyWord.toString(Qt::ISODate);

    LoadTemplates();
    if (m_strDeviceID.isEmpty())
        DeriveDeviceId();
    m_bSaved = false;
}

void CAppConfig::Save()
{
    if (m_bSaved)
        return;
    QSettings s = openStore();
    s.beginGroup(QStringLiteral("Normal"));
    s.setValue(QStringLiteral("Lang"), m_nLang);
    s.setValue(QStringLiteral("Skin"), m_nSkin);
    s.setValue(QStringLiteral("DeviceID"), m_strDeviceID);
    s.setValue(QStringLiteral("Historycount"), m_nHistoryCount);
    s.setValue(QStringLiteral("TopMost"), m_bTopMost);
    s.setValue(QStringLiteral("ClipboardGetWord"), m_bClipboardGetWord);
    s.setValue(QStringLiteral("OnlyCopyDesc"), m_bOnlyCopyDesc);
    s.setValue(QStringLiteral("Version"), m_nVersion);
    s.setValue(QStringLiteral("DictVer"), m_nDictVer);
    s.setValue(QStringLiteral("Exit2Min"), m_bExit2Min);
    s.setValue(QStringLiteral("StartWithOS"), m_bStartWithOS);
    s.endGroup();
    s.beginGroup(QStringLiteral("Sync"));
    s.setValue(QStringLiteral("syncnotebook"), m_dtSyncNotebook.toString(Qt::ISODate));
    s.setValue(QStringLiteral("syncmyword"), m_dtSyncMyWord.toString(Qt::ISODate));
    s.setValue(QStringLiteral("notebookserver"), m_dtServerSyncNotebook.toUTC().toString(Qt::ISODate));
    s.setValue(QStringLiteral("mywordserver"), m_dtServerSyncMyWord.toUTC().toString(Qt::ISODate));
    s.setValue(QStringLiteral("notebookchanged"), m_bNotebookChanged);
    s.setValue(QStringLiteral("mywordchanged"), m_bMyWordChanged);
    s.endGroup();
    s.beginGroup(QStringLiteral("Cloud"));
    s.setValue(QStringLiteral("ActiveCloud"), m_bActiveCloud);
    s.setValue(QStringLiteral("SearchOnInternet"), m_bSearchOnInternet);
    s.setValue(QStringLiteral("AcceptTask"), m_bAcceptTask);
    s.endGroup();
    s.beginGroup(QStringLiteral("Quran"));
    s.setValue(QStringLiteral("Chapter"), int(m_nQuranChapter));
    s.setValue(QStringLiteral("Section"), int(m_nQuranSection));
    s.setValue(QStringLiteral("Transliteration"), m_bQuranTranslit);
    s.setValue(QStringLiteral("Versions"), m_quranVersions);
    s.endGroup();
    s.beginGroup(QStringLiteral("Speech"));
    s.setValue(QStringLiteral("VoiceArabic"), m_strVoiceArabic);
    s.setValue(QStringLiteral("VoiceChinese"), m_strVoiceChinese);
    s.setValue(QStringLiteral("VoiceEnglish"), m_strVoiceEnglish);
    s.setValue(QStringLiteral("Rate"), m_nSpeechRate);
    s.endGroup();
    s.sync();
    m_bSaved = true;
}

void CAppConfig::MarkChanged()
{
    m_bSaved = false;
    emit changed();
}

void CAppConfig::SetLanguage(int lang)
{
    if (lang == m_nLang)
        return;
    m_nLang = lang;
    LoadTemplates();
    MarkChanged();
}

void CAppConfig::SetClipboardGetWord(bool on)
{
    Assign(m_bClipboardGetWord, on);
}

void CAppConfig::SetQuranPosition(quint16 chapter, quint16 section)
{
    if (chapter == m_nQuranChapter && section == m_nQuranSection)
        return;
    m_nQuranChapter = chapter;
    m_nQuranSection = section;
    MarkChanged();
}

void CAppConfig::StampSync(SyncStamp which, const QDateTime &when, bool listChanged)
{
    const bool notebook = which == SyncStamp::Notebook;
    (notebook ? m_dtSyncNotebook : m_dtSyncMyWord) = when;
    if (listChanged) {
        (notebook ? m_bNotebookChanged : m_bMyWordChanged) = true;
        ++(notebook ? m_nNotebookChanges : m_nMyWordChanges);
    }
    MarkChanged();
}

void CAppConfig::MarkSynced(SyncStamp which, const QDateTime &serverTime, quint64 changesAtStart)
{
    const bool notebook = which == SyncStamp::Notebook;
    (notebook ? m_dtSyncNotebook : m_dtSyncMyWord) = serverTime;
    (notebook ? m_dtServerSyncNotebook : m_dtServerSyncMyWord) = serverTime;
    if ((notebook ? m_nNotebookChanges : m_nMyWordChanges) == changesAtStart)
        (notebook ? m_bNotebookChanged : m_bMyWordChanged) = false;
    MarkChanged();
}

void CAppConfig::SetStartWithOS(bool on)
{
    // The entry may have changed behind our back (removed, hidden by the desktop).
    if (on == m_bStartWithOS && on == Platform::autostartEnabled())
        return;
    m_bStartWithOS = on;
    MarkChanged();
    Platform::writeAutostartEntry(on, m_strAppPath + QStringLiteral("/ZNDDict"));
}

int CAppConfig::LanguageForLocale(const QString &localeName)
{
    const QString lang = localeName.section(u'_', 0, 0).section(u'-', 0, 0).toLower();
    if (lang == QLatin1String("ar"))
        return LangArabic;
    if (lang == QLatin1String("zh"))
        return LangChinese;
    return LangEnglish;
}

QString CAppConfig::ResultItemTemplatePath(int lang)
{
    return lang == LangArabic ? QStringLiteral(":/skin/blue/result_item_ar")
                              : QStringLiteral(":/skin/blue/result_item");
}

QString CAppConfig::GetwordTemplatePath(int skin)
{
    return QStringLiteral(":/skin/%1/result_getword")
        .arg(skin != 0 ? QStringLiteral("black") : QStringLiteral("blue"));
}

void CAppConfig::LoadTemplates()
{
    m_strResultItemTpl = readResource(ResultItemTemplatePath(m_nLang));
    m_strGetwordTpl = readResource(GetwordTemplatePath(m_nSkin));
}

QString CAppConfig::GetDataPath() const
{
    const QString overridden = qEnvironmentVariable("ZNDDICT_DATA");
    if (!overridden.isEmpty())
        return QDir::fromNativeSeparators(overridden);
    return m_strAppPath + QStringLiteral("/data");
}

void CAppConfig::DeriveDeviceId()
{
    // Random, not the machine's hardware address: an address can be learnt (it shows on the
    // local network), and whoever registers an id first holds its token. Ids stored by
    // earlier versions stay as they are.
    m_strDeviceID = RandomDeviceId();
    // Kept at once, not at the next save: the service must know the machine again even
    // when this run ends before its first tick.
    openStore().setValue(QStringLiteral("Normal/DeviceID"), m_strDeviceID);
    qCDebug(lcApp) << "UID:" << m_strDeviceID;
}

QString CAppConfig::RandomDeviceId()
{
    // The form ids made from a hardware address had: 12 upper-case hex digits.
    const quint64 bits = QRandomGenerator::system()->generate64() & 0xFFFFFFFFFFFFull;
    return QStringLiteral("ZNDPC_%1").arg(bits, 12, 16, QLatin1Char('0')).toUpper();
}
