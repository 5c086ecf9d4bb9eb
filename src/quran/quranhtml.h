#pragma once
// The HTML the Quran page shows in its "#content" element.
//
// One block per record, in list order:
//   <table width=100% dir='rtl'><tr><td class=font1><div class=quran_name>NAME</div>
//    <div class=quran1 >TEXT</div></td></tr></table>
// Even indexes take font1/quran1, odd ones font2/quran2 (by index in the whole list);
// dir follows the version's name (textDirection). With headings, every verse's blocks
// stand in <div class='verse' id='v-C-S'> (class 'verse current' for the marked one),
// after a heading table "<div class=section>NAME C:S</div>".
// Records without text are left out. Names and texts are escaped; the Arabic text is
// shown through quranDisplayText.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include "dbindexbase.h"
#include "qurantext.h"
#include "textscript.h"

// The verses a search shows at once; a link at the end shows as many more.
inline constexpr int kQuranVersesPerPage = 50;

// What a page shows besides the records.
struct QuranPageOptions
{
    bool withHeadings = false;
    // The chapters' names (by chapter - 1) the headings give before "C:S".
    QStringList chapterNames;
    // The verse marked as the current one (0: none).
    int currentChapter = 0;
    int currentSection = 0;
    // A first line, <div class=chapter> (the chapter's name on a chapter's page).
    QString title;
    // The typed search text: the words of the Arabic text it matched, and its
    // occurrences in the translations, are put in <span class=match>.
    QString highlight;
    // The transliteration of the Arabic, in <div class=translit dir='ltr'> under it.
    bool transliteration = false;
    // A link "Copy C:S" in the first block of every verse (quranCopyUrl).
    bool copyLinks = false;
    // When 0 or more: a first line saying how many verses were found, and when
    // occurrences is 0 or more, how many times the text occurs in them.
    int found = -1;
    int occurrences = -1;
    // Verses found and not shown yet: when above 0, a last line with a link
    // (quranMoreUrl) that shows up to kQuranVersesPerPage of them.
    int more = 0;
};

// Empty for an empty list.
[[nodiscard]] QString RenderQuranVerses(const QVector<QuranVerse> &verses, const QStringList &names,
                                        const QuranPageOptions &options);
[[nodiscard]] inline QString RenderQuranVerses(const QVector<QuranVerse> &verses, const QStringList &names,
                                               bool withHeadings)
{
    QuranPageOptions options;
    options.withHeadings = withHeadings;
    return RenderQuranVerses(verses, names, options);
}

// A verse's reference: "C:S", after the chapter's name when given ("Al-Baqarah 2:255").
[[nodiscard]] QString quranVerseReference(int chapter, int section, const QString &chapterName = QString());
// A verse's divisions of the Madani print, from its Arabic record: "Juz 2 · Hizb 3 ·
// Page 22" (translated); empty when the text has none.
[[nodiscard]] QString quranDivisionsText(const QuranVerse &arabic);
// The id of a verse's element on the page: "v-C-S".
[[nodiscard]] QString quranVerseElementId(int chapter, int section);

// Where the typed search text matched in one version's text, in text order: for Arabic
// typed text the matched words of an Arabic text (quranMatchedWords), otherwise every
// occurrence of it, ASCII case ignored, as the search compares.
[[nodiscard]] QList<QuranWordSpan> quranMatchSpans(const QString &text, const QString &typed);
// The text with every match put between open and close.
[[nodiscard]] QString quranMarkedText(const QString &text, const QString &typed, const QString &open,
                                      const QString &close);

// The link of a verse's copy link, "app://quran-copy?chapter=C&section=S", and back:
// true with the verse for such a link.
[[nodiscard]] QUrl quranCopyUrl(int chapter, int section);
[[nodiscard]] bool parseQuranCopyUrl(const QUrl &url, int &chapter, int &section);

// The link that shows more of a search's verses, "app://quran-more", and whether url is it.
[[nodiscard]] QUrl quranMoreUrl();
[[nodiscard]] bool isQuranMoreUrl(const QUrl &url);

// The link the page's script sends for a double-clicked word,
// "app://quran-word?w=WORD" (percent-encoded): true with the word, trimmed, not empty.
[[nodiscard]] bool parseQuranWordUrl(const QUrl &url, QString &word);

// What copying a verse puts on the clipboard: its versions with text, one a line
// (the transliteration under the Arabic when asked), then the reference: the chapter's
// transliterated name when given and "C:S", as "Al-Baqarah 2:255".
[[nodiscard]] QString quranVerseCopyText(const QVector<QuranVerse> &verse, bool withTransliteration,
                                         const QString &chapterName = QString());
