#pragma once
// The Quran text as the program stores, searches and shows it.
//
// Every content column of the quran table is scrambleText(..., kQuranKey, ..., Shift);
// content_arnos holds quranSearchForm() of the Arabic text, and a search pattern is
// folded the same way before it is encoded, so that both sides meet exactly:
//   quranSearchForm(u"ٱلۡكِتَٰبُ")  -> u"الكتاب"   (wasla and superscript alef -> alef)
//   quranSearchForm(u"  كِتَابٌ ")  -> u"كتاب"
//   quranSearchForm(u"Lord  of ")   -> u"Lord of"
//   quranDisplayText(u"هُدٗى")      -> the same word with U+08F0 (open fathatan)

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <QString>
#include <QtGlobal>

namespace Quran {
// Part of the stored data format: the key every quran column was encoded with.
inline constexpr quint16 kQuranKey = 0x5c2b;
}

// Arabic search form: every Quranic mark (harakat, U+0610-U+061A, U+0653-U+065F,
// U+06D6-U+06ED, U+08D3-U+08FF) and tatweel removed; superscript alef, alef wasla and
// the hamza/madda alef forms turned into plain alef; white space collapsed and trimmed.
// Text of other scripts passes through with only its white space collapsed.
[[nodiscard]] QString quranSearchForm(const QString &text);

// Spelling skeleton, the second tier of an Arabic search, of both the stored and the
// typed text: every vowel and Quranic mark and tatweel removed; a waw carrying the
// superscript alef directly (the Uthmani seat of a long a: ٱلصَّلَوٰةَ) dropped, while a
// waw with its own vowel before it stays (ٱلسَّمَٰوَٰتِ); the superscript alef, every alef
// form and the lone hamza removed; ى read as ي, ة as ه, ؤ as و, ئ as ي; white space
// removed (Uthmani يَٰٓأَيُّهَا is modern يا أيها):
//   quranSkeleton(u"ٱلصَّلَوٰةَ") == quranSkeleton(u"الصلاة") == u"لصله"
[[nodiscard]] QString quranSkeleton(const QString &text);

// Which tier of an Arabic search finds the typed text in an Arabic verse: 1 when the
// search forms meet, 2 when only the skeletons do, 0 when neither does (and for a typed
// text that is empty after folding).
[[nodiscard]] int quranMatchTier(const QString &arabicVerse, const QString &typed);

// The words of an Arabic verse that a search for typed matched, as (start, length) in
// arabicVerse, in text order: those of the first tier's matches, or, when there are
// none, of the skeleton's. A word is a run of characters between white space.
struct QuranWordSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const QuranWordSpan &, const QuranWordSpan &) = default;
};
[[nodiscard]] QList<QuranWordSpan> quranMatchedWords(const QString &arabicVerse, const QString &typed);

// ASCII letters in lower case; every other character as it stands. An English search
// compares texts in this form.
[[nodiscard]] QString quranAsciiFold(const QString &text);

// The text as it is drawn: the three code points the Uthmani source uses for open
// tanween (U+0657, U+065E, U+0656) become the open tanween forms the fonts draw
// (U+08F0, U+08F1, U+08F2).
[[nodiscard]] QString quranDisplayText(const QString &text);

// Stored (scrambled) form of a text and back.
[[nodiscard]] QString encodeQuranText(const QString &text);
[[nodiscard]] QString decodeQuranText(const QString &stored);
// The same for the stored text read as its UTF-8 bytes (a column cast to a blob, which
// spares SQLite the conversion to UTF-16); the same result as decoding the text.
[[nodiscard]] QString decodeQuranText(const QByteArray &storedUtf8);

// The forms of a word of the Quran page tried in the dictionary, in order, its modern
// spelling first: the bare word (marks removed, a waw carrying the superscript alef read
// as alef, alef wasla as alef) with the superscript alef written as alef (ٱلۡكِتَٰبُ ->
// الكتاب, ٱلصَّلَوٰةَ -> الصلاة), then with it dropped; for the few words modern spelling
// writes without that alef (demonstratives, لكن, إله, الرحمن) the dropped form comes first
// (ٱلرَّحۡمَٰنِ -> الرحمن, الرحمان). Each form is followed by its stems without attached
// prefixes (arabicPrefixStems). Without repeats; empty for a text without letters.
[[nodiscard]] QStringList quranLookupForms(const QString &word);

// The form of word that the Dictionary tab is given: the first of quranLookupForms that
// isIndexed accepts, or the modern spelling (the first form) when none is indexed.
[[nodiscard]] QString quranLookupWord(const QString &word, const std::function<bool(const QString &)> &isIndexed);
