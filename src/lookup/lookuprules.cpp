#include "lookuprules.h"

#include "htmlclean.h"

#include <QSet>
#include <QUrlQuery>

#include "appconfig.h"
#include "indexterms.h"
#include "textscript.h"
#include "lookuppage.h"

QString normaliseTypedText(const QString &text)
{
    QString t = text;
    switch (classifyScript(t)) {
    case ScriptArabic: removeArabicDiacritics(t); break;
    case ScriptChinese: break;
    case ScriptOther: t = t.toLower(); break;
    }
    return t;
}

QString PersonalWordKey(const QString &word)
{
    return IndexSortKey(normaliseTypedText(word));
}

QVector<DictItem> PersonalWordsFor(const QVector<DictItem> &all, const QString &text, bool exact)
{
    const QString key = PersonalWordKey(text);
    QVector<DictItem> out;
    for (const DictItem &p : all) {
        const QString k = PersonalWordKey(p.word);
        if (exact ? k == key : k.startsWith(key))
            out.append(p);
    }
    return out;
}

QVector<WordIndexItem> BuildIndexRows(const QString &t, QVector<WordIndexItem> rows,
                                      const QVector<DictItem> &personalWords,
                                      const QVector<WordIndexItem> &readingRows)
{
    for (const DictItem &p : personalWords) {
        // A personal word joins the row of its word as the index folds it (Water, water).
        const QString pk = PersonalWordKey(p.word);
        const bool listed = std::any_of(rows.cbegin(), rows.cend(),
                                        [&](const WordIndexItem &r) { return PersonalWordKey(r.word) == pk; });
        if (listed)
            continue;
        WordIndexItem row;
        row.id = RowPersonalWord;
        row.script = 0;
        row.word = p.word;
        row.brief = p.desc;
        rows.prepend(row);
    }
    // Index rows start at the nearest stored word, which may not match at all. A
    // personal word in front matches the text without regard to ASCII case.
    const QString key = IndexSortKey(t);
    if (!rows.isEmpty() && !PersonalWordKey(rows.first().word).contains(key, Qt::CaseInsensitive))
        rows.clear();
    if (!readingRows.isEmpty()) {
        // A reading listed further down (the rows run on past the typed text) moves up.
        QSet<int> read;
        for (const WordIndexItem &r : readingRows)
            read.insert(r.id);
        rows.removeIf([&](const WordIndexItem &r) { return r.id > 0 && read.contains(r.id); });
        qsizetype at = 0;
        while (at < rows.size() && IndexSortKey(rows.at(at).word).compare(key, Qt::CaseInsensitive) == 0)
            ++at;
        QSet<int> listed;
        for (const WordIndexItem &r : readingRows) {
            if (listed.contains(r.id))
                continue;
            listed.insert(r.id);
            rows.insert(at++, r);
        }
        if (rows.size() > kMaxIndexRows)
            rows.resize(kMaxIndexRows);
    }
    if (rows.isEmpty()) {
        WordIndexItem row;
        row.id = RowMissedWord;
        row.script = 0;
        row.word = t;
        rows.append(row);
    }
    return rows;
}

bool IsMissedRowList(const QVector<WordIndexItem> &rows)
{
    return rows.size() == 1 && rows.first().id == RowMissedWord;
}

int FindPrefixRow(const QVector<WordIndexItem> &rows, const QString &text)
{
    // As the list is ordered: by the dictionary-order key, Arabic spelling variants folded.
    const QString key = IndexSortKey(text);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!IndexSortKey(rows.at(i).word).startsWith(key, Qt::CaseInsensitive))
            continue;
        // Among the rows of the text's own key, its own spelling.
        for (qsizetype j = i; j < rows.size() && IndexSortKey(rows.at(j).word).compare(key, Qt::CaseInsensitive) == 0; ++j) {
            if (rows.at(j).word.compare(text, Qt::CaseInsensitive) == 0)
                return int(j);
        }
        return int(i);
    }
    return -1;
}

TypedTextStep StepForTypedText(const QString &typed, const QVector<WordIndexItem> &shownRows)
{
    TypedTextStep step;
    step.text = normaliseTypedText(typed);
    if (step.text.isEmpty())
        return step;
    const int row = FindPrefixRow(shownRows, step.text);
    if (row >= 1) {
        step.action = TypedTextAction::SelectRow;
        step.row = row;
        return step;
    }
    step.action = TypedTextAction::Query;
    return step;
}

QueryRows RowsForQuery(const QString &t, const QVector<WordIndexItem> &indexRows,
                       const QVector<DictItem> &personalWords)
{
    QueryRows out;
    out.rows = BuildIndexRows(t, indexRows, personalWords);
    out.recordMissed = IsMissedRowList(out.rows);
    return out;
}

QVector<PageEntry> PageEntriesFor(int rowId, const QVector<DictResult> &results,
                                  const QVector<DictItem> &personalWords, const QString &myWordName)
{
    QVector<PageEntry> entries;
    if (rowId == RowMissedWord)
        return entries;
    if (rowId > 0) {
        entries.reserve(results.size() + personalWords.size());
        for (const DictResult &r : results)
            entries.append(PageEntry{r.dict.name, r.item, false});
    }
    for (const DictItem &p : personalWords)
        entries.append(PageEntry{myWordName, p, true});
    return entries;
}

QStringList HistoryWordsToShow(const QVector<NotebookItem> &history, int historyCount)
{
    QStringList words;
    for (qsizetype i = 0; i < history.size() && i <= historyCount; ++i)
        words.append(history.at(i).word);
    return words;
}

QString FillTemplate(const QString &tpl, const QStringList &values)
{
    QString out;
    out.reserve(tpl.size() + 256);
    const qsizetype n = tpl.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = tpl.at(i);
        if (c != u'%' || i + 1 >= n || !tpl.at(i + 1).isDigit()) {
            out.append(c);
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        int number = tpl.at(j).digitValue();
        ++j;
        if (j < n && tpl.at(j).isDigit()) {
            number = number * 10 + tpl.at(j).digitValue();
            ++j;
        }
        if (number >= 1 && number <= values.size())
            out.append(values.at(number - 1));
        else
            out.append(QStringView(tpl).mid(i, j - i));
        i = j;
    }
    return out;
}

QString RenderEntries(const QString &tpl, const QVector<PageEntry> &entries, int lang,
                      const PageTexts &texts, QVector<DictItem> &shown)
{
    const QString dir = lang == LangArabic ? QStringLiteral("rtl") : QStringLiteral("ltr");
    QString html;
    const qsizetype count = std::min<qsizetype>(entries.size(), kMaxPageEntries);
    for (qsizetype i = 0; i < count; ++i) {
        const PageEntry &e = entries.at(i);
        const DictItem &it = e.item;
        if (it.word.isEmpty() || it.desc.isEmpty())
            continue;
        // Personal words are the user's plain text: shown as typed, never as markup.
        // A dictionary's markup goes in only as plain formatting: an older data file, or
        // one from elsewhere, may carry scripts or handlers.
        auto field = [&](const QString &s) { return e.personal ? PlainTextToHtml(s) : PageEntryHtml(s); };
        // Word and description each read in the direction of their own text (an
        // English sense stays left to right in the Arabic interface).
        // Only the entry's own texts are markup: the dictionary's name comes with a
        // file from anywhere, and the link texts are plain text too.
        const QString index = QString::number(shown.size());
        const QString speak = texts.canSpeak && texts.canSpeak(it.word)
            ? QStringLiteral("<a class=speak href='app://speak?idx=%1' title='%2'><img src='qrc:/skin/blue/ico_speak'></a>")
                  .arg(index, texts.speakTitle.toHtmlEscaped())
            : QString();
        html += FillTemplate(tpl, {e.dictName.toHtmlEscaped(), texts.newWordTitle.toHtmlEscaped(), field(it.word),
                                   texts.perfectText.toHtmlEscaped(), field(it.kind), field(it.phonetic),
                                   field(it.synonym), field(it.desc), field(it.comment),
                                   field(it.example), index,
                                   autoDirection(it.word, dir), autoDirection(it.desc, dir), speak,
                                   // The part of speech in the new-word link: a URL's value, not markup.
                                   QString::fromLatin1(QUrl::toPercentEncoding(it.kind))});
        shown.append(it);
    }
    return html;
}

QString NotFoundBlock(const QString &word, const QString &notFoundText, const QString &perfectText)
{
    return FillTemplate(QStringLiteral("<div><b>%1</b></div><div class=example>%2</div>"
                                       "<div style='line-height:30px'><a href='app://pefect_word'>%3</a></div>"),
                        {word.toHtmlEscaped(), notFoundText.toHtmlEscaped(), perfectText.toHtmlEscaped()});
}

QString EntryCopyText(const DictItem &item, bool onlyDesc, bool plain)
{
    auto lines = [plain](const QString &field) {
        QStringList out;
        for (const QString &line : (plain ? field : PlainEntryText(field)).split(u'\n')) {
            const QString l = line.trimmed();
            if (!l.isEmpty())
                out.append(l);
        }
        return out;
    };
    QStringList text;
    if (!onlyDesc) {
        QString head = lines(item.word).join(u' ');
        const QString phonetic = lines(item.phonetic).join(u' ');
        if (!phonetic.isEmpty()) {
            const bool marked = phonetic.startsWith(u'/') || phonetic.startsWith(u'[');
            head += u' ' + (marked ? phonetic : u'[' + phonetic + u']');
        }
        text.append(head);
        text += lines(item.kind);
    }
    text += lines(item.desc);
    return text.join(u'\n');
}

QUrl ResultPageUrl(int lang)
{
    return QUrl(lang == LangArabic ? QStringLiteral("qrc:/skin/blue/content_ar.html")
                                   : QStringLiteral("qrc:/skin/blue/content.html"));
}

AppLink ParseAppLink(const QUrl &url)
{
    const QString s = url.toString();
    AppLink link;
    if (s.startsWith(QLatin1String("app://pefect_word")))
        link.kind = AppLinkKind::PerfectWord;
    else if (s.startsWith(QLatin1String("app://copy")))
        link.kind = AppLinkKind::Copy;
    else if (s.startsWith(QLatin1String("app://newword")))
        link.kind = AppLinkKind::NewWord;
    else if (s.startsWith(QLatin1String("app://more")))
        link.kind = AppLinkKind::More;
    else if (s.startsWith(QLatin1String("app://word")))
        link.kind = AppLinkKind::Word;
    else if (s.startsWith(QLatin1String("app://speak")))
        link.kind = AppLinkKind::Speak;
    else
        return link;
    const QUrlQuery query(url);
    link.idx = query.queryItemValue(QStringLiteral("idx")).toInt();
    link.dict = query.queryItemValue(QStringLiteral("dict")).toInt();
    link.word = query.queryItemValue(QStringLiteral("w"), QUrl::FullyDecoded).trimmed();
    return link;
}

QUrl WebSearchUrl(const QString &text, const QString &base)
{
    QUrl url(base + QStringLiteral("/search"));
    url.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(text)), QUrl::StrictMode);
    return url;
}

MissedWordStep NextMissedWordStep(const QString &recorded, const QString &word)
{
    if (word.isEmpty() || word == recorded)
        return MissedWordStep::Nothing;
    if (!recorded.isEmpty() && word.startsWith(recorded))
        return MissedWordStep::Replace;
    return MissedWordStep::Record;
}
