#include "foreigndict.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "dictindexsql.h"
#include "dictinstall.h"
#include "htmlclean.h"
#include "htmltext.h"
#include "textscript.h"
#include "dslsource.h"
#include "mdictsource.h"
#include "stardictsource.h"

namespace {

struct Suffix
{
    const char *text;
    ForeignFormat format;
    const char *prefix;
};
constexpr Suffix kSuffixes[] = {{".ifo", ForeignFormat::StarDict, "stardict-"},
                                {".dsl.dz", ForeignFormat::Dsl, "dsl-"},
                                {".dsl", ForeignFormat::Dsl, "dsl-"},
                                {".mdx", ForeignFormat::MDict, "mdict-"},
                                {".mdd", ForeignFormat::MDict, "mdict-"}};

const Suffix *suffixOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    for (const Suffix &s : kSuffixes) {
        if (name.endsWith(QLatin1String(s.text), Qt::CaseInsensitive) && name.size() > qsizetype(qstrlen(s.text)))
            return &s;
    }
    return nullptr;
}

// 0 Arabic, 1 Chinese, 2 other, -1 not named.
int languageOfName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n.isEmpty())
        return -1;
    if (n.startsWith(QLatin1String("arab")) || n == u"ar" || n.startsWith(QLatin1String("ar-")))
        return ScriptArabic;
    if (n.startsWith(QLatin1String("chin")) || n == u"zh" || n.startsWith(QLatin1String("zh-"))
        || n.startsWith(QLatin1String("mandarin")) || n.startsWith(QLatin1String("cantonese")))
        return ScriptChinese;
    return ScriptOther;
}

// The script most of the letters of the sampled texts are written in.
int scriptOfTexts(const QVector<DictItem> &items, bool descriptions)
{
    qint64 arabic = 0, chinese = 0, other = 0;
    const qsizetype step = std::max<qsizetype>(1, items.size() / 300);
    for (qsizetype i = 0; i < items.size(); i += step) {
        const QString &t = descriptions ? items.at(i).desc : items.at(i).word;
        bool inTag = false;
        for (QChar c : t) {
            if (c == u'<')
                inTag = true;
            else if (c == u'>')
                inTag = false;
            if (inTag || !c.isLetter())
                continue;
            const char16_t u = c.unicode();
            if (u >= 0x0600 && u <= 0x06FF)
                ++arabic;
            else if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF))
                chinese += 3; // one character says as much as a short word of letters
            else
                ++other;
        }
    }
    if (arabic >= chinese && arabic >= other && arabic > 0)
        return ScriptArabic;
    if (chinese >= other && chinese > 0)
        return ScriptChinese;
    return ScriptOther;
}

} // namespace

ForeignFormat ForeignFormatOf(const QString &path)
{
    const Suffix *s = suffixOf(path);
    return s ? s->format : ForeignFormat::None;
}

ForeignDict ReadForeignDict(const QString &path, const ForeignEntrySink &sink)
{
    ForeignDict d;
    switch (ForeignFormatOf(path)) {
    case ForeignFormat::StarDict:
        d = ReadStarDict(path, sink);
        break;
    case ForeignFormat::Dsl:
        d = ReadDsl(path, sink);
        break;
    case ForeignFormat::MDict:
        d = ReadMdx(path, sink);
        break;
    default:
        d.code = DictCode::NotDictionary;
        d.error = QStringLiteral("\"%1\" is not a dictionary file this program reads").arg(path);
        return d;
    }
    d.name = ForeignDictName(d, path);
    return d;
}

QString ForeignDictName(const ForeignDict &dict, const QString &path)
{
    const QString name = dict.name.trimmed().isEmpty() ? ForeignDataFileName(path).section(u'-', 1) : dict.name;
    return name.simplified().left(kMaxHeaderTextLength);
}

int ForeignDictType(const ForeignDict &dict)
{
    int from = languageOfName(dict.indexLanguage);
    int to = languageOfName(dict.contentLanguage);
    if (from < 0)
        from = scriptOfTexts(dict.items, false);
    if (to < 0)
        to = scriptOfTexts(dict.items, true);
    static const int types[3][3] = {{DictTypeArabic, DictTypeArCn, DictTypeArEn},
                                    {DictTypeCnAr, DictTypeChinese, DictTypeCnEn},
                                    {DictTypeEnAr, DictTypeEnCn, DictTypeEnglish}};
    return types[from][to];
}

QString ForeignDataFileName(const QString &path)
{
    const Suffix *s = suffixOf(path);
    QString base = QFileInfo(path).fileName();
    if (s)
        base.chop(qsizetype(qstrlen(s->text)));
    QString safe;
    for (QChar c : std::as_const(base))
        safe += (c.isLetterOrNumber() || c == u'-' || c == u'_') ? c : QChar(u'_');
    if (safe.isEmpty())
        safe = QStringLiteral("dict");
    return QLatin1String(s ? s->prefix : "") + safe.left(100);
}

QString ForeignText::PlainToHtml(QStringView text)
{
    QString html = escapeHtmlText(text);
    html.remove(u'\r');
    html.replace(QStringLiteral("\n"), kLineBreak.toString());
    return html;
}

void ForeignText::Put(ForeignDict &d, const ForeignEntrySink &sink, DictItem &&item)
{
    item.id = ++d.entries;
    if (sink)
        sink(d, item);
    else
        d.items.append(std::move(item));
}

QString ForeignText::PageHtml(QStringView html)
{
    // Line breaks at either end only push the entry apart on the page.
    static const QRegularExpression ends(QStringLiteral("^(\\s|<br>)+|(\\s|<br>)+$"));
    return CleanEntryHtml(html, kMaxLongEntryTextLength).remove(ends);
}

DictAddResult AddForeignDictFile(const QString &source, const QString &dataDir, QVector<DictInfo> &list, bool replace)
{
    ForeignImportOptions options;
    options.replace = replace;
    return InstallForeignDict(source, dataDir, list, options);
}

DictAddResult InstallForeignDict(const QString &source, const QString &dataDir, QVector<DictInfo> &list,
                                 const ForeignImportOptions &options, int *shortened)
{
    DictAddResult r;
    ImportedDict info{options.fileName.isEmpty() ? ForeignDataFileName(source) : options.fileName, QString(),
                      options.type, false, options.replace};
    DictInstaller installer;
    bool begun = false;
    int code = DictCode::Ok;
    QString error;
    // The first entries wait until the type is known: it may need their script.
    QVector<DictItem> sample;
    const auto begin = [&](const ForeignDict &d) {
        begun = true;
        info.name = options.name.isEmpty() ? ForeignDictName(d, source) : options.name;
        if (info.type == 0) {
            ForeignDict sampled;
            sampled.indexLanguage = d.indexLanguage;
            sampled.contentLanguage = d.contentLanguage;
            sampled.items = std::move(sample);
            info.type = ForeignDictType(sampled);
            sample = std::move(sampled.items);
        }
        code = installer.Begin(dataDir, info, list, &error);
        for (DictItem &item : sample) {
            if (code == DictCode::Ok)
                code = installer.Add(item);
        }
        sample.clear();
    };
    const ForeignDict d = ReadForeignDict(source, [&](const ForeignDict &dict, DictItem &item) {
        if (begun) {
            if (code == DictCode::Ok)
                code = installer.Add(item);
            return;
        }
        sample.append(std::move(item));
        if (sample.size() >= kForeignTypeSample)
            begin(dict);
    });
    r.skipped = d.skipped;
    r.entries = d.entries;
    if (d.code != DictCode::Ok) {
        r.code = d.code;
        r.error = d.error;
        return r; // the data file begun is not written
    }
    if (d.entries == 0) {
        r.code = DictCode::NoReadableEntry;
        r.error = QStringLiteral("\"%1\": %2 (%3 entries left out); nothing changed")
                      .arg(source, DictCodeMessage(DictCode::NoReadableEntry))
                      .arg(d.skipped);
        return r;
    }
    if (!begun)
        begin(d);
    if (code == DictCode::Ok)
        code = installer.Finish(list, &error);
    if (shortened)
        *shortened = installer.Shortened();
    if (code != DictCode::Ok) {
        r.code = code;
        r.error = error.isEmpty() ? DictCodeMessage(code) : error;
        return r;
    }
    r.imported = true;
    const quint32 id = DictIdForFileName(info.fileName);
    for (const DictInfo &listed : std::as_const(list)) {
        if (quint32(listed.id) == id)
            r.info = listed;
    }
    return r;
}

QStringList ForeignFilePatterns(ForeignFormat format)
{
    QStringList patterns;
    for (const Suffix &s : kSuffixes) {
        if (s.format == format)
            patterns << QLatin1Char('*') + QLatin1String(s.text);
    }
    return patterns;
}
