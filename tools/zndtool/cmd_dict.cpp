// Dictionary commands: init, add, reindex, lookup, info, list.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>

#include <cstdio>
#include <functional>
#include <unistd.h>

#include "command.h"
#include "datafilejournal.h"
#include "dbaccess.h"
#include "dbschema.h"
#include "dictarray.h"
#include "dictimport.h"
#include "dictindexsql.h"
#include "dictrebuild.h"
#include "lookuppage.h"
#include "lookuprules.h"

namespace {

QString codeText(int code)
{
    return DictCodeMessage(code);
}

QString statusText(int status)
{
    return status == 0 ? QStringLiteral("enabled") : status == 1 ? QStringLiteral("disabled") : QStringLiteral("locked");
}

// "" when DATA holds an installation, else the line that says so.
QString noInstallation(const QString &data)
{
    if (QFileInfo::exists(data + QStringLiteral("/znddict.znd")))
        return QString();
    return QStringLiteral("no installation in \"%1\" (run: zndtool init %1)").arg(data);
}

// What SQLite found wrong, for the damage message.
QString findings(const QStringList &problems)
{
    return problems.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(problems.first());
}

// Opens an existing installation; "" on success, else the error line. A change is not
// made into a damaged file (its quick check, about half a second).
QString openInstallation(const QString &data, std::unique_ptr<CDictIndexSql> &idx, bool toChange = true)
{
    if (data.isEmpty())
        return QStringLiteral("empty data folder path");
    if (const QString err = noInstallation(data); !err.isEmpty())
        return err;
    idx = std::make_unique<CDictIndexSql>(data);
    if (!idx->IsOpen())
        return idx->Status() != DictCode::OpenFailed && idx->Status() != DictCode::Ok
                   ? DatabaseProblemMessage(idx->Status(), idx->DatabasePath())
                   : QStringLiteral("cannot open the database in \"%1\"").arg(data);
    // A busy or broken database is not an empty installation.
    if (idx->Load() != DictCode::Ok)
        return DatabaseProblemMessage(idx->Status(), idx->DatabasePath());
    if (toChange && idx->IsNewerSchema())
        return NewerDatabaseNote(idx->DatabasePath());
    if (toChange) {
        QStringList problems;
        if (const int checked = CheckDatabase(QSqlDatabase::database(), false, &problems); checked != DictCode::Ok)
            return DatabaseProblemMessage(checked, idx->DatabasePath()) + findings(problems);
    }
    RemoveUnlistedDataFiles(data); // what a stopped install left
    return QString();
}

// UpdateIndex, saying which way it went, with a line on stderr for each dictionary left out
// or with damaged entries.
int updateIndex(CDictIndexSql &idx, const QVector<DictInfo> &list, const QString &data)
{
    bool rebuilt = false;
    const int rc = UpdateIndex(idx, list, data, [](const RebuildProgress &p) {
        if (p.stage == RebuildProgress::DictEnd && !RebuildNote(p).isEmpty())
            std::fprintf(stderr, "%s\n", RebuildNote(p).toUtf8().constData());
    }, nullptr, &rebuilt);
    if (rc == 0)
        out(rebuilt ? QStringLiteral("index rebuilt") : QStringLiteral("index updated"));
    return rc;
}

QString plainText(QString html)
{
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    html.replace(br, QStringLiteral("\n"));
    html.remove(tag);
    html.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html;
}

void printIndented(const QString &label, const QString &text)
{
    if (text.isEmpty())
        return;
    const QStringList lines = text.split(QLatin1Char('\n'));
    out(QStringLiteral("  %1: %2").arg(label, lines.first()));
    for (qsizetype i = 1; i < lines.size(); ++i)
        out(QStringLiteral("  %1  %2").arg(QString(label.size(), QLatin1Char(' ')), lines.at(i)));
}

int runInit(const QStringList &args)
{
    if (args.size() != 1)
        return usageError(QStringLiteral("usage: zndtool init DATA"));
    const QString data = args.first();
    if (!QDir().mkpath(data))
        return fail(QStringLiteral("cannot create the folder \"%1\"").arg(data));
    CDictIndexSql idx(data);
    if (!idx.IsOpen())
        return fail(QStringLiteral("cannot open the database in \"%1\"").arg(data));
    if (idx.Status() != DictCode::Ok)
        return fail(DatabaseProblemMessage(idx.Status(), idx.DatabasePath()));
    const QStringList tables = QSqlDatabase::database().tables();
    for (const char *t : {"dictmgr", "ar_filter", "dcwz", "notebook", "myword", "quran", "quran_names"}) {
        if (!tables.contains(QString::fromLatin1(t)))
            return fail(QStringLiteral("cannot create the table %1 in \"%2\"").arg(QString::fromLatin1(t), data));
    }
    out(QStringLiteral("initialised %1").arg(QDir(data).absoluteFilePath(QStringLiteral("znddict.znd"))));
    return 0;
}

int runAdd(const QStringList &args)
{
    if (args.size() < 2)
        return usageError(QStringLiteral("usage: zndtool add DATA FILE..."));
    std::unique_ptr<CDictIndexSql> idx;
    const QString data = args.first();
    if (const QString err = openInstallation(data, idx); !err.isEmpty())
        return fail(err);
    QVector<DictInfo> list = idx->DictList();
    const qsizetype before = list.size();
    int rc = 0;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &file = args.at(i);
        // A new file in the data folder stays pending until the list naming it is written.
        DictHeader h;
        if (CDictData::ReadHeaderInfo(file, h) == DictCode::Ok && IsSafeDictFileName(h.fileName)
            && !QFileInfo::exists(DictFilePath(data, h.fileName))) {
            if (const int noted = NotePendingDataFile(h.fileName); noted != DictCode::Ok)
                return fail(QStringLiteral("cannot write to the database in \"%1\": %2")
                                .arg(data, NothingChangedMessage(noted)));
        }
        // A damaged source installs nothing, not the entries before the damage.
        const DictAddResult r = AddDictFile(file, data, list, false);
        if (r.code != 0) {
            rc = fail(QStringLiteral("skipped \"%1\": %2").arg(file, r.error.isEmpty() ? codeText(r.code) : r.error));
            continue;
        }
        // Added all the same: warnings, not a refusal.
        if (r.skipped > 0)
            warn(QStringLiteral("\"%1\": %2 damaged entries cannot be read and will be left out of the index")
                     .arg(file)
                     .arg(r.skipped));
        if (r.importCode != 0)
            warn(QStringLiteral("\"%1\" was not imported (%2); listed the file already at %3.zndd")
                     .arg(file, codeText(r.importCode), r.info.file));
        out(QStringLiteral("added \"%1\" (id %2, %3) as %4.zndd")
                .arg(r.info.name)
                .arg(r.info.id)
                .arg(QString::fromLatin1(DictTypeLabel(r.info.type)), r.info.file));
    }
    if (list.size() != before) {
        // The list and the added dictionaries' words are committed together.
        if (const int w = updateIndex(*idx, list, data); w != 0) {
            RemoveUnlistedDataFiles(data);
            return fail(QStringLiteral("cannot write the dictionary list and its index: %1")
                            .arg(NothingChangedMessage(w)));
        }
    }
    RemoveUnlistedDataFiles(data); // files of the sources that were skipped
    return rc;
}

// The position of the dictionary a command names: by name, data file (base name) or id.
qsizetype findDict(const QVector<DictInfo> &list, const QString &which)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        const DictInfo &d = list.at(i);
        if (d.name == which || d.file == which || QString::number(d.id) == which)
            return i;
    }
    return -1;
}

// remove, enable, disable: the list changed and the index updated for that dictionary.
struct DictChanged
{
    QString done;  // the line printed once the change is committed
    QString error; // or why nothing was changed
};

int changeDict(const QStringList &args, const char *usage,
               const std::function<DictChanged(QVector<DictInfo> &, qsizetype)> &change)
{
    if (args.size() != 2)
        return usageError(QString::fromLatin1(usage));
    std::unique_ptr<CDictIndexSql> idx;
    const QString data = args.first();
    if (const QString err = openInstallation(data, idx); !err.isEmpty())
        return fail(err);
    QVector<DictInfo> list = idx->DictList();
    const qsizetype i = findDict(list, args.at(1));
    if (i < 0)
        return fail(QStringLiteral("no installed dictionary is named \"%1\" (see zndtool list)").arg(args.at(1)));
    if (list.at(i).status != 0 && list.at(i).status != 1)
        return fail(QStringLiteral("\"%1\" is locked: it cannot be changed").arg(list.at(i).name));
    const DictChanged changed = change(list, i);
    if (!changed.error.isEmpty())
        return fail(changed.error);
    if (const int w = updateIndex(*idx, list, data); w != 0) {
        RemoveUnlistedDataFiles(data);
        return fail(QStringLiteral("the index was not updated: %1").arg(NothingChangedMessage(w)));
    }
    RemoveUnlistedDataFiles(data); // a removed dictionary's file, once no list names it
    out(changed.done);
    return 0;
}

int runRemove(const QStringList &args)
{
    return changeDict(args, "usage: zndtool remove DATA NAME|FILE|ID", [](QVector<DictInfo> &list, qsizetype i) {
        const DictInfo d = list.at(i);
        // Noted first: a run stopped after the commit leaves the file for the next open to remove.
        if (const int noted = NotePendingDataFile(d.file); noted != DictCode::Ok)
            return DictChanged{QString(), QStringLiteral("cannot write to the database: %1")
                                              .arg(NothingChangedMessage(noted))};
        list.removeAt(i);
        return DictChanged{QStringLiteral("removed \"%1\" (%2.zndd)").arg(d.name, d.file), QString()};
    });
}

int runEnable(const QStringList &args, bool on)
{
    return changeDict(args, on ? "usage: zndtool enable DATA NAME|FILE|ID" : "usage: zndtool disable DATA NAME|FILE|ID",
                      [on](QVector<DictInfo> &list, qsizetype i) {
                          list[i].status = on ? 0 : 1;
                          return DictChanged{QStringLiteral("%1 \"%2\"").arg(on ? QStringLiteral("enabled")
                                                                                  : QStringLiteral("disabled"),
                                                                               list.at(i).name),
                                             QString()};
                      });
}

int runReindex(const QStringList &args)
{
    if (args.size() != 1)
        return usageError(QStringLiteral("usage: zndtool reindex DATA"));
    std::unique_ptr<CDictIndexSql> idx;
    const QString data = args.first();
    if (QString err = openInstallation(data, idx); !err.isEmpty()) {
        // A damaged file is made anew around the tables that are not the index's, which
        // the rebuild then writes whole.
        if (!idx || (idx->Status() != DictCode::DatabaseBroken
                     && CheckDatabase(QSqlDatabase::database(), false) != DictCode::DatabaseBroken))
            return fail(err);
        idx.reset();
        QSqlDatabase::database().close();
        if (const int renewed = RenewDamagedDatabase(data); renewed != DictCode::Ok)
            return fail(renewed == DictCode::DatabaseBroken
                            ? QStringLiteral("%1 Its notebook, words or dictionary list cannot be read whole "
                                             "either: restore it from a copy.").arg(err)
                            : QStringLiteral("cannot make the database anew: %1").arg(NothingChangedMessage(renewed)));
        std::fprintf(stderr, "the database was damaged: made anew, the damaged file kept as %s\n",
                     qPrintable(QDir(data).absoluteFilePath(QStringLiteral("znddict.znd.damaged"))));
        if (err = openInstallation(data, idx); !err.isEmpty())
            return fail(err);
    }
    const bool tty = ::isatty(fileno(stderr));
    QStringList leftOut, damaged;
    const QVector<DictInfo> list = idx->DictList();
    const int rc = RebuildIndex(*idx, list, data, [&](const RebuildProgress &p) {
        const QString head = QStringLiteral("[%1/%2] %3").arg(p.dictIndex + 1).arg(p.dictCount).arg(p.dict.name);
        switch (p.stage) {
        case RebuildProgress::Entries:
            if (tty)
                std::fprintf(stderr, "\r%s: %lld/%lld entries", head.toUtf8().constData(), p.entriesDone, p.entriesTotal);
            break;
        case RebuildProgress::DictEnd:
            if (p.code == 0) {
                // The entries read, and what the header promised when the file ends early.
                QString line = QStringLiteral("%1: %2 entries indexed").arg(head).arg(p.entriesDone);
                if (p.entriesDone + p.skipped < p.entriesTotal)
                    line += QStringLiteral(" (its header counts %1: the file ends early)").arg(p.entriesTotal);
                std::fprintf(stderr, "%s%s\n", tty ? "\r" : "", line.toUtf8().constData());
            }
            if (p.code != 0)
                leftOut.append(RebuildNote(p));
            else if (p.skipped > 0)
                damaged.append(RebuildNote(p));
            if (tty && p.code != 0)
                std::fprintf(stderr, "\n");
            break;
        case RebuildProgress::Writing:
            std::fprintf(stderr, "writing the index...\n");
            break;
        default:
            break;
        }
        std::fflush(stderr);
    });
    if (rc != 0)
        return fail(QStringLiteral("the index was not written (%1); the previous index is unchanged").arg(codeText(rc)));
    out(QStringLiteral("index rebuilt: %1 words, %2 positions").arg(idx->BuildWordCount()).arg(idx->BuildPositionCount()));
    // The index is written: what it leaves out is said, and the command is done.
    for (const QString &l : std::as_const(damaged))
        warn(l);
    for (const QString &l : std::as_const(leftOut))
        warn(l);
    return ZndExitDone;
}

int runLookup(const QStringList &arguments)
{
    QStringList args = arguments;
    // --page: the page's entries only, without the word list before them.
    const bool pageOnly = args.removeAll(QStringLiteral("--page")) > 0;
    if (args.size() != 2)
        return usageError(QStringLiteral("usage: zndtool lookup DATA WORD [--page]"));
    const QString data = QFileInfo(args.first()).absoluteFilePath();
    if (!QFileInfo::exists(data + QStringLiteral("/znddict.znd")))
        return fail(QStringLiteral("no installation in \"%1\" (run: zndtool init %1)").arg(args.first()));
    // Blanks around a word on the command line are not part of it.
    const QString word = normaliseTypedText(args.at(1).simplified());
    if (word.isEmpty())
        return fail(QStringLiteral("empty word"));
    DictArray *da = DictArray::Instance();
    da->Open(data);
    if (!da->Index()->IsOpen())
        return fail(QStringLiteral("cannot open the database in \"%1\"").arg(args.first()));
    if (da->Index()->Status() != DictCode::Ok)
        return fail(DatabaseProblemMessage(da->Index()->Status(), da->Index()->DatabasePath()));
    // Damage a lookup meets is said, not taken for an empty answer.
    const auto damaged = [da] {
        return fail(DatabaseProblemMessage(da->Index()->Status(), da->Index()->DatabasePath())
                    + findings({da->Index()->Damage()}));
    };
    // The word list as the Dictionary tab shows it (without the user's own words).
    if (!pageOnly) {
        const TypedRows typed = LookupTypedRows(*da, word, {});
        if (da->Index()->Status() != DictCode::Ok)
            return damaged();
        if (!typed.missed) {
            for (const WordIndexItem &r : typed.rows)
                out(QStringLiteral("%1\t%2").arg(r.word, plainText(r.brief).simplified()));
        }
    }
    const QString shown = da->IndexedForm(word);
    const int id = shown.isEmpty() ? -1 : da->LookupExact(shown);
    if (id <= 0)
        return fail(QStringLiteral("\"%1\" is not indexed").arg(word));
    // The page in its order: the word's own entries, each dictionary's best reverse
    // matches with the count of the rest, the derived block.
    const PageModel page = BuildPageModel(*da, id, shown, {}, QStringLiteral("My Word"));
    if (da->Index()->Status() != DictCode::Ok)
        return damaged();
    bool blankFirst = !pageOnly; // a blank line between blocks, not before the first
    const auto blank = [&blankFirst] {
        if (blankFirst)
            out(QString());
        blankFirst = true;
    };
    const auto printEntry = [&blank](const PageEntry &e) {
        blank();
        out(QStringLiteral("== %1").arg(e.dictName));
        QString line = e.item.word;
        if (!e.item.phonetic.isEmpty())
            line += QStringLiteral(" [%1]").arg(e.item.phonetic);
        if (!e.item.kind.isEmpty())
            line += QStringLiteral(" (%1)").arg(e.item.kind);
        out(line);
        printIndented(QStringLiteral("desc"), plainText(e.item.desc));
        printIndented(QStringLiteral("comment"), plainText(e.item.comment));
        printIndented(QStringLiteral("example"), plainText(e.item.example));
    };
    for (const UnreadableDict &u : page.unreadable)
        warn(DictFileProblem(u.name, u.missing));
    for (const PageEntry &e : page.direct) {
        if (!e.item.word.isEmpty())
            printEntry(e);
    }
    for (const PageGroup &g : page.reverse) {
        for (const PageEntry &e : g.entries) {
            if (!e.item.word.isEmpty())
                printEntry(e);
        }
        if (g.total > g.entries.size())
            out(QStringLiteral("  ... %1 more in %2").arg(g.total - g.entries.size()).arg(g.entries.value(0).dictName));
    }
    if (page.pivotKind != PivotKind::None) {
        blank();
        out(page.pivotKind == PivotKind::Chinese ? QStringLiteral("== Chinese (via English)")
                                                 : QStringLiteral("== Arabic (via English)"));
        for (const PivotLine &l : page.pivot)
            out(QStringLiteral("%1%2\t%3\t(via %4)")
                    .arg(l.word, l.phonetic.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(l.phonetic), l.meaning, l.via));
    }
    return ZndExitDone;
}

int runCheck(const QStringList &args)
{
    if (args.size() != 1)
        return usageError(QStringLiteral("usage: zndtool check DATA"));
    const QString data = args.first();
    if (const QString err = noInstallation(data); !err.isEmpty())
        return fail(err);
    CDictIndexSql idx(data);
    if (!idx.IsOpen())
        return fail(QStringLiteral("cannot open the database in \"%1\"").arg(data));
    if (idx.Status() != DictCode::Ok && idx.Status() != DictCode::DatabaseBroken)
        return fail(DatabaseProblemMessage(idx.Status(), idx.DatabasePath()));
    QStringList problems;
    const int rc = CheckDatabase(QSqlDatabase::database(), true, &problems);
    if (rc == DictCode::Ok) {
        out(QStringLiteral("%1: ok").arg(idx.DatabasePath()));
        return 0;
    }
    for (const QString &p : std::as_const(problems))
        out(p);
    return fail(DatabaseProblemMessage(rc, idx.DatabasePath()));
}

int runInfo(const QStringList &args)
{
    if (args.size() != 1)
        return usageError(QStringLiteral("usage: zndtool info FILE"));
    DictHeader h;
    if (const int rc = CDictData::ReadHeaderInfo(args.first(), h); rc != 0)
        return fail(QStringLiteral("\"%1\": %2").arg(args.first(), codeText(rc)));
    const bool current = IsConsistentCurrentHeader(args.first());
    out(QStringLiteral("layout: %1").arg(current ? QStringLiteral("current") : QStringLiteral("older")));
    out(QStringLiteral("version: %1").arg(h.version));
    out(QStringLiteral("format: %1").arg(h.format));
    out(QStringLiteral("id: %1").arg(h.dictId));
    out(QStringLiteral("type: %1 (%2)").arg(h.type).arg(QString::fromLatin1(DictTypeLabel(int(h.type)))));
    out(QStringLiteral("name: %1").arg(h.name));
    out(QStringLiteral("file name: %1").arg(h.fileName));
    out(QStringLiteral("count: %1").arg(h.count));
    out(QStringLiteral("bidirectional: %1").arg(h.bidirectional ? QStringLiteral("yes") : QStringLiteral("no")));
    if (!IsSafeDictFileName(h.fileName))
        return fail(QStringLiteral("\"%1\": %2").arg(args.first(), codeText(DictCode::UnsafeName)));
    return 0;
}

int runList(const QStringList &args)
{
    if (args.size() != 1)
        return usageError(QStringLiteral("usage: zndtool list DATA"));
    std::unique_ptr<CDictIndexSql> idx;
    if (const QString err = openInstallation(args.first(), idx, false); !err.isEmpty())
        return fail(err);
    int i = 0;
    const QHash<int, qint64> last = idx->LastEntryPositions();
    for (const DictInfo &d : idx->DictList()) {
        out(QStringLiteral("%1\t%2\t%3\t%4\tid %5\t%6.zndd")
                .arg(++i)
                .arg(d.name, QString::fromLatin1(DictTypeLabel(d.type)), statusText(d.status))
                .arg(d.id)
                .arg(d.file));
        // A file gone or cut short since it was indexed is said, with the dictionary's name.
        if (const int state = DictFileState(args.first(), d, last.value(d.id, -1)); state != DictCode::Ok)
            warn(DictFileProblem(d.name, state == DictCode::OpenFailed));
    }
    // Left by hand, or by the manager's Delete: said, never removed.
    for (const QString &f : UnlistedDataFiles(args.first(), idx->DictList()))
        out(QStringLiteral("not listed: %1.zndd").arg(f));
    return ZndExitDone;
}

ZndCommandRegistrar regInit{"init", "DATA", "create an empty installation", runInit};
ZndCommandRegistrar regAdd{"add", "DATA FILE...", "install dictionary files (as the manager's Add)", runAdd};
ZndCommandRegistrar regRemove{"remove", "DATA NAME|FILE|ID",
                              "take a dictionary out of the list and the index, and remove its data file", runRemove};
ZndCommandRegistrar regEnable{"enable", "DATA NAME|FILE|ID", "enable a dictionary (its words go into the index)",
                              [](const QStringList &a) { return runEnable(a, true); }};
ZndCommandRegistrar regDisable{"disable", "DATA NAME|FILE|ID", "disable a dictionary (its words leave the index)",
                               [](const QStringList &a) { return runEnable(a, false); }};
ZndCommandRegistrar regReindex{"reindex", "DATA", "rebuild the word index over the enabled dictionaries", runReindex};
ZndCommandRegistrar regLookup{"lookup", "DATA WORD [--page]",
                              "words from WORD on, then the page of WORD in its order (--page: the page only)", runLookup};
ZndCommandRegistrar regInfo{"info", "FILE", "header of a data or source file", runInfo};
ZndCommandRegistrar regCheck{"check", "DATA", "check the whole database file (SQLite's integrity check)", runCheck};
ZndCommandRegistrar regList{"list", "DATA", "installed dictionaries in order", runList};

} // namespace
