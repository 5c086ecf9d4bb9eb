#pragma once
// Plain rules of the word index that the rebuild and the lookups share: the dictionary
// order key of a word, the pinyin keys of a Chinese reading, and how well a reverse
// match (a word found in an entry's senses) matches.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

// The key the word list is ordered and searched by: the stored (normalised) word with the
// Arabic spelling variants folded, so that a word typed with or without hamza on its
// alef, with final ه or ة, with final ي or ى, finds the same rows.
//   "book" -> "book";  "أكل" -> "اكل";  "آمن" -> "امن";  "مدرسة" -> "مدرسه";  "على" -> "علي"
[[nodiscard]] QString IndexSortKey(const QString &word);

// The reading of a tone-marked pinyin text without tones, spaces or marks, ü as v:
//   "xué xí" -> "xuexi";  "Shū" -> "shu";  "lǜ" -> "lv";  "" -> ""
[[nodiscard]] QString PinyinToneless(const QString &marked);
// The same reading with the tone numbers kept (neutral tone without a number):
//   "xué xí" -> "xue2xi2";  "ma" -> "ma";  "nǚ ér" -> "nv3er2"
[[nodiscard]] QString PinyinNumbered(const QString &marked);

// The key a typed Latin text is looked up with among the readings: `numbered` true when
// it carries tone numbers (then compared with PinyinNumbered; 5 and 0 mark the neutral
// tone and are dropped), else the text without blanks (compared with PinyinToneless).
// Empty when the text is not made of pinyin letters (a-z, ü/v, tone digits, blanks,
// apostrophes) or has fewer than two letters.
//   "shu" -> {"shu", false};  "xue2xi2" -> {"xue2xi2", true};  "xue xi" -> {"xuexi", false}
//   "ma5" -> {"ma", true};  "hello!" -> {};  "b" -> {}
struct TypedPinyin
{
    QString key;
    bool numbered = false;
};
[[nodiscard]] TypedPinyin TypedPinyinKey(const QString &typed);

// How common words are, from word-frequency lists (rank 1 the most common word of its
// language). Words are kept as the index keeps them: Arabic without vowel marks, other
// text lower-cased. An empty list knows no word, and every rule that uses it then falls
// back on what it did without one.
class WordFrequency
{
public:
    // A word past every list: rarer than any listed one.
    static constexpr int kUnlisted = 1000000;
    // Adds a list in order of frequency (the first word the most common); a word already
    // listed keeps its better rank.
    void AddList(const QStringList &words);
    [[nodiscard]] bool IsEmpty() const { return m_rank.isEmpty(); }
    [[nodiscard]] qsizetype Size() const { return m_rank.size(); }
    // The listed words by index, in the order of their UTF-16 code units.
    [[nodiscard]] QStringView WordAt(qsizetype i) const
    {
        return QStringView(m_text).mid(m_start.at(i), m_start.at(i + 1) - m_start.at(i));
    }
    [[nodiscard]] int RankAt(qsizetype i) const { return m_rank.at(i); }
    void SetRanks(const QHash<QString, int> &ranks);
    // The same from words one after another in text (word i from start[i] to start[i + 1],
    // start one longer than rank), each word once, in any order.
    void SetRanks(QString text, QVector<qsizetype> start, QVector<int> rank);
    // The word's rank, kUnlisted when no list has it.
    [[nodiscard]] int Rank(QStringView word) const;
    // A sense's rank: that of its rarest word outside parentheses ("to", "a", "the" aside),
    // numbering and punctuation ignored; kUnlisted for a sense of no listed word.
    //   "to eat" -> Rank("eat");  "younger brother" -> max(Rank("younger"), Rank("brother"))
    [[nodiscard]] int SenseRank(QStringView sense) const;
    // The rank on a coarse scale, 0 (among the first two words) to 14 (unlisted): one step
    // per halving of the frequency.
    [[nodiscard]] static int Bucket(int rank);

    // The senses (lines) of an explanation in the order they are ranked and briefed by: as
    // given, unless the dictionary lists them alphabetically (their first letters never go
    // back: "1. Ablins 2. Mayhap 3. Maybe", see Alphabetical), when the most common come
    // first (stable).
    // Numbering ("2. ") is taken off the lines; blank lines are dropped.
    // minSenses: the fewest senses taken for a list (a brief reorders two).
    [[nodiscard]] QStringList SenseOrder(const QString &text, int minSenses = 3) const;
    // The best rank of the senses of an explanation (tags already removed), within its
    // first kEntryRankChars characters.
    static constexpr qsizetype kEntryRankChars = 64;
    [[nodiscard]] int EntryRank(const QString &text) const;
    // Whether the senses (lines) of a text are listed alphabetically: minSenses or more, their
    // first letters ("to", "a", "the" aside) never going back and not all the same, in a
    // text of at most kListChars characters.
    static constexpr qsizetype kListChars = 600;
    [[nodiscard]] static bool Alphabetical(QStringView text, int minSenses = 3);

private:
    // The words one after another in one text (a list of some 30,000 words is kept in
    // about 0.5 MB rather than some 3 MB as a hash of strings), found by binary search.
    QString m_text;
    QVector<qsizetype> m_start; // m_start[i] .. m_start[i + 1]: word i; one past the last
    QVector<int> m_rank;
};

// Ranks of a reverse match, 1 and up, lower is better (0 is a direct match: the entry's
// own headword). The class comes first: a clause (a sense, or a part of it between ";"
// or ",") that is the term itself ("book", "to book", "a book"), then short clauses
// holding it, longer ones, and last the term only inside parentheses; within a class,
// Arabic written without shadda before the same letters with it (typed علم means
// "science" sooner than علّم "to teach"), earlier senses, shorter headwords and ordinary
// entries (not names or cross-references) first. One word of a headword of several
// words is a match of class 0, ahead of every reverse match.
namespace ReverseRank {
inline constexpr int kExact = 1, kShort = 2, kMedium = 3, kLong = 4, kParenthesis = 5;
inline constexpr int kClassStep = 100000;
[[nodiscard]] constexpr int ClassOf(int rank) { return rank / kClassStep; }
} // namespace ReverseRank

// The terms of an entry's explanation (HTML tags already removed; senses on separate
// lines) with the rank of each, the best over its occurrences. A clause ends at ";" or ","
// outside parentheses ("to close (box, book, etc)" is one clause, "book" in parentheses).
// headwordLength is the headword's weight among matches alike: its length, or for a
// Chinese headword its ChineseCharUses weight. Terms are split as the
// index splits them and lower-cased; Arabic terms lose their diacritics, and those
// beginning with the article also give the word without it, at the same rank.
//   ("book; letter\nto write", 1, false): book, letter -> class 1, sense 1;
//                                          write -> class 1, sense 2; to -> class 2
// With a frequency list the senses are taken in WordFrequency::SenseOrder, and within a
// class and sense a more common headword (its rank on the Bucket scale, headwordRank)
// comes first, ahead of the headword's weight and the rest. sensesAsGiven: the senses
// are never taken for an alphabetical list (a Chinese headword's, which CC-CEDICT gives
// most important first: 不能 "cannot / must not / should not" only looks alphabetical).
[[nodiscard]] QHash<QString, int> ReverseTermRanks(const QString &text, int headwordLength, bool secondary,
                                                   const WordFrequency *frequency = nullptr,
                                                   int headwordRank = WordFrequency::kUnlisted,
                                                   bool sensesAsGiven = false);

// How common the characters of a dictionary's Chinese headwords are. There is no
// frequency list: a character that many headwords of the dictionary use is a common one,
// and a word is as common as its rarest character. Reverse matches of the same class and
// sense are ordered by this weight of their headwords (高兴 and 快乐 before 忻 and 豫 for
// "happy"), as they are by length otherwise.
class ChineseCharUses
{
public:
    // Counts each Chinese character of the headword once.
    void Add(const QString &headword);
    [[nodiscard]] bool IsEmpty() const { return m_nMax == 0; }
    // 0 (common) to 9: two steps for each halving of the uses of the word's rarest
    // character below those of the dictionary's most used one, less four, and one more
    // for each character after the second. A word without Chinese characters, or any
    // word while nothing is counted, weighs its length (at most 9). With the most used
    // character in 1,800 headwords: one used by 400 or more gives 0, by 190 gives 2, by
    // 30 gives 8.
    [[nodiscard]] int Weight(const QString &headword) const;

private:
    QHash<char32_t, int> m_uses;
    int m_nMax = 0;
};

// True when every Chinese character of the text is among the 3,755 common characters
// (level 1 of GB 2312); other characters are left out of the test. Always true when the
// system has no GB 18030 converter.
//   "高兴" -> true;  "恞" -> false;  "book" -> true
[[nodiscard]] bool IsCommonChinese(const QString &text);

// True for an entry that is a name or only points to other entries: capitalised pinyin,
// or every sense begins "variant of", "see ", "surname ", "abbr. for" and the like.
[[nodiscard]] bool IsSecondaryEntry(const QString &phonetic, const QString &text);
