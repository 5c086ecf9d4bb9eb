#include "dialogs/settingdialog.h"
#include "ui_settingdialog.h"

#include "app/appconfig.h"
#include "app/platform.h"
#include "net/translator.h"

namespace {
// Changes a setting, and marks the configuration unsaved, only when the value differs.
template <typename T>
void assign(T &field, const T &value)
{
    CAppConfig::Instance()->Assign(field, value);
}
} // namespace

CSettingDialog::CSettingDialog(QWidget *parent)
    : CMovedDialog(parent)
    , ui(new Ui::CSettingDialog)
{
    ui->setupUi(this);
    const CAppConfig *config = CAppConfig::Instance();

    ui->cmbHistoryCount->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
                                   QStringLiteral("40"), QStringLiteral("50")});
    ui->cmbHistoryCount->setEditText(QString::number(config->m_nHistoryCount));

    // Checked only when the session will really start the program.
    ui->chkStartwithOS->setChecked(Platform::autostartEnabled());
    ui->chkMini2Tray->setChecked(config->m_bExit2Min);
    // The box reads "Copy the word and result": the opposite of copying only the description.
    ui->chkCopySetting->setChecked(!config->m_bOnlyCopyDesc);
    ui->chkActiveCloud->setChecked(config->m_bActiveCloud);
    ui->chkAcceptTask->setChecked(config->m_bAcceptTask);
    ui->chkAutoSearchInternet->setChecked(config->m_bSearchOnInternet);
    ui->chkAcceptTask->hide();
    // The engine of the lookup's online step.
    ui->cmbOnlineEngine->addItem(tr("Google Translate"), int(EngineGoogle));
    ui->cmbOnlineEngine->addItem(tr("LibreTranslate"), int(EngineLibre));
    ui->cmbOnlineEngine->setCurrentIndex(qMax(0, ui->cmbOnlineEngine->findData(LookupEngineSetting())));

    setLayoutDirection(LanguageDirection(config->m_nLang));
}

CSettingDialog::~CSettingDialog()
{
    delete ui;
}

void CSettingDialog::on_btnSave_clicked()
{
    CAppConfig *config = CAppConfig::Instance();
    assign(config->m_nHistoryCount, ui->cmbHistoryCount->currentText().trimmed().toInt()); // 0 if not a number
    assign(config->m_bExit2Min, ui->chkMini2Tray->isChecked());
    config->SetStartWithOS(ui->chkStartwithOS->isChecked());
    assign(config->m_bOnlyCopyDesc, !ui->chkCopySetting->isChecked());
    assign(config->m_bAcceptTask, ui->chkAcceptTask->isChecked());
    assign(config->m_bActiveCloud, ui->chkActiveCloud->isChecked());
    assign(config->m_bSearchOnInternet, ui->chkAutoSearchInternet->isChecked());
    const int engine = ui->cmbOnlineEngine->currentData().toInt();
    if (engine != LookupEngineSetting())
        SetLookupEngineSetting(engine);
    config->Save();
    accept();
}

void CSettingDialog::on_btnCancel_clicked()
{
    reject();
}

void CSettingDialog::on_btnClose_clicked()
{
    reject();
}
