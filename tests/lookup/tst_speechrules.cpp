// Which voice speaks a word: by the word's script, among voices as engines list them.
#include "common/zndtest.h"
#include "speechrules.h"

namespace {
// The shapes of espeak-ng's list through speech-dispatcher: plain voices and variants,
// Mandarin and Cantonese with no locale Qt knows ("cmn", "yue" read as the C locale).
const QVector<VoiceInfo> kEspeak{
    {QStringLiteral("Arabic+Adam"), QLocale(QStringLiteral("ar_EG"))},
    {QStringLiteral("Arabic"), QLocale(QStringLiteral("ar_EG"))},
    {QStringLiteral("Chinese (Cantonese)"), QLocale::c()},
    {QStringLiteral("Chinese (Mandarin, latin as English)"), QLocale::c()},
    {QStringLiteral("Bishnupriya Manipuri"), QLocale::c()},
    {QStringLiteral("English (Great Britain)"), QLocale(QStringLiteral("en_GB"))},
    {QStringLiteral("English (America)+Max"), QLocale(QStringLiteral("en_US"))},
    {QStringLiteral("English (America)"), QLocale(QStringLiteral("en_US"))},
};
const QVector<VoiceInfo> kLocaleVoices{
    {QStringLiteral("Sin-ji"), QLocale(QStringLiteral("zh_HK"))},
    {QStringLiteral("Mei-Jia"), QLocale(QStringLiteral("zh_TW"))},
    {QStringLiteral("Ting-Ting"), QLocale(QStringLiteral("zh_CN"))},
    {QStringLiteral("Maged"), QLocale(QStringLiteral("ar_SA"))},
};
} // namespace

class TestSpeechRules : public QObject
{
    Q_OBJECT
private slots:
    void languageOfWord_data();
    void languageOfWord();
    void chooseVoice_data();
    void chooseVoice();
    void rate();
};

void TestSpeechRules::languageOfWord_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("lang");
    QTest::newRow("chinese") << QStringLiteral("书") << "zh";
    QTest::newRow("chinese after blanks") << QStringLiteral("  学习") << "zh";
    QTest::newRow("arabic") << QStringLiteral("كتاب") << "ar";
    QTest::newRow("arabic with vowels") << QStringLiteral("ٱلصَّلَوٰةَ") << "ar";
    QTest::newRow("english") << QStringLiteral("book") << "en";
    QTest::newRow("digits and latin") << QStringLiteral("3D") << "en";
    QTest::newRow("other script") << QStringLiteral("книга") << "en";
}

void TestSpeechRules::languageOfWord()
{
    QFETCH(QString, word);
    QFETCH(QString, lang);
    QCOMPARE(SpeechLanguageKey(SpeechLanguageOf(word)), lang);
}

void TestSpeechRules::chooseVoice_data()
{
    QTest::addColumn<QVector<VoiceInfo>>("voices");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<int>("territory");
    QTest::addColumn<QString>("expected"); // "" for no voice

    const int us = QLocale::UnitedStates, gb = QLocale::UnitedKingdom;
    QTest::newRow("arabic: plain voice before its variant") << kEspeak << "ar" << "" << us << "Arabic";
    QTest::newRow("arabic: the chosen variant") << kEspeak << "ar" << "Arabic+Adam" << us << "Arabic+Adam";
    QTest::newRow("chinese: mandarin, never cantonese") << kEspeak << "zh" << "" << us
                                                        << "Chinese (Mandarin, latin as English)";
    QTest::newRow("chinese: a chosen cantonese voice is not taken") << kEspeak << "zh" << "Chinese (Cantonese)" << us
                                                                    << "Chinese (Mandarin, latin as English)";
    QTest::newRow("english: the system's territory") << kEspeak << "en" << "" << gb << "English (Great Britain)";
    QTest::newRow("english: else american") << kEspeak << "en" << "" << int(QLocale::Egypt) << "English (America)";
    QTest::newRow("english: a chosen voice not installed") << kEspeak << "en" << "Samantha" << us << "English (America)";
    QTest::newRow("chinese: mainland before taiwan, hong kong last") << kLocaleVoices << "zh" << "" << us << "Ting-Ting";
    QTest::newRow("arabic: any territory") << kLocaleVoices << "ar" << "" << us << "Maged";
    QTest::newRow("english: none installed") << kLocaleVoices << "en" << "" << us << "";
    QTest::newRow("no voices at all") << QVector<VoiceInfo>() << "zh" << "" << us << "";
}

void TestSpeechRules::chooseVoice()
{
    QFETCH(QVector<VoiceInfo>, voices);
    QFETCH(QString, lang);
    QFETCH(QString, preferred);
    QFETCH(int, territory);
    QFETCH(QString, expected);
    SpeechLanguage l = SpeechLanguage::English;
    for (SpeechLanguage s : kSpeechLanguages)
        if (SpeechLanguageKey(s) == lang)
            l = s;
    const int i = ChooseVoice(voices, l, preferred, QLocale::Territory(territory));
    QCOMPARE(i < 0 ? QString() : voices.at(i).name, expected);
}

void TestSpeechRules::rate()
{
    QCOMPARE(SpeechRate(0), 0.0);
    QCOMPARE(SpeechRate(5), 0.5);
    QCOMPARE(SpeechRate(-10), -1.0);
    QCOMPARE(SpeechRate(40), 1.0); // a hand-edited setting stays in the engine's range
}

ZND_TEST_GUILESS_MAIN(TestSpeechRules)
#include "tst_speechrules.moc"
