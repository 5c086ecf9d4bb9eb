#include "quran/quranhtml.h"

#include "dict/scrambler.h"
#include "quran/qurantext.h"

QString RenderQuranVerses(const QVector<QuranVerse> &verses, const QStringList &names, bool withHeadings)
{
    QString html;
    qint32 lastChapter = 0;
    qint32 lastSection = 0;
    for (qsizetype i = 0; i < verses.size(); ++i) {
        const QuranVerse &v = verses.at(i);
        if (withHeadings && (v.chapter != lastChapter || v.section != lastSection)) {
            html += QStringLiteral("<table width=100%><tr><td class=section><div class=section>%1.%2</div></td></tr></table>")
                        .arg(v.chapter)
                        .arg(v.section);
            lastChapter = v.chapter;
            lastSection = v.section;
        }
        if (v.text.isEmpty())
            continue; // a version without text for this verse
        const QString name = names.value(i);
        const QString block = (i % 2 == 0)
            ? QStringLiteral("<table width=100% dir='%1'><tr><td class=font1><div class=quran_name>%2</div> "
                             "<div class=quran1 >%3</div></td></tr></table>")
            : QStringLiteral("<table width=100% dir='%1'><tr><td class=font2><div class=quran_name>%2</div> "
                             "<div class=quran2 >%3</div></td></tr></table>");
        html += block.arg(textDirection(name), name.toHtmlEscaped(), quranDisplayText(v.text).toHtmlEscaped());
    }
    return html;
}
