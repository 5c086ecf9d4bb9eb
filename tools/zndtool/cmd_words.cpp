// Word list commands: the notebook and the personal words as an Anki import file.
#include <QDir>
#include <QFileInfo>

#include "command.h"
#include "dictarray.h"
#include "ankiexport.h"
#include "myword.h"

namespace {
int runExportAnki(const QStringList &args)
{
    const QString usage = QStringLiteral("usage: export-anki DATA FILE [--list notebook|myword] [--type new|missed|all]");
    if (args.size() < 2)
        return usageError(usage);
    QString list = QStringLiteral("notebook");
    QString type;
    for (qsizetype i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return usageError(usage);
        if (args.at(i) == QLatin1String("--list"))
            list = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--type"))
            type = args.at(i + 1);
        else
            return usageError(usage);
    }
    if (list != QLatin1String("notebook") && list != QLatin1String("myword"))
        return usageError(QStringLiteral("--list takes notebook or myword, not \"%1\"").arg(list));
    AnkiNotebookKind kind = AnkiNotebookKind::All;
    if (type == QLatin1String("new"))
        kind = AnkiNotebookKind::NewWords;
    else if (type == QLatin1String("missed"))
        kind = AnkiNotebookKind::MissedWords;
    else if (!type.isEmpty() && type != QLatin1String("all"))
        return usageError(QStringLiteral("--type takes new, missed or all, not \"%1\"").arg(type));
    if (!type.isEmpty() && list == QLatin1String("myword"))
        return usageError(QStringLiteral("--type applies to the notebook only"));

    const QString data = args.at(0);
    if (!QFileInfo::exists(data + QStringLiteral("/znddict.znd")))
        return fail(QStringLiteral("no installation in \"%1\" (run: zndtool init %1)").arg(data));
    DictArray *dicts = DictArray::Instance();
    dicts->Open(data);
    if (!dicts->Index()->IsOpen())
        return fail(QStringLiteral("cannot open the database in \"%1\"").arg(data));

    QVector<AnkiNote> notes;
    if (list == QLatin1String("myword")) {
        QVector<DictItem> words;
        if (const WordsRead read = CMyWord::Instance()->GetAllWords(words); !read)
            return fail(read.message);
        std::reverse(words.begin(), words.end()); // oldest first, as the notebook
        notes = AnkiNotesFromMyWords(words);
    } else {
        QVector<NotebookItem> rows;
        if (const WordsRead read = NotebookRowsForAnki(kind, rows); !read)
            return fail(read.message);
        notes = AnkiNotesFromNotebook(rows, DictionaryReadingOf);
    }
    QString error;
    if (WriteAnkiFile(args.at(1), notes, error) != 0)
        return fail(QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(args.at(1)), error));
    out(QStringLiteral("%1 notes written to %2").arg(notes.size()).arg(QDir::toNativeSeparators(args.at(1))));
    return 0;
}

ZndCommandRegistrar regExportAnki{"export-anki", "DATA FILE [--list notebook|myword] [--type new|missed|all]",
                                  "write the notebook (new and missed words) or the personal words as an Anki import file",
                                  runExportAnki};
} // namespace
