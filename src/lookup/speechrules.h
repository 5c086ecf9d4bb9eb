#pragma once
// Which voice speaks a word: the language comes from the word's script (Chinese
// characters: Mandarin; Arabic letters: Arabic; anything else: English), the voice
// from the installed ones for that language, the user's choice first.

#include <QLocale>
#include <QString>
#include <QVector>

enum class SpeechLanguage { Arabic, Chinese, English };
inline constexpr SpeechLanguage kSpeechLanguages[] = {SpeechLanguage::Arabic, SpeechLanguage::Chinese,
                                                      SpeechLanguage::English};

// One installed voice as the speech engine lists it.
struct VoiceInfo
{
    QString name;
    QLocale locale;
    bool operator==(const VoiceInfo &o) const { return name == o.name && locale == o.locale; }
};

// "书" -> Chinese, "كتاب" -> Arabic, "book" or "123" -> English.
[[nodiscard]] SpeechLanguage SpeechLanguageOf(const QString &word);
// "ar", "zh", "en": the key of the language's settings and of the page's speaker links.
[[nodiscard]] QString SpeechLanguageKey(SpeechLanguage lang);

// Whether the voice speaks the language. Chinese is Mandarin: a Chinese locale, or a
// voice the engine could not give a locale ("cmn" reaches Qt as the C locale) whose
// name says Mandarin; Cantonese and other Chinese languages are not taken.
[[nodiscard]] bool VoiceSpeaks(const VoiceInfo &voice, SpeechLanguage lang);
// The index in `voices` of the voice for `lang`, -1 when none speaks it. The voice named
// `preferred` when it speaks the language; else the best: a Chinese voice of mainland
// China (then Taiwan), an Arabic or English one of the system's territory, then of
// Egypt / the United States; the engine's plain voices before its variants
// ("Arabic" before "Arabic+Adam"); otherwise the engine's order.
[[nodiscard]] int ChooseVoice(const QVector<VoiceInfo> &voices, SpeechLanguage lang, const QString &preferred,
                              QLocale::Territory systemTerritory = QLocale::system().territory());
// The rate setting (-10 .. 10, 0 the engine's normal pace) as the engine's -1 .. 1.
[[nodiscard]] double SpeechRate(int setting);
