#pragma once
// The clipboard capture's rules as plain functions: which copied texts are worth a
// lookup, and the balloon's HTML built from the entries of a captured word.

#include <QString>
#include <QVector>

// Longest copied text that is still looked up. No headword comes near it; a larger
// text (a paragraph, a whole file copied in another program) is skipped before any
// lookup, so copying it never stalls the window.
constexpr int kMaxCaptureLength = 256;

// True when the copied text is worth an exact lookup: not empty and at most
// kMaxCaptureLength characters.
bool IsCaptureCandidate(const QString &text);

// One entry of a captured word, as the popup shows it.
struct GetwordEntry
{
    QString dictName;
    QString word;
    QString desc;
    QString comment;
    QString phonetic; // the reading: pinyin for Chinese, a transcription for English
};

struct GetwordPopup
{
    QString html;     // the filled templates, one per shown entry
    QString firstDesc; // description of the first entry shown: the history row's desc
    int shown = 0;    // number of blocks in html
};

// Most entries a popup shows, to keep it compact: those at positions 0 to 2 of the list.
constexpr int kMaxPopupPosition = 2;
// A description in the popup: its first lines, each of at most so many characters.
constexpr int kPopupLinesPerEntry = 2;
constexpr int kPopupLineChars = 120;

// The opening of a description as the popup shows it. A description of at most
// kPopupLinesPerEntry lines of text, none longer than kPopupLineChars, stands as it is,
// markup and all (its newlines as <br>). A longer one gives its first lines as text: the markup goes, a line
// ends at a break tag (br, p, div, li, tr) or a newline, blank lines are skipped,
// character references are decoded, and a long line is cut at a blank with "…".
//   "a fruit"                                 -> {"a fruit", false}
//   "1. a work\n\n\"a good book\"\n2. pages\n3. a record" -> {"1. a work<br>&quot;a good book&quot;<br>2. pages", true}
struct DescriptionExcerpt
{
    QString html;
    bool cut = false;
};
DescriptionExcerpt ExcerptDescription(const QString &desc);

// Fills `tpl` (the "result_getword" template: %1 dictionary name, %2 word,
// %3 description, %4 comment, %5 and %6 the directions of word and description,
// "rtl" or "ltr" after their own text, %7 the reading in brackets, or nothing) once per entry, in list order. An entry without a word
// or a description is skipped; the walk stops at the first non-empty entry after
// position kMaxPopupPosition. The
// description is its excerpt (ExcerptDescription); a cut one ends with a link to
// fullEntryUrl (when given), which shows the whole entry. Dictionary texts keep their
// markup, and a marker such as "%2" inside an entry's text is not filled again.
//   entries [{"Oxford","apple","a fruit",""}] -> html = tpl filled once, firstDesc "a fruit"
// With the word's brief (its most common sense, as the index keeps it), the entry
// whose line says that sense comes first with that line on top (as text then); entries
// that do not say it keep their order.
//   brief "Water", entries {ماء "Miaowed"}, {الماء "Water"} -> الماء first
GetwordPopup BuildGetwordPopup(const QString &tpl, const QVector<GetwordEntry> &entries,
                               const QString &fullEntryUrl = QString(), const QString &brief = QString());

// The link of a popup's "whole entry" link, "app://getword-full?w=WORD", and back: true
// with the word (not empty) for such a link.
[[nodiscard]] QString GetwordFullEntryUrl(const QString &word);
[[nodiscard]] bool ParseGetwordFullEntryUrl(const QString &url, QString &word);
