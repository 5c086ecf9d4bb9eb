#include "getwordpopup.h"

#include <algorithm>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include "htmltext.h"
#include "textscript.h"
#include "lookuprules.h"

bool IsCaptureCandidate(const QString &text)
{
    return !text.isEmpty() && text.size() <= kMaxCaptureLength;
}

namespace {
// The lines of text of a description, blank ones left out.
QStringList textLines(const QString &desc)
{
    static const QRegularExpression breaks(QStringLiteral("<\\s*(br|/p|/div|/li|/tr|p|div|li|tr)\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString t = desc;
    t.replace(breaks, QStringLiteral("\n"));
    t.remove(tags);
    QStringList lines;
    for (const QString &line : t.split(u'\n')) {
        const QString text = DecodeHtmlReferences(line).simplified();
        if (!text.isEmpty())
            lines.append(text);
    }
    return lines;
}

// A line of at most kPopupLineChars characters, cut at a blank when it is longer.
QString shortLine(const QString &line, bool &cut)
{
    if (line.size() <= kPopupLineChars)
        return line;
    cut = true;
    qsizetype at = line.lastIndexOf(u' ', kPopupLineChars - 1);
    if (at < kPopupLineChars / 2)
        at = kPopupLineChars - 1;
    return line.left(at).trimmed() + QChar(0x2026);
}
// A line's sense without its number: "2. Big" -> "big" (folded, to compare).
QString senseOf(const QString &line)
{
    static const QRegularExpression number(QStringLiteral("^\\d+[.)]\\s*"));
    QString s = line.simplified();
    s.remove(number);
    return s.toCaseFolded();
}

// The first sense a brief names: "1. Big 2. Considerable" -> "big".
QString briefSense(const QString &brief)
{
    const QStringList lines = textLines(brief);
    if (lines.isEmpty())
        return QString();
    static const QRegularExpression nextNumber(QStringLiteral("\\s\\d+[.)]\\s"));
    QString first = lines.first();
    const QRegularExpressionMatch m = nextNumber.match(first, 1);
    if (m.hasMatch())
        first.truncate(m.capturedStart());
    return senseOf(first);
}

// The line of `desc` that says `sense`, or -1.
qsizetype lineOfSense(const QStringList &lines, const QString &sense)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (senseOf(lines.at(i)) == sense)
            return i;
    }
    return -1;
}

DescriptionExcerpt excerptOfLines(const QString &desc, QStringList lines, qsizetype firstLine)
{
    DescriptionExcerpt excerpt;
    const bool fits = firstLine <= 0 && lines.size() <= kPopupLinesPerEntry
        && std::all_of(lines.cbegin(), lines.cend(), [](const QString &l) { return l.size() <= kPopupLineChars; });
    if (firstLine > 0)
        lines.move(firstLine, 0);
    if (fits) {
        // Rich text reads a newline as a blank: the lines stay lines, and a break tag
        // already before the newline is that line's only break.
        static const QRegularExpression newlines(QStringLiteral("\\s*(<br\\s*/?>)?\\s*\\n\\s*"),
                                                 QRegularExpression::CaseInsensitiveOption);
        excerpt.html = desc.trimmed();
        excerpt.html.replace(newlines, QStringLiteral("<br>"));
        return excerpt;
    }
    excerpt.cut = true;
    QStringList shown;
    for (const QString &line : lines.mid(0, kPopupLinesPerEntry)) {
        bool cut = false;
        shown.append(shortLine(line, cut).toHtmlEscaped());
    }
    excerpt.html = shown.join(QStringLiteral("<br>"));
    return excerpt;
}
} // namespace

DescriptionExcerpt ExcerptDescription(const QString &desc)
{
    return excerptOfLines(desc, textLines(desc), -1);
}

GetwordPopup BuildGetwordPopup(const QString &tpl, const QVector<GetwordEntry> &entries, const QString &fullEntryUrl,
                               const QString &brief)
{
    // The entries shown, in list order; the one that says the word's most common sense
    // (its brief) comes first, with that line on top.
    QVector<qsizetype> order;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const GetwordEntry &e = entries.at(i);
        if (e.word.isEmpty() || e.desc.isEmpty())
            continue;
        if (i > kMaxPopupPosition)
            break;
        order.append(i);
    }
    const QString sense = briefSense(brief);
    qsizetype senseLine = -1;
    for (qsizetype k = 0; k < order.size() && !sense.isEmpty(); ++k) {
        senseLine = lineOfSense(textLines(entries.at(order.at(k)).desc), sense);
        if (senseLine >= 0) {
            order.move(k, 0);
            break;
        }
    }
    GetwordPopup popup;
    for (const qsizetype i : std::as_const(order)) {
        const GetwordEntry &e = entries.at(i);
        // The history row keeps the meaning the user saw first, at the balloon's top.
        if (popup.shown == 0)
            popup.firstDesc = e.desc;
        DescriptionExcerpt excerpt = excerptOfLines(e.desc, textLines(e.desc), popup.shown == 0 ? senseLine : -1);
        // The link's text is isolated: an Arabic "more…" after an English line keeps its
        // ellipsis at its own end instead of taking the line's direction.
        if (excerpt.cut && !fullEntryUrl.isEmpty())
            excerpt.html += QStringLiteral(" <a href=\"%1\">\u2068%2\u2069</a>")
                                .arg(fullEntryUrl.toHtmlEscaped(),
                                     QCoreApplication::translate("GetwordPopup", "more\u2026").toHtmlEscaped());
        // One pass, so markers inside the texts stay as they are.
        // The dictionary's name is plain text (it comes with a file from anywhere).
        QString reading = e.phonetic.trimmed();
        if (!reading.isEmpty() && !reading.startsWith(u'/') && !reading.startsWith(u'['))
            reading = u'[' + reading + u']';
        popup.html += FillTemplate(tpl, {e.dictName.toHtmlEscaped(), e.word, excerpt.html, e.comment,
                                         autoDirection(e.word), autoDirection(e.desc), reading});
        ++popup.shown;
    }
    return popup;
}

QString GetwordFullEntryUrl(const QString &word)
{
    QUrl url;
    url.setScheme(QStringLiteral("app"));
    url.setHost(QStringLiteral("getword-full"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("w"), QString::fromLatin1(QUrl::toPercentEncoding(word)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

bool ParseGetwordFullEntryUrl(const QString &link, QString &word)
{
    const QUrl url(link);
    if (url.scheme() != QLatin1String("app") || url.host() != QLatin1String("getword-full"))
        return false;
    const QString w = QUrlQuery(url).queryItemValue(QStringLiteral("w"), QUrl::FullyDecoded);
    if (w.isEmpty())
        return false;
    word = w;
    return true;
}
