// `zndbench lookup-goals --data DATA`: whether the default installation shows the word a
// user means, on a private copy of DATA. The words come from the installation's own
// word-frequency lists (table dcfreq, most common first):
//  - Arabic, the 1,000 most common words: for those with entries of their own, the share
//    whose page after Enter (the local search) and at the last key of typing it letter by
//    letter is another word's; and those FreeDict AR-EN has whose entry is not shown;
//  - Chinese by English gloss: the most common Chinese words with a CC-CEDICT entry, each
//    looked up by the first English sense it names by itself (the gloss a learner's list
//    gives): the share where the word comes first among CC-CEDICT's matches, and where it
//    is on the page (the first kReverseShown).
// The rules are the window's own (StepForTypedTextIn, LookupTypedRows, IndexedForm,
// LookupPage); no window is opened.
#include "bench.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "dictarray.h"
#include "indexterms.h"
#include "textscript.h"
#include "lookuppage.h"
#include "lookuprules.h"

using namespace Qt::StringLiterals;

namespace {
// The words of one script in the frequency lists of the installation, most common first.
QStringList listedWords(int script, int count)
{
    QStringList out;
    QSqlQuery q(QSqlDatabase::database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select w from dcfreq order by n")))
        return out;
    while (q.next() && out.size() < count) {
        const QString w = q.value(0).toString();
        if (classifyScript(w) == script)
            out.append(w);
    }
    return out;
}

int dictOfType(DictArray &dicts, int type)
{
    for (const DictInfo &d : dicts.Index()->DictList()) {
        if (d.type == type && d.status == 0)
            return d.id;
    }
    return 0;
}

// The word whose page shows after typing `word` letter by letter, as the window does.
QString shownAtLastKey(DictArray &dicts, const QString &word)
{
    QVector<WordIndexItem> rows;
    int current = -1;
    for (qsizetype n = 1; n <= word.size(); ++n) {
        const TypedTextStep step = StepForTypedTextIn(dicts, word.left(n), rows);
        if (step.action == TypedTextAction::SelectRow) {
            current = step.row;
        } else if (step.action == TypedTextAction::Query) {
            rows = LookupTypedRows(dicts, step.text, {}).rows;
            current = 0;
        }
    }
    return current >= 0 && current < rows.size() ? rows.at(current).word : QString();
}

// The word whose page shows after Enter, as the local search lists it.
QString shownAfterEnter(DictArray &dicts, const QString &word)
{
    const QString indexed = dicts.IndexedForm(word);
    QVector<WordIndexItem> rows;
    dicts.LookupPrefix(indexed.isEmpty() ? normaliseTypedText(word) : indexed, rows);
    return rows.isEmpty() ? QString() : rows.first().word;
}

double percent(int n, int of)
{
    return of > 0 ? 100.0 * n / of : 0;
}

void arabicGoals(DictArray &dicts)
{
    const QStringList words = listedWords(ScriptArabic, 1000);
    const int freedict = dictOfType(dicts, DictTypeArEn);
    int own = 0, inFreedict = 0, wrongEnter = 0, wrongLast = 0, freedictNotShown = 0, fallback = 0, missed = 0;
    QStringList examples;
    for (const QString &w : words) {
        const int id = dicts.Index()->LookupExact(w);
        const QString enter = shownAfterEnter(dicts, w);
        const QString last = shownAtLastKey(dicts, w);
        if (id <= 0) {
            // No entry of its own: the page of a form it falls back on, or none.
            if (dicts.IndexedForm(w).isEmpty())
                ++missed;
            else
                ++fallback;
            continue;
        }
        ++own;
        QVector<DictResult> direct;
        if (freedict)
            dicts.LookupDirect(id, freedict, 1, direct);
        const bool hasFreedict = !direct.isEmpty();
        inFreedict += hasFreedict ? 1 : 0;
        wrongEnter += enter != w ? 1 : 0;
        wrongLast += last != w ? 1 : 0;
        if (hasFreedict && (enter != w || last != w))
            ++freedictNotShown;
        if ((enter != w || last != w) && examples.size() < 10)
            examples << QStringLiteral("%1 (Enter %2, last key %3)").arg(w, enter, last);
    }
    report(QStringLiteral("lookup.goals.arabic_words"), words.size(),
           QStringLiteral("words (%1 with entries of their own, %2 of them in FreeDict AR-EN; %3 shown by another "
                          "form, %4 unknown)")
               .arg(own)
               .arg(inFreedict)
               .arg(fallback)
               .arg(missed));
    report(QStringLiteral("lookup.goals.arabic_wrong_after_enter"), percent(wrongEnter, own),
           QStringLiteral("% (%1 of %2 words with entries)").arg(wrongEnter).arg(own));
    report(QStringLiteral("lookup.goals.arabic_wrong_at_last_key"), percent(wrongLast, own),
           QStringLiteral("% (%1 of %2)").arg(wrongLast).arg(own));
    report(QStringLiteral("lookup.goals.arabic_freedict_not_shown"), freedictNotShown,
           QStringLiteral("words") + (examples.isEmpty() ? QString() : QStringLiteral(": ") + examples.join(u"; ")));
}

void chineseGoals(DictArray &dicts)
{
    const int cedict = dictOfType(dicts, DictTypeCnEn);
    if (!cedict) {
        report(QStringLiteral("lookup.goals.no_cedict"), 1, QStringLiteral("error"));
        return;
    }
    const QStringList words = listedWords(ScriptChinese, 3000);
    int tried = 0, first = 0, onPage = 0;
    QStringList missedExamples;
    for (const QString &w : words) {
        if (tried >= 600)
            break;
        const int id = dicts.Index()->LookupExact(w);
        if (id <= 0)
            continue;
        QVector<DictResult> direct;
        dicts.LookupDirect(id, cedict, 5, direct);
        // The gloss: the first English sense of its first ordinary entry that names it by
        // itself, a function word ("to" of 给) aside; the word sought is that entry's
        // headword (a traditional form in the list finds its simplified entry).
        QString gloss, target;
        for (const DictResult &r : std::as_const(direct)) {
            if (IsSecondaryEntry(r.item.phonetic, PlainEntryText(r.item.desc)))
                continue;
            for (const QString &g : ShortEnglishSenses(r.item.desc, 3)) {
                if (g.size() > 2 && g != u"the"_s && g != u"and"_s) {
                    gloss = g;
                    break;
                }
            }
            target = r.item.word;
            break;
        }
        const int glossId = gloss.isEmpty() ? -1 : dicts.LookupExact(gloss);
        if (glossId <= 0)
            continue;
        ++tried;
        QVector<DictResult> found;
        dicts.LookupReverse(glossId, cedict, 0, kReverseShown, found);
        QStringList shown;
        for (const DictResult &r : std::as_const(found))
            shown << r.item.word;
        first += shown.value(0) == target ? 1 : 0;
        onPage += shown.contains(target) ? 1 : 0;
        if (!shown.contains(target) && missedExamples.size() < 10)
            missedExamples << QStringLiteral("%1 \"%2\" (%3)").arg(w, gloss, shown.join(u' '));
    }
    report(QStringLiteral("lookup.goals.chinese_words"), tried, QStringLiteral("common words looked up by their gloss"));
    report(QStringLiteral("lookup.goals.chinese_first"), percent(first, tried), QStringLiteral("%"));
    report(QStringLiteral("lookup.goals.chinese_on_page"), percent(onPage, tried),
           QStringLiteral("%") + (missedExamples.isEmpty() ? QString() : QStringLiteral("; not on it: ") + missedExamples.join(u"; ")));
}

void benchGoals(const BenchContext &ctx)
{
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--data"));
    const QString source = at > 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
    const QString data = ctx.workDir + QStringLiteral("/data");
    if (source.isEmpty() || !QFileInfo::exists(source + QStringLiteral("/znddict.znd")) || !copyInstallation(source, data)) {
        report(QStringLiteral("lookup.goals.no_installation"), 1, QStringLiteral("error (give --data DATA)"));
        return;
    }
    DictArray &dicts = *DictArray::Instance();
    if (dicts.Open(data) != 0 || !dicts.Index()) {
        report(QStringLiteral("lookup.goals.no_installation"), 1, QStringLiteral("error"));
        return;
    }
    if (listedWords(ScriptArabic, 1).isEmpty()) {
        report(QStringLiteral("lookup.goals.no_frequency_lists"), 1, QStringLiteral("error (build-default stores them)"));
        return;
    }
    arabicGoals(dicts);
    chineseGoals(dicts);
}

ZndBenchRegistrar reg{"lookup-goals", benchGoals};
} // namespace
