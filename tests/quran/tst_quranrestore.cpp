// The first tick of a run restores the verse last shown, with the page already loaded, as
// in the program, where the page is there long before the first tick at 3 s. (The first
// tick runs once per process, hence a test program of its own.)
#include "common/zndtest.h"
#include "quranfixture.h"
#include "qurantabhelpers.h"
#include "appconfig.h"

using namespace QuranTab;

class TestQuranRestore : public QObject
{
    Q_OBJECT
private slots:
    void firstTickAfterLoadRestoresLastVerse();

private:
    QTemporaryDir m_data;
};

void TestQuranRestore::firstTickAfterLoadRestoresLastVerse()
{
    QVERIFY(m_data.isValid());
    qputenv("ZNDDICT_DATA", m_data.path().toUtf8());
    QVERIFY(QuranFixture::writeDatabase(m_data.path(), QuranFixture::fullLayout(), QuranPackageVersionNames()));
    CAppConfig *config = CAppConfig::Instance();
    config->m_nQuranChapter = 2;
    config->m_nQuranSection = 255;
    config->m_bSaved = false;
    config->Save();
    config->m_nQuranChapter = config->m_nQuranSection = 1;
    config->Load();

    std::unique_ptr<CMainDialog> w = openWindow();
    QVERIFY(w);
    QCOMPARE(w->TickCounter(), 1);
    w->on_timer_event();
    QCOMPARE(position(*w), QStringLiteral("2.255"));
    ZND_TRY_VERIFY(showsVerse(*w, 2, 255));
    // Choosing chapter 2 on the way showed 2.1; the stored position is still the verse shown.
    QCOMPARE(config->m_nQuranChapter, quint16(2));
    QCOMPARE(config->m_nQuranSection, quint16(255));
}

ZND_TEST_MAIN(TestQuranRestore)
#include "tst_quranrestore.moc"
