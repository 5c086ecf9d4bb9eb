#include "htmlclean.h"

#include <QSet>
#include <QUrl>
#include <QVector>

#include "htmltext.h"

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u':' || c == u'_';
}

const QSet<QString> &keptTags()
{
    static const QSet<QString> tags = [] {
        QSet<QString> s;
        for (const char *t : {"a", "abbr", "b", "big", "blockquote", "br", "center", "cite", "code", "dd", "del",
                              "dfn", "div", "dl", "dt", "em", "font", "h1", "h2", "h3", "h4", "h5", "h6", "hr", "i",
                              "img", "ins", "kbd", "li", "mark", "ol", "p", "pre", "q", "rp", "rt", "ruby", "s",
                              "samp", "small", "span", "strike", "strong", "sub", "sup", "table", "tbody", "td",
                              "tfoot", "th", "thead", "tr", "tt", "u", "ul", "var", "wbr", "caption", "col",
                              "colgroup", "nobr", "label", "section", "article", "aside", "header", "footer",
                              "figure", "figcaption", "details", "summary"})
            s.insert(QString::fromLatin1(t));
        return s;
    }();
    return tags;
}

bool isVoid(const QString &tag)
{
    return tag == u"br" || tag == u"hr" || tag == u"img" || tag == u"wbr" || tag == u"col";
}

// Elements whose content is code, a document of its own or a control: gone with it.
bool dropsContent(const QString &tag)
{
    static const QSet<QString> tags = [] {
        QSet<QString> s;
        for (const char *t : {"script", "style", "head", "title", "iframe", "object", "applet", "noscript",
                              "template", "textarea", "select", "button", "svg", "math", "video", "audio",
                              "canvas", "frameset", "noembed", "noframes", "xmp", "plaintext", "option"})
            s.insert(QString::fromLatin1(t));
        return s;
    }();
    return tags.contains(tag);
}

const QSet<QString> &keptAttributes()
{
    static const QSet<QString> attrs = [] {
        QSet<QString> s;
        for (const char *a : {"class", "style", "title", "dir", "lang", "align", "valign", "width", "height",
                              "colspan", "rowspan", "color", "face", "size", "border", "cellpadding", "cellspacing",
                              "bgcolor", "alt", "start", "type", "nowrap", "span"})
            s.insert(QString::fromLatin1(a));
        return s;
    }();
    return attrs;
}

bool isSafeStyle(const QString &style)
{
    const QString s = style.toLower();
    for (const char *bad : {"url(", "expression", "@import", "javascript:", "behavior", "binding", "\\",
                            "position", "image-set", "src("}) {
        if (s.contains(QLatin1String(bad)))
            return false;
    }
    return true;
}

QString escapeAttribute(const QString &value)
{
    QString out = escapeHtmlText(value);
    out.replace(u'"', QLatin1String("&quot;"));
    return out;
}

// The headword a link's target names, or an empty text for a target that is not one.
QString linkedWord(const QString &href)
{
    QString rest;
    for (const char *scheme : {"entry://", "bword://", "dict://", "app://word?w="}) {
        if (href.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) {
            rest = href.mid(qsizetype(qstrlen(scheme)));
            break;
        }
    }
    if (rest.isEmpty())
        return {};
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0)
        rest.truncate(hash);
    rest = QUrl::fromPercentEncoding(rest.toUtf8()).trimmed();
    while (rest.endsWith(u'/'))
        rest.chop(1);
    return rest;
}

struct Attribute
{
    QString name;
    QString value;
};

class Cleaner
{
public:
    Cleaner(QStringView in, qsizetype limit) : m_in(in), m_limit(limit) {}

    QString run()
    {
        const qsizetype n = m_in.size();
        qsizetype i = 0;
        while (i < n && !m_full) {
            if (m_in[i] != u'<') {
                qsizetype end = m_in.indexOf(u'<', i);
                if (end < 0)
                    end = n;
                text(m_in.mid(i, end - i));
                i = end;
                continue;
            }
            i = markup(i);
        }
        closeAll();
        return m_out;
    }

private:
    // Room for `length` more units with every open element still closed.
    bool fits(qsizetype length) const
    {
        return m_limit < 0 || m_out.size() + length + m_closing <= m_limit;
    }

    void put(const QString &s)
    {
        if (!fits(s.size())) {
            m_full = true;
            return;
        }
        m_out += s;
    }

    void text(QStringView t)
    {
        if (fits(t.size())) {
            m_out += t;
            return;
        }
        // Cut at a line end or a blank that fits, never inside a reference or a character.
        qsizetype room = m_limit - m_out.size() - m_closing;
        if (room <= 0) {
            m_full = true;
            return;
        }
        QStringView part = t.left(room);
        qsizetype cut = std::max(part.lastIndexOf(u'\n'), part.lastIndexOf(u' '));
        if (cut <= 0)
            cut = part.size();
        part = part.left(cut);
        if (const qsizetype amp = part.lastIndexOf(u'&'); amp >= 0 && part.indexOf(u';', amp) < 0)
            part = part.left(amp);
        if (!part.isEmpty() && part.last().isHighSurrogate())
            part.chop(1);
        m_out += part;
        m_full = true;
    }

    // Reads the markup at i (a '<'); returns where the text goes on.
    qsizetype markup(qsizetype i)
    {
        const qsizetype n = m_in.size();
        if (m_in.mid(i).startsWith(u"<!--")) {
            const qsizetype end = m_in.indexOf(u"-->", i + 4);
            return end < 0 ? n : end + 3;
        }
        if (i + 1 < n && (m_in[i + 1] == u'!' || m_in[i + 1] == u'?')) {
            const qsizetype end = m_in.indexOf(u'>', i);
            return end < 0 ? n : end + 1;
        }
        const bool closing = i + 1 < n && m_in[i + 1] == u'/';
        qsizetype p = i + (closing ? 2 : 1);
        const qsizetype nameStart = p;
        while (p < n && isNameChar(m_in[p]))
            ++p;
        if (p == nameStart || !m_in[nameStart].isLetter()) {
            // A '<' that starts no tag is text.
            text(u"&lt;");
            return i + 1;
        }
        const QString name = m_in.mid(nameStart, p - nameStart).toString().toLower();
        QVector<Attribute> attrs;
        bool selfClosing = false;
        p = attributes(p, attrs, selfClosing);
        if (closing)
            endTag(name);
        else if (dropsContent(name))
            return skipContent(name, p);
        else
            startTag(name, attrs, selfClosing);
        return p;
    }

    qsizetype attributes(qsizetype p, QVector<Attribute> &attrs, bool &selfClosing)
    {
        const qsizetype n = m_in.size();
        while (p < n) {
            const QChar c = m_in[p];
            if (c == u'>')
                return p + 1;
            if (c == u'/') {
                selfClosing = p + 1 < n && m_in[p + 1] == u'>';
                ++p;
                continue;
            }
            if (c.isSpace()) {
                ++p;
                continue;
            }
            const qsizetype s = p;
            while (p < n && !m_in[p].isSpace() && m_in[p] != u'=' && m_in[p] != u'>' && m_in[p] != u'/')
                ++p;
            if (p == s) { // a stray '='
                ++p;
                continue;
            }
            Attribute a{m_in.mid(s, p - s).toString().toLower(), QString()};
            while (p < n && m_in[p].isSpace())
                ++p;
            if (p < n && m_in[p] == u'=') {
                ++p;
                while (p < n && m_in[p].isSpace())
                    ++p;
                if (p < n && (m_in[p] == u'"' || m_in[p] == u'\'')) {
                    const QChar q = m_in[p];
                    qsizetype e = m_in.indexOf(q, p + 1);
                    if (e < 0)
                        e = n;
                    a.value = m_in.mid(p + 1, e - p - 1).toString();
                    p = std::min(e + 1, n);
                } else {
                    const qsizetype v = p;
                    while (p < n && !m_in[p].isSpace() && m_in[p] != u'>')
                        ++p;
                    a.value = m_in.mid(v, p - v).toString();
                }
                a.value = DecodeHtmlReferences(a.value);
            }
            attrs.append(std::move(a));
        }
        return n;
    }

    qsizetype skipContent(const QString &name, qsizetype p)
    {
        const QString end = QStringLiteral("</") + name;
        for (qsizetype at = p;;) {
            const qsizetype e = m_in.indexOf(end, at, Qt::CaseInsensitive);
            if (e < 0)
                return m_in.size();
            const qsizetype after = e + end.size();
            if (after >= m_in.size() || !isNameChar(m_in[after])) {
                const qsizetype close = m_in.indexOf(u'>', after);
                return close < 0 ? m_in.size() : close + 1;
            }
            at = after;
        }
    }

    void startTag(const QString &name, const QVector<Attribute> &attrs, bool selfClosing)
    {
        if (!keptTags().contains(name))
            return;
        QString tag = u'<' + name;
        QString style;
        for (const Attribute &a : attrs) {
            if (name == u"a" && a.name == u"href") {
                if (const QString word = linkedWord(a.value); !word.isEmpty())
                    tag += QStringLiteral(" href=\"%1\"").arg(escapeAttribute(WordLookupLink(word)));
                continue;
            }
            if (name == u"img" && a.name == u"src") {
                if (!a.value.trimmed().startsWith(QLatin1String("data:image/"), Qt::CaseInsensitive))
                    return; // an image from outside: nothing is loaded
                tag += QStringLiteral(" src=\"%1\"").arg(escapeAttribute(a.value.trimmed()));
                continue;
            }
            // Pango's span attributes become the style they mean.
            if (name == u"span") {
                if (a.name == u"foreground" || a.name == u"fgcolor" || a.name == u"color") {
                    style += QStringLiteral("color:%1;").arg(a.value);
                    continue;
                }
                if (a.name == u"background" || a.name == u"bgcolor") {
                    style += QStringLiteral("background-color:%1;").arg(a.value);
                    continue;
                }
                if (a.name == u"weight") {
                    style += QStringLiteral("font-weight:%1;").arg(a.value);
                    continue;
                }
            }
            if (a.name == u"style") {
                style += a.value;
                if (!style.isEmpty() && !style.endsWith(u';'))
                    style += u';';
                continue;
            }
            if (!keptAttributes().contains(a.name))
                continue;
            tag += QStringLiteral(" %1=\"%2\"").arg(a.name, escapeAttribute(a.value));
        }
        if (name == u"img" && !tag.contains(QLatin1String(" src=")))
            return;
        if (!style.isEmpty() && isSafeStyle(style))
            tag += QStringLiteral(" style=\"%1\"").arg(escapeAttribute(style));
        tag += u'>';
        if (isVoid(name)) {
            put(tag);
            return;
        }
        const qsizetype closeLength = name.size() + 3;
        if (!fits(tag.size() + closeLength)) {
            m_full = true;
            return;
        }
        m_out += tag;
        if (selfClosing) {
            m_out += QStringLiteral("</") + name + u'>';
            return;
        }
        m_open.append(name);
        m_closing += closeLength;
    }

    void endTag(const QString &name)
    {
        const qsizetype at = m_open.lastIndexOf(name);
        if (at < 0)
            return;
        while (m_open.size() > at)
            closeLast();
    }

    void closeLast()
    {
        const QString name = m_open.takeLast();
        m_closing -= name.size() + 3;
        m_out += QStringLiteral("</") + name + u'>';
    }

    void closeAll()
    {
        while (!m_open.isEmpty())
            closeLast();
    }

    QStringView m_in;
    qsizetype m_limit;
    QString m_out;
    QStringList m_open;
    qsizetype m_closing = 0; // length of the end tags of m_open
    bool m_full = false;
};

} // namespace

QString WordLookupLink(const QString &word)
{
    return QStringLiteral("app://word?w=") + QString::fromLatin1(QUrl::toPercentEncoding(word));
}

QString CleanEntryHtml(QStringView html)
{
    return Cleaner(html, -1).run();
}

QString CleanEntryHtml(QStringView html, qsizetype limit)
{
    return Cleaner(html, limit).run();
}

namespace {
// Tags the page takes as they stand: formatting only.
bool isPlainTag(QStringView name)
{
    static const QSet<QString> tags = [] {
        QSet<QString> t;
        for (const char *n : {"b", "i", "u", "em", "strong", "br", "span", "div", "p", "sup", "sub", "small", "big",
                              "font", "ul", "ol", "li", "dl", "dt", "dd", "table", "tbody", "tr", "td", "th", "hr",
                              "blockquote", "center", "s", "strike", "tt", "code", "pre", "nobr", "wbr", "ruby", "rt",
                              "rp", "h1", "h2", "h3", "h4", "h5", "h6", "cite", "dfn", "var", "kbd", "samp", "q"})
            t.insert(QString::fromLatin1(n));
        return t;
    }();
    return tags.contains(name.toString().toLower());
}

bool isPlainAttribute(QStringView name)
{
    static const QSet<QString> attrs = [] {
        QSet<QString> a;
        for (const char *n : {"class", "dir", "lang", "align", "valign", "color", "size", "colspan", "rowspan",
                              "width", "height", "border"})
            a.insert(QString::fromLatin1(n));
        return a;
    }();
    return attrs.contains(name.toString().toLower());
}

// A value made of plain words: letters, digits and " #%.,_-" (no quote, colon,
// parenthesis or angle bracket: nothing that names an address or code).
bool isPlainValue(QStringView v)
{
    for (const QChar c : v) {
        if (!(c.isLetterOrNumber() || c == u' ' || c == u'#' || c == u'%' || c == u'.' || c == u',' || c == u'_'
              || c == u'-'))
            return false;
    }
    return true;
}

// The tag between '<' and '>' (both excluded) is a plain one.
bool isPlainTagText(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && t[i] == u'/')
        ++i;
    const qsizetype nameStart = i;
    while (i < n && t[i].isLetterOrNumber())
        ++i;
    if (i == nameStart || !isPlainTag(t.mid(nameStart, i - nameStart)))
        return false;
    while (true) {
        while (i < n && t[i].isSpace())
            ++i;
        if (i == n || (t[i] == u'/' && i + 1 == n))
            return true;
        const qsizetype attrStart = i;
        while (i < n && (t[i].isLetterOrNumber() || t[i] == u'-'))
            ++i;
        if (i == attrStart || !isPlainAttribute(t.mid(attrStart, i - attrStart)))
            return false;
        if (i == n || t[i] != u'=')
            return false; // a bare attribute name: left to the cleaner
        ++i;
        QStringView value;
        if (i < n && (t[i] == u'"' || t[i] == u'\'')) {
            const QChar quote = t[i];
            const qsizetype end = t.indexOf(quote, i + 1);
            if (end < 0)
                return false;
            value = t.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const qsizetype start = i;
            while (i < n && !t[i].isSpace() && !(t[i] == u'/' && i + 1 == n))
                ++i;
            value = t.mid(start, i - start);
        }
        if (!isPlainValue(value))
            return false;
    }
}
} // namespace

bool IsPlainEntryHtml(QStringView html)
{
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        const qsizetype end = html.indexOf(u'>', at + 1);
        if (end < 0 || !isPlainTagText(html.mid(at + 1, end - at - 1)))
            return false;
        at = end;
    }
    return true;
}

QString PageEntryHtml(const QString &html)
{
    return IsPlainEntryHtml(html) ? html : CleanEntryHtml(html);
}
