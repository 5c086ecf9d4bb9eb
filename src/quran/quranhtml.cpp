#include "quranhtml.h"

#include <QCoreApplication>
#include <QUrlQuery>

#include "textscript.h"
#include "qurantext.h"

namespace {
// A text with the spans marked, escaped: display is the text as drawn (the same length).
QString markedHtml(const QString &display, const QList<QuranWordSpan> &spans)
{
    QString html;
    qsizetype at = 0;
    for (const QuranWordSpan &w : spans) {
        html += display.mid(at, w.start - at).toHtmlEscaped() + QStringLiteral("<span class=match>")
                + display.mid(w.start, w.length).toHtmlEscaped() + QStringLiteral("</span>");
        at = w.start + w.length;
    }
    return html + display.mid(at).toHtmlEscaped();
}
} // namespace

QList<QuranWordSpan> quranMatchSpans(const QString &text, const QString &typed)
{
    const QString pattern = quranAsciiFold(typed.simplified());
    if (pattern.isEmpty())
        return {};
    if (classifyScript(pattern) == ScriptArabic)
        return classifyScript(text) == ScriptArabic ? quranMatchedWords(text, typed) : QList<QuranWordSpan>();
    QList<QuranWordSpan> spans;
    const QString folded = quranAsciiFold(text);
    for (qsizetype at = folded.indexOf(pattern); at >= 0; at = folded.indexOf(pattern, at + pattern.size()))
        spans.append(QuranWordSpan{at, pattern.size()});
    return spans;
}

QString quranMarkedText(const QString &text, const QString &typed, const QString &open, const QString &close)
{
    QString out;
    qsizetype at = 0;
    for (const QuranWordSpan &w : quranMatchSpans(text, typed)) {
        out += text.mid(at, w.start - at) + open + text.mid(w.start, w.length) + close;
        at = w.start + w.length;
    }
    return out + text.mid(at);
}

QString quranVerseReference(int chapter, int section, const QString &chapterName)
{
    const QString ref = QStringLiteral("%1:%2").arg(chapter).arg(section);
    return chapterName.isEmpty() ? ref : chapterName + QLatin1Char(' ') + ref;
}

QString quranDivisionsText(const QuranVerse &arabic)
{
    if (arabic.juz <= 0)
        return QString();
    QStringList parts{QCoreApplication::translate("CQuranPage", "Juz %1").arg(arabic.juz)};
    if (arabic.hizbQuarter > 0)
        parts << QCoreApplication::translate("CQuranPage", "Hizb %1").arg((arabic.hizbQuarter - 1) / 4 + 1);
    if (arabic.page > 0)
        parts << QCoreApplication::translate("CQuranPage", "Page %1").arg(arabic.page);
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString quranVerseElementId(int chapter, int section)
{
    return QStringLiteral("v-%1-%2").arg(chapter).arg(section);
}

QString RenderQuranVerses(const QVector<QuranVerse> &verses, const QStringList &names, const QuranPageOptions &options)
{
    QString html;
    if (options.found >= 0 && !verses.isEmpty()) {
        QString found = QCoreApplication::translate("CQuranPage", "%n verse(s) found", nullptr, options.found);
        if (options.occurrences >= 0)
            found += QStringLiteral(" · ")
                     + QCoreApplication::translate("CQuranPage", "%n occurrence(s)", nullptr, options.occurrences);
        html += QStringLiteral("<table width=100%><tr><td class=found>%1</td></tr></table>").arg(found.toHtmlEscaped());
    }
    if (!options.title.isEmpty() && !verses.isEmpty())
        html += QStringLiteral("<div class=chapter>%1</div>").arg(options.title.toHtmlEscaped());
    qint32 lastChapter = 0;
    qint32 lastSection = 0;
    bool newVerse = true;
    bool open = false; // a verse's <div class=verse> is open
    for (qsizetype i = 0; i < verses.size(); ++i) {
        const QuranVerse &v = verses.at(i);
        if (i == 0 || v.chapter != lastChapter || v.section != lastSection) {
            newVerse = true;
            if (options.withHeadings) {
                if (open)
                    html += QStringLiteral("</div>");
                const bool current = v.chapter == options.currentChapter && v.section == options.currentSection;
                QString heading = quranVerseReference(v.chapter, v.section, options.chapterNames.value(v.chapter - 1));
                if (v.juz > 0)
                    heading += QStringLiteral(" \u00b7 ") + quranDivisionsText(v);
                html += QStringLiteral("<div class='verse%1' id='%2'><table width=100%><tr><td class=section>"
                                       "<div class=section dir='auto'>%3</div></td></tr></table>")
                            .arg(current ? QStringLiteral(" current") : QString(),
                                 quranVerseElementId(v.chapter, v.section), heading.toHtmlEscaped());
                open = true;
            }
            lastChapter = v.chapter;
            lastSection = v.section;
        }
        if (v.text.isEmpty())
            continue; // a version without text for this verse
        const QString name = names.value(i);
        const QString dir = textDirection(name);
        const bool arabic = dir == QLatin1String("rtl");
        QString nameHtml = name.toHtmlEscaped();
        if (options.copyLinks && newVerse) {
            const QString ref = QStringLiteral("%1:%2").arg(v.chapter).arg(v.section);
            nameHtml += QStringLiteral(" <a class=copy dir='ltr' href='%1' title='%2'>%3</a>")
                            .arg(quranCopyUrl(v.chapter, v.section).toString(QUrl::FullyEncoded),
                                 QCoreApplication::translate("CQuranPage", "Copy the verse with its reference")
                                     .toHtmlEscaped(),
                                 QCoreApplication::translate("CQuranPage", "Copy %1").arg(ref).toHtmlEscaped());
        }
        newVerse = false;
        // The Arabic text drawn as quranDisplayText has it (one code point for one).
        QString text = markedHtml(arabic ? quranDisplayText(v.text) : v.text,
                                  options.highlight.isEmpty() ? QList<QuranWordSpan>()
                                                              : quranMatchSpans(v.text, options.highlight));
        if (arabic && options.transliteration && !v.transliteration.isEmpty())
            text += QStringLiteral("</div><div class=translit dir='ltr'>") + v.transliteration.toHtmlEscaped();
        const QString block = (i % 2 == 0)
            ? QStringLiteral("<table width=100% dir='%1'><tr><td class=font1><div class=quran_name>%2</div> "
                             "<div class=quran1 >%3</div></td></tr></table>")
            : QStringLiteral("<table width=100% dir='%1'><tr><td class=font2><div class=quran_name>%2</div> "
                             "<div class=quran2 >%3</div></td></tr></table>");
        html += block.arg(dir, nameHtml, text);
    }
    if (open)
        html += QStringLiteral("</div>");
    if (options.more > 0 && !verses.isEmpty())
        html += QStringLiteral("<table width=100%><tr><td class=more><a class=more href='%1'>%2</a></td></tr></table>")
                    .arg(quranMoreUrl().toString(QUrl::FullyEncoded),
                         QCoreApplication::translate("CQuranPage", "Show %n more verse(s)", nullptr,
                                                     qMin(options.more, kQuranVersesPerPage))
                             .toHtmlEscaped());
    return html;
}

QUrl quranMoreUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("app"));
    url.setHost(QStringLiteral("quran-more"));
    return url;
}

bool isQuranMoreUrl(const QUrl &url)
{
    return url.scheme() == QLatin1String("app") && url.host() == QLatin1String("quran-more");
}

QUrl quranCopyUrl(int chapter, int section)
{
    QUrl url;
    url.setScheme(QStringLiteral("app"));
    url.setHost(QStringLiteral("quran-copy"));
    url.setQuery(QStringLiteral("chapter=%1&section=%2").arg(chapter).arg(section));
    return url;
}

bool parseQuranCopyUrl(const QUrl &url, int &chapter, int &section)
{
    if (url.scheme() != QLatin1String("app") || url.host() != QLatin1String("quran-copy"))
        return false;
    const QUrlQuery query(url);
    bool okChapter = false, okSection = false;
    const int c = query.queryItemValue(QStringLiteral("chapter")).toInt(&okChapter);
    const int s = query.queryItemValue(QStringLiteral("section")).toInt(&okSection);
    if (!okChapter || !okSection || c < 1 || c > 114 || s < 1 || s > 65535)
        return false;
    chapter = c;
    section = s;
    return true;
}

bool parseQuranWordUrl(const QUrl &url, QString &word)
{
    if (url.scheme() != QLatin1String("app") || url.host() != QLatin1String("quran-word"))
        return false;
    const QString w = QUrlQuery(url).queryItemValue(QStringLiteral("w"), QUrl::FullyDecoded).trimmed();
    if (w.isEmpty())
        return false;
    word = w;
    return true;
}

QString quranVerseCopyText(const QVector<QuranVerse> &verse, bool withTransliteration, const QString &chapterName)
{
    QStringList lines;
    for (const QuranVerse &v : verse) {
        if (!v.text.isEmpty())
            lines.append(v.text);
        if (withTransliteration && !v.transliteration.isEmpty())
            lines.append(v.transliteration);
    }
    if (verse.isEmpty())
        return QString();
    lines.append(quranVerseReference(verse.first().chapter, verse.first().section, chapterName));
    return lines.join(QLatin1Char('\n'));
}
