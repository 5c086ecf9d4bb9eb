#pragma once
// The offline answer to "translate this": a word-by-word gloss of a text from the
// installed dictionaries, for when no online translation comes back.
//
// Chinese runs are split by longest match against the indexed words (up to
// kGlossMaxChineseWord characters); Arabic and other text is split into words, and an
// Arabic word that is not indexed is tried again without its attached prefixes
// (arabicPrefixStems: و ف ب ك ل ال and their combinations). Punctuation and blanks
// separate words and are not glossed.
//
//   GlossText(u"أنا أحب الكتاب") -> {"أنا": …}, {"أحب": …}, {"الكتاب" as "كتاب": "book"}
//   GlossText(u"我喜欢读书")      -> {"我"}, {"喜欢"}, {"读书"}  (when those are indexed)

#include <functional>
#include <optional>

#include <QString>
#include <QVector>

class DictArray;

inline constexpr int kGlossMaxChineseWord = 8;

struct GlossItem
{
    QString word;  // as it stands in the text
    QString form;  // the indexed form that was found ("" when none)
    QString gloss; // the first line of its first entry's description
    [[nodiscard]] bool Found() const { return !form.isEmpty(); }
};

// What the dictionaries say of one word: nullopt when it is not indexed, else the first
// line of its first entry with a description ("" when none has one).
using GlossLookup = std::function<std::optional<QString>(const QString &word)>;

QVector<GlossItem> GlossText(const QString &text, const GlossLookup &lookup);
// One line per word: "word: gloss", "word (form): gloss" when a prefix was taken off,
// "word: ?" for a word no dictionary knows.
QString FormatGloss(const QVector<GlossItem> &items);
// Whether any word was found.
bool GlossHasAnyWord(const QVector<GlossItem> &items);

// The first non-blank line of a description, with any markup taken out and blanks
// simplified: "<b>book</b>\n2. volume" -> "book".
QString FirstGlossLine(const QString &description);

// A lookup through the installed dictionaries, remembering each word it was asked for.
GlossLookup DictionaryGlossLookup(DictArray *dicts);
// GlossText + FormatGloss through the installed dictionaries; "" when no word is known.
QString DictionaryGloss(DictArray *dicts, const QString &text);
