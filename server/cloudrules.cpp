#include "cloudrules.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <array>
#include <cmath>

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
    raw = QByteArray::fromPercentEncoding(raw);
    raw.replace(' ', '+');
    const auto decoded = QByteArray::fromBase64Encoding(raw, QByteArray::Base64Encoding
                                                                 | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

namespace {

struct FieldRule
{
    QLatin1StringView key;
    bool integer; // otherwise a string
};

constexpr std::array notebookFields{FieldRule{"type"_L1, true}, FieldRule{"word"_L1, false},
                                    FieldRule{"desc"_L1, false}};
constexpr std::array mywordFields{FieldRule{"word"_L1, false},     FieldRule{"desc"_L1, false},
                                  FieldRule{"kind"_L1, false},     FieldRule{"phonetic"_L1, false},
                                  FieldRule{"synonym"_L1, false},  FieldRule{"comment"_L1, false},
                                  FieldRule{"example"_L1, false}};

template<typename Fields>
QString cleanRow(const QJsonObject &in, const Fields &fields, const Limits &limits, QJsonObject *out)
{
    for (const FieldRule &f : fields) {
        const auto it = in.constFind(f.key);
        if (it == in.constEnd())
            continue;
        const QJsonValue v = it.value();
        if (f.integer) {
            const double d = v.toDouble(0.5);
            if (!v.isDouble() || std::floor(d) != d || std::fabs(d) > 2147483647.0)
                return u"\"%1\" must be an integer"_s.arg(f.key);
            out->insert(f.key, int(d));
        } else {
            if (!v.isString())
                return u"\"%1\" must be a string"_s.arg(f.key);
            if (v.toString().size() > limits.maxStringLength)
                return u"\"%1\" is longer than %2 characters"_s.arg(f.key).arg(limits.maxStringLength);
            out->insert(f.key, v);
        }
    }
    return QString();
}

} // namespace

ParsedList parseUpload(ListKind kind, const QByteArray &body, const Limits &limits)
{
    ParsedList result;
    const auto field = formField(body, "data");
    if (!field) {
        result.error = u"the body has no data field"_s;
        return result;
    }
    const auto json = decodeFormBase64(*field);
    if (!json || json->isEmpty()) {
        result.error = u"data is not valid Base64"_s;
        return result;
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(*json, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        result.error = u"data is not a JSON object"_s;
        return result;
    }
    const QString key = listKey(kind);
    const QJsonValue list = doc.object().value(key);
    if (!list.isArray()) {
        result.error = u"\"%1\" is not an array"_s.arg(key);
        return result;
    }
    const QJsonArray rows = list.toArray();
    if (rows.size() > limits.maxRows) {
        result.error = u"the list has more than %1 rows"_s.arg(limits.maxRows);
        return result;
    }
    QJsonArray cleaned;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonValue row = rows.at(i);
        if (!row.isObject()) {
            result.error = u"row %1 is not an object"_s.arg(i);
            return result;
        }
        QJsonObject out;
        const QString error = kind == ListKind::Notebook
                                  ? cleanRow(row.toObject(), notebookFields, limits, &out)
                                  : cleanRow(row.toObject(), mywordFields, limits, &out);
        if (!error.isEmpty()) {
            result.error = u"row %1: %2"_s.arg(i).arg(error);
            return result;
        }
        cleaned.append(out);
    }
    result.itemsJson = QJsonDocument(cleaned).toJson(QJsonDocument::Compact);
    result.count = int(cleaned.size());
    return result;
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
