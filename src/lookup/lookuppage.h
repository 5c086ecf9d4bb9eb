#pragma once
// What the Dictionary tab shows for a typed text and a chosen word, gathered from the
// dictionary collection: the rows of the word list, and the page of a word in its order
// (the user's own words, the word's own entries, the best reverse matches of each
// dictionary with a "more" link, the derived "via English" block). Used by the lookup
// flow, `zndtool lookup` and the benchmarks; the HTML is built here too.

#include <QHash>
#include <QString>
#include <QVector>

#include "dictarray.h"
#include "lookuprules.h"

// The rows of the word list for the normalised typed text t. The index rows in
// dictionary order, the Chinese words read as t (pinyin) after the row of t itself, the
// personal words in front (BuildIndexRows); when nothing matches an Arabic t, the rows of
// the first of its prefix stems that is indexed (a typed "والكتاب" lists الكتاب). `missed`
// is set when the list is only the row of t (the caller records the missed word).
struct TypedRows
{
    QVector<WordIndexItem> rows;
    QString lookedUp; // t, or the stem whose rows are listed
    bool missed = false;
};
TypedRows LookupTypedRows(DictArray &dicts, const QString &t, const QVector<DictItem> &personalWords);

// The step the word list takes for a typed text (StepForTypedText), asking the index
// where the rows shown cannot tell: a listed Arabic row that only begins with the text
// (the text may be a word with attached prefixes) and a text that is also a pinyin
// reading are queried again.
TypedTextStep StepForTypedTextIn(DictArray &dicts, const QString &typed, const QVector<WordIndexItem> &shownRows);

// The page of another word shown for a typed text that no dictionary has (as typed or
// with other vowel marks): a spelling variant or the word without its attached
// prefixes. `others` are the further forms that have entries, for links. Empty when
// the text has entries of its own or `shownWord` is none of its forms (a row the user
// chose).
//   ("اكل", "أكل") -> {typed "اكل", shown "أكل", others [آكل, …]};  ("أكل", "أكل") -> {}
struct FallbackNotice
{
    QString typed;
    QString shown;
    QStringList others;
    [[nodiscard]] bool IsEmpty() const { return shown.isEmpty(); }
};
inline constexpr int kFallbackLinks = 5;
FallbackNotice FallbackFor(DictArray &dicts, const QString &typed, const QString &shownWord);
// The notice's block at the page's top: `shownFor` ("Shown for %1 — no entry for %2") and,
// when there are others, `also` ("Also: %1") with a link "app://word?w=<word>" for each.
QString FallbackNoticeHtml(const FallbackNotice &notice, const QString &shownFor, const QString &also);

// The English senses of an entry that a sense names by itself, at most max (see the
// "via English" block): clauses of one to three words, "to", "a", "the" taken off.
QStringList ShortEnglishSenses(const QString &html, int max);

// Reverse matches shown per dictionary before its "more" link, and added per click.
inline constexpr int kReverseShown = 5;
inline constexpr int kReverseMoreStep = 50;
// Lines of the derived "via English" block.
inline constexpr int kPivotLines = 5;

struct PivotLine
{
    QString word;     // the Chinese or Arabic word
    QString phonetic; // its reading, when known
    QString meaning;  // the English sense it was found by, plain text
    QString via;      // the English word of the bridge
};

enum class PivotKind { None, Chinese, Arabic };

struct PageGroup
{
    int dictId = 0;
    QVector<PageEntry> entries;
    int total = 0; // reverse matches in the dictionary, shown or not
};

// A dictionary the page could not read (its file missing or damaged), said once.
struct UnreadableDict
{
    int dictId = 0;
    QString name;
    bool missing = false;
};

struct PageModel
{
    QVector<PageEntry> personal; // "My Word": first, never cut off
    QVector<PageEntry> direct;   // the word's own entries, in the manager's order
    QVector<PageGroup> reverse;  // per dictionary, best first
    PivotKind pivotKind = PivotKind::None;
    QVector<PivotLine> pivot;
    int entriesRead = 0;
    QVector<UnreadableDict> unreadable; // said at the top of the page
    [[nodiscard]] bool IsEmpty() const { return personal.isEmpty() && direct.isEmpty() && reverse.isEmpty(); }
};

// The page of the word with id wordId (0 or less: only the personal words). `shownReverse`
// gives, per dictionary id, how many reverse matches to show (kReverseShown when absent).
PageModel BuildPageModel(DictArray &dicts, int wordId, const QString &word, const QVector<DictItem> &personalWords,
                         const QString &myWordName, const QHash<int, int> &shownReverse = {});

// The translated texts of a page beyond the entry template's.
struct PageExtraTexts
{
    QString moreText;     // "%1 more" (the count of matches not shown)
    QString chineseTitle; // "Chinese (via English)"
    QString arabicTitle;  // "Arabic (via English)"
    QString viaText;      // "via %1"
};

// The blocks of the page in its order. Every shown entry is appended to `shown`, which
// the page's links index into; the personal words are never cut off, the direct entries
// at kMaxPageEntries looked at. Each reverse group that holds more than it shows ends in
// the link "app://more?dict=<id>".
QString RenderPage(const QString &tpl, const PageModel &page, int lang, const PageTexts &texts,
                   const PageExtraTexts &extra, QVector<DictItem> &shown);

// The plain text of an entry's HTML: line breaks kept as "\n", tags dropped, the common
// entities decoded.
QString PlainEntryText(const QString &html);
