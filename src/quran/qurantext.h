#pragma once
// The Quran text as the program stores, searches and shows it.
//
// Every content column of the quran table is scrambleText(..., kQuranKey, ..., Shift);
// content_arnos holds quranSearchForm() of the Arabic text and content_arskel its
// skeleton, which an Arabic search (QuranQuery) matches word by word:
//   quranSearchForm(u"  كِتَابٌ ")  -> u"كتاب"
//   quranSearchForm(u"Lord  of ")   -> u"Lord of"
//   quranDisplayText(u"هُدٗى")      -> the same word with U+08F0 (open fathatan)

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace Quran {
// Part of the stored data format: the key every quran column was encoded with.
inline constexpr quint16 kQuranKey = 0x5c2b;
}

// Arabic search form, of the stored verses and of typed text alike: every Quranic mark
// (harakat, U+0610-U+061A, U+0653-U+065F, U+06D6-U+06ED, U+08D3-U+08FF) and tatweel
// removed, alef wasla and the hamza/madda alef forms read as plain alef; of the Uthmani
// signs that stand for a letter, the small high yeh, and the small yeh but after heh
// (the pronoun of بِهِۦ), as yeh; the superscript alef (but on alef maksura, عَلَىٰ) and
// the small waw (but after heh, لَهُۥ) kept as signs of a letter that modern spelling
// may or may not write (ٱلرَّحۡمَٰنِ is الرحمن and الرحمان; يَلۡوُۥنَ is يلوون).
// White space collapsed to single blanks between words; a word of marks only left out.
// Text of other scripts passes through with only its white space collapsed.
//   quranSearchForm(u"ٱلۡكِتَٰبُ")    -> u"الكت\u0670ب"
//   quranSearchForm(u"إِبۡرَٰهِـۧمَ")  -> u"ابر\u0670هيم"
[[nodiscard]] QString quranSearchForm(const QString &text);

// Spelling skeleton of the search form, the second tier of an Arabic search, for the
// stored and the typed text alike: the lone hamza read as alef and a run of alefs as one
// (ءَادَمَ آدم), ى and ئ as ي, ة as ه, ؤ as و; words kept apart by blanks:
//   quranSkeleton(u"ءَادَمَ") == quranSkeleton(u"آدم") == u"ادم"
[[nodiscard]] QString quranSkeleton(const QString &text);

// A typed Arabic search and the verses it matches. A typed blank is a word boundary:
// typed words match consecutive words of the verse, every one but the last to the end of
// its verse word; a typed word matches a verse word from its start, or after the
// prefixes it may carry (و ف, ب ل ك, ال, combined: وبال فلل; the vocative يَـٰٓ), never
// from inside a word, so رب finds ربك and بربك but not كافر به or حرب. The verse's signs
// of an optional letter match that letter or nothing. A typed vocative يا before a word
// also matches the two written as one (يَـٰٓأَيُّهَا). Words match by their search form
// (the first tier) or, in a verse where none does, by their skeletons (the second, where
// the hamza's seats and the final ى, ة differ: يومنون finds يُؤۡمِنُونَ).
class QuranQuery
{
public:
    explicit QuranQuery(const QString &typed);
    // No Arabic letter typed.
    [[nodiscard]] bool IsEmpty() const { return m_forms.isEmpty(); }

    struct Found
    {
        int tier = 0;        // 0: no match
        int occurrences = 0; // places in the verse where the typed words begin
    };
    // A verse given by its search form (quranSearchForm); the skeleton is made from it.
    [[nodiscard]] Found Match(QStringView searchForm) const;

    // The typed words, as typed and with a vocative joined (plain letters), and their
    // skeletons.
    [[nodiscard]] const QList<QStringList> &Forms() const { return m_forms; }
    [[nodiscard]] const QList<QStringList> &Skeletons() const { return m_skeletons; }

private:
    QList<QStringList> m_forms;
    QList<QStringList> m_skeletons;
    QString m_formAnchor;     // letters every first-tier match holds
    QString m_skeletonAnchor; // the same for the second tier
};

// Which tier of an Arabic search finds the typed text in an Arabic verse: 1 by the search
// forms, 2 only by the skeletons, 0 neither (and for typed text without Arabic letters).
[[nodiscard]] int quranMatchTier(const QString &arabicVerse, const QString &typed);

// The words of an Arabic verse that a search for typed matched, as (start, length) in
// arabicVerse, in text order, those of the tier that found the verse. A word is a run of
// characters between white space.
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
