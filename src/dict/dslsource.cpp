#include "dict/dslsource.h"

#include <QStringDecoder>
#include <QUrl>

#include "dict/dictzip.h"
#include "dict/htmltext.h"

namespace {

QString decodeText(const QByteArray &b)
{
    const auto decode = [&](QStringConverter::Encoding e, qsizetype skip) {
        QStringDecoder dec(e, QStringDecoder::Flag::Stateless);
        return QString(dec.decode(QByteArrayView(b).sliced(skip)));
    };
    if (b.startsWith("\xFF\xFE"))
        return decode(QStringConverter::Utf16LE, 2);
    if (b.startsWith("\xFE\xFF"))
        return decode(QStringConverter::Utf16BE, 2);
    if (b.startsWith("\xEF\xBB\xBF"))
        return decode(QStringConverter::Utf8, 3);
    if (b.size() >= 2 && b.at(0) != 0 && b.at(1) == 0)
        return decode(QStringConverter::Utf16LE, 0);
    if (b.size() >= 2 && b.at(0) == 0 && b.at(1) != 0)
        return decode(QStringConverter::Utf16BE, 0);
    QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(b);
    if (utf8.hasError())
        text = QString::fromLatin1(b); // an old single-byte file
    return text;
}

QString removeComments(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1String("{{"), i);
        if (open < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        const qsizetype close = text.indexOf(QLatin1String("}}"), open + 2);
        i = close < 0 ? text.size() : close + 2;
    }
    return out;
}

// A headword's shown form (unsorted parts kept, braces gone) and indexed form (without them).
void headwordForms(QStringView line, QString &shown, QString &indexed)
{
    shown.clear();
    indexed.clear();
    int depth = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        QChar c = line[i];
        if (c == u'\\' && i + 1 < line.size()) {
            c = line[++i];
        } else if (c == u'{') {
            ++depth;
            continue;
        } else if (c == u'}') {
            depth = std::max(0, depth - 1);
            continue;
        }
        shown += c;
        if (depth == 0)
            indexed += c;
    }
    shown = shown.simplified();
    indexed = indexed.simplified();
}

QString safeColour(const QString &name)
{
    QString c;
    for (QChar ch : name)
        if (ch.isLetterOrNumber() || ch == u'#')
            c += ch;
    return c.isEmpty() ? QStringLiteral("#008000") : c;
}

QString wordLink(const QString &word)
{
    return QStringLiteral("<a href=\"entry://%1\">%2</a>")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(word)), escapeHtmlText(word));
}

// The body of a card, its markup as HTML.
class BodyRenderer
{
public:
    explicit BodyRenderer(const QString &headword) : m_headword(headword) {}

    QString m_phonetic;

    QString line(QStringView s)
    {
        m_out.clear();
        for (qsizetype i = 0; i < s.size();) {
            const QChar c = s[i];
            if (c == u'\\' && i + 1 < s.size()) {
                text(s.mid(i + 1, 1));
                i += 2;
            } else if (c == u'[') {
                const qsizetype end = s.indexOf(u']', i + 1);
                if (end < 0) {
                    text(u"[");
                    ++i;
                    continue;
                }
                tag(s.mid(i + 1, end - i - 1).trimmed());
                i = end + 1;
            } else if (c == u'<' && i + 1 < s.size() && s[i + 1] == u'<') {
                const qsizetype end = s.indexOf(QLatin1String(">>"), i + 2);
                if (end < 0) {
                    text(u"<<");
                    i += 2;
                    continue;
                }
                QString shown, word;
                headwordForms(s.mid(i + 2, end - i - 2), shown, word);
                if (!word.isEmpty())
                    put(wordLink(word));
                i = end + 2;
            } else if (c == u'~') {
                text(m_headword);
                ++i;
            } else {
                qsizetype j = i + 1;
                while (j < s.size() && s[j] != u'\\' && s[j] != u'[' && s[j] != u'<' && s[j] != u'~')
                    ++j;
                text(s.mid(i, j - i));
                i = j;
            }
        }
        // An indented line ends with its line, whether or not it says so.
        for (; m_openIndents > 0; --m_openIndents)
            m_out += QStringLiteral("</div>");
        // The brackets the phonetic was written in stay behind empty.
        m_out.replace(QLatin1String("[]"), QString());
        return m_out;
    }

private:
    enum class Capture { None, Ref, Url, Media };

    void put(const QString &html)
    {
        if (m_capture == Capture::None)
            m_out += html;
    }

    void text(QStringView t)
    {
        if (m_capture != Capture::None) {
            m_captured += t;
            return;
        }
        if (m_recording) {
            m_phonetic += t;
            return;
        }
        m_out += escapeHtmlText(t);
    }

    void tag(QStringView t)
    {
        const bool closing = t.startsWith(u'/');
        const QStringView body = closing ? t.mid(1) : t;
        const qsizetype blank = body.indexOf(u' ');
        const QString name = (blank < 0 ? body : body.left(blank)).toString().toLower();
        const QString arg = blank < 0 ? QString() : body.mid(blank + 1).trimmed().toString();
        if (m_capture != Capture::None) {
            if (closing && ((name == u"ref" && m_capture == Capture::Ref) || (name == u"url" && m_capture == Capture::Url)
                            || (name == u"s" && m_capture == Capture::Media)))
                endCapture();
            return; // formatting inside a link is not kept
        }
        const auto pair = [&](const char *open, const char *close) {
            m_out += QLatin1String(closing ? close : open);
        };
        if (name == u"b" || name == u"i" || name == u"u" || name == u"sup" || name == u"sub")
            m_out += closing ? QStringLiteral("</%1>").arg(name) : QStringLiteral("<%1>").arg(name);
        else if (name == u"'")
            pair("<u>", "</u>");
        else if (name == u"c")
            m_out += closing ? QStringLiteral("</span>")
                             : QStringLiteral("<span style=\"color:%1\">").arg(safeColour(arg));
        else if (name == u"p")
            pair("<i style=\"color:#008000\">", "</i>");
        else if (name == u"m" || (name.size() == 2 && name.at(0) == u'm' && name.at(1).isDigit())) {
            if (closing && m_openIndents > 0) {
                m_out += QStringLiteral("</div>");
                --m_openIndents;
            } else if (!closing) {
                m_out += QStringLiteral("<div style=\"margin-left:%1em\">").arg(name.size() == 2 ? name.at(1) : u'0');
                ++m_openIndents;
            }
        }
        else if (name == u"ex")
            pair("<span class=\"example\">", "</span>");
        else if (name == u"com")
            pair("<span class=\"comment\">", "</span>");
        else if (name == u"trn" || name == u"!trs" || name == u"!trn" || name == u"trs" || name == u"*" || name == u"lang")
            pair("<span>", "</span>");
        else if (name == u"t") {
            // The first transcription is the entry's phonetic, shown in its own place.
            if (!closing && !m_tookPhonetic) {
                m_recording = true;
                m_tookPhonetic = true;
            } else if (closing && m_recording) {
                m_recording = false;
            } else {
                pair("<span class=\"phonetic\">", "</span>");
            }
        } else if (!closing && (name == u"ref" || name == u"url" || name == u"s")) {
            m_capture = name == u"ref" ? Capture::Ref : name == u"url" ? Capture::Url : Capture::Media;
            m_captured.clear();
        }
        // any other tag: dropped
    }

    void endCapture()
    {
        const Capture kind = m_capture;
        m_capture = Capture::None;
        QString shown, word;
        headwordForms(m_captured, shown, word);
        if (word.isEmpty())
            return;
        if (kind == Capture::Ref)
            m_out += wordLink(word);
        else if (kind == Capture::Url)
            m_out += escapeHtmlText(shown);
        else
            m_out += QStringLiteral("<span style=\"color:#666666\">[%1]</span>").arg(escapeHtmlText(shown));
    }

    QString m_headword;
    QString m_out;
    Capture m_capture = Capture::None;
    QString m_captured;
    bool m_recording = false;
    bool m_tookPhonetic = false;
    int m_openIndents = 0; // [m] of the current line not closed yet
};

} // namespace

ForeignDict ParseDsl(QByteArray bytes, const QString &name, bool cut)
{
    ForeignDict d;
    QString text = decodeText(bytes);
    bytes = QByteArray(); // held once, as text
    if (text.contains(QLatin1String("{{")))
        text = removeComments(text);
    // The lines as views of the one text.
    QVector<QStringView> lines;
    for (qsizetype at = 0; at <= text.size();) {
        qsizetype end = text.indexOf(u'\n', at);
        if (end < 0)
            end = text.size();
        lines.append(QStringView(text).mid(at, end - at));
        at = end + 1;
    }
    qsizetype i = 0;
    while (i < lines.size() && lines.at(i).trimmed().isEmpty())
        ++i;
    if (i >= lines.size() || !lines.at(i).trimmed().startsWith(u'#') || text.contains(QChar(0))) {
        d.code = DictCode::NotDictionary;
        d.error = QStringLiteral("\"%1\" is not a DSL dictionary: it does not begin with its #NAME header").arg(name);
        return d;
    }
    for (; i < lines.size(); ++i) {
        const QString l = lines.at(i).trimmed().toString();
        if (l.isEmpty())
            continue;
        if (!l.startsWith(u'#'))
            break;
        const qsizetype blank = l.indexOf(u' ');
        const QString key = l.left(blank < 0 ? l.size() : blank).toUpper();
        QString value = blank < 0 ? QString() : l.mid(blank + 1).trimmed();
        if (value.startsWith(u'"'))
            value = value.mid(1, value.lastIndexOf(u'"') > 0 ? value.lastIndexOf(u'"') - 1 : -1);
        if (key == u"#NAME")
            d.name = value;
        else if (key == u"#INDEX_LANGUAGE")
            d.indexLanguage = value;
        else if (key == u"#CONTENTS_LANGUAGE")
            d.contentLanguage = value;
    }

    QStringList heads;
    QStringList body;
    const auto flush = [&] {
        if (heads.isEmpty())
            return;
        if (body.isEmpty()) {
            d.skipped += int(heads.size());
            heads.clear();
            return;
        }
        QString shown, indexed;
        headwordForms(heads.first(), shown, indexed);
        BodyRenderer r(shown);
        QString html;
        bool lastWasBlock = true;
        for (const QString &b : std::as_const(body)) {
            const QString part = r.line(QStringView(b).trimmed());
            if (part.isEmpty())
                continue;
            const bool block = part.startsWith(QLatin1String("<div"));
            if (!html.isEmpty())
                html += (block || lastWasBlock) ? QStringLiteral("\n") : kLineBreak.toString();
            html += part;
            lastWasBlock = block;
        }
        const QString desc = ForeignText::PageHtml(html);
        for (const QString &h : std::as_const(heads)) {
            headwordForms(h, shown, indexed);
            if (indexed.isEmpty() || desc.isEmpty()) {
                ++d.skipped;
                continue;
            }
            DictItem item;
            item.word = indexed;
            item.phonetic = r.m_phonetic.trimmed();
            item.desc = desc;
            item.id = d.items.size() + 1;
            d.items.append(std::move(item));
        }
        heads.clear();
        body.clear();
    };
    for (; i < lines.size(); ++i) {
        QStringView l = lines.at(i);
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (l.trimmed().isEmpty()) {
            flush(); // a headword before a blank line has no body
            continue;
        }
        if (l.at(0).isSpace()) {
            if (!heads.isEmpty())
                body.append(l.toString());
            continue;
        }
        if (!body.isEmpty())
            flush();
        heads.append(l.trimmed().toString());
    }
    if (cut && !heads.isEmpty()) {
        ++d.skipped; // the card the cut went through
        return d;
    }
    flush();
    return d;
}

ForeignDict ReadDsl(const QString &path)
{
    ForeignDict d;
    QByteArray bytes;
    QString error;
    bool cut = false;
    CDictzipFile file;
    if (!file.Open(path, &error)) {
        // A gzip file without the chunk table that is cut short or damaged.
        d.code = error.contains(QLatin1String("large")) ? DictCode::TooLarge : DictCode::Damaged;
        d.error = error;
        return d;
    }
    if (file.Size() > kMaxSourceBytes) {
        d.code = DictCode::TooLarge;
        d.error = SourceTooLargeMessage(path);
        return d;
    }
    cut = !file.ReadAll(bytes);
    if (cut && bytes.isEmpty()) {
        d.code = DictCode::Damaged;
        d.error = QStringLiteral("\"%1\" is cut short or damaged").arg(path);
        return d;
    }
    return ParseDsl(std::move(bytes), path, cut);
}
