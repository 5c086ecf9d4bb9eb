#include "dictdsource.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

qint64 decodeDictdNumber(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 10)
        return -1;
    qint64 value = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        int d;
        if (u >= u'A' && u <= u'Z')
            d = u - u'A';
        else if (u >= u'a' && u <= u'z')
            d = u - u'a' + 26;
        else if (u >= u'0' && u <= u'9')
            d = u - u'0' + 52;
        else if (u == u'+')
            d = 62;
        else if (u == u'/')
            d = 63;
        else
            return -1;
        value = value * 64 + d;
    }
    return value;
}

namespace {
bool decodeUtf8(QByteArrayView bytes, QString &text)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = dec.decode(bytes);
    return !dec.hasError();
}
} // namespace

ImportResult parseDictd(const QByteArray &index, const QByteArray &dict)
{
    ImportResult result;
    static const QRegularExpression headLine(QStringLiteral("^(.*\\S)\\s+(/[^/]*/)\\s*$"));
    QSet<qint64> seenOffsets;
    qint64 entryId = 0;

    qsizetype start = 0;
    while (start < index.size()) {
        qsizetype end = index.indexOf('\n', start);
        if (end < 0)
            end = index.size();
        QByteArrayView raw(index.constData() + start, end - start);
        start = end + 1;
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.trimmed().isEmpty())
            continue;

        QString line;
        if (!decodeUtf8(raw, line)) {
            ++result.skipped;
            continue;
        }
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 3 || fields[0].isEmpty()) {
            ++result.skipped;
            continue;
        }
        if (fields[0].startsWith(QLatin1String("00database")) || fields[0].startsWith(QLatin1String("00-database")))
            continue;
        const qint64 offset = decodeDictdNumber(fields[1]);
        const qint64 length = decodeDictdNumber(fields[2]);
        if (offset < 0 || length <= 0 || offset > dict.size() || length > dict.size() - offset) {
            ++result.skipped;
            continue;
        }
        if (seenOffsets.contains(offset))
            continue;

        QString body;
        if (!decodeUtf8(QByteArrayView(dict.constData() + offset, length), body)) {
            ++result.skipped;
            continue;
        }
        QStringList lines = body.split(QLatin1Char('\n'));
        for (QString &l : lines)
            l = l.trimmed();
        lines.removeAll(QString());
        if (lines.isEmpty()) {
            ++result.skipped;
            continue;
        }

        DictItem item;
        const QRegularExpressionMatch m = headLine.match(lines.first());
        if (m.hasMatch()) {
            item.word = m.captured(1);
            item.phonetic = m.captured(2);
            lines.removeFirst();
        } else {
            item.word = fields[0].trimmed();
            if (lines.first().compare(item.word, Qt::CaseInsensitive) == 0)
                lines.removeFirst();
        }
        if (lines.isEmpty() || item.word.isEmpty()) {
            ++result.skipped;
            continue;
        }
        QStringList senses;
        senses.reserve(lines.size());
        for (const QString &l : std::as_const(lines))
            senses.append(escapeHtmlText(l));
        item.desc = senses.join(kLineBreak);
        item.id = ++entryId;
        seenOffsets.insert(offset);
        result.items.append(std::move(item));
    }
    return result;
}
