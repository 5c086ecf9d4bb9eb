#include "stardictsource.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <numeric>

#include "dictzip.h"
#include "htmlclean.h"
#include "htmltext.h"

namespace {

constexpr qint64 kMaxIfoBytes = 1 << 20;

bool decodeUtf8(QByteArrayView bytes, QString &text)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = dec.decode(bytes);
    return !dec.hasError();
}

// The first of the files base + one of the suffixes that exists, or an empty text.
QString companion(const QString &base, std::initializer_list<const char *> suffixes)
{
    for (const char *s : suffixes) {
        const QString p = base + QLatin1String(s);
        if (QFileInfo::exists(p))
            return p;
    }
    return {};
}

struct IdxEntry
{
    QString word;
    qint64 offset = 0;
    qint64 size = 0;
};

// XDXF's own tags as the HTML the page knows.
QString xdxfToHtml(QString x)
{
    static const QRegularExpression kref(QStringLiteral("<kref[^>]*>(.*?)</kref>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression colour(QStringLiteral("<c\\s+c\\s*=\\s*\"?([#a-zA-Z0-9]+)\"?\\s*>"));
    static const QRegularExpression tags(QStringLiteral("<(/?)(k|tr|abr|ex|co|c|dtrn|def|gr|pos)(\\s[^>]*)?>"));
    x.replace(QStringLiteral("\n"), kLineBreak.toString());
    QString linked;
    qsizetype last = 0;
    for (auto it = kref.globalMatch(x); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        linked += QStringView(x).mid(last, m.capturedStart() - last);
        const QString word = DecodeHtmlReferences(m.captured(1).remove(QRegularExpression(QStringLiteral("<[^>]*>"))));
        linked += QStringLiteral("<a href=\"bword://%1\">%2</a>")
                      .arg(QString::fromLatin1(QUrl::toPercentEncoding(word)), m.captured(1));
        last = m.capturedEnd();
    }
    linked += QStringView(x).mid(last);
    linked.replace(colour, QStringLiteral("<span style=\"color:\\1\">"));
    QString out;
    last = 0;
    for (auto it = tags.globalMatch(linked); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(linked).mid(last, m.capturedStart() - last);
        const bool end = !m.captured(1).isEmpty();
        const QString t = m.captured(2);
        if (t == u"k")
            out += end ? QStringLiteral("</b>") : QStringLiteral("<b>");
        else if (t == u"tr")
            out += end ? QStringLiteral("]</span>") : QStringLiteral("<span class=phonetic>[");
        else if (t == u"abr" || t == u"pos" || t == u"gr")
            out += end ? QStringLiteral("</i>") : QStringLiteral("<i style=\"color:#008000\">");
        else if (t == u"ex")
            out += end ? QStringLiteral("</span>") : QStringLiteral("<span class=example>");
        else if (t == u"co")
            out += end ? QStringLiteral("</span>") : QStringLiteral("<span class=comment>");
        else if (t == u"c")
            out += end ? QStringLiteral("</span>") : QStringLiteral("<span style=\"color:#008000\">");
        else if (t == u"def")
            out += end ? QStringLiteral("</div>") : QStringLiteral("<div>");
        else
            out += end ? QStringLiteral("</span>") : QStringLiteral("<span>");
        last = m.capturedEnd();
    }
    out += QStringView(linked).mid(last);
    return out;
}

// One record's fields as page HTML (desc) and phonetic. False when it holds no text field
// that reads.
bool parseRecord(QByteArrayView data, const QByteArray &types, QString &desc, QString &phonetic)
{
    QStringList parts;
    qsizetype p = 0;
    const qsizetype n = data.size();
    qsizetype typeIndex = 0;
    bool damaged = false;
    while (p < n && !damaged) {
        char type;
        bool last;
        if (!types.isEmpty()) {
            if (typeIndex >= types.size())
                break;
            type = types.at(typeIndex);
            last = typeIndex == types.size() - 1;
            ++typeIndex;
        } else {
            type = data.at(p++);
            last = false;
            if (type == '\0')
                break; // padding after the last field
        }
        QByteArrayView field;
        if (type >= 'a' && type <= 'z') {
            qsizetype end = last ? n : data.indexOf('\0', p);
            if (end < 0)
                end = n;
            field = data.sliced(p, end - p);
            p = end + 1;
        } else if (type >= 'A' && type <= 'Z') {
            if (last) {
                p = n;
            } else {
                if (n - p < 4) {
                    damaged = true;
                    break;
                }
                const qint64 size = qFromBigEndian<quint32>(data.data() + p);
                p += 4;
                if (size > n - p) {
                    damaged = true;
                    break;
                }
                p += size;
            }
            continue; // sounds, pictures: nothing to show as text
        } else {
            damaged = true;
            break;
        }
        QString text;
        if (!decodeUtf8(field, text)) {
            if (type != 'l') {
                damaged = true;
                break;
            }
            text = QString::fromLatin1(field); // a locale's text of unknown encoding
        }
        text.remove(QChar(0));
        if (text.trimmed().isEmpty())
            continue;
        switch (type) {
        case 't':
            phonetic = phonetic.isEmpty() ? text.trimmed() : phonetic + u' ' + text.trimmed();
            break;
        case 'h':
            parts.append(text);
            break;
        case 'g': {
            QString g = text;
            g.replace(QStringLiteral("\n"), kLineBreak.toString());
            parts.append(g);
            break;
        }
        case 'x':
            parts.append(xdxfToHtml(text));
            break;
        case 'r':
            parts.append(ForeignText::PlainToHtml(text.trimmed().replace(u'\n', u' ')));
            break;
        default: // m, l, y, k, w, n and the rest: text as it stands
            parts.append(ForeignText::PlainToHtml(text.trimmed()));
            break;
        }
    }
    if (damaged)
        return false;
    desc = ForeignText::PageHtml(parts.join(kLineBreak));
    return !desc.isEmpty() || !phonetic.isEmpty();
}

// The zero-ended words of an ".idx" or ".syn" followed by `tail` bytes each, with their
// number in the list; it ends where the rest of the file is too short for one more.
template <typename F>
void readWordList(const QByteArray &bytes, qsizetype tail, int &bad, F &&take)
{
    qsizetype p = 0;
    for (qint64 number = 0; p < bytes.size(); ++number) {
        const qsizetype z = bytes.indexOf('\0', p);
        if (z < 0 || z + 1 + tail > bytes.size())
            break; // cut short
        QString word;
        const bool ok = decodeUtf8(QByteArrayView(bytes.constData() + p, z - p), word);
        if (ok && !word.trimmed().isEmpty())
            take(word.trimmed(), bytes.constData() + z + 1, number, p);
        else
            ++bad;
        p = z + 1 + tail;
    }
}

// The word that begins at `at` of an ".idx" (as readWordList gives it).
QString wordAt(const QByteArray &bytes, qsizetype at)
{
    const qsizetype z = bytes.indexOf('\0', at);
    QString word;
    return z > at && decodeUtf8(QByteArrayView(bytes.constData() + at, z - at), word) ? word.trimmed() : QString();
}

// Where the record of an ".idx" entry lies, and its word in the ".idx" (-1: it did not read).
struct IdxRecord
{
    qint64 offset = 0;
    qint64 size = 0;
    qsizetype wordAt = -1;
};

} // namespace

ForeignDict ReadStarDict(const QString &ifoPath, const ForeignEntrySink &sink)
{
    ForeignDict d;
    const auto failed = [&](int code, const QString &text) {
        d.code = code;
        d.error = text;
        return d;
    };
    QFile ifo(ifoPath);
    if (!ifo.open(QIODevice::ReadOnly))
        return failed(DictCode::OpenFailed, QStringLiteral("cannot open \"%1\"").arg(ifoPath));
    QByteArray ifoBytes = ifo.read(kMaxIfoBytes);
    if (ifoBytes.startsWith("\xEF\xBB\xBF"))
        ifoBytes.remove(0, 3);
    if (!ifoBytes.startsWith("StarDict's dict ifo file"))
        return failed(DictCode::NotDictionary, QStringLiteral("\"%1\" is not a StarDict .ifo file").arg(ifoPath));
    QHash<QString, QString> fields;
    for (const QByteArray &line : ifoBytes.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            fields.insert(QString::fromUtf8(line.left(eq)).trimmed(), QString::fromUtf8(line.mid(eq + 1)).trimmed());
    }
    const QString version = fields.value(QStringLiteral("version"));
    if (!version.startsWith(u'2') && !version.startsWith(u'3'))
        return failed(DictCode::NotDictionary,
                      QStringLiteral("\"%1\": StarDict version \"%2\" is not one this program reads (2.4.2, 3.0.0)")
                          .arg(ifoPath, version));
    const int offsetBits = fields.value(QStringLiteral("idxoffsetbits"), QStringLiteral("32")).toInt();
    if (offsetBits != 32 && offsetBits != 64)
        return failed(DictCode::Damaged, QStringLiteral("\"%1\": idxoffsetbits must be 32 or 64").arg(ifoPath));
    const QByteArray types = fields.value(QStringLiteral("sametypesequence")).toLatin1();
    const qint64 wordCount = fields.value(QStringLiteral("wordcount")).toLongLong();
    d.name = fields.value(QStringLiteral("bookname"));
    d.indexLanguage = fields.value(QStringLiteral("lang")).section(u'-', 0, 0);
    d.contentLanguage = fields.value(QStringLiteral("lang")).section(u'-', 1, 1);

    QString base = ifoPath;
    base.chop(4); // ".ifo"
    const QString idxPath = companion(base, {".idx", ".idx.gz", ".idx.dz", ".IDX"});
    const QString dictPath = companion(base, {".dict.dz", ".dict", ".DICT.DZ", ".DICT"});
    if (idxPath.isEmpty() || dictPath.isEmpty())
        return failed(DictCode::OpenFailed,
                      QStringLiteral("\"%1\": the %2 file beside it is missing")
                          .arg(ifoPath, idxPath.isEmpty() ? QStringLiteral(".idx") : QStringLiteral(".dict")));
    QByteArray idx;
    QString error;
    if (!readGzipOrPlainFile(idxPath, idx, &error))
        return failed(DictCode::Damaged, error);
    CDictzipFile dict;
    if (!dict.Open(dictPath, &error))
        return failed(DictCode::Damaged, error);

    const qsizetype numbers = offsetBits / 8 + 4;
    const auto recordOf = [&](const char *p, IdxEntry &e) {
        if (offsetBits == 64) {
            e.offset = qint64(qFromBigEndian<quint64>(p) & 0x7fffffffffffffffULL);
            e.size = qFromBigEndian<quint32>(p + 8);
        } else {
            e.offset = qFromBigEndian<quint32>(p);
            e.size = qFromBigEndian<quint32>(p + 4);
        }
    };
    // The records are read a window of entries at a time, in file order (the chunks of a
    // dictzip file one after the other), and the entries put in the order of their list.
    qint64 total = 0;
    QVector<IdxEntry> window;
    QVector<qint64> windowNumbers; // each one's .idx entry, for the .syn (headwords only)
    const QString synPath = companion(base, {".syn", ".syn.gz", ".syn.dz"});
    // For the .syn's words: each .idx entry's record and word.
    QVector<IdxRecord> records;
    const auto flush = [&](const std::function<void(const IdxEntry &e, qsizetype at, DictItem &item)> &make) {
        QVector<qsizetype> order(window.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return window.at(a).offset < window.at(b).offset; });
        QVector<DictItem> read(window.size());
        QVector<bool> ok(window.size(), false);
        QByteArray data;
        for (qsizetype i : std::as_const(order)) {
            const IdxEntry &e = window.at(i);
            DictItem &item = read[i];
            total += e.size;
            if (e.size <= 0 || total > kMaxSourceBytes || !dict.Read(e.offset, e.size, data)
                || !parseRecord(data, types, item.desc, item.phonetic) || item.desc.isEmpty()) {
                ++d.skipped;
                if (i < windowNumbers.size())
                    records[windowNumbers.at(i)].wordAt = -1; // no synonym leads to it
                continue;
            }
            ok[i] = true;
        }
        for (qsizetype i = 0; i < window.size(); ++i) {
            if (!ok.at(i))
                continue;
            make(window.at(i), i, read[i]);
            ForeignText::Put(d, sink, std::move(read[i]));
        }
        window.clear();
        windowNumbers.clear();
    };
    constexpr qsizetype kWindow = 2048;
    const auto headword = [](const IdxEntry &e, qsizetype, DictItem &item) { item.word = e.word; };
    qint64 listed = 0;
    int badWords = 0;
    if (!synPath.isEmpty())
        records.reserve(qsizetype(std::clamp<qint64>(wordCount, 0, idx.size() / 9 + 1)));
    readWordList(idx, numbers, badWords, [&](const QString &word, const char *p, qint64 number, qsizetype at) {
        IdxEntry e{word, 0, 0};
        recordOf(p, e);
        ++listed;
        if (!synPath.isEmpty()) {
            records.resize(number + 1);
            records[number] = IdxRecord{e.offset, e.size, at};
            windowNumbers.append(number);
        }
        window.append(std::move(e));
        if (window.size() >= kWindow)
            flush(headword);
    });
    flush(headword);
    d.skipped += badWords;
    listed += badWords;
    if (wordCount > listed && wordCount <= qint64(idx.size()))
        d.skipped += int(wordCount - listed); // the words a cut .idx lost

    // The words of the .syn: each an entry leading to its headword, with its description.
    if (!synPath.isEmpty()) {
        QByteArray syn;
        if (readGzipOrPlainFile(synPath, syn, &error)) {
            total = 0; // the records read again for them have a budget of their own
            // The headwords of the window's synonyms.
            QVector<QString> heads;
            const auto synonym = [&](const IdxEntry &, qsizetype at, DictItem &item) {
                const QString head = heads.at(at);
                item.word = window.at(at).word;
                item.desc = ForeignText::PageHtml(QStringLiteral("<div>→ <a href=\"%1\">%2</a></div>")
                                                      .arg(WordLookupLink(head), escapeHtmlText(head))
                                                  + item.desc);
            };
            const auto flushSynonyms = [&] {
                flush(synonym);
                heads.clear();
            };
            readWordList(syn, 4, d.skipped, [&](const QString &word, const char *p, qint64, qsizetype) {
                const quint32 target = qFromBigEndian<quint32>(p);
                if (target >= quint32(records.size()) || records.at(target).wordAt < 0) {
                    ++d.skipped;
                    return;
                }
                const IdxRecord &r = records.at(target);
                const QString head = wordAt(idx, r.wordAt);
                if (head.isEmpty() || word.compare(head, Qt::CaseInsensitive) == 0)
                    return; // the headword itself
                window.append(IdxEntry{word, r.offset, r.size});
                heads.append(head);
                if (window.size() >= kWindow)
                    flushSynonyms();
            });
            flushSynonyms();
        } else {
            d.skipped += fields.value(QStringLiteral("synwordcount")).toInt();
        }
    }
    return d;
}
