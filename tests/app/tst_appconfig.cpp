#include <cmath>

#include <QLocale>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSettings>

#include "common/zndtest.h"
#include "appconfig.h"
#include "platform.h"
#include "windowstate.h"

using namespace Qt::StringLiterals;

namespace {
QSettings store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zindar Software"),
                     QStringLiteral("Dict"));
}
} // namespace

class TestAppConfig : public QObject
{
    Q_OBJECT
private slots:
    void firstStartDefaults();
    void saveOnlyWhenChanged();
    void storedValuesRoundTrip();
    void languageOutsideRange();
    void setLanguageSameDoesNothing();
    void startWithOsEntry();
    void deviceIdAlwaysMadeAndKept();
    void dataPathOverride();
    void languageForLocale_data();
    void languageForLocale();
    void autostartEntryEnabled_data();
    void autostartEntryEnabled();
    void softwareGlRenderer_data();
    void softwareGlRenderer();
    void webEngineFlags_data();
    void webEngineFlags();
    void nextHistoryIndex_data();
    void nextHistoryIndex();
    void zoom_data();
    void zoom();
};

// Runs first: the store is empty (the test home is new).
void TestAppConfig::firstStartDefaults()
{
    QVERIFY(store().allKeys().isEmpty());
    CAppConfig *c = CAppConfig::Instance();
    QCOMPARE(c->m_nLang, CAppConfig::LanguageForLocale(QLocale::system().name()));
    QCOMPARE(c->m_nSkin, 0);
    QVERIFY(c->m_bClipboardGetWord);
    QVERIFY(!c->m_bOnlyCopyDesc);
    QCOMPARE(c->m_nHistoryCount, 30);
    QCOMPARE(c->m_nVersion, 2);
    QCOMPARE(c->m_nDictVer, 1);
    QVERIFY(!c->m_bExit2Min);
    QVERIFY(!c->m_bStartWithOS); // no autostart entry yet: not started with the system
    QVERIFY(c->m_bActiveCloud && c->m_bSearchOnInternet && c->m_bAcceptTask);
    QCOMPARE(c->m_dtSyncNotebook, QDateTime(QDate(2012, 1, 1), QTime(0, 0)));
    QCOMPARE(c->m_dtSyncMyWord, QDateTime(QDate(2012, 1, 1), QTime(0, 0)));
    QCOMPARE(int(c->m_nQuranChapter), 1);
    QCOMPARE(int(c->m_nQuranSection), 1);
    QVERIFY(!c->m_bSaved);
    QCOMPARE(c->m_strAppPath, QCoreApplication::applicationDirPath());
    QVERIFY(!c->m_strResultItemTpl.isEmpty());
    QVERIFY(!c->m_strGetwordTpl.isEmpty());

    // The first save writes every key.
    c->Save();
    QVERIFY(c->m_bSaved);
    const QStringList keys = store().allKeys();
    for (const char *k : {"Normal/Lang", "Normal/Skin", "Normal/DeviceID", "Normal/Historycount",
                          "Normal/TopMost", "Normal/ClipboardGetWord", "Normal/OnlyCopyDesc",
                          "Normal/Version", "Normal/DictVer", "Normal/Exit2Min", "Normal/StartWithOS",
                          "Cloud/ActiveCloud", "Cloud/SearchOnInternet", "Cloud/AcceptTask",
                          "Sync/syncnotebook", "Sync/syncmyword", "Quran/Chapter", "Quran/Section"})
        QVERIFY2(keys.contains(QString::fromLatin1(k)), k);
    QCOMPARE(store().value(QStringLiteral("Sync/syncnotebook")).toString(), QStringLiteral("2012-01-01T00:00:00"));
}

void TestAppConfig::saveOnlyWhenChanged()
{
    CAppConfig *c = CAppConfig::Instance();
    c->Save();
    store().setValue(QStringLiteral("Normal/Historycount"), 99); // someone else wrote the store
    c->Save();                                                  // nothing changed here: no write
    QCOMPARE(store().value(QStringLiteral("Normal/Historycount")).toInt(), 99);
    c->m_nHistoryCount = 12;
    c->m_bSaved = false;
    c->Save();
    QCOMPARE(store().value(QStringLiteral("Normal/Historycount")).toInt(), 12);
}

void TestAppConfig::storedValuesRoundTrip()
{
    CAppConfig *c = CAppConfig::Instance();
    c->m_nLang = 0;
    c->m_nHistoryCount = 15;
    c->m_bExit2Min = true;
    c->m_bOnlyCopyDesc = true;
    c->m_bSearchOnInternet = false;
    c->m_dtSyncNotebook = QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15));
    c->m_dtSyncMyWord = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5));
    c->m_nQuranChapter = 114;
    c->m_nQuranSection = 6;
    c->m_strDeviceID = QStringLiteral("ZNDPC_AABBCC");
    // The synchronisation state: the service's times (UTC) and the changed flags.
    const QDateTime served(QDate(2026, 12, 18), QTime(8, 0, 1), Qt::UTC);
    c->m_dtServerSyncNotebook = served;
    c->m_dtServerSyncMyWord = QDateTime();
    c->m_bNotebookChanged = false;
    c->m_bMyWordChanged = true;
    c->m_bSaved = false;
    c->Save();
    c->Load();
    QCOMPARE(c->m_dtServerSyncNotebook, served);
    QVERIFY(!c->m_dtServerSyncMyWord.isValid()); // never synchronised
    QVERIFY(!c->m_bNotebookChanged);
    QVERIFY(c->m_bMyWordChanged);
    QCOMPARE(c->m_nLang, 0);
    QCOMPARE(c->m_nHistoryCount, 15);
    QVERIFY(c->m_bExit2Min);
    QVERIFY(c->m_bOnlyCopyDesc);
    QVERIFY(!c->m_bSearchOnInternet);
    QCOMPARE(c->m_dtSyncNotebook, QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15)));
    QCOMPARE(c->m_dtSyncMyWord, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    QCOMPARE(int(c->m_nQuranChapter), 114);
    QCOMPARE(int(c->m_nQuranSection), 6);
    QCOMPARE(c->m_strDeviceID, QStringLiteral("ZNDPC_AABBCC")); // a stored id is kept
    QCOMPARE(c->m_strResultItemTpl, CAppConfig::Instance()->m_strResultItemTpl);
    QVERIFY(!c->m_bSaved);
}

void TestAppConfig::languageOutsideRange()
{
    store().setValue(QStringLiteral("Normal/Lang"), 7);
    CAppConfig *c = CAppConfig::Instance();
    c->Load();
    QCOMPARE(c->m_nLang, 7);
    QCOMPARE(languageCatalogue(c->m_nLang), QStringLiteral("cn"));
    QCOMPARE(CAppConfig::ResultItemTemplatePath(c->m_nLang), QStringLiteral(":/skin/blue/result_item"));
    QFile ltr(QStringLiteral(":/skin/blue/result_item"));
    QVERIFY(ltr.open(QIODevice::ReadOnly));
    QCOMPARE(c->m_strResultItemTpl, QString::fromUtf8(ltr.readAll()));
    QCOMPARE(languageCatalogue(0), QStringLiteral("ar"));
    QCOMPARE(languageCatalogue(2), QStringLiteral("en"));
    QCOMPARE(languageCatalogue(-1), QStringLiteral("cn"));
}

void TestAppConfig::setLanguageSameDoesNothing()
{
    CAppConfig *c = CAppConfig::Instance();
    c->SetLanguage(2);
    c->Save();
    c->m_strResultItemTpl = QStringLiteral("marker");
    c->SetLanguage(2);
    QVERIFY(c->m_bSaved);
    QCOMPARE(c->m_strResultItemTpl, QStringLiteral("marker")); // templates not reloaded
    c->SetLanguage(0);
    QVERIFY(!c->m_bSaved);
    QFile rtl(QStringLiteral(":/skin/blue/result_item_ar"));
    QVERIFY(rtl.open(QIODevice::ReadOnly));
    QCOMPARE(c->m_strResultItemTpl, QString::fromUtf8(rtl.readAll()));
}

// The autostart entry: the program's path when on; kept but hidden when off.
void TestAppConfig::startWithOsEntry()
{
    CAppConfig *c = CAppConfig::Instance();
    c->m_bStartWithOS = false;
    c->SetStartWithOS(true);
    QVERIFY(!c->m_bSaved);
    QFile on(Platform::autostartEntryPath());
    QVERIFY(on.open(QIODevice::ReadOnly));
    const QString onText = QString::fromUtf8(on.readAll());
    QVERIFY(onText.startsWith(QStringLiteral("[Desktop Entry]\n")));
    QVERIFY(onText.contains(QStringLiteral("Exec=") + c->m_strAppPath + QStringLiteral("/ZNDDict\n")));
    QVERIFY(!onText.contains(QStringLiteral("Hidden=true")));
    on.close();

    c->Save();
    c->SetStartWithOS(true); // unchanged: nothing happens
    QVERIFY(c->m_bSaved);

    c->SetStartWithOS(false);
    QFile off(Platform::autostartEntryPath());
    QVERIFY(off.open(QIODevice::ReadOnly));
    const QString offText = QString::fromUtf8(off.readAll());
    QVERIFY(offText.contains(QStringLiteral("Hidden=true")));
    // What is stored gives way to what the session will do.
    c->m_bSaved = false;
    c->Save();
    c->Load();
    QVERIFY(!c->m_bStartWithOS);
    c->SetStartWithOS(true);
    c->Save();
    c->Load();
    QVERIFY(c->m_bStartWithOS);
    QFile::remove(Platform::autostartEntryPath());
    c->Load();
    QVERIFY(!c->m_bStartWithOS);
    QVERIFY(QFileInfo(Platform::autostartEntryPath()).absolutePath().startsWith(ZndTest::isolatedHome()));
}

// Every installation gets an id the service accepts, kept in the store the moment it is made.
// It is random, never the machine's hardware address (which others can learn and register
// first); an id an earlier version stored stays as it is.
void TestAppConfig::deviceIdAlwaysMadeAndKept()
{
    const QRegularExpression form(QStringLiteral("^ZNDPC_[0-9A-F]{12}$"));
    const QString a = CAppConfig::RandomDeviceId();
    QVERIFY2(form.match(a).hasMatch(), qPrintable(a));
    QVERIFY(a != CAppConfig::RandomDeviceId());

    CAppConfig *c = CAppConfig::Instance();
    store().remove(QStringLiteral("Normal/DeviceID"));
    c->Load();
    QVERIFY2(form.match(c->m_strDeviceID).hasMatch(), qPrintable(c->m_strDeviceID));
    QCOMPARE(store().value(QStringLiteral("Normal/DeviceID")).toString(), c->m_strDeviceID);
    const QString made = c->m_strDeviceID;
    c->Load();
    QCOMPARE(c->m_strDeviceID, made);
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        const QString address = i.hardwareAddress().remove(QLatin1Char(':')).toUpper();
        if (!address.isEmpty())
            QVERIFY2(!made.endsWith(address), qPrintable(made + QStringLiteral(" from ") + i.name()));
    }

    store().remove(QStringLiteral("Normal/DeviceID"));
    c->Load();
    QVERIFY(c->m_strDeviceID != made);

    store().setValue(QStringLiteral("Normal/DeviceID"), QStringLiteral("ZNDPC_001A2B3C4D5E"));
    c->Load();
    QCOMPARE(c->m_strDeviceID, QStringLiteral("ZNDPC_001A2B3C4D5E"));
}

void TestAppConfig::dataPathOverride()
{
    CAppConfig *c = CAppConfig::Instance();
    qunsetenv("ZNDDICT_DATA");
    QCOMPARE(c->GetDataPath(), c->m_strAppPath + QStringLiteral("/data"));
    qputenv("ZNDDICT_DATA", "/tmp/some where/data");
    QCOMPARE(c->GetDataPath(), QStringLiteral("/tmp/some where/data"));
    qunsetenv("ZNDDICT_DATA");
}

void TestAppConfig::languageForLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("lang");
    QTest::newRow("Arabic") << "ar" << int(LangArabic);
    QTest::newRow("Arabic, Egypt") << "ar_EG" << int(LangArabic);
    QTest::newRow("Arabic, BCP 47 form") << "ar-SA" << int(LangArabic);
    QTest::newRow("Chinese, China") << "zh_CN" << int(LangChinese);
    QTest::newRow("Chinese, Taiwan") << "zh_TW" << int(LangChinese);
    QTest::newRow("English") << "en_US" << int(LangEnglish);
    QTest::newRow("French: English") << "fr_FR" << int(LangEnglish);
    QTest::newRow("C locale: English") << "C" << int(LangEnglish);
    QTest::newRow("empty: English") << "" << int(LangEnglish);
    QTest::newRow("not a prefix match") << "arn_CL" << int(LangEnglish);
}

void TestAppConfig::languageForLocale()
{
    QFETCH(QString, locale);
    QFETCH(int, lang);
    QCOMPARE(CAppConfig::LanguageForLocale(locale), lang);
}

void TestAppConfig::autostartEntryEnabled_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    const QString head = QStringLiteral("[Desktop Entry]\nType=Application\nExec=/opt/ZNDDict\n");
    QTest::newRow("plain entry") << head << true;
    QTest::newRow("enabled for GNOME") << head + u"X-GNOME-Autostart-enabled=true\n"_s << true;
    QTest::newRow("hidden: deleted") << head + u"Hidden=true\n"_s << false;
    QTest::newRow("hidden, other case") << head + u"Hidden = True\n"_s << false;
    QTest::newRow("switched off for GNOME") << head + u"X-GNOME-Autostart-enabled=false\n"_s << false;
    QTest::newRow("hidden=false") << head + u"Hidden=false\n"_s << true;
    QTest::newRow("key of another group") << head + u"[Desktop Action x]\nHidden=true\n"_s << true;
    QTest::newRow("no desktop entry") << QStringLiteral("Exec=/opt/ZNDDict\n") << false;
    QTest::newRow("empty file") << QString() << false;
}

void TestAppConfig::autostartEntryEnabled()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QCOMPARE(Platform::autostartEntryEnabled(text), enabled);
}

void TestAppConfig::softwareGlRenderer_data()
{
    QTest::addColumn<QString>("renderer");
    QTest::addColumn<bool>("software");
    QTest::newRow("Mesa llvmpipe") << u"llvmpipe (LLVM 15.0.6, 256 bits)"_s << true;
    QTest::newRow("Mesa softpipe") << u"softpipe"_s << true;
    QTest::newRow("Windows basic renderer") << u"Microsoft Basic Render Driver / Software Rasterizer"_s << true;
    QTest::newRow("SwiftShader") << u"Google SwiftShader"_s << true;
    QTest::newRow("graphics card") << u"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)"_s << false;
    QTest::newRow("Intel") << u"Mesa Intel(R) UHD Graphics 620 (KBL GT2)"_s << false;
    QTest::newRow("no context") << QString() << false;
}

void TestAppConfig::softwareGlRenderer()
{
    QFETCH(QString, renderer);
    QFETCH(bool, software);
    QCOMPARE(Platform::isSoftwareGlRenderer(renderer), software);
}

void TestAppConfig::webEngineFlags_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("flags");
    const QByteArray own = "--process-per-site --no-unsandboxed-zygote --disable-features=SpareRendererForSitePerProcess"
                           " --enable-features=NetworkServiceInProcess2 --js-flags=--expose-gc --enable-low-end-device-mode";
    QTest::newRow("none set") << QByteArray() << own;
    QTest::newRow("others kept first") << QByteArray(" --enable-logging ") << QByteArray("--enable-logging ") + own;
    QTest::newRow("user's features win") << QByteArray("--disable-features=Foo") << QByteArray("--disable-features=Foo");
    QTest::newRow("user's process model wins") << QByteArray("--site-per-process") << QByteArray("--site-per-process");
    QTest::newRow("single process") << QByteArray("--single-process") << QByteArray("--single-process");
    QTest::newRow("user's device class wins") << QByteArray("--disable-low-end-device-mode")
                                              << QByteArray("--disable-low-end-device-mode");
    QTest::newRow("user's script engine flags win") << QByteArray("--js-flags=--max-lazy")
                                                    << QByteArray("--js-flags=--max-lazy");
}

void TestAppConfig::webEngineFlags()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, flags);
    QCOMPARE(Platform::webEngineFlags(user), flags);
}

void TestAppConfig::nextHistoryIndex_data()
{
    QTest::addColumn<QStringList>("history"); // newest first
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("next");
    const QStringList cba{u"c"_s, u"b"_s, u"a"_s};
    QTest::newRow("back from the word just looked up skips it") << cba << -1 << 1 << "c" << 1;
    QTest::newRow("back from another word shown") << cba << -1 << 1 << "x" << 0;
    QTest::newRow("back again") << cba << 1 << 1 << "b" << 2;
    QTest::newRow("back at the oldest: disabled") << cba << 2 << 1 << "a" << -1;
    QTest::newRow("forward returns") << cba << 2 << -1 << "a" << 1;
    QTest::newRow("forward at the newest: disabled") << cba << 0 << -1 << "c" << -1;
    QTest::newRow("forward before any back: disabled") << cba << -1 << -1 << "c" << -1;
    QTest::newRow("empty history") << QStringList() << -1 << 1 << "" << -1;
    QTest::newRow("only the word shown") << QStringList{u"c"_s} << -1 << 1 << u"c"_s << -1;
}

void TestAppConfig::nextHistoryIndex()
{
    QFETCH(QStringList, history);
    QFETCH(int, cursor);
    QFETCH(int, direction);
    QFETCH(QString, shown);
    QFETCH(int, next);
    QCOMPARE(WindowState::NextHistoryIndex(history, cursor, direction, shown), next);
}

void TestAppConfig::zoom_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("clamped");
    QTest::newRow("default") << 1.0 << 1.0;
    QTest::newRow("too small") << 0.2 << 0.5;
    QTest::newRow("too large") << 9.0 << 3.0;
    QTest::newRow("steps do not drift") << 1.0 + 0.1 + 0.1 + 0.1 << 1.3;
    QTest::newRow("damaged setting") << std::nan("") << 1.0;
}

void TestAppConfig::zoom()
{
    QFETCH(double, factor);
    QFETCH(double, clamped);
    QCOMPARE(WindowState::ClampZoom(factor), clamped);
    WindowState::SetZoom(factor);
    QCOMPARE(WindowState::Zoom(), clamped);
}

ZND_TEST_GUILESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
