// Speech through Qt's speech module and speech-dispatcher, on a service of the test's
// own whose only output module is silent (no sound device is ever opened).
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QComboBox>
#include <QSignalSpy>
#include <QToolButton>

#include "appconfig.h"
#include "customtooltip.h"
#include "common/speechservice.h"
#include "common/zndtest.h"
#include "settingdialog.h"
#include "speakbutton.h"
#include "speech.h"
#include "ui_settingdialog.h"

class TestSpeech : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void speaksByScriptAndStopsOnSecondClick();
    void chosenVoiceAndRate();
    void languageWithoutVoice();
    void rememberedLanguages();
    void balloonSpeaker();
};

void TestSpeech::init()
{
    CAppConfig *config = CAppConfig::Instance();
    config->m_strVoiceArabic.clear();
    config->m_strVoiceChinese.clear();
    config->m_strVoiceEnglish.clear();
    config->m_nSpeechRate = 0;
    // Each case lists the voices of its own service.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zindar Software"), QStringLiteral("Dict"))
        .remove(QStringLiteral("Normal/SpeechLanguages"));
}

void TestSpeech::speaksByScriptAndStopsOnSecondClick()
{
    SpeechService service({{QStringLiteral("en"), QStringLiteral("en-test")},
                           {QStringLiteral("ar"), QStringLiteral("ar-test")},
                           {QStringLiteral("zh"), QStringLiteral("zh-test")}},
                          3);
    QVERIFY(service.ok());
    CSpeech speech;
    // The engine starts on its own thread: the window goes on at once.
    QVERIFY(!speech.IsReady());
    QTRY_VERIFY_WITH_TIMEOUT(speech.IsReady(), 20000);
    QVERIFY2(speech.Problem().isEmpty(), qPrintable(speech.Problem()));
    QCOMPARE(speech.VoiceFor(SpeechLanguage::Chinese), QStringLiteral("zh-test"));
    QCOMPARE(speech.VoiceFor(SpeechLanguage::Arabic), QStringLiteral("ar-test"));
    QCOMPARE(speech.VoiceFor(SpeechLanguage::English), QStringLiteral("en-test"));
    QVERIFY(speech.CanSpeak(QStringLiteral("书")));
    QVERIFY(!speech.CanSpeak(QStringLiteral("  ")));

    QSignalSpy speaking(&speech, &CSpeech::speakingChanged);
    speech.Toggle(QStringLiteral("书"));
    QVERIFY(speech.IsSpeaking());
    // The Mandarin voice was given the word (this silent module may print it as "?").
    QTRY_VERIFY2_WITH_TIMEOUT(service.Said().value(0).startsWith(QStringLiteral("zh-test ")),
                              qPrintable(service.Said().join(u'|')), 10000);
    // The second click stops it, and the stop holds.
    speech.Toggle(QStringLiteral("书"));
    QVERIFY(!speech.IsSpeaking());
    QTest::qWait(500);
    QVERIFY(!speech.IsSpeaking());
    QStringList states;
    for (const QList<QVariant> &s : speaking)
        states << s.at(0).toString();
    QVERIFY2(states == QStringList({QStringLiteral("true"), QStringLiteral("false")}), qPrintable(states.join(u' ')));

    // Spoken to the end: the button is free again by itself.
    speech.Toggle(QStringLiteral("كتاب"));
    QVERIFY(speech.IsSpeaking());
    QTRY_VERIFY2_WITH_TIMEOUT(service.Said().value(1).startsWith(QStringLiteral("ar-test ")),
                              qPrintable(service.Said().join(u'|')), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!speech.IsSpeaking(), 15000);
}

void TestSpeech::chosenVoiceAndRate()
{
    SpeechService service({{QStringLiteral("en"), QStringLiteral("en-one")},
                           {QStringLiteral("en"), QStringLiteral("en-two")}},
                          1);
    QVERIFY(service.ok());
    CSpeech speech;
    QTRY_VERIFY_WITH_TIMEOUT(speech.IsReady(), 20000);
    QCOMPARE(speech.VoiceFor(SpeechLanguage::English), QStringLiteral("en-one"));
    CAppConfig::Instance()->m_strVoiceEnglish = QStringLiteral("en-two");
    QCOMPARE(speech.VoiceFor(SpeechLanguage::English), QStringLiteral("en-two"));
    CAppConfig::Instance()->m_strVoiceEnglish = QStringLiteral("removed-voice");
    QCOMPARE(speech.VoiceFor(SpeechLanguage::English), QStringLiteral("en-one"));

    // The settings list each language's voices and store the choice and the rate.
    CAppConfig::Instance()->m_strVoiceEnglish.clear();
    CSettingDialog dlg(nullptr);
    dlg.SetVoices(speech.Voices(), true, QString());
    QComboBox *english = dlg.form()->cmbVoiceEnglish;
    QCOMPARE(english->count(), 3); // the best one, en-one, en-two
    QVERIFY(!dlg.form()->cmbVoiceChinese->isEnabled());
    english->setCurrentIndex(english->findData(QStringLiteral("en-two")));
    dlg.form()->sldSpeechRate->setValue(-4);
    dlg.on_btnSave_clicked();
    QCOMPARE(CAppConfig::Instance()->m_strVoiceEnglish, QStringLiteral("en-two"));
    QCOMPARE(CAppConfig::Instance()->m_nSpeechRate, -4);
    speech.Toggle(QStringLiteral("slow"));
    QTRY_VERIFY2_WITH_TIMEOUT(service.Said().contains(QStringLiteral("en-two slow")), qPrintable(service.Said().join(u'|')),
                              10000);
}

void TestSpeech::languageWithoutVoice()
{
    SpeechService service({{QStringLiteral("en"), QStringLiteral("en-test")}}, 1);
    QVERIFY(service.ok());
    CSpeech speech;
    QTRY_VERIFY_WITH_TIMEOUT(speech.IsReady(), 20000);
    QVERIFY(speech.CanSpeak(QStringLiteral("book")));
    QVERIFY(!speech.CanSpeak(QStringLiteral("书")));
    QVERIFY(!speech.CanSpeak(QStringLiteral("كتاب")));
    speech.Toggle(QStringLiteral("书"));
    QVERIFY(!speech.IsSpeaking());

    CSettingDialog dlg(nullptr);
    dlg.SetVoices(speech.Voices(), true, QString());
    const QString text = dlg.form()->lblVoices->text();
    QVERIFY2(text.contains(QStringLiteral("English 1")) && text.contains(QStringLiteral("Chinese"))
                 && text.contains(QStringLiteral("Arabic")),
             qPrintable(text));
    dlg.SetVoices({}, true, QStringLiteral("no speech engine is installed"));
    QVERIFY(dlg.form()->lblVoices->text().contains(QStringLiteral("no speech engine is installed")));
}

// A start after the first knows from the last listing which languages have a voice,
// without the engine: it starts for the first word to speak, which it then speaks, or
// when the voices are asked for, and a language whose voice has gone loses its button.
void TestSpeech::rememberedLanguages()
{
    SpeechService service({{QStringLiteral("en"), QStringLiteral("en-test")}}, 1);
    QVERIFY(service.ok());
    {
        CSpeech first;
        QTRY_VERIFY_WITH_TIMEOUT(first.IsReady(), 20000);
    }
    {
        CSpeech second;
        QVERIFY(second.CanSpeak(QStringLiteral("book")));
        QVERIFY(!second.CanSpeak(QStringLiteral("书")));
        QTest::qWait(300);
        QVERIFY(!second.IsReady()); // the engine waits
        second.Toggle(QStringLiteral("书"));
        QVERIFY(!second.IsSpeaking());
        second.Toggle(QStringLiteral("book"));
        QVERIFY(second.IsSpeaking());
        QTRY_VERIFY_WITH_TIMEOUT(second.IsReady(), 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(service.Said().contains(QStringLiteral("en-test book")),
                                  qPrintable(service.Said().join(u'|')), 10000);
    }
    // Remembered wrongly (a voice removed since): the listing puts it right.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zindar Software"), QStringLiteral("Dict"))
        .setValue(QStringLiteral("Normal/SpeechLanguages"), QStringLiteral("zh en"));
    CSpeech third;
    QSignalSpy changed(&third, &CSpeech::voicesChanged);
    QVERIFY(third.CanSpeak(QStringLiteral("书")));
    third.ListVoices();
    QVERIFY(changed.wait(20000));
    QVERIFY(!third.CanSpeak(QStringLiteral("书")));
    QVERIFY(third.CanSpeak(QStringLiteral("book")));
}

// The balloon's speaker sits in its title row, inside the balloon's shape.
void TestSpeech::balloonSpeaker()
{
    QCustomToolTip *tip = QCustomToolTip::ShowTip(QStringLiteral("<b>Zindar Dict</b>"), QStringLiteral("book<br>a written work"),
                                                  QPoint(200, 200), 0);
    QVERIFY(tip);
    QToolButton *button = MakeSpeakButton(nullptr, nullptr);
    tip->AddTitleButton(button);
    QVERIFY(QTest::qWaitForWindowExposed(tip));
    QCOMPARE(button->parentWidget(), tip);
    QVERIFY(button->isVisible());
    QVERIFY(tip->mask().contains(button->geometry().center()));
    QVERIFY(button->geometry().bottom() < tip->body()->geometry().top());
    QCustomToolTip::HideTip();
}

ZND_TEST_MAIN(TestSpeech)
#include "tst_speech.moc"
