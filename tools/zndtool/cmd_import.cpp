// Importers of free dictionary data and the default installation:
//   import-dictd, import-cedict, import-wordnet, import-stopwords, build-default;
//   import-stardict, import-dsl, import-mdict for the formats of other programs.

#include <functional>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

#include "command.h"
#include "importers/cedictsource.h"
#include "importers/defaultinstall.h"
#include "importers/dictdsource.h"
#include "dictinstall.h"
#include "importers/stopwordssource.h"
#include "importers/wordnetsource.h"

#include "datafilejournal.h"
#include "foreigndict.h"
#include "dictindexsql.h"
#include "strokedata.h"

namespace {
// Positional arguments and "--option value" pairs; flags listed in `flags` take no value.
struct Args
{
    QStringList positional;
    QHash<QString, QString> options;
    QString error;
};

Args parseArgs(const QStringList &args, const QStringList &valued, const QStringList &flags = {})
{
    Args a;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &s = args[i];
        if (!s.startsWith(QLatin1String("--"))) {
            a.positional.append(s);
            continue;
        }
        const QString name = s.mid(2);
        if (flags.contains(name)) {
            a.options.insert(name, QStringLiteral("1"));
        } else if (valued.contains(name) && i + 1 < args.size()) {
            a.options.insert(name, args[++i]);
        } else {
            a.error = QStringLiteral("unknown option or missing value: %1").arg(s);
            return a;
        }
    }
    return a;
}

// The dictionary types the --type option takes, for the messages: "1 AR-CN, 2 CN-AR, ...".
QString dictTypeChoices()
{
    QStringList choices;
    for (int t = 0; t < 100; ++t) {
        const QString label = QString::fromLatin1(DictTypeLabel(t));
        if (label != QLatin1String("Unknown"))
            choices << QStringLiteral("%1 %2").arg(t).arg(label);
    }
    return choices.join(QStringLiteral(", "));
}

// The --type value as a dictionary type; false with the message naming the valid ones.
bool readDictType(const QString &value, int &type, QString &error)
{
    bool ok = false;
    type = value.toInt(&ok);
    if (ok && QString::fromLatin1(DictTypeLabel(type)) != QLatin1String("Unknown"))
        return true;
    error = QStringLiteral("unknown dictionary type \"%1\"; --type takes one of: %2").arg(value, dictTypeChoices());
    return false;
}

// Base name of a source file without its extensions: "/x/freedict-ara-eng.dict.dz" -> "freedict-ara-eng".
QString baseNameOf(const QString &path)
{
    return QFileInfo(path).baseName();
}

qint64 countRows(const char *table)
{
    QSqlQuery q;
    if (q.exec(QStringLiteral("select count(*) from ") + QLatin1String(table)) && q.next())
        return q.value(0).toLongLong();
    return 0;
}

// Opens the installation and gives its list to install (which writes and lists the
// dictionary), rebuilds the index, prints the summary. The list and index that name the
// new file are committed before the file they replace is removed.
struct Installed
{
    QString name;
    qint64 entries = 0;
    qint64 skipped = 0;
    int shortened = 0;
    QString error;
};

int installInto(const QString &data, const std::function<int(QVector<DictInfo> &list, Installed &done)> &install)
{
    QElapsedTimer timer;
    timer.start();
    if (!QDir().mkpath(data))
        return fail(QStringLiteral("cannot create the data folder \"%1\"").arg(data));
    CDictIndexSql index(data);
    if (index.Load() != DictCode::Ok)
        return fail(DatabaseProblemMessage(index.Status(), index.DatabasePath()));
    RemoveUnlistedDataFiles(data); // what a stopped run left
    QVector<DictInfo> list = index.DictList();
    Installed done;
    if (install(list, done) != 0) {
        RemoveUnlistedDataFiles(data);
        return fail(done.error);
    }
    if (done.shortened)
        warn(QStringLiteral("%1 overlong entries shortened").arg(done.shortened));
    const int rebuilt = RebuildDataFolder(data, list, [](const QString &line) { out(line); });
    if (rebuilt != 0)
        return fail(QStringLiteral("the index rebuild failed: %1; the installed dictionaries are unchanged")
                        .arg(DictCodeMessage(rebuilt)));
    out(QStringLiteral("%1: %2 entries, %3 skipped lines; index: %4 words, %5 rows (%6 ms)")
            .arg(done.name)
            .arg(done.entries)
            .arg(done.skipped)
            .arg(countRows("dcsy0"))
            .arg(countRows("dcwz"))
            .arg(timer.elapsed()));
    return 0;
}

int installAndReport(const QString &data, const ImportedDict &dict, ImportResult parsed)
{
    if (!parsed.error.isEmpty())
        return fail(parsed.error);
    // Not a source of this kind (or the wrong file): it must not replace a dictionary with an empty one.
    if (parsed.items.isEmpty())
        return fail(QStringLiteral("%1 in the source (%2 malformed lines); nothing changed")
                        .arg(DictCodeMessage(DictCode::NoReadableEntry))
                        .arg(parsed.skipped));
    return installInto(data, [&](QVector<DictInfo> &list, Installed &done) {
        done = {dict.name, parsed.items.size(), parsed.skipped, 0, QString()};
        return InstallDictionary(data, dict, std::move(parsed.items), list, &done.error, &done.shortened);
    });
}

int runImportDictd(const QStringList &args)
{
    const Args a = parseArgs(args, {QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("file")},
                             {QStringLiteral("bidirectional"), QStringLiteral("replace")});
    if (!a.error.isEmpty())
        return usageError(a.error);
    if (a.positional.size() != 3 || !a.options.contains(QStringLiteral("type")) ||
        !a.options.contains(QStringLiteral("name")))
        return usageError(QStringLiteral("usage: import-dictd DATA INDEX DICT --type N --name NAME [--file BASE] [--bidirectional] [--replace]\n"
                                   "  N, the dictionary's type: %1").arg(dictTypeChoices()));
    int type = 0;
    QString typeError;
    if (!readDictType(a.options.value(QStringLiteral("type")), type, typeError))
        return usageError(typeError);

    ImportResult parsed;
    QByteArray index, dict;
    if (readSourceFile(a.positional[1], index, &parsed.error)
        && readGzipOrPlainFile(a.positional[2], dict, &parsed.error))
        parsed = parseDictd(index, dict);
    const ImportedDict info{a.options.value(QStringLiteral("file"), baseNameOf(a.positional[2])),
                            a.options.value(QStringLiteral("name")), type,
                            a.options.contains(QStringLiteral("bidirectional")),
                            a.options.contains(QStringLiteral("replace"))};
    return installAndReport(a.positional[0], info, std::move(parsed));
}

int runImportCedict(const QStringList &args)
{
    const Args a = parseArgs(args, {QStringLiteral("name"), QStringLiteral("file")}, {QStringLiteral("replace")});
    if (!a.error.isEmpty())
        return usageError(a.error);
    if (a.positional.size() != 2 || !a.options.contains(QStringLiteral("name")))
        return usageError(QStringLiteral("usage: import-cedict DATA FILE --name NAME [--file BASE] [--replace]"));
    ImportResult parsed;
    QByteArray bytes;
    QString text;
    if (readSourceFile(a.positional[1], bytes, &parsed.error) && cedictTextFromSource(bytes, text, &parsed.error))
        parsed = parseCedict(text);
    const ImportedDict info{a.options.value(QStringLiteral("file"), QStringLiteral("cc-cedict")),
                            a.options.value(QStringLiteral("name")), DictTypeCnEn, true,
                            a.options.contains(QStringLiteral("replace"))};
    return installAndReport(a.positional[0], info, std::move(parsed));
}

int runImportWordnet(const QStringList &args)
{
    const Args a = parseArgs(args, {QStringLiteral("name"), QStringLiteral("file")}, {QStringLiteral("replace")});
    if (!a.error.isEmpty())
        return usageError(a.error);
    if (a.positional.size() != 2 || !a.options.contains(QStringLiteral("name")))
        return usageError(QStringLiteral("usage: import-wordnet DATA DIR --name NAME [--file BASE] [--replace]"));
    ImportResult parsed;
    QVector<WordNetFile> files;
    if (loadWordNetDir(a.positional[1], files, &parsed.error))
        parsed = parseWordNet(files);
    const ImportedDict info{a.options.value(QStringLiteral("file"), QStringLiteral("wordnet")),
                            a.options.value(QStringLiteral("name")), DictTypeEnglish, false,
                            a.options.contains(QStringLiteral("replace"))};
    return installAndReport(a.positional[0], info, std::move(parsed));
}

// import-stardict, import-dsl, import-mdict: name and languages from the file, unless given.
int runImportForeign(const QStringList &args, ForeignFormat format, const char *usage, const char *files)
{
    const Args a = parseArgs(args, {QStringLiteral("name"), QStringLiteral("file"), QStringLiteral("type")},
                             {QStringLiteral("replace")});
    if (!a.error.isEmpty())
        return usageError(a.error);
    if (a.positional.size() != 2)
        return usageError(QString::fromLatin1(usage));
    const QString &source = a.positional[1];
    if (ForeignFormatOf(source) != format)
        return fail(QStringLiteral("\"%1\" is not named as a file of this format (%2)")
                        .arg(source, QString::fromLatin1(files)));
    ForeignImportOptions options;
    options.name = a.options.value(QStringLiteral("name"));
    options.fileName = a.options.value(QStringLiteral("file"));
    options.replace = a.options.contains(QStringLiteral("replace"));
    if (a.options.contains(QStringLiteral("type"))) {
        QString typeError;
        if (!readDictType(a.options.value(QStringLiteral("type")), options.type, typeError))
            return usageError(typeError);
    }
    // Read straight into the data file, entry by entry.
    return installInto(a.positional[0], [&](QVector<DictInfo> &list, Installed &done) {
        const DictAddResult r = InstallForeignDict(source, a.positional[0], list, options, &done.shortened);
        done.name = r.info.name;
        done.entries = r.entries;
        done.skipped = r.skipped;
        done.error = r.error;
        if (r.code == DictCode::Ok && r.skipped > 0)
            warn(QStringLiteral("%1 entries of \"%2\" cannot be read and are left out").arg(r.skipped).arg(source));
        return r.code;
    });
}

int runImportStopwords(const QStringList &args)
{
    const Args a = parseArgs(args, {QStringLiteral("lang")}, {QStringLiteral("allow-empty")});
    if (!a.error.isEmpty())
        return usageError(a.error);
    if (a.positional.size() != 2)
        return usageError(QStringLiteral("usage: import-stopwords DATA FILE [--lang ar] [--allow-empty]"));
    QByteArray json;
    QString error;
    if (!readSourceFile(a.positional[1], json, &error))
        return fail(error);
    QStringList words;
    int skipped = 0;
    if (!parseStopwords(json, a.options.value(QStringLiteral("lang"), QStringLiteral("ar")), words, &skipped, &error))
        return fail(error);
    // An empty list would silently index every Arabic stop word again.
    if (words.isEmpty() && !a.options.contains(QStringLiteral("allow-empty")))
        return fail(QStringLiteral("\"%1\" holds no stop word; nothing was changed (--allow-empty to clear the list)")
                        .arg(a.positional[1]));
    QDir().mkpath(a.positional[0]);
    CDictIndexSql index(a.positional[0]); // opens the database on the default connection
    if (!index.IsOpen())
        return fail(QStringLiteral("cannot open the database in \"%1\"").arg(a.positional[0]));
    if (index.Status() != DictCode::Ok)
        return fail(DatabaseProblemMessage(index.Status(), index.DatabasePath()));
    if (const int rc = ReplaceStopWords(words); rc != DictCode::Ok)
        return fail(QStringLiteral("cannot write the stop words into \"%1\": %2")
                        .arg(a.positional[0], NothingChangedMessage(rc)));
    out(QStringLiteral("%1 stop words, %2 skipped entries (the index leaves them out from its next rebuild)")
            .arg(words.size())
            .arg(skipped));
    return 0;
}

int runImportStrokes(const QStringList &args)
{
    if (args.size() != 2)
        return usageError(QStringLiteral("usage: import-strokes DATA DIR"));
    QHash<QString, QByteArray> strokes;
    int skipped = 0;
    QString error;
    if (ReadStrokePackage(args[1], strokes, &skipped, &error) != 0)
        return fail(error);
    QDir().mkpath(args[0]);
    CDictIndexSql index(args[0]); // opens the database on the default connection
    if (!index.IsOpen() || ReplaceStrokeData(QSqlDatabase::database(), strokes) != 0)
        return fail(QStringLiteral("cannot write the stroke order into \"%1\"").arg(args[0]));
    out(QStringLiteral("stroke order of %1 characters, %2 files skipped").arg(strokes.size()).arg(skipped));
    return 0;
}

int runBuildDefault(const QStringList &args)
{
    if (args.size() != 2)
        return usageError(QStringLiteral("usage: build-default DATA SOURCES"));
    const DefaultInstallReport r = BuildDefaultInstallation(args[0], args[1], [](const QString &line) { out(line); });
    if (r.code != 0)
        return fail(r.error);
    out(QStringLiteral("build-default: %1 entries (%2 skipped lines), %3 stop words, %4 Quran verses; "
                       "index: %5 words, %6 rows; %7 s")
            .arg(r.entries)
            .arg(r.skipped)
            .arg(r.stopWords)
            .arg(r.quranVerses)
            .arg(r.indexWords)
            .arg(r.indexRows)
            .arg(double(r.elapsedMs) / 1000.0, 0, 'f', 1));
    return 0;
}

ZndCommandRegistrar regDictd{"import-dictd", "DATA INDEX DICT --type N --name NAME",
                             "import a dictd dictionary (.index + .dict or .dict.dz)", runImportDictd};
ZndCommandRegistrar regCedict{"import-cedict", "DATA FILE --name NAME", "import CC-CEDICT (text or the hanzi JS file)",
                              runImportCedict};
ZndCommandRegistrar regWordnet{"import-wordnet", "DATA DIR --name NAME", "import WordNet 3.0 data.* files",
                               runImportWordnet};
ZndCommandRegistrar regStarDict{
    "import-stardict", "DATA FILE.ifo [--name NAME]", "import a StarDict dictionary (.ifo, .idx, .dict[.dz], .syn)",
    [](const QStringList &a) {
        return runImportForeign(a, ForeignFormat::StarDict, "usage: import-stardict DATA FILE.ifo [--name NAME] [--type N] [--file BASE] [--replace]", ".ifo");
    }};
ZndCommandRegistrar regDsl{
    "import-dsl", "DATA FILE.dsl [--name NAME]", "import an ABBYY Lingvo DSL dictionary (.dsl, .dsl.dz)",
    [](const QStringList &a) {
        return runImportForeign(a, ForeignFormat::Dsl, "usage: import-dsl DATA FILE.dsl [--name NAME] [--type N] [--file BASE] [--replace]", ".dsl, .dsl.dz");
    }};
ZndCommandRegistrar regMdict{
    "import-mdict", "DATA FILE.mdx [--name NAME]", "import an MDict dictionary (.mdx, versions 1.2 and 2.0)",
    [](const QStringList &a) {
        return runImportForeign(a, ForeignFormat::MDict, "usage: import-mdict DATA FILE.mdx [--name NAME] [--type N] [--file BASE] [--replace]", ".mdx");
    }};
ZndCommandRegistrar regStrokes{"import-strokes", "DATA DIR",
                               "replace the stroke order of the Chinese characters (hanzi-writer-data folder)",
                               runImportStrokes};
ZndCommandRegistrar regStopwords{"import-stopwords", "DATA FILE [--allow-empty]", "replace the Arabic stop words (stopwords-iso JSON)",
                                 runImportStopwords};
ZndCommandRegistrar regDefault{"build-default", "DATA SOURCES", "build the default installation from fetched sources",
                               runBuildDefault};
} // namespace
