#include "dslsource.h"

#include <QStringDecoder>
#include <QUrl>

#include <optional>
#include <utility>

#include "dictzip.h"
#include "htmltext.h"

namespace {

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

// The text of a DSL file from its bytes, piece by piece: the encoding from its first
// bytes (a byte order mark, the zero bytes of UTF-16, else UTF-8, or Latin-1 for a file
// that is not UTF-8), then its lines one by one, "{{…}}" comments out (also across lines).
class DslText
{
public:
    // line(QStringView) gets each line.
    template <typename F>
    void Feed(QByteArrayView bytes, F &&line)
    {
        if (!m_decoder) {
            // The encoding is told from the first few KiB, however small the pieces.
            m_head += bytes;
            if (m_head.size() < 4096)
                return;
            Decide();
            const QByteArray head = std::exchange(m_head, QByteArray());
            Decode(head, line);
            return;
        }
        Decode(bytes, line);
    }
    // The last line (the text after the last line end, empty or not).
    template <typename F>
    void Finish(F &&line)
    {
        if (!m_decoder) {
            Decide();
            const QByteArray head = std::exchange(m_head, QByteArray());
            Decode(head, line);
        }
        if (!m_bComment)
            m_line += m_rest;
        m_rest.clear();
        line(QStringView(m_line));
        m_line.clear();
    }
    // The text holds a zero: not a DSL text (a UTF-16 file taken for another encoding).
    [[nodiscard]] bool HasNul() const { return m_bNul; }

private:
    // The decoder for m_head's encoding; the byte order mark is taken off m_head.
    void Decide()
    {
        {
            const QByteArrayView b = m_head;
            qsizetype bom = 0;
            if (b.startsWith("\xFF\xFE")) {
                m_decoder.emplace(QStringConverter::Utf16LE);
                bom = 2;
            } else if (b.startsWith("\xFE\xFF")) {
                m_decoder.emplace(QStringConverter::Utf16BE);
                bom = 2;
            } else if (b.startsWith("\xEF\xBB\xBF")) {
                m_decoder.emplace(QStringConverter::Utf8);
                bom = 3;
            } else if (b.size() >= 2 && b.at(0) != 0 && b.at(1) == 0) {
                m_decoder.emplace(QStringConverter::Utf16LE);
            } else if (b.size() >= 2 && b.at(0) == 0 && b.at(1) != 0) {
                m_decoder.emplace(QStringConverter::Utf16BE);
            } else {
                QStringDecoder probe(QStringConverter::Utf8);
                (void)probe.decode(b);
                m_bLatin1 = probe.hasError(); // an old single-byte file
                m_decoder.emplace(QStringConverter::Utf8);
            }
            m_head.remove(0, bom);
        }
    }

    template <typename F>
    void Decode(QByteArrayView bytes, F &&line)
    {
        const QString text = m_bLatin1 ? QString::fromLatin1(bytes) : QString(m_decoder->decode(bytes));
        m_bNul = m_bNul || text.contains(QChar(0));
        Split(text, line);
    }

    template <typename F>
    void Split(const QString &piece, F &&line)
    {
        m_rest += piece;
        const QStringView r(m_rest);
        qsizetype at = 0;
        qsizetype open = -2; // the next "{{", -1 none, -2 not yet looked for
        while (at < r.size()) {
            if (m_bComment) {
                const qsizetype close = r.indexOf(QLatin1String("}}"), at);
                if (close < 0) {
                    at = r.endsWith(u'}') ? r.size() - 1 : r.size();
                    break;
                }
                m_bComment = false;
                at = close + 2;
                open = -2;
                continue;
            }
            const qsizetype end = r.indexOf(u'\n', at);
            if (open == -2 || (open >= 0 && open < at))
                open = r.indexOf(QLatin1String("{{"), at);
            if (open >= 0 && (end < 0 || open < end)) {
                m_line += r.sliced(at, open - at);
                m_bComment = true;
                at = open + 2;
            } else if (end >= 0) {
                m_line += r.sliced(at, end - at);
                line(QStringView(m_line));
                m_line.clear();
                at = end + 1;
            } else {
                // A "{" at the end may open a comment with the next piece.
                const qsizetype keep = r.endsWith(u'{') ? r.size() - 1 : r.size();
                m_line += r.sliced(at, keep - at);
                at = keep;
                break;
            }
        }
        m_rest.remove(0, at);
    }

    QByteArray m_head; // the first bytes, until the encoding is known
    std::optional<QStringDecoder> m_decoder;
    bool m_bLatin1 = false;
    bool m_bNul = false;
    bool m_bComment = false;
    QString m_rest; // text not yet split
    QString m_line; // the line so far
};

// The header and the cards of a DSL text, line by line; each card's entries are put as it
// ends.
class DslCards
{
public:
    DslCards(ForeignDict &d, const ForeignEntrySink &sink) : m_d(d), m_sink(sink) {}

    // False once the text has shown it is not DSL (its first line is not a header line).
    bool Line(QStringView l)
    {
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (m_state == State::Start) {
            if (l.trimmed().isEmpty())
                return true;
            if (!l.trimmed().startsWith(u'#')) {
                m_state = State::NotDsl;
                return false;
            }
            m_state = State::Header;
        }
        if (m_state == State::NotDsl)
            return false;
        if (m_state == State::Header) {
            const QString h = l.trimmed().toString();
            if (h.isEmpty())
                return true;
            if (h.startsWith(u'#')) {
                header(h);
                return true;
            }
            m_state = State::Cards;
        }
        if (l.trimmed().isEmpty()) {
            Flush(); // a headword before a blank line has no body
            return true;
        }
        if (l.at(0).isSpace()) {
            if (!m_heads.isEmpty())
                m_body.append(l.toString());
            return true;
        }
        if (!m_body.isEmpty())
            Flush();
        m_heads.append(l.trimmed().toString());
        return true;
    }

    // cut: the text ends where the file was cut, so its last card is left out (and counted).
    void Finish(bool cut)
    {
        if (cut && !m_heads.isEmpty()) {
            ++m_d.skipped; // the card the cut went through
            return;
        }
        Flush();
    }

    [[nodiscard]] bool IsDsl() const { return m_state == State::Header || m_state == State::Cards; }

private:
    void header(const QString &l)
    {
        const qsizetype blank = l.indexOf(u' ');
        const QString key = l.left(blank < 0 ? l.size() : blank).toUpper();
        QString value = blank < 0 ? QString() : l.mid(blank + 1).trimmed();
        if (value.startsWith(u'"'))
            value = value.mid(1, value.lastIndexOf(u'"') > 0 ? value.lastIndexOf(u'"') - 1 : -1);
        if (key == u"#NAME")
            m_d.name = value;
        else if (key == u"#INDEX_LANGUAGE")
            m_d.indexLanguage = value;
        else if (key == u"#CONTENTS_LANGUAGE")
            m_d.contentLanguage = value;
    }

    void Flush()
    {
        if (m_heads.isEmpty())
            return;
        if (m_body.isEmpty()) {
            m_d.skipped += int(m_heads.size());
            m_heads.clear();
            return;
        }
        QString shown, indexed;
        headwordForms(m_heads.first(), shown, indexed);
        BodyRenderer r(shown);
        QString html;
        bool lastWasBlock = true;
        for (const QString &b : std::as_const(m_body)) {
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
        for (const QString &h : std::as_const(m_heads)) {
            headwordForms(h, shown, indexed);
            if (indexed.isEmpty() || desc.isEmpty()) {
                ++m_d.skipped;
                continue;
            }
            DictItem item;
            item.word = indexed;
            item.phonetic = r.m_phonetic.trimmed();
            item.desc = desc;
            ForeignText::Put(m_d, m_sink, std::move(item));
        }
        m_heads.clear();
        m_body.clear();
    }

    enum class State { Start, Header, Cards, NotDsl };
    ForeignDict &m_d;
    const ForeignEntrySink &m_sink;
    State m_state = State::Start;
    QStringList m_heads;
    QStringList m_body;
};

ForeignDict notDsl(ForeignDict &d, const QString &name)
{
    d.items.clear();
    d.code = DictCode::NotDictionary;
    d.error = QStringLiteral("\"%1\" is not a DSL dictionary: it does not begin with its #NAME header").arg(name);
    return d;
}

} // namespace

ForeignDict ParseDsl(QByteArray bytes, const QString &name, bool cut, const ForeignEntrySink &sink)
{
    ForeignDict d;
    DslText text;
    DslCards cards(d, sink);
    bool dsl = true;
    const auto line = [&](QStringView l) { dsl = dsl && cards.Line(l); };
    text.Feed(bytes, line);
    bytes = QByteArray();
    text.Finish(line);
    if (!dsl || !cards.IsDsl() || text.HasNul())
        return notDsl(d, name);
    cards.Finish(cut);
    return d;
}

ForeignDict ReadDsl(const QString &path, const ForeignEntrySink &sink)
{
    ForeignDict d;
    QString error;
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
    // Read piece by piece: only the card being read is held.
    DslText text;
    DslCards cards(d, sink);
    bool dsl = true, any = false;
    const auto line = [&](QStringView l) {
        if (dsl && !text.HasNul())
            dsl = cards.Line(l);
    };
    const bool whole = file.ReadPieces([&](QByteArrayView piece) {
        any = any || !piece.isEmpty();
        if (dsl && !text.HasNul())
            text.Feed(piece, line);
    });
    if (!whole && !any) {
        d.code = DictCode::Damaged;
        d.error = QStringLiteral("\"%1\" is cut short or damaged").arg(path);
        return d;
    }
    text.Finish(line);
    if (!dsl || !cards.IsDsl() || text.HasNul())
        return notDsl(d, path);
    cards.Finish(!whole);
    return d;
}
