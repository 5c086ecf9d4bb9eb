#include "settingdialog.h"
#include "ui_settingdialog.h"

#include "appconfig.h"
#include "platform.h"
#include "speech.h"
#include "linkdialog.h"
#include "translator.h"

#include <QPushButton>

namespace {
// Changes a setting, and marks the configuration unsaved, only when the value differs.
template <typename T>
void assign(T &field, const T &value)
{
    CAppConfig::Instance()->Assign(field, value);
}

QString &voiceSetting(SpeechLanguage lang)
{
    CAppConfig *config = CAppConfig::Instance();
    return lang == SpeechLanguage::Arabic    ? config->m_strVoiceArabic
           : lang == SpeechLanguage::Chinese ? config->m_strVoiceChinese
                                             : config->m_strVoiceEnglish;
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
    auto *link = new QPushButton(tr("Link computers…"), ui->group_cloud);
    link->setObjectName(QStringLiteral("btnLinkComputers"));
    ui->vlCloud->addWidget(link);
    connect(link, &QPushButton::clicked, this, [this] {
        auto *dialog = new CLinkDialog(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &CLinkDialog::linked, this, &CSettingDialog::computerLinked);
        dialog->open();
    });
    // The engine of the lookup's online step.
    ui->cmbOnlineEngine->addItem(tr("Google Translate"), int(EngineGoogle));
    ui->cmbOnlineEngine->addItem(tr("LibreTranslate"), int(EngineLibre));
    ui->cmbOnlineEngine->setCurrentIndex(qMax(0, ui->cmbOnlineEngine->findData(LookupEngineSetting())));
    // Every engine with its address; LibreTranslate also with its optional key.
    const TranslatorSettings services = TranslatorSettings::Load();
    ui->leGoogleUrl->setText(services.googleUrl);
    ui->leBingUrl->setText(services.bingUrl);
    ui->leYoudaoUrl->setText(services.youdaoUrl);
    ui->leLibreUrl->setText(services.libreUrl);
    ui->leLibreKey->setText(services.libreKey);

    ui->sldSpeechRate->setValue(config->m_nSpeechRate);
    // Room for two lines: the line of voices wraps when a language has none.
    ui->lblVoices->setMinimumHeight(2 * ui->lblVoices->fontMetrics().lineSpacing());
    if (CSpeech *speech = CSpeech::Instance()) {
        speech->ListVoices(); // the engine may be waiting: its voices are wanted now
        SetVoices(speech->Voices(), speech->IsReady(), speech->Problem());
        connect(speech, &CSpeech::voicesChanged, this,
                [this, speech] { SetVoices(speech->Voices(), speech->IsReady(), speech->Problem()); });
    } else
        SetVoices({}, true, tr("speech is not available"));

    setLayoutDirection(LanguageDirection(config->m_nLang));
}

QComboBox *CSettingDialog::VoiceBox(SpeechLanguage lang) const
{
    return lang == SpeechLanguage::Arabic    ? ui->cmbVoiceArabic
           : lang == SpeechLanguage::Chinese ? ui->cmbVoiceChinese
                                             : ui->cmbVoiceEnglish;
}

void CSettingDialog::SetVoices(const QVector<VoiceInfo> &voices, bool listed, const QString &problem)
{
    const QString names[] = {tr("Arabic"), tr("Chinese (Mandarin)"), tr("English")};
    QStringList installed, missing;
    for (SpeechLanguage lang : kSpeechLanguages) {
        QComboBox *box = VoiceBox(lang);
        const QString chosen = voiceSetting(lang);
        box->clear();
        box->addItem(tr("Best installed voice"), QString());
        // The engine's variants of a voice ("Arabic+Adam") are many: listed only when chosen.
        int count = 0;
        for (const VoiceInfo &v : voices) {
            if (!VoiceSpeaks(v, lang))
                continue;
            ++count;
            if (!v.name.contains(u'+') || v.name == chosen)
                box->addItem(v.name, v.name);
        }
        if (!chosen.isEmpty() && box->findData(chosen) < 0)
            box->addItem(tr("%1 (not installed)").arg(chosen), chosen);
        box->setCurrentIndex(qMax(0, box->findData(chosen)));
        box->setEnabled(count > 0);
        const QString name = names[int(lang)];
        if (count > 0)
            installed << tr("%1 %2").arg(name).arg(count);
        else
            missing << name;
    }
    QString text;
    if (!listed)
        text = tr("Looking for the installed voices…");
    else if (installed.isEmpty())
        text = tr("No voice is installed, so no word can be spoken (%1). On Debian: install "
                  "speech-dispatcher-espeak-ng and qt6-speech-speechd-plugin.")
                   .arg(problem.isEmpty() ? tr("the speech service lists none") : problem);
    else {
        text = tr("Voices installed: %1.").arg(installed.join(QStringLiteral(", ")));
        if (!missing.isEmpty())
            text += u' ' + tr("None for %1: no speaker button for its words.").arg(missing.join(QStringLiteral(", ")));
    }
    ui->lblVoices->setText(text);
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
    TranslatorSettings services = TranslatorSettings::Load();
    const TranslatorSettings shown = services;
    services.googleUrl = ui->leGoogleUrl->text();
    services.bingUrl = ui->leBingUrl->text();
    services.youdaoUrl = ui->leYoudaoUrl->text();
    services.libreUrl = ui->leLibreUrl->text();
    services.libreKey = ui->leLibreKey->text();
    services.SaveAddresses(shown);
    for (SpeechLanguage lang : kSpeechLanguages)
        assign(voiceSetting(lang), VoiceBox(lang)->currentData().toString());
    assign(config->m_nSpeechRate, ui->sldSpeechRate->value());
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
