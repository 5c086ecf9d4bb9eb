#include "cloudrules.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <span>

using namespace Qt::StringLiterals;

namespace cloud {

QString listKey(ListKind kind)
{
    return kind == ListKind::Notebook ? u"notebooks"_s : u"mywords"_s;
}

bool isValidDeviceId(QStringView id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    for (QChar c : id) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')
                        || u == '_' || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

QString formatServerTime(const QDateTime &time)
{
    QDateTime t = time.toUTC();
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t.toString(Qt::ISODate);
}

QString neverSyncedTime()
{
    return u"2000-01-01T00:00:00Z"_s;
}

std::optional<QByteArray> formField(const QByteArray &body, QByteArrayView key)
{
    qsizetype start = 0;
    while (start <= body.size()) {
        qsizetype end = body.indexOf('&', start);
        if (end < 0)
            end = body.size();
        const QByteArrayView pair = QByteArrayView(body).sliced(start, end - start);
        if (pair.size() > key.size() && pair.startsWith(key) && pair.at(key.size()) == '=')
            return pair.sliced(key.size() + 1).toByteArray();
        if (pair == key)
            return QByteArray();
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<QByteArray> decodeFormBase64(QByteArray raw)
{
    if (raw.contains('%'))
        raw = QByteArray::fromPercentEncoding(raw);
    if (raw.contains(' '))
        raw.replace(' ', '+');
    const auto decoded = QByteArray::fromBase64Encoding(raw, QByteArray::Base64Encoding
                                                                 | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

namespace {

// A single pass over an uploaded JSON text: checks it as JSON (UTF-8 included) and writes
// the cleaned list as compact JSON, without building a document. Strings are copied in
// their escaped form, which the scan has checked.
class UploadScanner
{
public:
    UploadScanner(QByteArrayView text, ListKind kind, const Limits &limits)
        : m_p(text.data())
        , m_end(text.data() + text.size())
        , m_kind(kind)
        , m_limits(limits)
    {
        m_out.reserve(text.size());
    }

    ParsedList run()
    {
        ParsedList result;
        const QByteArray key = listKey(m_kind).toLatin1();
        bool found = false;
        space();
        if (!take('{'))
            return fail(u"data is not a JSON object"_s);
        space();
        if (!take('}')) {
            for (;;) {
                QByteArrayView name;
                if (!keyName(&name))
                    return fail(u"data is not a JSON object"_s);
                if (name == key) {
                    // A repeated key: the last one counts, as in a parsed document.
                    m_out.clear();
                    m_nRows = 0;
                    found = true;
                    if (!list())
                        return fail(m_strError);
                } else if (!skipValue(0)) {
                    return fail(u"data is not a JSON object"_s);
                }
                space();
                if (take(','))
                    continue;
                if (take('}'))
                    break;
                return fail(u"data is not a JSON object"_s);
            }
        }
        space();
        if (m_p != m_end)
            return fail(u"data is not a JSON object"_s);
        if (!found)
            return fail(u"\"%1\" is not an array"_s.arg(listKey(m_kind)));
        result.itemsJson = std::move(m_out);
        result.count = m_nRows;
        return result;
    }

private:
    enum class Token { None, String, Number, Other };
    struct Value
    {
        Token token = Token::None;
        QByteArrayView raw; // a string without its quotes, or a number
        qsizetype units = 0; // a string's length in UTF-16 units
    };

    static ParsedList fail(const QString &error)
    {
        ParsedList r;
        r.error = error;
        return r;
    }
    bool error(const QString &message)
    {
        m_strError = message;
        return false;
    }

    void space()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }
    bool take(char c)
    {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }
    bool literal(QByteArrayView word)
    {
        if (m_end - m_p < word.size() || QByteArrayView(m_p, word.size()) != word)
            return false;
        m_p += word.size();
        return true;
    }

    // A string at the current position: its escaped content and its length in UTF-16 units.
    bool string(QByteArrayView *raw, qsizetype *units)
    {
        if (!take('"'))
            return false;
        const char *start = m_p;
        qsizetype n = 0;
        while (m_p != m_end) {
            const uchar c = uchar(*m_p);
            if (c == '"') {
                *raw = QByteArrayView(start, m_p - start);
                *units = n;
                ++m_p;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (m_end - m_p < 2)
                    return false;
                const char e = m_p[1];
                if (e == 'u') {
                    if (m_end - m_p < 6)
                        return false;
                    for (int i = 2; i < 6; ++i) {
                        if (!std::isxdigit(uchar(m_p[i])))
                            return false;
                    }
                    m_p += 6;
                } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r'
                           || e == 't') {
                    m_p += 2;
                } else {
                    return false;
                }
                ++n;
                continue;
            }
            if (c < 0x80) {
                ++m_p;
                ++n;
                continue;
            }
            // UTF-8, well formed: no overlong forms, no surrogates, nothing past U+10FFFF.
            qsizetype len = 0;
            uchar lo = 0x80, hi = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                len = 2;
            } else if (c >= 0xE0 && c <= 0xEF) {
                len = 3;
                if (c == 0xE0)
                    lo = 0xA0;
                else if (c == 0xED)
                    hi = 0x9F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                len = 4;
                if (c == 0xF0)
                    lo = 0x90;
                else if (c == 0xF4)
                    hi = 0x8F;
            } else {
                return false;
            }
            if (m_end - m_p < len)
                return false;
            const uchar second = uchar(m_p[1]);
            if (second < lo || second > hi)
                return false;
            for (qsizetype i = 2; i < len; ++i) {
                if ((uchar(m_p[i]) & 0xC0) != 0x80)
                    return false;
            }
            m_p += len;
            n += len == 4 ? 2 : 1;
        }
        return false;
    }

    bool number(QByteArrayView *raw)
    {
        const char *start = m_p;
        take('-');
        if (take('0')) {
        } else if (m_p != m_end && *m_p >= '1' && *m_p <= '9') {
            while (m_p != m_end && std::isdigit(uchar(*m_p)))
                ++m_p;
        } else {
            return false;
        }
        if (take('.')) {
            if (m_p == m_end || !std::isdigit(uchar(*m_p)))
                return false;
            while (m_p != m_end && std::isdigit(uchar(*m_p)))
                ++m_p;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (!take('+'))
                take('-');
            if (m_p == m_end || !std::isdigit(uchar(*m_p)))
                return false;
            while (m_p != m_end && std::isdigit(uchar(*m_p)))
                ++m_p;
        }
        *raw = QByteArrayView(start, m_p - start);
        return true;
    }

    // An object key and its colon. A key written with escapes is decoded to be compared.
    bool keyName(QByteArrayView *name)
    {
        space();
        qsizetype units = 0;
        if (!string(name, &units))
            return false;
        if (name->contains('\\')) {
            const QByteArray quoted = "[\"" + name->toByteArray() + "\"]";
            m_decodedKey = QJsonDocument::fromJson(quoted).array().at(0).toString().toUtf8();
            *name = m_decodedKey;
        }
        space();
        return take(':');
    }

    // Reads one value of any kind; strings and numbers are handed back.
    bool value(Value *v, int depth)
    {
        space();
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '"':
            v->token = Token::String;
            return string(&v->raw, &v->units);
        case '{':
        case '[':
            v->token = Token::Other;
            return skipValue(depth);
        case 't':
            v->token = Token::Other;
            return literal("true");
        case 'f':
            v->token = Token::Other;
            return literal("false");
        case 'n':
            v->token = Token::Other;
            return literal("null");
        default:
            v->token = Token::Number;
            return number(&v->raw);
        }
    }

    bool skipValue(int depth)
    {
        space();
        if (m_p == m_end)
            return false;
        if (*m_p != '{' && *m_p != '[') {
            Value v;
            return value(&v, depth);
        }
        if (depth >= maxDepth)
            return false;
        const bool object = *m_p++ == '{';
        const char close = object ? '}' : ']';
        space();
        if (take(close))
            return true;
        for (;;) {
            if (object) {
                QByteArrayView name;
                if (!keyName(&name))
                    return false;
            }
            if (!skipValue(depth + 1))
                return false;
            space();
            if (take(','))
                continue;
            return take(close);
        }
    }

    // The list: "[" rows "]", each row cleaned into m_out.
    bool list()
    {
        const QString notArray = u"\"%1\" is not an array"_s.arg(listKey(m_kind));
        space();
        if (m_p == m_end || *m_p != '[') {
            Value v;
            if (!value(&v, 0))
                return error(u"data is not a JSON object"_s);
            return error(notArray);
        }
        ++m_p;
        m_out += '[';
        space();
        if (take(']')) {
            m_out += ']';
            return true;
        }
        for (;;) {
            if (m_nRows >= m_limits.maxRows)
                return error(u"the list has more than %1 rows"_s.arg(m_limits.maxRows));
            if (!row())
                return false;
            ++m_nRows;
            space();
            if (take(',')) {
                m_out += ',';
                continue;
            }
            if (take(']')) {
                m_out += ']';
                return true;
            }
            return error(u"data is not a JSON object"_s);
        }
    }

    bool row()
    {
        const qsizetype index = m_nRows;
        space();
        if (m_p == m_end || *m_p != '{') {
            Value v;
            if (!value(&v, 0))
                return error(u"data is not a JSON object"_s);
            return error(u"row %1 is not an object"_s.arg(index));
        }
        ++m_p;
        const std::span<const FieldRule> fields = m_kind == ListKind::Notebook ? notebookFields() : mywordFields();
        std::array<Value, 7> found{};
        space();
        if (!take('}')) {
            for (;;) {
                QByteArrayView name;
                if (!keyName(&name))
                    return error(u"data is not a JSON object"_s);
                qsizetype f = 0;
                while (f < qsizetype(fields.size()) && fields[f].key != name)
                    ++f;
                Value v;
                if (!value(&v, 1))
                    return error(u"data is not a JSON object"_s);
                if (f < qsizetype(fields.size()))
                    found[f] = v; // the last of repeated keys counts
                space();
                if (take(','))
                    continue;
                if (take('}'))
                    break;
                return error(u"data is not a JSON object"_s);
            }
        }
        m_out += '{';
        bool first = true;
        for (qsizetype f = 0; f < qsizetype(fields.size()); ++f) {
            const Value &v = found[f];
            if (v.token == Token::None)
                continue;
            const FieldRule &rule = fields[f];
            if (!first)
                m_out += ',';
            first = false;
            m_out += '"';
            m_out += QByteArrayView(rule.key.data(), rule.key.size());
            m_out += "\":";
            if (rule.integer) {
                double d = 0.5;
                if (v.token == Token::Number) {
                    const auto [end, ec] = std::from_chars(v.raw.data(), v.raw.data() + v.raw.size(), d);
                    if (ec != std::errc() || end != v.raw.data() + v.raw.size())
                        d = 0.5;
                }
                if (v.token != Token::Number || std::floor(d) != d || std::fabs(d) > 2147483647.0)
                    return error(u"row %1: \"%2\" must be an integer"_s.arg(index).arg(rule.key));
                m_out += QByteArray::number(int(d));
            } else {
                if (v.token != Token::String)
                    return error(u"row %1: \"%2\" must be a string"_s.arg(index).arg(rule.key));
                if (v.units > m_limits.maxStringLength)
                    return error(u"row %1: \"%2\" is longer than %3 characters"_s.arg(index).arg(rule.key)
                                     .arg(m_limits.maxStringLength));
                m_out += '"';
                m_out += v.raw;
                m_out += '"';
            }
        }
        m_out += '}';
        return true;
    }

    struct FieldRule
    {
        QLatin1StringView key;
        bool integer; // otherwise a string
    };
    static std::span<const FieldRule> notebookFields()
    {
        static const std::array<FieldRule, 3> f{FieldRule{"type"_L1, true}, FieldRule{"word"_L1, false},
                                                FieldRule{"desc"_L1, false}};
        return f;
    }
    static std::span<const FieldRule> mywordFields()
    {
        static const std::array<FieldRule, 7> f{
            FieldRule{"word"_L1, false},    FieldRule{"desc"_L1, false},    FieldRule{"kind"_L1, false},
            FieldRule{"phonetic"_L1, false}, FieldRule{"synonym"_L1, false}, FieldRule{"comment"_L1, false},
            FieldRule{"example"_L1, false}};
        return f;
    }

    static constexpr int maxDepth = 256;

    const char *m_p;
    const char *m_end;
    ListKind m_kind;
    Limits m_limits;
    QByteArray m_out;
    QByteArray m_decodedKey;
    int m_nRows = 0;
    QString m_strError;
};

} // namespace

ParsedList parseUpload(ListKind kind, const QByteArray &body, const Limits &limits)
{
    const auto field = formField(body, "data");
    if (!field) {
        ParsedList result;
        result.error = u"the body has no data field"_s;
        return result;
    }
    const auto json = decodeFormBase64(*field);
    if (!json || json->isEmpty()) {
        ParsedList result;
        result.error = u"data is not valid Base64"_s;
        return result;
    }
    return UploadScanner(*json, kind, limits).run();
}

Feedback parseFeedback(const QByteArray &body, const Limits &limits)
{
    Feedback f;
    static const QByteArray head = "username=";
    static const QByteArray mark = "&content=";
    const qsizetype split = body.lastIndexOf(mark);
    if (!body.startsWith(head) || split < head.size()) {
        f.error = u"the body must be username=...&content=..."_s;
        return f;
    }
    const QByteArray name = QByteArray::fromPercentEncoding(body.mid(head.size(), split - head.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    f.userName = utf8.decode(name);
    if (utf8.hasError())
        f.userName = QString::fromLatin1(name);
    const auto content = decodeFormBase64(body.mid(split + mark.size()));
    if (!content) {
        f.error = u"content is not valid Base64"_s;
        return f;
    }
    QStringDecoder textDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    f.content = textDecoder.decode(*content);
    if (textDecoder.hasError()) {
        f.error = u"content is not UTF-8 text"_s;
        return f;
    }
    if (f.content.trimmed().isEmpty()) {
        f.error = u"content is empty"_s;
        return f;
    }
    if (f.userName.size() > limits.maxStringLength || f.content.size() > limits.maxStringLength)
        f.error = u"the feedback is longer than %1 characters"_s.arg(limits.maxStringLength);
    return f;
}

QByteArray newDeviceToken()
{
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const QByteArray raw(reinterpret_cast<const char *>(words.data()), int(sizeof(words)));
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray tokenHash(QByteArrayView token)
{
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex();
}

bool sameHash(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

QString normalizedLinkCode(const QString &typed)
{
    QString code;
    for (QChar c : typed) {
        if (c == u' ' || c == u'-')
            continue;
        c = c.toUpper();
        if (c.unicode() > 127 || !QByteArrayView(linkAlphabet).contains(char(c.unicode())))
            return {};
        code += c;
    }
    return code.size() == 8 ? code : QString();
}

QString htmlEscaped(const QString &text)
{
    QString out = text.toHtmlEscaped();
    out.replace(u'\'', u"&#39;"_s);
    return out;
}

QString terminalSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\n' && u != '\t') || u == 0x7f || (u >= 0x80 && u < 0xa0))
            out += u"\\x%1"_s.arg(uint(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace cloud
