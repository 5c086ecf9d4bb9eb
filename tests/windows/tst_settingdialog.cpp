// The settings dialog: its field mapping, Save writing only changes, Cancel.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

#include "common/zndtest.h"
#include "appconfig.h"
#include "platform.h"
#include "settingdialog.h"
#include "translator.h"
#include "ui_settingdialog.h"

class TestSettingDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void showsFields_data();
    void showsFields();
    void saveWithoutChangesWritesNothing();
    void saveTakesTypedValues_data();
    void saveTakesTypedValues();
    void cancelChangesNothing();
    void startWithSystemWritesAutostart();
    void arabicIsRightToLeft();
    void onlineEngineChoice();
    void translationServices();

private:
    static QString settingsFile();
    CAppConfig *cfg() { return CAppConfig::Instance(); }
};

QString TestSettingDialog::settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Zindar Software/Dict.conf");
}

void TestSettingDialog::init()
{
    CAppConfig *c = cfg();
    c->m_nHistoryCount = 30;
    c->m_bExit2Min = false;
    c->m_bOnlyCopyDesc = false;
    c->m_bActiveCloud = true;
    c->m_bAcceptTask = true;
    c->m_bSearchOnInternet = false;
    c->m_nLang = LangChinese;
    c->m_bSaved = false;
    c->Save();
    QFile::remove(settingsFile());
}

void TestSettingDialog::showsFields_data()
{
    QTest::addColumn<bool>("onlyCopyDesc");
    QTest::addColumn<int>("history");
    QTest::addColumn<QString>("shownHistory");
    QTest::newRow("copy all, default count") << false << 30 << QStringLiteral("30");
    QTest::newRow("copy only desc, count not an item") << true << 17 << QStringLiteral("17");
}

void TestSettingDialog::showsFields()
{
    QFETCH(bool, onlyCopyDesc);
    QFETCH(int, history);
    QFETCH(QString, shownHistory);
    cfg()->m_bOnlyCopyDesc = onlyCopyDesc;
    cfg()->m_nHistoryCount = history;
    cfg()->m_bExit2Min = true;

    CSettingDialog dlg;
    Ui::CSettingDialog *ui = dlg.form();
    QCOMPARE(dlg.size(), QSize(403, 462));
    QCOMPARE(ui->chkCopySetting->isChecked(), !onlyCopyDesc); // the box is the opposite
    QCOMPARE(ui->cmbHistoryCount->currentText(), shownHistory);
    QCOMPARE(ui->cmbHistoryCount->count(), 5);
    QVERIFY(ui->chkMini2Tray->isChecked());
    QVERIFY(ui->chkActiveCloud->isChecked());
    QVERIFY(!ui->chkAutoSearchInternet->isChecked());
    dlg.show();
    QVERIFY(!ui->chkAcceptTask->isVisible());
    QVERIFY(ui->chkAcceptTask->isChecked());
}

void TestSettingDialog::saveWithoutChangesWritesNothing()
{
    CSettingDialog dlg;
    dlg.form()->btnSave->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(cfg()->m_bSaved);
    QVERIFY(!QFileInfo::exists(settingsFile()));
    QCOMPARE(cfg()->m_nHistoryCount, 30);
    QVERIFY(cfg()->m_bAcceptTask); // the hidden box keeps its value
}

void TestSettingDialog::saveTakesTypedValues_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    QTest::newRow("15, not in the list") << QStringLiteral("15") << 15;
    QTest::newRow("not a number") << QStringLiteral("many") << 0;
}

void TestSettingDialog::saveTakesTypedValues()
{
    QFETCH(QString, typed);
    QFETCH(int, expected);
    CSettingDialog dlg;
    Ui::CSettingDialog *ui = dlg.form();
    ui->cmbHistoryCount->setEditText(typed);
    ui->chkCopySetting->setChecked(false);
    ui->chkMini2Tray->setChecked(true);
    ui->btnSave->click();

    QCOMPARE(cfg()->m_nHistoryCount, expected);
    QVERIFY(cfg()->m_bOnlyCopyDesc);
    QVERIFY(cfg()->m_bExit2Min);
    QVERIFY(cfg()->m_bSaved);
    QSettings stored(QStringLiteral("Zindar Software"), QStringLiteral("Dict"));
    QCOMPARE(stored.value(QStringLiteral("Normal/Historycount")).toInt(), expected);
    QCOMPARE(stored.value(QStringLiteral("Normal/OnlyCopyDesc")).toBool(), true);
}

void TestSettingDialog::cancelChangesNothing()
{
    for (const char *button : {"btnCancel", "btnClose"}) {
        CSettingDialog dlg;
        Ui::CSettingDialog *ui = dlg.form();
        ui->chkMini2Tray->setChecked(true);
        ui->chkActiveCloud->setChecked(false);
        ui->cmbHistoryCount->setEditText(QStringLiteral("15"));
        dlg.findChild<QPushButton *>(QLatin1String(button))->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!cfg()->m_bExit2Min);
        QVERIFY(cfg()->m_bActiveCloud);
        QCOMPARE(cfg()->m_nHistoryCount, 30);
        QVERIFY(cfg()->m_bSaved);
    }
}

void TestSettingDialog::startWithSystemWritesAutostart()
{
    QFile::remove(Platform::autostartEntryPath());
    // The box shows what the session will do, not what was stored: the entry is gone.
    cfg()->m_bStartWithOS = true;
    {
        CSettingDialog stale;
        QVERIFY(!stale.form()->chkStartwithOS->isChecked());
    }
    CSettingDialog dlg;
    dlg.form()->chkStartwithOS->setChecked(true);
    dlg.form()->btnSave->click();
    QVERIFY(cfg()->m_bStartWithOS);
    QFile entry(Platform::autostartEntryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(entry.readAll().contains("ZNDDict"));
    CSettingDialog on;
    QVERIFY(on.form()->chkStartwithOS->isChecked());
}

void TestSettingDialog::arabicIsRightToLeft()
{
    cfg()->m_nLang = LangArabic;
    CSettingDialog ar;
    QCOMPARE(ar.layoutDirection(), Qt::RightToLeft);
    cfg()->m_nLang = LangEnglish;
    CSettingDialog en;
    QCOMPARE(en.layoutDirection(), Qt::LeftToRight);
}

// The engine of the lookup's online step: Google by default, LibreTranslate on Save,
// nothing on Cancel.
void TestSettingDialog::onlineEngineChoice()
{
    {
        CSettingDialog dlg;
        QComboBox *engine = dlg.form()->cmbOnlineEngine;
        QCOMPARE(engine->currentText(), QStringLiteral("Google Translate"));
        engine->setCurrentIndex(engine->findText(QStringLiteral("LibreTranslate")));
        dlg.form()->btnCancel->click();
    }
    QCOMPARE(LookupEngineSetting(), int(EngineGoogle));
    {
        CSettingDialog dlg;
        QComboBox *engine = dlg.form()->cmbOnlineEngine;
        engine->setCurrentIndex(engine->findText(QStringLiteral("LibreTranslate")));
        dlg.form()->btnSave->click();
    }
    QCOMPARE(LookupEngineSetting(), int(EngineLibre));
    CSettingDialog again;
    QCOMPARE(again.form()->cmbOnlineEngine->currentText(), QStringLiteral("LibreTranslate"));
    SetLookupEngineSetting(EngineGoogle);
}

// Every engine with its address; LibreTranslate's address and key are kept, the key in
// a file only the user can read, never in the settings file; an address emptied goes
// back to the built-in one.
void TestSettingDialog::translationServices()
{
    const TranslatorSettings builtIn = TranslatorSettings::Defaults();
    {
        CSettingDialog dlg;
        QCOMPARE(dlg.form()->leGoogleUrl->text(), builtIn.googleUrl);
        QCOMPARE(dlg.form()->leBingUrl->text(), builtIn.bingUrl);
        QCOMPARE(dlg.form()->leYoudaoUrl->text(), builtIn.youdaoUrl);
        QCOMPARE(dlg.form()->leLibreUrl->text(), builtIn.libreUrl);
        QCOMPARE(dlg.form()->leLibreKey->echoMode(), QLineEdit::Password);
        dlg.form()->leLibreUrl->setText(QStringLiteral("http://127.0.0.1:5000/"));
        dlg.form()->leLibreKey->setText(QStringLiteral("my-libre-key"));
        dlg.form()->btnSave->click();
    }
    TranslatorSettings s = TranslatorSettings::Load();
    QCOMPARE(s.libreUrl, QStringLiteral("http://127.0.0.1:5000"));
    QCOMPARE(s.libreKey, QStringLiteral("my-libre-key"));
    QCOMPARE(s.googleUrl, builtIn.googleUrl);
    QFile conf(settingsFile());
    QVERIFY(conf.open(QIODevice::ReadOnly));
    const QByteArray text = conf.readAll();
    QVERIFY(!text.contains("my-libre-key"));
    QVERIFY(!text.contains("GoogleUrl")); // unchanged: no setting
    const QFileDevice::Permissions mode = QFile(TranslatorSettings::LibreKeyPath()).permissions();
    QVERIFY(mode & QFileDevice::ReadOwner);
    QVERIFY(!(mode & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)));
    {
        CSettingDialog dlg;
        QCOMPARE(dlg.form()->leLibreKey->text(), QStringLiteral("my-libre-key"));
        dlg.form()->leLibreUrl->clear();
        dlg.form()->leLibreKey->clear();
        dlg.form()->btnSave->click();
    }
    s = TranslatorSettings::Load();
    QCOMPARE(s.libreUrl, builtIn.libreUrl);
    QCOMPARE(s.libreKey, QString());
    QVERIFY(!QFile::exists(TranslatorSettings::LibreKeyPath()));
}

ZND_TEST_MAIN(TestSettingDialog)
#include "tst_settingdialog.moc"
