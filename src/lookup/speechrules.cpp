#include "speechrules.h"

#include "textscript.h"

SpeechLanguage SpeechLanguageOf(const QString &word)
{
    switch (classifyScript(word)) {
    case ScriptArabic:
        return SpeechLanguage::Arabic;
    case ScriptChinese:
        return SpeechLanguage::Chinese;
    default:
        return SpeechLanguage::English;
    }
}

QString SpeechLanguageKey(SpeechLanguage lang)
{
    switch (lang) {
    case SpeechLanguage::Arabic:
        return QStringLiteral("ar");
    case SpeechLanguage::Chinese:
        return QStringLiteral("zh");
    case SpeechLanguage::English:
        break;
    }
    return QStringLiteral("en");
}

bool VoiceSpeaks(const VoiceInfo &voice, SpeechLanguage lang)
{
    const QLocale::Language l = voice.locale.language();
    switch (lang) {
    case SpeechLanguage::Arabic:
        return l == QLocale::Arabic;
    case SpeechLanguage::Chinese:
        if (l == QLocale::Chinese)
            return !voice.name.contains(QLatin1String("Cantonese"), Qt::CaseInsensitive);
        return (l == QLocale::C || l == QLocale::AnyLanguage)
               && (voice.name.contains(QLatin1String("Mandarin"), Qt::CaseInsensitive)
                   || voice.name.compare(QLatin1String("cmn"), Qt::CaseInsensitive) == 0);
    case SpeechLanguage::English:
        return l == QLocale::English;
    }
    return false;
}

int ChooseVoice(const QVector<VoiceInfo> &voices, SpeechLanguage lang, const QString &preferred,
                QLocale::Territory systemTerritory)
{
    int best = -1;
    int bestScore = -1;
    for (int i = 0; i < voices.size(); ++i) {
        const VoiceInfo &v = voices.at(i);
        if (!VoiceSpeaks(v, lang))
            continue;
        if (!preferred.isEmpty() && v.name == preferred)
            return i;
        const QLocale::Territory t = v.locale.territory();
        int score = 0;
        if (lang == SpeechLanguage::Chinese)
            score = t == QLocale::China ? 2 : t == QLocale::Taiwan ? 1 : 0;
        else if (t == systemTerritory)
            score = 3;
        else if (t == (lang == SpeechLanguage::Arabic ? QLocale::Egypt : QLocale::UnitedStates))
            score = 2;
        score = score * 2 + (v.name.contains(u'+') ? 0 : 1);
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

double SpeechRate(int setting)
{
    return qBound(-10, setting, 10) / 10.0;
}
