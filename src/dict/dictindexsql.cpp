#include "dictindexsql.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "dbaccess.h"
#include "dbschema.h"
#include "dictcode.h"
#include "scrambler.h"
#include "textscript.h"
#include "logging.h"
#include "sqltransaction.h"

const char *DictTypeLabel(int type)
{
    switch (type) {
    case DictTypeArCn: return "AR-CN";
    case DictTypeCnAr: return "CN-AR";
    case DictTypeArEn: return "AR-EN";
    case DictTypeEnAr: return "EN-AR";
    case DictTypeEnCn: return "EN-CN";
    case DictTypeCnEn: return "CN-EN";
    case DictTypeArabic: return "Arabic";
    case DictTypeEnglish: return "English";
    case DictTypeChinese: return "Chinese";
    case DictTypeArCnEn: return "AR-CN-EN";
    default: return "Unknown";
    }
}

CDictIndexSql::CDictIndexSql(const QString &dataPath)
    : CDictIndexSql(dataPath, QLatin1String(QSqlDatabase::defaultConnection))
{
}

CDictIndexSql::CDictIndexSql(const QString &dataPath, const QString &connection)
    : m_strDataPath(dataPath)
    , m_reader(m_index)
    , m_builder(m_index)
    , m_writer(m_index, m_builder, m_reader)
{
    m_index.connection = connection;
    const QString file = dataPath + QStringLiteral("/znddict.znd");
    const QString &conn = m_index.connection;
    bool ready = false;
    if (QSqlDatabase::contains(conn)) {
        QSqlDatabase db = QSqlDatabase::database(conn, false);
        ready = db.isOpen() && db.driverName() == QLatin1String("QSQLITE")
                && DatabaseFileOf(db) == QDir::cleanPath(file);
        m_index.readOnly = ready && db.connectOptions().contains(QLatin1String("QSQLITE_OPEN_READONLY"));
    }
    if (ready) {
        m_index.status = DatabaseStatus(QSqlDatabase::database(conn));
        if (m_index.status == DictCode::Ok)
            m_index.status = CheckDatabaseOwner(QSqlDatabase::database(conn), false);
    } else {
        const DatabaseOpen opened = OpenDatabaseFile(file, conn);
        m_index.readOnly = opened.readOnly;
        m_index.status = opened.status;
        if (!QSqlDatabase::database(conn, false).isOpen()) {
            qCDebug(lcDict) << "can't open the database for zindar";
            if (m_index.status == DictCode::Ok)
                m_index.status = DictCode::OpenFailed;
            return;
        }
    }
    // A busy, broken or foreign file is reported, never written to.
    if (m_index.status == DictCode::Ok) {
        m_bNewerSchema = DatabaseSchemaVersion(QSqlDatabase::database(conn)) > kSchemaVersion;
        if (!m_index.readOnly)
            EnsureDatabaseSchema(QSqlDatabase::database(conn));
        m_builder.UseSpill();
    } else
        qDebug() << "the database cannot be used:" << file << m_index.status;
}

CDictIndexSql::CDictIndexSql(BuildOnly)
    : m_reader(m_index)
    , m_builder(m_index)
    , m_writer(m_index, m_builder, m_reader)
{
    m_index.status = DictCode::OpenFailed;
}

QString CDictIndexSql::DatabasePath() const
{
    return QDir(m_strDataPath).absoluteFilePath(QStringLiteral("znddict.znd"));
}

CDictIndexSql::~CDictIndexSql() = default;

bool CDictIndexSql::IsOpen() const
{
    return m_index.database(false).isOpen();
}

int CDictIndexSql::Load()
{
    m_reader.Forget(); // the tables may have been rewritten since

    m_index.stopWords.clear();
    m_index.frequencyRead = false; // and the frequency lists replaced
    m_index.dicts.clear();
    if (m_index.status == DictCode::DatabaseBusy || m_index.status == DictCode::DatabaseBroken)
        m_index.status = DatabaseStatus(m_index.database()); // the other program may be done
    if (m_index.status != DictCode::Ok)
        return m_index.status;
    QSqlDatabase db = m_index.database();
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral("select arword from ar_filter"))) {
            while (q.next())
                m_index.stopWords.append(q.value(0).toString().simplified());
        } else if (const int code = DatabaseErrorCode(q.lastError()); code != DictCode::OpenFailed) {
            m_index.status = code;
            return code;
        }
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select id,type,name,file,status,orders from dictmgr order by orders"))) {
        if (const int code = DatabaseErrorCode(q.lastError()); code != DictCode::OpenFailed) {
            m_index.status = code;
            return code;
        }
    } else {
        while (q.next()) {
            DictInfo d;
            d.id = unscrId(q.value(0), Scrambler::kDefaultIndexKey);
            d.type = q.value(1).toInt();
            d.name = q.value(2).toString();
            d.file = q.value(3).toString();
            d.status = q.value(4).toInt();
            m_index.dicts.append(d);
        }
    }
    return 0;
}

quint16 CDictIndexSql::IndexKey() const
{
    return m_index.IndexKey();
}

int ReplaceWordFrequencies(QSqlDatabase db, const QVector<QStringList> &lists)
{
    if (!db.isOpen() || EnsureDatabaseSchema(db) != DictCode::Ok)
        return DictCode::WriteFailed;
    SqlTransaction tx(db);
    if (!tx.isActive())
        return DictCode::WriteFailed;
    WordFrequency all;
    for (const QStringList &list : lists) {
        QStringList words;
        words.reserve(list.size());
        for (const QString &w : list) {
            QString n = w.simplified();
            if (classifyScript(n) == ScriptArabic)
                removeArabicDiacritics(n);
            else if (classifyScript(n) == ScriptOther)
                n = n.toLower();
            words.append(n);
        }
        all.AddList(words);
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("delete from dcfreq"))
        || !q.prepare(QStringLiteral("insert into dcfreq(w,n) values(?,?)")))
        return DictCode::WriteFailed;
    for (qsizetype i = 0; i < all.Size(); ++i) {
        q.bindValue(0, all.WordAt(i).toString());
        q.bindValue(1, all.RankAt(i));
        if (!execOrLog(q, "dcfreq"))
            return DictCode::WriteFailed; // the guard rolls back
    }
    return tx.commit() ? DictCode::Ok : DictCode::WriteFailed;
}

WordFrequency ReadWordFrequencies(QSqlDatabase db)
{
    WordFrequency f;
    if (!db.isOpen())
        return f;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Read as one text rather than a hash of strings: the lists are loaded for every
    // change of the index, an import's too, and a hash would double its memory.
    QString text;
    QVector<qsizetype> start;
    QVector<int> rank;
    // A database without the lists (an older one, an installation of its own) has no table.
    if (q.exec(QStringLiteral("select count(*), sum(length(w)) from dcfreq")) && q.next()) {
        text.reserve(q.value(1).toLongLong());
        start.reserve(q.value(0).toLongLong() + 1);
        rank.reserve(q.value(0).toLongLong());
    }
    // In the order of their UTF-8 bytes, which is that of the code units for all but a few.
    if (q.exec(QStringLiteral("select w,n from dcfreq order by w"))) {
        while (q.next()) {
            start.append(text.size());
            text += q.value(0).toString();
            rank.append(q.value(1).toInt());
        }
    }
    start.append(text.size());
    f.SetRanks(std::move(text), std::move(start), std::move(rank));
    return f;
}

// --- Forwarded to the reader, the builder and the writer ---

int CDictIndexSql::LookupPrefix(const QString &word, QVector<WordIndexItem> &out, int limit)
{
    return m_reader.LookupPrefix(word, out, limit);
}

int CDictIndexSql::LookupExact(const QString &word, QString *brief)
{
    return m_reader.LookupExact(word, brief);
}

int CDictIndexSql::WordPositions(int wordId, QVector<WordPosition> &out)
{
    return m_reader.WordPositions(wordId, out);
}

bool CDictIndexSql::HasSortKeys()
{
    return m_reader.HasSortKeys();
}

bool CDictIndexSql::HasRanks()
{
    return m_reader.HasRanks();
}

int CDictIndexSql::LookupSorted(const QString &key, QVector<WordIndexItem> &out, int limit)
{
    return m_reader.LookupSorted(key, out, limit);
}

int CDictIndexSql::LookupSortKey(const QString &key, QVector<WordIndexItem> &out, int limit)
{
    return m_reader.LookupSortKey(key, out, limit);
}

int CDictIndexSql::LookupReading(const QString &key, bool numbered, QVector<WordIndexItem> &out, int limit)
{
    return m_reader.LookupReading(key, numbered, out, limit);
}

int CDictIndexSql::DirectPositions(int wordId, int dictId, QVector<WordPosition> &out, int limit)
{
    return m_reader.DirectPositions(wordId, dictId, out, limit);
}

int CDictIndexSql::ReversePositions(int wordId, int dictId, int offset, int limit, QVector<WordPosition> &out)
{
    return m_reader.ReversePositions(wordId, dictId, offset, limit, out);
}

int CDictIndexSql::ReverseCount(int wordId, int dictId)
{
    return m_reader.ReverseCount(wordId, dictId);
}

CDictIndexSql::IndexedState CDictIndexSql::ReadIndexedState()
{
    return m_reader.ReadIndexedState();
}

qint64 CDictIndexSql::IndexedPositionCount()
{
    return m_reader.IndexedPositionCount();
}

QHash<int, qint64> CDictIndexSql::LastEntryPositions()
{
    return m_reader.LastEntryPositions();
}

void CDictIndexSql::ClearIndexBuild()
{
    m_builder.ClearIndexBuild();
}

int CDictIndexSql::AddIndexWord(int dictId, QString &word, QString &desc, qint64 pos, int lang, bool split)
{
    return m_builder.AddIndexWord(dictId, word, desc, pos, lang, split);
}

int CDictIndexSql::AddReverseWords(int dictId, QString &text, QString &headword, qint64 pos, int lang, bool secondary,
                                   int extraLength)
{
    return m_builder.AddReverseWords(dictId, text, headword, pos, lang, secondary, extraLength);
}

void CDictIndexSql::AddReading(int dictId, const QString &word, const QString &phonetic, bool secondary)
{
    m_builder.AddReading(dictId, word, phonetic, secondary);
}

bool CDictIndexSql::IsFilteredWord(const QString &text) const
{
    return m_builder.IsFilteredWord(text);
}

const WordFrequency &CDictIndexSql::Frequency()
{
    return m_index.Frequency();
}

void CDictIndexSql::BeginBuildUnit()
{
    m_builder.BeginBuildUnit();
}

void CDictIndexSql::EndBuildUnit()
{
    m_builder.EndBuildUnit();
}

void CDictIndexSql::DiscardBuildUnit()
{
    m_builder.DiscardBuildUnit();
}

int CDictIndexSql::BuildWordCount() const
{
    return m_builder.BuildWordCount();
}

int CDictIndexSql::BuildPositionCount() const
{
    return m_builder.BuildPositionCount();
}

int CDictIndexSql::WriteIndex()
{
    return m_writer.WriteIndex();
}

int CDictIndexSql::WriteIndexChanges(const QVector<DictInfo> &list, const QVector<DictChange> &changes,
                                     const BriefSource &briefOf)
{
    return m_writer.WriteIndexChanges(list, changes, briefOf);
}

int CDictIndexSql::WriteDictList()
{
    return m_writer.WriteDictList();
}

QString CDictIndexSql::StopWordsStamp()
{
    return m_writer.StopWordsStamp();
}
