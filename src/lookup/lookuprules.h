#pragma once
// Plain rules of the lookup flow and the result page, called by the main window's
// slots, the clipboard capture and tests.

#include <functional>

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include "dictarray.h"
#include "dictdata.h"
#include "dictindexsql.h"
#include "htmltext.h"
#include "notebook.h"

// The most rows of the word list.
constexpr int kMaxIndexRows = 300;

// Ids of the rows the lookup flow adds itself.
enum IndexRowId : int { RowMissedWord = -1, RowPersonalWord = -2 };

// The working copy of a typed text: Arabic loses its harakat, other non-Chinese text
// is lower-cased, Chinese stays as typed.
//   "Apple" -> "apple";  "كِتَابٌ" -> "كتاب";  "书" -> "书"
QString normaliseTypedText(const QString &text);

// A word as the index folds it, so that a personal word joins the row of the word it
// perfects: normalised as typed text, then the list's order key.
//   "Water" -> "water";  "كِتَابٌ" -> "كتاب";  "أكل" -> "اكل"
QString PersonalWordKey(const QString &word);
// The personal words of `all` whose folded word begins with the folded `text`
// (`exact`: equals it), in the order of `all`.
//   ([Water, wa, book], "WATER", true) -> [Water];  ([كِتَاب], "كتا", false) -> [كِتَاب]
QVector<DictItem> PersonalWordsFor(const QVector<DictItem> &all, const QString &text, bool exact);

// The row list for the normalised typed text `t`, from the index's prefix rows and
// the personal words beginning with `t`:
//  - personal words not already listed (same folded word, PersonalWordKey) go in front, each
//    one inserted at the top, so they end up in reverse order (id -2, brief = desc);
//  - when the top row does not contain `t` (ignoring case and the Arabic spelling
//    variants, IndexSortKey) the list is emptied;
//  - the rows read as `t` (Chinese words found by pinyin) follow the rows of `t` itself
//    (or lead an emptied list), each word once, at most 300 rows in all;
//  - an empty list becomes the single row of `t` (id -1): the caller records it.
//   ("abc", [abc, abd], [abcd, abc])   -> [abcd(-2), abc, abd]
//   ("water", [water], [Water])        -> [water]
//   ("xyz", [y1, y2], [])              -> [xyz(-1)]
//   ("shu", [shu, shun], [], [书, 树]) -> [shu, 书, 树, shun]
QVector<WordIndexItem> BuildIndexRows(const QString &t, QVector<WordIndexItem> indexRows,
                                      const QVector<DictItem> &personalWords,
                                      const QVector<WordIndexItem> &readingRows = {});
// True for the list of BuildIndexRows that holds only the typed word (a missed word).
bool IsMissedRowList(const QVector<WordIndexItem> &rows);

// First row whose word begins with `text`, ignoring case and the Arabic spelling
// variants (IndexSortKey); among the rows of text's own key, the one spelt as text.
// -1 when none.
//   ([apple, apply], "APPL") -> 0;  ([apple], "b") -> -1;  ([إكل, أكل, اكليل], "اكل") -> 0
int FindPrefixRow(const QVector<WordIndexItem> &rows, const QString &text);

// What a change of the word input's text does to the list shown.
enum class TypedTextAction {
    ShowHome,  // the text is empty once normalised: the home page
    SelectRow, // a row below the top already begins with the text: it becomes current
    Query,     // the index is asked again for the text
};
struct TypedTextStep
{
    TypedTextAction action = TypedTextAction::ShowHome;
    QString text; // the normalised text
    int row = -1; // the row of SelectRow
};
//   ("", [..])                -> {ShowHome}
//   ("Appl", [ap, apple])     -> {SelectRow, "appl", 1}
//   ("ap", [ap, apple])       -> {Query, "ap"}  (the top row is never reused)
TypedTextStep StepForTypedText(const QString &typed, const QVector<WordIndexItem> &shownRows);

// The rows listed for a query and whether the typed word is recorded as missed.
struct QueryRows
{
    QVector<WordIndexItem> rows;
    bool recordMissed = false;
};
//   ("xyz", [y1], []) -> {[xyz(-1)], true};  ("abc", [abc], []) -> {[abc], false}
QueryRows RowsForQuery(const QString &t, const QVector<WordIndexItem> &indexRows,
                       const QVector<DictItem> &personalWords);

// One entry of a result page: the dictionary's name and the entry. Personal words
// are plain text the user typed; dictionary entries carry HTML by design.
struct PageEntry
{
    QString dictName;
    DictItem item;
    bool personal = false;
};

// The translated texts of the entry template.
struct PageTexts
{
    QString newWordTitle; // %2
    QString perfectText;  // %4
    // %14: the speaker link beside a word that some voice speaks (none without canSpeak).
    std::function<bool(const QString &word)> canSpeak;
    QString speakTitle;
};

// The entries of the page for a row of the list: for an index row (id > 0) its
// dictionaries' entries in collection order, then for any row but the missed word the
// personal words equal to its word, under `myWordName`. Empty: the not-found page.
//   (row 7, [Oxford:a], [mine:a], "My Word") -> [Oxford:a, My Word:a (personal)]
//   (row -1, .., ..)                         -> []
QVector<PageEntry> PageEntriesFor(int rowId, const QVector<DictResult> &results,
                                  const QVector<DictItem> &personalWords, const QString &myWordName);

// The search-history words put into the word input's list: the words in list order up
// to and including index `historyCount` (so historyCount + 1 of them; none when it is
// negative).
//   ([a, b, c, d], 1) -> [a, b];  ([a], 30) -> [a]
QStringList HistoryWordsToShow(const QVector<NotebookItem> &history, int historyCount);

// The most entries looked at for one page.
constexpr int kMaxPageEntries = 51;

// Fills every marker %1 .. %n of `tpl` with values[0] .. values[n-1] in one pass, so
// text inserted for one marker is never taken for another ("%10" inside a
// description stays as it is). Markers are read like QString::arg reads them (one
// or two digits); markers beyond the values stay as they are.
//   FillTemplate("<b>%1</b>%2", {"a%2", "b"}) -> "<b>a%2</b>b"
QString FillTemplate(const QString &tpl, const QStringList &values);

// The blocks of a result page: the first kMaxPageEntries entries are looked at;
// those with an empty word or description are skipped; each one shown fills `tpl`
// (%11 = its index among those shown, %12/%13 = "rtl" for Arabic, else "ltr", %14 the
// speaker link when texts.canSpeak takes the word) and is
// appended to `shown`, which the page's links index into.
QString RenderEntries(const QString &tpl, const QVector<PageEntry> &entries, int lang,
                      const PageTexts &texts, QVector<DictItem> &shown);

// The block shown for a word no dictionary knows; `word` is shown as text.
QString NotFoundBlock(const QString &word, const QString &notFoundText, const QString &perfectText);

// What the copy link puts on the clipboard, as plain text: the headword with its
// phonetic, the part of speech, then the senses one per line (or the senses alone).
// Dictionary fields are HTML and lose their markup; a personal word's (`plain`) are
// the user's text and stay as typed.
//   (书 [shū], "book<br>letter") -> "书 [shū]\nbook\nletter"
//   (water, /wɔːtə/, noun, "1. liquid<br><span class=example>drink</span>")
//       -> "water /wɔːtə/\nnoun\n1. liquid\ndrink"
QString EntryCopyText(const DictItem &item, bool onlyDesc, bool plain = false);

// The page for the interface language: "qrc:/skin/blue/content_ar.html" for Arabic,
// "qrc:/skin/blue/content.html" otherwise.
QUrl ResultPageUrl(int lang);

// The "app://" links of the result page, tested on the link's full text.
// "app://more?dict=<id>" opens more reverse matches of one dictionary on the page.
// "app://word?w=<word>" (an entry's cross-reference) looks the word up;
// "app://speak?idx=<i>" speaks the word of entry i.
enum class AppLinkKind { None, PerfectWord, Copy, NewWord, More, Word, Speak };
struct AppLink
{
    AppLinkKind kind = AppLinkKind::None;
    int idx = 0;  // the "idx" query item; 0 when missing or not a number
    int dict = 0; // the "dict" query item, likewise
    QString word; // the "w" query item, decoded
};
//   "app://copy?idx=3" -> {Copy, 3};  "app://newword/?word=x&idx=2" -> {NewWord, 2};
//   "https://example.org" -> {None, 0}
AppLink ParseAppLink(const QUrl &url);

// The web search for a typed text: "<base>/search?q=<text>", the text percent-encoded.
QUrl WebSearchUrl(const QString &text, const QString &base = QStringLiteral("https://www.google.com"));

// The delay after which a typed word that no dictionary knows counts as missed.
constexpr int kMissedWordDelayMs = 1000;
// How long a word's page stays shown before the word counts as looked up (history).
constexpr int kHistoryDwellMs = 1500;

// What to do with the notebook when `word` turned out to be missed, given the missed
// word `recorded` earlier in the same typing (empty when none): record it, replace the
// recorded one by it (the user extended the word), or nothing (already recorded).
enum class MissedWordStep { Record, Replace, Nothing };
//   ("", "qzxvw") -> Record;  ("qzx", "qzxvw") -> Replace;  ("qzxvw", "qzxvw") -> Nothing;
//   ("qzxvw", "qz") -> Record (a shorter word is another word)
MissedWordStep NextMissedWordStep(const QString &recorded, const QString &word);
