#include "lookuppage.h"
#include "dictcode.h"

#include <algorithm>

#include <QRegularExpression>
#include <QSet>

#include "appconfig.h"
#include "arabicforms.h"
#include "htmlclean.h"
#include "indexterms.h"
#include "textscript.h"

// The English words a sense names by itself: the clauses of its first lines that are
// one to three words once "to", "a", "the" are taken off ("to read; book" -> read, book;
// "younger brother", a phrase the index holds whole).
QStringList ShortEnglishSenses(const QString &html, int max)
{
    static const QRegularExpression clauseBreak(QStringLiteral("[;,]"));
    static const QRegularExpression paren(QStringLiteral("\\([^)]*\\)|\\[[^\\]]*\\]"));
    static const QRegularExpression numbering(QStringLiteral("^\\d+\\.\\s*"));
    QStringList out;
    const QStringList lines = PlainEntryText(html).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        QString l = line;
        l.remove(numbering);
        for (QString c : l.split(clauseBreak)) {
            c.remove(paren);
            c = c.simplified().toLower();
            for (const char *lead : {"to ", "a ", "an ", "the "}) {
                if (c.startsWith(QLatin1String(lead)))
                    c = c.mid(int(qstrlen(lead)));
            }
            if (c.isEmpty() || c.count(QLatin1Char(' ')) > 2 || classifyScript(c) != ScriptOther
                || c.startsWith(QLatin1String("cl:")) || c.startsWith(QLatin1String("variant"))
                || c.startsWith(QLatin1String("surname")) || out.contains(c))
                continue;
            bool letters = true;
            for (QChar ch : std::as_const(c))
                letters = letters && (ch.isLetter() || ch == u' ' || ch == u'-');
            if (!letters)
                continue;
            out.append(c);
            if (out.size() >= max)
                return out;
        }
    }
    return out;
}

namespace {
QString firstSense(const QString &html)
{
    static const QRegularExpression numbering(QStringLiteral("^\\d+\\.\\s*"));
    const QStringList lines = PlainEntryText(html).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString s = lines.isEmpty() ? QString() : lines.first().simplified();
    s.remove(numbering);
    if (s.size() > 80)
        s = s.left(77) + QStringLiteral("...");
    return s;
}

// The first translation of an English-Arabic entry: its first clause.
QString firstClause(const QString &html)
{
    static const QRegularExpression clauseBreak(QStringLiteral("[;,\\x{061B}\\x{060C}]"));
    return firstSense(html).split(clauseBreak).value(0).simplified();
}

bool isChineseToEnglish(int type)
{
    return type == DictTypeCnEn;
}

void addLine(QVector<PivotLine> &lines, QSet<QString> &seen, PivotLine line)
{
    if (line.word.isEmpty() || seen.contains(line.word) || lines.size() >= kPivotLines)
        return;
    seen.insert(line.word);
    lines.append(std::move(line));
}

// Arabic word -> its English translations -> the CC-CEDICT words whose senses are them.
QVector<PivotLine> chineseViaEnglish(DictArray &dicts, const WordPage &page)
{
    QStringList english;
    for (const ReverseGroup &g : page.reverse) {
        if (g.dict.type != DictTypeEnAr)
            continue;
        for (const DictResult &r : g.results) {
            const QString w = r.item.word.simplified().toLower();
            if (ReverseRank::ClassOf(r.rank) == ReverseRank::kExact && !w.isEmpty() && !english.contains(w))
                english.append(w);
        }
    }
    for (const DictResult &r : page.direct) {
        if (r.dict.type == DictTypeArEn || r.dict.type == DictTypeArCnEn) {
            for (const QString &w : ShortEnglishSenses(r.dict.type == DictTypeArEn ? r.item.desc : r.item.comment, 3)) {
                if (!english.contains(w))
                    english.append(w);
            }
        }
    }
    english = english.mid(0, 4);
    QVector<PivotLine> lines;
    QSet<QString> seen;
    for (const QString &en : std::as_const(english)) {
        const int id = dicts.LookupExact(en);
        if (id <= 0 || !dicts.Index())
            continue;
        for (const DictInfo &d : dicts.Index()->DictList()) {
            if (d.status != 0 || !isChineseToEnglish(d.type))
                continue;
            QVector<DictResult> found;
            dicts.LookupReverse(id, d.id, 0, 2, found);
            for (const DictResult &r : std::as_const(found)) {
                if (ReverseRank::ClassOf(r.rank) <= ReverseRank::kShort)
                    addLine(lines, seen, PivotLine{r.item.word, r.item.phonetic, firstSense(r.item.desc), en});
            }
        }
    }
    return lines;
}

// Chinese word -> its English senses -> the Arabic of the English-Arabic entries.
QVector<PivotLine> arabicViaEnglish(DictArray &dicts, const WordPage &page)
{
    QStringList english;
    for (const DictResult &r : page.direct) {
        if (!isChineseToEnglish(r.dict.type))
            continue;
        for (const QString &w : ShortEnglishSenses(r.item.desc, 3)) {
            if (!english.contains(w))
                english.append(w);
        }
    }
    english = english.mid(0, 3);
    QVector<PivotLine> lines;
    QSet<QString> seen;
    for (const QString &en : std::as_const(english)) {
        const int id = dicts.LookupExact(en);
        if (id <= 0 || !dicts.Index())
            continue;
        for (const DictInfo &d : dicts.Index()->DictList()) {
            if (d.status != 0)
                continue;
            if (d.type == DictTypeEnAr) {
                QVector<DictResult> found;
                dicts.LookupDirect(id, d.id, 2, found);
                for (const DictResult &r : std::as_const(found))
                    addLine(lines, seen, PivotLine{firstClause(r.item.desc), QString(), en, en});
            } else if (d.type == DictTypeArEn) {
                QVector<DictResult> found;
                dicts.LookupReverse(id, d.id, 0, 2, found);
                for (const DictResult &r : std::as_const(found)) {
                    if (ReverseRank::ClassOf(r.rank) <= ReverseRank::kShort)
                        addLine(lines, seen, PivotLine{r.item.word, r.item.phonetic, firstSense(r.item.desc), en});
                }
            }
        }
    }
    return lines;
}

} // namespace

TypedTextStep StepForTypedTextIn(DictArray &dicts, const QString &typed, const QVector<WordIndexItem> &shownRows)
{
    TypedTextStep step = StepForTypedText(typed, shownRows);
    if (step.action != TypedTextAction::SelectRow)
        return step;
    if (classifyScript(step.text) == ScriptArabic) {
        const WordIndexItem &row = shownRows.at(step.row);
        if (IndexSortKey(row.word) != IndexSortKey(step.text))
            step.action = TypedTextAction::Query;
        return step;
    }
    // A text that is also a pinyin reading is listed again, so that its Chinese words
    // come up among the first rows.
    QVector<WordIndexItem> readings;
    dicts.LookupReadings(step.text, readings, 1);
    if (!readings.isEmpty())
        step.action = TypedTextAction::Query;
    return step;
}

FallbackNotice FallbackFor(DictArray &dicts, const QString &typed, const QString &shownWord)
{
    FallbackNotice n;
    CDictIndexSql *index = dicts.Index();
    const QString t = normaliseTypedText(typed.simplified());
    if (!index || t.isEmpty() || shownWord.isEmpty() || shownWord == t || index->LookupExact(t) > 0)
        return n;
    // The forms the lookups fall back on, in their order: spelling variants (the common
    // one first), then the stems without the attached prefixes.
    QStringList forms;
    QVector<WordIndexItem> rows;
    const auto addVariants = [&](const QString &w) {
        if (index->LookupExact(w) > 0 && !forms.contains(w))
            forms.append(w);
        index->LookupSortKey(IndexSortKey(w), rows, 8);
        for (const WordIndexItem &r : std::as_const(rows)) {
            if (!forms.contains(r.word))
                forms.append(r.word);
        }
    };
    addVariants(t);
    if (classifyScript(t) == ScriptArabic) {
        for (const QString &stem : arabicPrefixStems(t))
            addVariants(stem);
    }
    if (!forms.contains(shownWord))
        return n;
    n.typed = t;
    n.shown = shownWord;
    for (const QString &f : std::as_const(forms)) {
        if (f != shownWord && n.others.size() < kFallbackLinks)
            n.others.append(f);
    }
    return n;
}

QString FallbackNoticeHtml(const FallbackNotice &notice, const QString &shownFor, const QString &also)
{
    if (notice.IsEmpty())
        return QString();
    // Each word isolated: an Arabic word in an English sentence keeps its own direction.
    const auto word = [](const QString &w) { return QStringLiteral("<b><bdi>%1</bdi></b>").arg(w.toHtmlEscaped()); };
    QString html = QStringLiteral("<div class=fallback style='padding:4px 7px;margin:2px 0 6px;background:#FFFABD;"
                                  "border:1px solid #DBCA90'>")
                   + FillTemplate(shownFor.toHtmlEscaped(), {word(notice.shown), word(notice.typed)});
    if (!notice.others.isEmpty()) {
        QStringList links;
        for (const QString &o : notice.others)
            links << QStringLiteral("<a href='%1'><bdi>%2</bdi></a>").arg(WordLookupLink(o).toHtmlEscaped(), o.toHtmlEscaped());
        html += QStringLiteral("<br>") + FillTemplate(also.toHtmlEscaped(), {links.join(QStringLiteral(", "))});
    }
    return html + QStringLiteral("</div>");
}

TypedRows LookupTypedRows(DictArray &dicts, const QString &t, const QVector<DictItem> &personalWords)
{
    TypedRows out;
    out.lookedUp = t;
    QVector<WordIndexItem> rows, readings;
    dicts.LookupPrefix(t, rows);
    dicts.LookupReadings(t, readings);
    const bool indexed = !rows.isEmpty() && IndexSortKey(rows.first().word) == IndexSortKey(t);
    out.rows = BuildIndexRows(t, rows, personalWords, readings);
    out.missed = IsMissedRowList(out.rows);
    // An Arabic word that is not indexed itself: the first of its stems that is, also when
    // longer words begin with it (والكتاب is الكتاب, not والكتابة), then with a stem of at
    // least three letters (وزي, on the way to وزير, stays).
    if (!indexed && classifyScript(t) == ScriptArabic) {
        QVector<WordIndexItem> one;
        for (const QString &stem : arabicPrefixStems(t)) {
            if (!out.missed) {
                if (stem.size() < 3 || !dicts.Index())
                    continue;
                dicts.Index()->LookupSortKey(IndexSortKey(stem), one, 1);
                if (one.isEmpty())
                    continue;
            }
            dicts.LookupPrefix(stem, rows);
            if (rows.isEmpty() || IndexSortKey(rows.first().word) != IndexSortKey(stem))
                continue;
            out.rows = BuildIndexRows(stem, rows, personalWords);
            out.lookedUp = stem;
            out.missed = false;
            break;
        }
    }
    return out;
}

PageModel BuildPageModel(DictArray &dicts, int wordId, const QString &word, const QVector<DictItem> &personalWords,
                         const QString &myWordName, const QHash<int, int> &shownReverse)
{
    PageModel m;
    for (const DictItem &p : personalWords)
        m.personal.append(PageEntry{myWordName, p, true});
    if (wordId <= 0)
        return m;
    WordPage page;
    dicts.LookupPage(wordId, page, kReverseShown, kMaxPageEntries);
    // Within each dictionary, the entries spelt as the word (vowel marks and case aside)
    // before those found through it (المنّ, "manna", after من, "from").
    const QString bareWord = normaliseTypedText(word);
    const auto spelt = [&](const DictResult &r) { return normaliseTypedText(r.item.word.simplified()) == bareWord; };
    for (qsizetype from = 0; from < page.direct.size();) {
        qsizetype to = from;
        while (to < page.direct.size() && page.direct.at(to).dict.id == page.direct.at(from).dict.id)
            ++to;
        std::stable_partition(page.direct.begin() + from, page.direct.begin() + to, spelt);
        from = to;
    }
    for (const DictResult &r : std::as_const(page.direct))
        m.direct.append(PageEntry{r.dict.name, r.item, false});
    for (ReverseGroup &g : page.reverse) {
        const int want = shownReverse.value(g.dict.id, kReverseShown);
        if (want > int(g.results.size()) && g.total > int(g.results.size())) {
            QVector<DictResult> more;
            dicts.LookupReverse(wordId, g.dict.id, int(g.results.size()), want - int(g.results.size()), more);
            g.results += more;
        }
        PageGroup pg;
        pg.dictId = g.dict.id;
        pg.total = g.total;
        for (const DictResult &r : std::as_const(g.results))
            pg.entries.append(PageEntry{g.dict.name, r.item, false});
        m.reverse.append(std::move(pg));
    }
    switch (classifyScript(word)) {
    case ScriptArabic:
        m.pivotKind = PivotKind::Chinese;
        m.pivot = chineseViaEnglish(dicts, page);
        break;
    case ScriptChinese:
        m.pivotKind = PivotKind::Arabic;
        m.pivot = arabicViaEnglish(dicts, page);
        break;
    default:
        break;
    }
    if (m.pivot.isEmpty())
        m.pivotKind = PivotKind::None;
    const auto noteUnreadable = [&m](const DictResult &r) {
        if (r.readCode == DictCode::Ok)
            return;
        for (const UnreadableDict &u : std::as_const(m.unreadable)) {
            if (u.dictId == r.dict.id)
                return;
        }
        m.unreadable.append(UnreadableDict{r.dict.id, r.dict.name, r.readCode == DictCode::OpenFailed});
    };
    for (const DictResult &r : std::as_const(page.direct))
        noteUnreadable(r);
    for (const ReverseGroup &g : std::as_const(page.reverse)) {
        for (const DictResult &r : g.results)
            noteUnreadable(r);
    }
    m.entriesRead = int(m.direct.size());
    for (const PageGroup &g : std::as_const(m.reverse))
        m.entriesRead += int(g.entries.size());
    return m;
}

QString RenderPage(const QString &tpl, const PageModel &page, int lang, const PageTexts &texts,
                   const PageExtraTexts &extra, QVector<DictItem> &shown)
{
    QString html;
    for (const UnreadableDict &u : page.unreadable)
        html += QStringLiteral("<div class=unreadable style='padding:4px 7px;color:#A02020'>%1</div>")
                    .arg(DictFileProblem(u.name, u.missing).toHtmlEscaped());
    // One entry at a time through the entry rule (empty ones skipped, directions).
    auto show = [&](const PageEntry &e) { html += RenderEntries(tpl, {e}, lang, texts, shown); };
    for (const PageEntry &e : page.personal)
        show(e);
    const qsizetype direct = std::min<qsizetype>(page.direct.size(), kMaxPageEntries);
    for (qsizetype i = 0; i < direct; ++i)
        show(page.direct.at(i));
    for (const PageGroup &g : page.reverse) {
        for (const PageEntry &e : g.entries)
            show(e);
        const int rest = g.total - int(g.entries.size());
        if (rest > 0)
            html += QStringLiteral("<div class=more style='padding:4px 7px'><a href='app://more?dict=%1'>%2</a></div>")
                        .arg(g.dictId)
                        .arg(extra.moreText.arg(rest).toHtmlEscaped());
    }
    if (page.pivotKind != PivotKind::None && !page.pivot.isEmpty()) {
        const QString title = page.pivotKind == PivotKind::Chinese ? extra.chineseTitle : extra.arabicTitle;
        html += QStringLiteral("<table width=100% border=0 class=derived><tr><td class=dict_info height=20>"
                               "<div class=dict_name>%1</div></td></tr><tr><td>")
                    .arg(title.toHtmlEscaped());
        for (const PivotLine &l : page.pivot) {
            QString line = QStringLiteral("<div class=desc1><span class=word style='float:none;padding:0 4px'>%1</span>")
                               .arg(l.word.toHtmlEscaped());
            if (!l.phonetic.isEmpty())
                line += QStringLiteral(" [%1]").arg(l.phonetic.toHtmlEscaped());
            line += QStringLiteral(" %1 <span class=grey>(%2)</span></div>")
                        .arg(l.meaning.toHtmlEscaped(), extra.viaText.arg(l.via).toHtmlEscaped());
            html += line;
        }
        html += QStringLiteral("</td></tr></table>");
    }
    return html;
}

QString PlainEntryText(const QString &html)
{
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>\\n?"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString s = html;
    s.replace(br, QStringLiteral("\n"));
    s.remove(tag);
    s.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}
