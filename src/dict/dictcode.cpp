#include "dictcode.h"

#include <QCoreApplication>

QString DictCodeMessage(int code)
{
    const char *text = nullptr;
    switch (code) {
    case DictCode::Ok: text = QT_TRANSLATE_NOOP("DictCode", "done"); break;
    case DictCode::NotFound: text = QT_TRANSLATE_NOOP("DictCode", "not found"); break;
    case DictCode::EmptyDataPath: text = QT_TRANSLATE_NOOP("DictCode", "empty data folder path"); break;
    case DictCode::OpenFailed: text = QT_TRANSLATE_NOOP("DictCode", "cannot open the file"); break;
    case DictCode::EmptyWord: text = QT_TRANSLATE_NOOP("DictCode", "empty word"); break;
    case DictCode::PrefixNotFound: text = QT_TRANSLATE_NOOP("DictCode", "no word begins so"); break;
    case DictCode::NoDevice: text = QT_TRANSLATE_NOOP("DictCode", "empty path"); break;
    case DictCode::NotCurrentLayout:
        text = QT_TRANSLATE_NOOP("DictCode", "not a dictionary file of a layout this program reads");
        break;
    case DictCode::CopyFailed: text = QT_TRANSLATE_NOOP("DictCode", "it could not be copied into the data folder"); break;
    case DictCode::Damaged: text = QT_TRANSLATE_NOOP("DictCode", "the file is damaged"); break;
    case DictCode::UnsafeName: text = QT_TRANSLATE_NOOP("DictCode", "its dictionary names an unsafe file name"); break;
    case DictCode::AlreadyListed: text = QT_TRANSLATE_NOOP("DictCode", "already installed under the same id"); break;
    case DictCode::WriteFailed: text = QT_TRANSLATE_NOOP("DictCode", "writing failed; nothing was changed"); break;
    case DictCode::FileInUse: text = QT_TRANSLATE_NOOP("DictCode", "another installed dictionary uses its file name"); break;
    case DictCode::Cancelled: text = QT_TRANSLATE_NOOP("DictCode", "cancelled; the index was not changed"); break;
    case DictCode::DatabaseBusy:
        text = QT_TRANSLATE_NOOP("DictCode", "the database is busy: another program is using it");
        break;
    case DictCode::DatabaseBroken:
        text = QT_TRANSLATE_NOOP("DictCode", "the database is damaged or not a database; restore it or rebuild it "
                                             "with `zndtool reindex`");
        break;
    case DictCode::NotDictionary: text = QT_TRANSLATE_NOOP("DictCode", "not a dictionary file"); break;
    case DictCode::DiskFull: text = QT_TRANSLATE_NOOP("DictCode", "disk full; nothing was changed"); break;
    case DictCode::NoReadableEntry: text = QT_TRANSLATE_NOOP("DictCode", "no readable entry"); break;
    case DictCode::TooLarge: text = QT_TRANSLATE_NOOP("DictCode", "the file is too large to import"); break;
    case DictCode::NeedsReplace:
        text = QT_TRANSLATE_NOOP("DictCode", "it would replace an installed dictionary of another name");
        break;
    case DictCode::ReadOnly:
        text = QT_TRANSLATE_NOOP("DictCode", "the data folder is read-only");
        break;
    case DictCode::ForeignDatabase:
        text = QT_TRANSLATE_NOOP("DictCode", "the database file belongs to another program");
        break;
    case DictCode::UnmergedLog:
        text = QT_TRANSLATE_NOOP("DictCode", "its last changes, in the file znddict.znd-wal beside it, cannot be read "
                                             "here, where the folder is read-only; make the folder writable and start "
                                             "the program once so that they go into the database, and keep that file "
                                             "until then");
        break;
    default:
        return QCoreApplication::translate("DictCode", "error %1").arg(code);
    }
    return QCoreApplication::translate("DictCode", text);
}

QString DatabaseProblemMessage(int code, const QString &databasePath)
{
    if (code == DictCode::Ok)
        return QString();
    return QCoreApplication::translate("DictCode",
                                       "The dictionary database \"%1\" cannot be used: %2. Nothing has been changed.")
        .arg(databasePath, DictCodeMessage(code));
}

QString NothingChangedMessage(int code)
{
    const QString cause = DictCodeMessage(code);
    const QString nothing = QCoreApplication::translate("DictCode", "nothing was changed");
    return cause.endsWith(nothing) ? cause : cause + QStringLiteral("; ") + nothing;
}

QString ReadOnlyDatabaseNote(const QString &databasePath)
{
    return QCoreApplication::translate("DictCode",
                                       "The dictionary database \"%1\" is in a folder that cannot be written: words "
                                       "can be looked up, but nothing can be saved (notebook, your words, "
                                       "dictionaries). Set ZNDDICT_DATA to a folder of your own to keep them.")
        .arg(databasePath);
}

QString NewerDatabaseNote(const QString &databasePath)
{
    return QCoreApplication::translate("DictCode",
                                       "The dictionary database \"%1\" was written by a newer version of Zindar "
                                       "Dict: words can be looked up, but nothing can be saved (notebook, your "
                                       "words, dictionaries). Install the newer version to change it.")
        .arg(databasePath);
}

QString DictFileProblem(const QString &name, bool missing)
{
    return missing ? QCoreApplication::translate("DictCode", "%1: its file is missing").arg(name)
                   : QCoreApplication::translate("DictCode", "%1: its file is damaged").arg(name);
}
