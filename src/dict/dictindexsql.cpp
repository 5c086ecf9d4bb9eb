#include "dict/dictindexsql.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "dict/dbaccess.h"
#include "dict/dbschema.h"
#include "dict/dictdata.h"
#include "dict/indexterms.h"
#include "dict/scrambler.h"
#include "dict/sqlitestatement.h"
#include "app/logging.h"
#include "words/sqltransaction.h"

namespace {

// Number columns hold the unsigned decimal of the low 32 bits of the scrambled value.
qlonglong scrId(int id, quint16 key)
{
    return qlonglong(quint32(scrambleNumber(qint64(quint32(id)), key, ScrambleKind::Index)));
}

int unscrId(const QVariant &v, quint16 key)
{
    return int(quint32(unscrambleNumber(v.toLongLong(), key, ScrambleKind::Index)));
}

QString scrIndexText(const QString &s, quint16 key)
{
    QString out;
    scrambleText(s, key, out, ScrambleKind::Index);
    return out;
}

QString unscrIndexText(const QString &s, quint16 key)
{
    QString out;
    unscrambleText(s, key, out, ScrambleKind::Index);
    return out;
}

// wz: an unsigned 64-bit decimal (text in a new file). Older files may hold a signed
// integer; both read back to the same 64 bits.
quint64 readWz(const QVariant &v)
{
    const QString s = v.toString();
    bool ok = false;
    const quint64 u = s.toULongLong(&ok);
    if (ok)
        return u;
    return quint64(s.toLongLong());
}

// Qt 6's \W is ASCII-only; this keeps letters, marks and digits of every script together.
const QRegularExpression &nonWordRun()
{
    static const QRegularExpression re(QStringLiteral("[^\\p{L}\\p{M}\\p{N}_]+"));
    return re;
}

// Removes every match of "<[^>]*>" (a "<" without a closing ">" stays).
void removeTags(QString &s)
{
    qsizetype open = s.indexOf(QLatin1Char('<'));
    if (open < 0)
        return;
    QString out;
    out.reserve(s.size());
    qsizetype from = 0;
    while (open >= 0) {
        const qsizetype close = s.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        out.append(QStringView(s).mid(from, open - from));
        from = close + 1;
        open = s.indexOf(QLatin1Char('<'), from);
    }
    out.append(QStringView(s).mid(from));
    s = out;
}

const QString kArticle = QStringLiteral("\u0627\u0644");

bool execOrLog(QSqlQuery &q, const char *what)
{
    if (q.exec())
        return true;
    qCDebug(lcDict) << "index write failed:" << what << q.lastError().text();
    return false;
}

// One reading of a Chinese word, in build order, as dcpy is derived from.
struct ReadingRow
{
    int wordId = 0;
    QString word;
    QString toneless;
    QString numbered;
    bool secondary = false;
};

void addUses(QHash<char16_t, int> &uses, const QString &word, int by)
{
    for (QChar c : word)
        uses[c.unicode()] += by;
}

// The tables that let a later update work on one dictionary: every reading in build
// order (dcrd), the uses of each character by the indexed Chinese words (dcuse), the key,
// the next word id and the stop words' stamp (dcinfo), the dictionaries held (dcdicts).
bool createStateTables(QSqlQuery &q)
{
    return q.exec(QStringLiteral("DROP TABLE IF EXISTS dcrd"))
           && q.exec(QStringLiteral("CREATE TABLE dcrd (bj INTEGER, py VARCHAR, pt VARCHAR, sc INTEGER, cd INTEGER)"))
           && q.exec(QStringLiteral("DROP TABLE IF EXISTS dcuse"))
           && q.exec(QStringLiteral("CREATE TABLE dcuse (ch INTEGER PRIMARY KEY, n INTEGER)"))
           && q.exec(QStringLiteral("DROP TABLE IF EXISTS dcinfo"))
           && q.exec(QStringLiteral("CREATE TABLE dcinfo (name VARCHAR PRIMARY KEY, value VARCHAR)"))
           && q.exec(QStringLiteral("DROP TABLE IF EXISTS dcdicts"))
           && q.exec(QStringLiteral("CREATE TABLE dcdicts (id INTEGER, file VARCHAR, orders INTEGER)"));
}

bool writeUses(QSqlDatabase &db, const QHash<char16_t, int> &uses)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("delete from dcuse"))
        || !q.prepare(QStringLiteral("insert into dcuse(ch,n) values(?,?)")))
        return false;
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        if (it.value() <= 0)
            continue;
        q.bindValue(0, int(it.key()));
        q.bindValue(1, it.value());
        if (!execOrLog(q, "dcuse"))
            return false;
    }
    return true;
}

// Rewrites dcpy from every reading in build order: one row per word and reading (the
// first met), common words first: by the frequency list, then (for words it lacks) a
// character that many indexed Chinese words use is a common one, and a word is as common
// as its rarest character.
bool writeDerivedReadings(QSqlDatabase &db, quint16 k, const QVector<ReadingRow> &rows,
                          const QHash<char16_t, int> &uses, const WordFrequency &frequency)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("delete from dcpy"))
        || !q.prepare(QStringLiteral("insert into dcpy(py,pt,bj,rk) values(?,?,?,?)")))
        return false;
    QSet<QString> seen; // one row per word and reading
    for (const ReadingRow &r : rows) {
        const QString once = r.numbered + QLatin1Char(' ') + QString::number(r.wordId);
        if (r.word.isEmpty() || seen.contains(once))
            continue;
        seen.insert(once);
        int rarest = 1 << 20;
        for (QChar c : r.word)
            rarest = std::min(rarest, uses.value(c.unicode()));
        // A word of the frequency list by its rank (学习 before 血洗 for xuexi), the others
        // after them by their rarest character.
        const int listed = frequency.Rank(r.word);
        const int rank = (r.secondary ? 1 : 0) * 10000000
                         + (listed < WordFrequency::kUnlisted ? listed : 1000000 + (100000 - std::min(rarest, 99999)));
        q.bindValue(0, r.toneless);
        q.bindValue(1, r.numbered);
        q.bindValue(2, scrId(r.wordId, k));
        q.bindValue(3, rank);
        if (!execOrLog(q, "dcpy"))
            return false;
    }
    return true;
}

} // namespace

// The words met so far (UTF-16 text side by side, found through an open-addressing table
// of word ids), their flags, and the positions and briefs not yet written out to the
// temporary tables "zndpos" (rowid: the position's number in build order) and "zndbrief"
// (one row per word: its first non-empty description).
struct CDictIndexSql::Spill
{
    enum Flag : quint8 { HasBrief = 1, Chinese = 2, Arabic = 4 };
    struct Brief
    {
        qint64 seq = 0; // the position it came with
        int wordId = 0;
        int dictId = 0;
        QString text;
    };

    int base = 0; // ids are base + 1, base + 2, ... in the order the words came
    std::vector<char16_t> text;
    std::vector<quint32> start;
    std::vector<quint8> flags;
    std::vector<int> briefRank; // of the brief given (HasBrief), lower better
    std::vector<int> briefDict;
    std::vector<quint32> table; // word index + 1, 0 for a free slot
    qint64 rows = 0;            // positions so far
    qint64 written = 0;         // of which in "zndpos"
    std::vector<WordPosition> pos;
    std::vector<Brief> briefs;
    std::vector<int> unitBriefs; // older words that got their brief in the current unit
    bool tablesReady = false;
    bool failed = false;

    [[nodiscard]] int count() const { return int(start.size()); }
    [[nodiscard]] QStringView word(int index) const
    {
        const size_t from = start[size_t(index)];
        const size_t to = size_t(index) + 1 < start.size() ? start[size_t(index) + 1] : text.size();
        return QStringView(text.data() + from, qsizetype(to - from));
    }
    [[nodiscard]] size_t slotOf(QStringView w) const
    {
        const size_t mask = table.size() - 1;
        size_t i = qHash(w, 0) & mask;
        while (table[i] != 0 && word(int(table[i] - 1)) != w)
            i = (i + 1) & mask;
        return i;
    }
    // The index of w, or -1.
    [[nodiscard]] int find(QStringView w) const
    {
        if (table.empty())
            return -1;
        const quint32 at = table[slotOf(w)];
        return at == 0 ? -1 : int(at - 1);
    }
    void rehash(size_t size)
    {
        // The words alone rebuild the table: the old one goes before the new one is made.
        std::vector<quint32>().swap(table);
        table.assign(size, 0);
        for (int i = 0; i < count(); ++i)
            table[slotOf(word(i))] = quint32(i + 1);
    }
    int insert(QStringView w, quint8 flag)
    {
        if (size_t(count() + 1) * 2 > table.size())
            rehash(std::max<size_t>(1024, table.size() * 2));
        const int index = count();
        start.push_back(quint32(text.size()));
        text.insert(text.end(), w.utf16(), w.utf16() + w.size());
        flags.push_back(flag);
        briefRank.push_back(0);
        briefDict.push_back(0);
        table[slotOf(w)] = quint32(index + 1);
        return index;
    }
    // Forgets the words from index on.
    void truncate(int index)
    {
        if (index >= count())
            return;
        text.resize(start[size_t(index)]);
        start.resize(size_t(index));
        flags.resize(size_t(index));
        briefRank.resize(size_t(index));
        briefDict.resize(size_t(index));
        rehash(table.size());
    }
};

namespace {
// Rows kept in memory before they go to the temporary tables.
constexpr size_t kSpillRows = 65536;
} // namespace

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
    , m_strConnection(connection)
{
    const QString file = dataPath + QStringLiteral("/znddict.znd");
    const QString &conn = m_strConnection;
    bool ready = false;
    if (QSqlDatabase::contains(conn)) {
        QSqlDatabase db = QSqlDatabase::database(conn, false);
        ready = db.isOpen() && db.driverName() == QLatin1String("QSQLITE")
                && DatabaseFileOf(db) == QDir::cleanPath(file);
        m_bReadOnly = ready && db.connectOptions().contains(QLatin1String("QSQLITE_OPEN_READONLY"));
    }
    if (ready) {
        m_nStatus = DatabaseStatus(QSqlDatabase::database(conn));
        if (m_nStatus == DictCode::Ok)
            m_nStatus = CheckDatabaseOwner(QSqlDatabase::database(conn), false);
    } else {
        const DatabaseOpen opened = OpenDatabaseFile(file, conn);
        m_bReadOnly = opened.readOnly;
        m_nStatus = opened.status;
        if (!QSqlDatabase::database(conn, false).isOpen()) {
            qCDebug(lcDict) << "can't open the database for zindar";
            if (m_nStatus == DictCode::Ok)
                m_nStatus = DictCode::OpenFailed;
            return;
        }
    }
    // A busy, broken or foreign file is reported, never written to.
    if (m_nStatus == DictCode::Ok) {
        if (!m_bReadOnly)
            EnsureDatabaseSchema(QSqlDatabase::database(conn));
        m_pSpill = std::make_unique<Spill>();
    } else
        qDebug() << "the database cannot be used:" << file << m_nStatus;
}

CDictIndexSql::CDictIndexSql(BuildOnly)
    : m_nStatus(DictCode::OpenFailed)
{
}

QString CDictIndexSql::DatabasePath() const
{
    return QDir(m_strDataPath).absoluteFilePath(QStringLiteral("znddict.znd"));
}

CDictIndexSql::~CDictIndexSql()
{
    DropSpillTables();
}

void CDictIndexSql::DropSpillTables()
{
    if (!m_pSpill || !m_pSpill->tablesReady)
        return;
    m_pSpill->tablesReady = false;
    QSqlDatabase db = QSqlDatabase::database(m_strConnection, false);
    if (!db.isOpen())
        return;
    QSqlQuery q(db);
    q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.zndpos"));
    q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.zndbrief"));
}

bool CDictIndexSql::IsOpen() const
{
    return QSqlDatabase::database(m_strConnection, false).isOpen();
}

int CDictIndexSql::Load()
{
    m_pQueries.reset(); // the tables may have been rewritten since

    m_lstFilter.clear();
    m_bFrequencyRead = false; // and the frequency lists replaced
    m_vctDict.clear();
    if (m_nStatus == DictCode::DatabaseBusy || m_nStatus == DictCode::DatabaseBroken)
        m_nStatus = DatabaseStatus(QSqlDatabase::database(m_strConnection)); // the other program may be done
    if (m_nStatus != DictCode::Ok)
        return m_nStatus;
    QSqlDatabase db = QSqlDatabase::database(m_strConnection);
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral("select arword from ar_filter"))) {
            while (q.next())
                m_lstFilter.append(q.value(0).toString().simplified());
        } else if (const int code = DatabaseErrorCode(q.lastError()); code != DictCode::OpenFailed) {
            m_nStatus = code;
            return code;
        }
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select id,type,name,file,status,orders from dictmgr order by orders"))) {
        if (const int code = DatabaseErrorCode(q.lastError()); code != DictCode::OpenFailed) {
            m_nStatus = code;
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
            m_vctDict.append(d);
        }
    }
    return 0;
}

quint16 CDictIndexSql::IndexKey() const
{
    if (m_vctDict.isEmpty())
        return Scrambler::kDefaultIndexKey;
    return quint16(quint32(m_vctDict.first().id) & 0xffff);
}

// The lookups run on every keystroke and every chosen word: each statement is prepared
// once per connection and kept. The kept connection copy tells when the default
// connection has been registered anew, and each statement is reset after use, so that
// no open read keeps a rebuild (on the same connection) from dropping dcsy0.
struct CDictIndexSql::Queries
{
    QSqlDatabase db;
    QSqlQuery q[int(Lookup::Count)];
    bool ready[int(Lookup::Count)] = {};
    ColumnFlags columns;
};

namespace {
bool hasColumn(const QSqlDatabase &db, const char *table, const char *column)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table))))
        return false;
    while (q.next()) {
        if (q.value(1).toString() == QLatin1String(column))
            return true;
    }
    return false;
}

const char *lookupSql(int which)
{
    // The rows' texts as the bytes SQLite keeps (spares it a conversion to UTF-16).
    static const char *const sql[] = {
        "select bj,cast(ct as blob),cast(js as blob) from dcsy0 where ct>=? order by ct limit ?",
        "select bj,cast(ct as blob),cast(js as blob) from dcsy0 where ct=?",
        // Insertion order; the dcwz index keeps equal keys in row id order.
        "select cd,wz from dcwz where dcsy=? order by rowid",
        "select bj,cast(ct as blob),cast(js as blob) from dcsy0 where sk>=? order by sk limit ?",
        "select bj,cast(ct as blob),cast(js as blob) from dcsy0 where sk=? limit ?",
        "select d.bj,cast(d.ct as blob),cast(d.js as blob) from dcpy p join dcsy0 d on d.bj=p.bj where p.py=? order by p.rk limit ?",
        "select d.bj,cast(d.ct as blob),cast(d.js as blob) from dcpy p join dcsy0 d on d.bj=p.bj where p.pt=? order by p.rk limit ?",
        "select wz,rk from dcwz where dcsy=? and cd=? and rk=0 order by rowid limit ?",
        "select wz,rk from dcwz where dcsy=? and cd=? and rk>0 order by rk,rowid limit ? offset ?",
        "select count(*) from dcwz where dcsy=? and cd=? and rk>0",
        // Spelling variants of one key: the most common first.
        "select bj,cast(ct as blob),cast(js as blob) from dcsy0 where sk>=? order by sk,fq limit ?",
        "select bj,cast(ct as blob),cast(js as blob) from dcsy0 where sk=? order by fq limit ?",
    };
    return sql[which];
}
} // namespace

QSqlQuery *CDictIndexSql::Prepared(Lookup which)
{
    const QSqlDatabase cur = QSqlDatabase::database(m_strConnection, false);
    if (!cur.isOpen())
        return nullptr;
    if (!m_pQueries || m_pQueries->db.driver() != cur.driver()) {
        m_pQueries = std::make_unique<Queries>();
        m_pQueries->db = cur;
    }
    Queries &c = *m_pQueries;
    const int i = int(which);
    if (!c.ready[i]) {
        // A new installation has no dcsy0 before its first rebuild: try again next time.
        c.q[i] = QSqlQuery(c.db);
        c.q[i].setForwardOnly(true);
        if (!c.q[i].prepare(QString::fromLatin1(lookupSql(i))))
            return nullptr;
        c.ready[i] = true;
    }
    return &c.q[i];
}

bool CDictIndexSql::KnowsColumn(Lookup probe, int ColumnFlags::*known, const char *table, const char *column)
{
    if (!Prepared(probe))
        return false;
    int &flag = m_pQueries->columns.*known;
    if (flag < 0)
        flag = hasColumn(m_pQueries->db, table, column) ? 1 : 0;
    return flag == 1;
}

bool CDictIndexSql::HasSortKeys()
{
    return KnowsColumn(Lookup::Exact, &ColumnFlags::sortKeys, "dcsy0", "sk");
}

bool CDictIndexSql::HasFrequencyColumn()
{
    return KnowsColumn(Lookup::Exact, &ColumnFlags::frequency, "dcsy0", "fq");
}

bool CDictIndexSql::HasRanks()
{
    return KnowsColumn(Lookup::Positions, &ColumnFlags::ranks, "dcwz", "rk");
}

void CDictIndexSql::FinishRead(QSqlQuery &q)
{
    // A page that cannot be read is damage, not an empty answer: the status says so.
    if (q.lastError().isValid() && WriteErrorCode(q.lastError()) == DictCode::DatabaseBroken
        && m_nStatus == DictCode::Ok) {
        qCDebug(lcDict) << "the database is damaged:" << q.lastError().databaseText();
        m_nStatus = DictCode::DatabaseBroken;
        m_strDamage = q.lastError().databaseText();
    }
    q.finish();
}

void CDictIndexSql::ReadRows(QSqlQuery &q, quint16 k, QVector<WordIndexItem> &out)
{
    if (q.exec()) {
        while (q.next()) {
            WordIndexItem it;
            it.id = unscrId(q.value(0), k);
            it.word = unscrIndexText(QString::fromUtf8(q.value(1).toByteArray()), k);
            it.brief = unscrIndexText(QString::fromUtf8(q.value(2).toByteArray()), k);
            out.append(std::move(it));
        }
    }
    FinishRead(q);
}

int CDictIndexSql::LookupSorted(const QString &key, QVector<WordIndexItem> &out, int limit)
{
    out.clear();
    if (key.isEmpty() || limit <= 0 || !HasSortKeys())
        return 0;
    if (QSqlQuery *q = Prepared(HasFrequencyColumn() ? Lookup::SortedByFrequency : Lookup::Sorted)) {
        q->bindValue(0, key);
        q->bindValue(1, limit);
        out.reserve(limit);
        ReadRows(*q, IndexKey(), out);
    }
    return 0;
}

int CDictIndexSql::LookupSortKey(const QString &key, QVector<WordIndexItem> &out, int limit)
{
    out.clear();
    if (key.isEmpty() || limit <= 0 || !HasSortKeys())
        return 0;
    if (QSqlQuery *q = Prepared(HasFrequencyColumn() ? Lookup::SortKeyByFrequency : Lookup::SortKey)) {
        q->bindValue(0, key);
        q->bindValue(1, limit);
        ReadRows(*q, IndexKey(), out);
    }
    return 0;
}

int CDictIndexSql::LookupReading(const QString &key, bool numbered, QVector<WordIndexItem> &out, int limit)
{
    out.clear();
    if (key.isEmpty() || limit <= 0 || !HasSortKeys())
        return 0;
    // An index without readings cannot prepare the statement: no rows.
    if (QSqlQuery *q = Prepared(numbered ? Lookup::ReadingNumbered : Lookup::Reading)) {
        q->bindValue(0, key);
        q->bindValue(1, limit);
        ReadRows(*q, IndexKey(), out);
    }
    return 0;
}

void CDictIndexSql::ReadPositions(QSqlQuery &q, quint16 k, int wordId, int dictId, QVector<WordPosition> &out)
{
    if (q.exec()) {
        while (q.next()) {
            WordPosition p;
            p.wordId = wordId;
            p.dictId = dictId;
            p.filePos = unscrambleNumber(qint64(readWz(q.value(0))), k, ScrambleKind::Index);
            p.rank = q.value(1).toInt();
            out.append(p);
        }
    }
    FinishRead(q);
}

int CDictIndexSql::DirectPositions(int wordId, int dictId, QVector<WordPosition> &out, int limit)
{
    out.clear();
    const quint16 k = IndexKey();
    if (!HasRanks()) {
        // Every position of an older index is a direct one.
        QVector<WordPosition> all;
        WordPositions(wordId, all);
        for (const WordPosition &p : std::as_const(all)) {
            if (p.dictId == dictId && (limit < 0 || out.size() < limit))
                out.append(p);
        }
        return 0;
    }
    if (QSqlQuery *q = Prepared(Lookup::Direct)) {
        q->bindValue(0, scrId(wordId, k));
        q->bindValue(1, scrId(dictId, k));
        q->bindValue(2, limit < 0 ? -1 : limit);
        ReadPositions(*q, k, wordId, dictId, out);
    }
    return 0;
}

int CDictIndexSql::ReversePositions(int wordId, int dictId, int offset, int limit, QVector<WordPosition> &out)
{
    out.clear();
    if (limit == 0 || !HasRanks())
        return 0;
    const quint16 k = IndexKey();
    if (QSqlQuery *q = Prepared(Lookup::Reverse)) {
        q->bindValue(0, scrId(wordId, k));
        q->bindValue(1, scrId(dictId, k));
        q->bindValue(2, limit < 0 ? -1 : limit);
        q->bindValue(3, std::max(offset, 0));
        ReadPositions(*q, k, wordId, dictId, out);
    }
    return 0;
}

int CDictIndexSql::ReverseCount(int wordId, int dictId)
{
    if (!HasRanks())
        return 0;
    const quint16 k = IndexKey();
    int n = 0;
    if (QSqlQuery *q = Prepared(Lookup::ReverseCount)) {
        q->bindValue(0, scrId(wordId, k));
        q->bindValue(1, scrId(dictId, k));
        if (q->exec() && q->next())
            n = q->value(0).toInt();
        FinishRead(*q);
    }
    return n;
}

int CDictIndexSql::LookupPrefix(const QString &word, QVector<WordIndexItem> &out, int limit)
{
    out.clear();
    if (word.isEmpty() || limit <= 0)
        return 0;
    // Dictionary order where the index has it; an older index reads in scrambled order.
    if (HasSortKeys())
        return LookupSorted(IndexSortKey(word), out, limit);
    QSqlQuery *q = Prepared(Lookup::Prefix);
    if (!q)
        return 0;
    q->bindValue(0, scrIndexText(word, IndexKey()));
    q->bindValue(1, limit);
    out.reserve(limit);
    ReadRows(*q, IndexKey(), out);
    return 0;
}

int CDictIndexSql::LookupExact(const QString &word, QString *brief)
{
    if (brief)
        brief->clear();
    if (word.isEmpty())
        return DictCode::NotFound;
    QSqlQuery *q = Prepared(Lookup::Exact);
    if (!q)
        return DictCode::NotFound;
    const quint16 k = IndexKey();
    q->bindValue(0, scrIndexText(word, k));
    int id = DictCode::NotFound;
    if (q->exec() && q->next()) {
        id = unscrId(q->value(0), k);
        if (brief)
            *brief = unscrIndexText(q->value(2).toString(), k);
    }
    FinishRead(*q);
    return id;
}

int CDictIndexSql::WordPositions(int wordId, QVector<WordPosition> &out)
{
    out.clear();
    QSqlQuery *q = Prepared(Lookup::Positions);
    if (!q)
        return 0;
    const quint16 k = IndexKey();
    q->bindValue(0, scrId(wordId, k));
    if (q->exec()) {
        while (q->next()) {
            WordPosition p;
            p.wordId = wordId;
            p.dictId = unscrId(q->value(0), k);
            p.filePos = unscrambleNumber(qint64(readWz(q->value(1))), k, ScrambleKind::Index);
            out.append(p);
        }
    }
    FinishRead(*q);
    return 0;
}

void CDictIndexSql::ClearIndexBuild()
{
    m_mapWords.clear();
    m_vctPos.clear();
    m_vctReadings.clear();
    if (m_pSpill) {
        DropSpillTables();
        auto fresh = std::make_unique<Spill>();
        fresh->base = m_nWordCounter;
        m_pSpill = std::move(fresh); // the temporary tables are emptied when next used
    }
    EndBuildUnit();
}

int CDictIndexSql::BuildWordCount() const
{
    return m_pSpill ? m_pSpill->count() : int(m_mapWords.size());
}

int CDictIndexSql::BuildPositionCount() const
{
    return m_pSpill ? int(m_pSpill->rows) : int(m_vctPos.size());
}

bool CDictIndexSql::FlushSpill()
{
    Spill &s = *m_pSpill;
    if (s.failed)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_strConnection, false);
    QSqlQuery q(db);
    bool own = false;
    const auto fail = [&](const char *what, const QString &error) {
        qCDebug(lcDict) << "index build failed:" << what << error;
        s.failed = true;
        q.finish();
        if (own)
            db.rollback();
        return false;
    };
    if (!s.tablesReady) {
        // Temporary tables live in a file of their own that SQLite deletes with the
        // connection; only a small cache of them stays in memory.
        if (!q.exec(QStringLiteral("PRAGMA temp.cache_size=-8192"))
            || !q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.zndpos"))
            || !q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.zndbrief"))
            || !q.exec(QStringLiteral("CREATE TEMP TABLE zndpos (w INTEGER, d INTEGER, p INTEGER, r INTEGER)"))
            || !q.exec(QStringLiteral("CREATE TEMP TABLE zndbrief (w INTEGER PRIMARY KEY, s INTEGER, d INTEGER, b VARCHAR)")))
            return fail("temporary tables", q.lastError().text());
        s.tablesReady = true;
    }
    if (s.pos.empty() && s.briefs.empty())
        return true;
    own = db.transaction(); // one write of the temporary file per batch
    sqlite3 *connection = sqliteConnection(db);
    SqliteStatement pos(connection, QStringLiteral("insert into temp.zndpos(rowid,w,d,p,r) values(?,?,?,?,?)"));
    // A better brief of the same dictionary replaces the one kept.
    SqliteStatement briefs(connection, QStringLiteral("insert or replace into temp.zndbrief(w,s,d,b) values(?,?,?,?)"));
    if (!pos.ok() || !briefs.ok())
        return fail("prepare", (pos.ok() ? briefs : pos).error());
    qint64 seq = s.written;
    for (const WordPosition &p : s.pos) {
        pos.bind(1, ++seq);
        pos.bind(2, p.wordId);
        pos.bind(3, p.dictId);
        pos.bind(4, p.filePos);
        pos.bind(5, p.rank);
        if (!pos.run())
            return fail("zndpos", pos.error());
    }
    for (const Spill::Brief &b : s.briefs) {
        briefs.bind(1, b.wordId);
        briefs.bind(2, b.seq);
        briefs.bind(3, b.dictId);
        briefs.bindText(4, b.text);
        if (!briefs.run())
            return fail("zndbrief", briefs.error());
    }
    q.finish();
    if (own && !db.commit())
        return fail("commit", db.lastError().text());
    s.written = seq;
    s.pos.clear();
    s.briefs.clear();
    return true;
}

int ReplaceWordFrequencies(QSqlDatabase db, const QVector<QStringList> &lists)
{
    if (!db.isOpen())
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
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS dcfreq (w VARCHAR PRIMARY KEY, n INTEGER)"))
        || !q.exec(QStringLiteral("delete from dcfreq"))
        || !q.prepare(QStringLiteral("insert into dcfreq(w,n) values(?,?)")))
        return DictCode::WriteFailed;
    for (auto it = all.Ranks().cbegin(); it != all.Ranks().cend(); ++it) {
        q.bindValue(0, it.key());
        q.bindValue(1, it.value());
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
    QHash<QString, int> ranks;
    // A database without the lists (an older one, an installation of its own) has no table.
    if (q.exec(QStringLiteral("select w,n from dcfreq"))) {
        while (q.next())
            ranks.insert(q.value(0).toString(), q.value(1).toInt());
    }
    f.SetRanks(ranks);
    return f;
}

const WordFrequency &CDictIndexSql::Frequency()
{
    if (!m_bFrequencyRead) {
        m_bFrequencyRead = true;
        if (m_nStatus == DictCode::Ok)
            m_frequency = ReadWordFrequencies(QSqlDatabase::database(m_strConnection, false));
    }
    return m_frequency;
}

bool CDictIndexSql::IsFilteredWord(const QString &text) const
{
    if (text.isEmpty())
        return true;
    return m_lstFilter.contains(text);
}

int CDictIndexSql::AddIndexWord(int dictId, QString &word, QString &desc, qint64 pos, int lang, bool split)
{
    return AddTerms(dictId, word, desc, pos, lang, split, nullptr, -1);
}

int CDictIndexSql::AddReverseWords(int dictId, QString &text, QString &headword, qint64 pos, int lang, bool secondary,
                                   int extraLength)
{
    if (text.isEmpty())
        return DictCode::EmptyWord;
    removeTags(text);
    // Ranked with its vowel marks (a shadda tells another word), indexed without them; a
    // more common headword first among matches alike.
    const WordFrequency &frequency = Frequency();
    QString plain = headword.toLower();
    removeArabicDiacritics(plain);
    const int headwordRank = frequency.Rank(plain.simplified());
    const QHash<QString, int> ranks =
        ReverseTermRanks(text, int(headword.size()) + extraLength, secondary, &frequency, headwordRank);
    if (lang == 0)
        removeArabicDiacritics(text);
    return AddTerms(dictId, text, headword, pos, lang, true, &ranks, headwordRank);
}

void CDictIndexSql::AddReading(int dictId, const QString &word, const QString &phonetic, bool secondary)
{
    if (m_pSpill) {
        const int index = m_pSpill->find(word.simplified());
        if (index < 0 || phonetic.isEmpty())
            return;
        WordReading r{m_pSpill->base + index + 1, dictId, PinyinToneless(phonetic), PinyinNumbered(phonetic), secondary};
        if (!r.toneless.isEmpty())
            m_vctReadings.append(std::move(r));
        return;
    }
    const auto it = m_mapWords.constFind(word.simplified());
    if (it == m_mapWords.cend() || phonetic.isEmpty())
        return;
    WordReading r{it->id, dictId, PinyinToneless(phonetic), PinyinNumbered(phonetic), secondary};
    if (!r.toneless.isEmpty())
        m_vctReadings.append(std::move(r));
}

int CDictIndexSql::AddTerms(int dictId, QString &word, QString &desc, qint64 pos, int lang, bool split,
                            const QHash<QString, int> *ranks, int descRank)
{
    if (word.isEmpty())
        return DictCode::EmptyWord;
    if (lang == 2)
        word = word.toLower();
    QStringList terms;
    if (split || lang == 1) {
        terms = word.split(nonWordRun(), Qt::SkipEmptyParts);
        terms.removeDuplicates();
    } else {
        terms.append(word);
    }
    // The phrases the ranking found (words joined by one blank), in a fixed order.
    if (ranks) {
        QStringList phrases;
        for (auto it = ranks->cbegin(); it != ranks->cend(); ++it) {
            if (it.key().contains(QLatin1Char(' ')))
                phrases.append(it.key());
        }
        phrases.sort();
        terms += phrases;
    }
    if (!desc.isEmpty())
        removeTags(desc);
    const int partRank = !ranks && terms.size() > 1 ? 1 + int(std::min<qsizetype>(terms.size(), 99)) * 10 : 0;
    // The brief a term would take from this entry, and how good a one it is: the entry's
    // own word before a part of a longer headword before a sense that names it; then the
    // entry whose senses hold the most common word (كبير is "Big", not "Considerably" of
    // بشكل كبير). Senses listed alphabetically give their most common one first.
    int briefRank = -1;
    QString brief;
    const auto briefFor = [&]() {
        if (briefRank >= 0)
            return;
        const WordFrequency &f = Frequency();
        const int kind = ranks ? 2 : partRank > 0 ? 1 : 0;
        // A sense that names the word (the brief is then the entry's headword) betters
        // the brief only by a step of the coarse scale: the brief settles after a few.
        const int rank = f.IsEmpty() ? 0 : descRank >= 0 ? descRank : f.EntryRank(desc);
        briefRank = kind * (WordFrequency::kUnlisted + 1) + (ranks ? WordFrequency::Bucket(rank) : rank);
        brief = desc;
        if (!ranks && !f.IsEmpty() && WordFrequency::Alphabetical(desc, 2)) {
            const QStringList order = f.SenseOrder(desc, 2);
            const QStringList given = WordFrequency().SenseOrder(desc);
            if (order.size() > 1 && order.first() != given.first())
                brief = order.join(QLatin1Char('\n'));
        }
    };
    // Stop words are left out only as parts split from a longer headword or sense: a
    // headword that is itself a stop word (من, لا, الوقت), or a sense that is nothing
    // else, is a word of the dictionary.
    const bool severalWords = terms.size() > 1;

    for (qsizetype i = 0; i < terms.size(); ++i) {
        const QString t = terms.at(i).simplified();
        if (t.isEmpty())
            continue;
        if (lang == 0 && split && IsFilteredWord(t)) {
            const bool wholeSense =
                ranks && ReverseRank::ClassOf(ranks->value(t, 0)) == ReverseRank::kExact;
            if (ranks ? !wholeSense : severalWords)
                continue;
        }
        if (m_pSpill) {
            Spill &s = *m_pSpill;
            int index = s.find(t);
            if (index < 0) {
                const int script = classifyScript(t);
                index = s.insert(t, script == ScriptChinese ? Spill::Chinese : script == ScriptArabic ? Spill::Arabic : 0);
                ++m_nWordCounter;
            } else if (!desc.isEmpty() && !(s.flags[size_t(index)] & Spill::HasBrief) && m_bUnit
                       && s.base + index + 1 <= m_nUnitCounter) {
                s.unitBriefs.push_back(index);
            }
            const int id = s.base + index + 1;
            if (!desc.isEmpty()) {
                const size_t at = size_t(index);
                const bool has = s.flags[at] & Spill::HasBrief;
                if (has && s.briefDict[at] == dictId)
                    briefFor();
                if (!has || (s.briefDict[at] == dictId && briefRank < s.briefRank[at])) {
                    briefFor();
                    s.flags[at] |= Spill::HasBrief;
                    s.briefRank[at] = briefRank;
                    s.briefDict[at] = dictId;
                    s.briefs.push_back(Spill::Brief{s.rows + 1, id, dictId, brief});
                }
            }
            if ((s.flags[size_t(index)] & Spill::Arabic) && t.size() > 3 && t.startsWith(kArticle)
                && !terms.contains(t.mid(2)))
                terms.append(t.mid(2));
            const int rank = ranks ? std::max(1, ranks->value(t, ReverseRank::kParenthesis * ReverseRank::kClassStep + 99999))
                                   : partRank;
            s.pos.push_back(WordPosition{id, dictId, pos, rank});
            ++s.rows;
            if (s.pos.size() >= kSpillRows || s.briefs.size() >= kSpillRows)
                FlushSpill();
            continue;
        }
        auto it = m_mapWords.find(t);
        if (it == m_mapWords.end()) {
            WordIndexItem item;
            item.id = ++m_nWordCounter;
            item.script = classifyScript(t);
            item.word = t;
            if (!desc.isEmpty()) {
                briefFor();
                item.brief = brief;
                item.briefDict = dictId;
                item.briefRank = briefRank;
            }
            it = m_mapWords.insert(t, item);
            if (m_bUnit)
                m_lstUnitNew.append(t);
        } else if (!desc.isEmpty() && (it->brief.isEmpty() || it->briefDict == dictId)) {
            briefFor();
            if (it->brief.isEmpty() || briefRank < it->briefRank) {
                it->brief = brief;
                it->briefDict = dictId;
                it->briefRank = briefRank;
                if (m_bUnit)
                    m_lstUnitBrief.append(t);
            }
        }
        // The word without its article leads to this entry too, also when another entry
        // indexed the word first (else only the first dictionary's الكتاب is found by كتاب).
        if (it->script == ScriptArabic && t.size() > 3 && t.startsWith(kArticle) && !terms.contains(t.mid(2)))
            terms.append(t.mid(2));
        // A reverse term the ranking did not see (it should see them all) goes last. One
        // word of a headword of several words only mentions it: ahead of every reverse
        // match, after the entries of the word itself.
        const int rank = ranks ? std::max(1, ranks->value(t, ReverseRank::kParenthesis * ReverseRank::kClassStep + 99999))
                               : partRank;
        m_vctPos.append(WordPosition{it->id, dictId, pos, rank});
    }
    return 0;
}

void CDictIndexSql::BeginBuildUnit()
{
    m_bUnit = true;
    m_nUnitCounter = m_nWordCounter;
    m_nUnitPos = m_vctPos.size();
    m_nUnitReadings = m_vctReadings.size();
    if (m_pSpill) {
        m_nUnitPos = m_pSpill->rows;
        m_pSpill->unitBriefs.clear();
    }
    m_lstUnitNew.clear();
    m_lstUnitBrief.clear();
}

void CDictIndexSql::EndBuildUnit()
{
    m_bUnit = false;
    m_lstUnitNew.clear();
    m_lstUnitBrief.clear();
    if (m_pSpill)
        m_pSpill->unitBriefs.clear();
}

void CDictIndexSql::DiscardBuildUnit()
{
    if (!m_bUnit)
        return;
    if (m_pSpill) {
        Spill &s = *m_pSpill;
        for (const int index : s.unitBriefs)
            s.flags[size_t(index)] &= quint8(~Spill::HasBrief);
        s.truncate(m_nUnitCounter - s.base);
        // What is still in memory goes out first; then the unit's rows are taken out.
        if (FlushSpill()) {
            QSqlQuery q(QSqlDatabase::database(m_strConnection, false));
            if (!q.prepare(QStringLiteral("delete from temp.zndpos where rowid > ?")))
                s.failed = true;
            q.bindValue(0, qlonglong(m_nUnitPos));
            if (!s.failed && !q.exec())
                s.failed = true;
            if (!s.failed && !q.prepare(QStringLiteral("delete from temp.zndbrief where s > ?")))
                s.failed = true;
            q.bindValue(0, qlonglong(m_nUnitPos));
            if (!s.failed && !q.exec())
                s.failed = true;
        }
        s.rows = s.written = m_nUnitPos;
        m_vctReadings.resize(m_nUnitReadings);
        m_nWordCounter = m_nUnitCounter;
        EndBuildUnit();
        return;
    }
    for (const QString &w : std::as_const(m_lstUnitNew))
        m_mapWords.remove(w);
    for (const QString &w : std::as_const(m_lstUnitBrief)) {
        auto it = m_mapWords.find(w);
        if (it != m_mapWords.end()) {
            it->brief.clear();
            it->briefDict = 0;
        }
    }
    m_vctPos.resize(m_nUnitPos);
    m_vctReadings.resize(m_nUnitReadings);
    m_nWordCounter = m_nUnitCounter;
    EndBuildUnit();
}

int CDictIndexSql::WriteIndex()
{
    QSqlDatabase db = QSqlDatabase::database(m_strConnection);
    if (!db.isOpen())
        return DictCode::WriteFailed;
    // The rows kept in memory go to the temporary tables before the transaction begins.
    if (m_pSpill && !FlushSpill())
        return LastWriteErrorCode(db);
    SqlTransaction tx(db);
    if (!tx.isActive()) {
        qCDebug(lcDict) << "index write failed:" << "transaction" << tx.error().text();
        return WriteErrorCode(tx.error());
    }
    // Busy, read-only, disk full or damaged, as the failed statement says; the guard rolls back.
    const auto fail = [&db]() { return LastWriteErrorCode(db); };
    const quint16 k = IndexKey();
    if (!WriteDictRows())
        return fail();
    {
        QSqlQuery q(db);
        const QString t = QStringLiteral("0");
        // sk: the word's dictionary-order key in clear (IndexSortKey); rk: 0 for an entry's
        // own word, the rank of a reverse match otherwise; dcpy: readings of Chinese words.
        // The dcwz indexes are dropped while the rows go in and built once afterwards.
        if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS 'dcsy%1'").arg(t))
            || !q.exec(QStringLiteral("CREATE TABLE 'dcsy%1' ('bj' INTEGER PRIMARY KEY  NOT NULL  UNIQUE , "
                                      "'ct' VARCHAR NOT NULL, 'js' VARCHAR, 'sk' VARCHAR, 'bd' INTEGER, 'fq' INTEGER )").arg(t))
            || !q.exec(QStringLiteral("DROP INDEX IF EXISTS dcwz_dcsy_index"))
            || !q.exec(QStringLiteral("DROP INDEX IF EXISTS dcwz_rank_index"))
            || !q.exec(QStringLiteral("delete from dcwz"))
            || (!hasColumn(db, "dcwz", "rk") && !q.exec(QStringLiteral("ALTER TABLE dcwz ADD COLUMN rk INTEGER NOT NULL DEFAULT 0")))
            || !q.exec(QStringLiteral("DROP TABLE IF EXISTS dcpy"))
            || !q.exec(QStringLiteral("CREATE TABLE dcpy (py VARCHAR, pt VARCHAR, bj INTEGER, rk INTEGER)"))
            || !createStateTables(q)) {
            qCDebug(lcDict) << "index write failed:" << q.lastError().text();
            return fail();
        }
        // The word index is built once over all rows, which is much faster than keeping
        // it up to date through every insert; the file ends up the same.
        if (!WriteIndexRows(db, k) || !WriteReadingRows(db, k) || !WriteStateRows(db, k, m_nWordCounter + 1)
            || !q.exec(QStringLiteral("CREATE INDEX 'dcsy%1_index' ON 'dcsy%1' ('ct' ASC)").arg(t))
            || !q.exec(QStringLiteral("CREATE INDEX 'dcsy%1_sort_index' ON 'dcsy%1' ('sk' ASC, 'fq' ASC)").arg(t))
            || !q.exec(QStringLiteral("CREATE INDEX dcwz_rank_index ON dcwz (dcsy, cd, rk)"))
            || !q.exec(QStringLiteral("CREATE INDEX dcpy_py_index ON dcpy (py, rk)"))
            || !q.exec(QStringLiteral("CREATE INDEX dcpy_pt_index ON dcpy (pt, rk)"))) {
            qCDebug(lcDict) << "index write failed:" << q.lastError().text();
            return fail();
        }
    }
    m_pQueries.reset(); // kept statements would hold the old tables' shape
    if (!tx.commit()) {
        qCDebug(lcDict) << "index write failed:" << "commit" << tx.error().text();
        return WriteErrorCode(tx.error());
    }

    return 0;
}

bool CDictIndexSql::WriteDictRows()
{
    QSqlQuery q(QSqlDatabase::database(m_strConnection));
    if (!q.exec(QStringLiteral("delete from dictmgr")))
        return false;
    if (!q.prepare(QStringLiteral("insert into dictmgr(id,type,name,file,status,orders) values(?,?,?,?,?,?)")))
        return false;
    for (qsizetype i = 0; i < m_vctDict.size(); ++i) {
        const DictInfo &d = m_vctDict.at(i);
        q.bindValue(0, scrId(d.id, Scrambler::kDefaultIndexKey));
        q.bindValue(1, d.type);
        q.bindValue(2, d.name);
        q.bindValue(3, d.file);
        q.bindValue(4, d.status);
        q.bindValue(5, qlonglong(i + 1));
        if (!execOrLog(q, "dictmgr"))
            return false;
    }
    return true;
}

int CDictIndexSql::WriteDictList()
{
    QSqlDatabase db = QSqlDatabase::database(m_strConnection);
    if (!db.isOpen())
        return DictCode::WriteFailed;
    SqlTransaction tx(db);
    if (!tx.isActive())
        return WriteErrorCode(tx.error());
    if (!WriteDictRows())
        return LastWriteErrorCode(db);
    if (!tx.commit())
        return WriteErrorCode(tx.error());
    return 0;
}

bool CDictIndexSql::WriteIndexRows(QSqlDatabase &db, quint16 k)
{
    // Each insert is prepared once and bound per row.
    if (m_pSpill) {
        const Spill &s = *m_pSpill;
        sqlite3 *connection = sqliteConnection(db);
        const auto failed = [](const SqliteStatement &st, const char *what) {
            qCDebug(lcDict) << "index write failed:" << what << st.error();
            return false;
        };
        // Words in id order, each with its brief (zndbrief in word order).
        SqliteStatement briefs(connection, QStringLiteral("select w,d,b from temp.zndbrief order by w"));
        SqliteStatement word(connection, QStringLiteral("insert into dcsy0(bj,ct,js,sk,bd,fq) values(?,?,?,?,?,?)"));
        const WordFrequency &frequency = Frequency();
        if (!briefs.ok() || !word.ok())
            return failed(briefs.ok() ? word : briefs, "prepare");
        bool more = briefs.next();
        for (int i = 0; i < s.count(); ++i) {
            const int id = s.base + i + 1;
            while (more && briefs.integer(0) < id)
                more = briefs.next();
            const bool has = more && briefs.integer(0) == id;
            const QString text = s.word(i).toString();
            word.bind(1, scrId(id, k));
            word.bindText(2, scrIndexText(text, k));
            word.bindText(3, scrIndexText(has ? briefs.text(2) : QString(), k)); // none: NULL
            word.bindText(4, IndexSortKey(text));
            const int briefDict = has ? int(briefs.integer(1)) : 0;
            if (briefDict)
                word.bind(5, scrId(briefDict, k));
            else
                word.bindNull(5);
            word.bind(6, frequency.Rank(text));
            if (!word.run())
                return failed(word, "dcsy0");
        }
        if (briefs.failed())
            return failed(briefs, "zndbrief");
        SqliteStatement rows(connection, QStringLiteral("select w,d,p,r from temp.zndpos order by rowid"));
        SqliteStatement row(connection, QStringLiteral("insert into dcwz(dcsy,cd,wz,rk) values(?,?,?,?)"));
        if (!rows.ok() || !row.ok())
            return failed(rows.ok() ? row : rows, "prepare");
        while (rows.next()) {
            row.bind(1, scrId(int(rows.integer(0)), k));
            row.bind(2, scrId(int(rows.integer(1)), k));
            // wz is the scrambled position's unsigned decimal, as text.
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits,
                                           quint64(scrambleNumber(rows.integer(2), k, ScrambleKind::Index)))
                                 .ptr;
            row.bindUtf8(3, digits, int(end - digits));
            row.bind(4, rows.integer(3));
            if (!row.run())
                return failed(row, "dcwz");
        }
        return !rows.failed() || failed(rows, "zndpos");
    }
    // A build without the temporary tables holds its rows in memory.
    QSqlQuery words(db), pos(db);
    if (!words.prepare(QStringLiteral("insert into dcsy0(bj,ct,js,sk,bd,fq) values(?,?,?,?,?,?)"))
        || !pos.prepare(QStringLiteral("insert into dcwz(dcsy, cd, wz, rk)  values(?, ?, ?, ?)"))) {
        qCDebug(lcDict) << "index write failed:" << "prepare" << words.lastError().text() << pos.lastError().text();
        return false;
    }
    for (auto it = m_mapWords.cbegin(); it != m_mapWords.cend(); ++it) {
        if (it->word.isEmpty())
            continue;
        words.bindValue(0, scrId(it->id, k));
        words.bindValue(1, scrIndexText(it->word, k));
        words.bindValue(2, scrIndexText(it->brief, k)); // an empty brief is stored as NULL
        words.bindValue(3, IndexSortKey(it->word));
        words.bindValue(4, it->briefDict ? QVariant(scrId(it->briefDict, k)) : QVariant());
        words.bindValue(5, Frequency().Rank(it->word));
        if (!execOrLog(words, "dcsy0"))
            return false;
    }
    for (const WordPosition &p : std::as_const(m_vctPos)) {
        pos.bindValue(0, scrId(p.wordId, k));
        pos.bindValue(1, scrId(p.dictId, k));
        pos.bindValue(2, QString::number(quint64(scrambleNumber(p.filePos, k, ScrambleKind::Index))));
        pos.bindValue(3, p.rank);
        if (!execOrLog(pos, "dcwz"))
            return false;
    }
    return true;
}

bool CDictIndexSql::WriteReadingRows(QSqlDatabase &db, quint16 k)
{
    // Every reading in build order (dcrd), and the characters' uses (dcuse), so that an
    // update of one dictionary can derive dcpy again as this does.
    QHash<char16_t, int> uses;
    QHash<int, QString> wordOf; // word id -> word, for the readings only
    if (m_pSpill) {
        const Spill &s = *m_pSpill;
        for (int i = 0; i < s.count(); ++i) {
            if (s.flags[size_t(i)] & Spill::Chinese)
                addUses(uses, s.word(i).toString(), 1);
        }
        for (const WordReading &r : std::as_const(m_vctReadings)) {
            const int index = r.wordId - s.base - 1;
            if (index >= 0 && index < s.count())
                wordOf.insert(r.wordId, s.word(index).toString());
        }
    } else {
        for (auto it = m_mapWords.cbegin(); it != m_mapWords.cend(); ++it) {
            if (it->script == ScriptChinese)
                addUses(uses, it->word, 1);
        }
        for (const WordReading &r : std::as_const(m_vctReadings))
            wordOf.insert(r.wordId, QString());
        for (auto it = m_mapWords.cbegin(); it != m_mapWords.cend(); ++it) {
            if (auto w = wordOf.find(it->id); w != wordOf.end())
                *w = it->word;
        }
    }
    QSqlQuery all(db);
    if (!all.prepare(QStringLiteral("insert into dcrd(bj,py,pt,sc,cd) values(?,?,?,?,?)")))
        return false;
    QVector<ReadingRow> rows;
    rows.reserve(m_vctReadings.size());
    for (const WordReading &r : std::as_const(m_vctReadings)) {
        all.bindValue(0, scrId(r.wordId, k));
        all.bindValue(1, r.toneless);
        all.bindValue(2, r.numbered);
        all.bindValue(3, r.secondary ? 1 : 0);
        all.bindValue(4, scrId(r.dictId, k));
        if (!execOrLog(all, "dcrd"))
            return false;
        rows.append(ReadingRow{r.wordId, wordOf.value(r.wordId), r.toneless, r.numbered, r.secondary});
    }
    return writeUses(db, uses) && writeDerivedReadings(db, k, rows, uses, Frequency());
}

QString CDictIndexSql::StopWordsStamp()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    // The rule they are applied by is part of the stamp: an index written under another
    // rule is rebuilt on its next change.
    h.addData(QByteArrayView("stop words split off only\n"));
    for (const QString &w : m_lstFilter) {
        h.addData(w.toUtf8());
        h.addData(QByteArrayView("\n"));
    }
    // The frequency lists rank every term and brief: other lists make another index.
    QStringList listed;
    const QHash<QString, int> &ranks = Frequency().Ranks();
    listed.reserve(ranks.size());
    for (auto it = ranks.cbegin(); it != ranks.cend(); ++it)
        listed.append(it.key() + QLatin1Char(' ') + QString::number(it.value()));
    listed.sort();
    h.addData(QByteArrayView("frequency\n"));
    for (const QString &l : std::as_const(listed)) {
        h.addData(l.toUtf8());
        h.addData(QByteArrayView("\n"));
    }
    return QString::fromLatin1(h.result().toHex());
}

bool CDictIndexSql::WriteStateRows(QSqlDatabase &db, quint16 k, int nextId)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("delete from dcinfo")) || !q.exec(QStringLiteral("delete from dcdicts"))
        || !q.prepare(QStringLiteral("insert into dcinfo(name,value) values(?,?)")))
        return false;
    const QList<QPair<QString, QString>> info{{QStringLiteral("key"), QString::number(k)},
                                              {QStringLiteral("nextid"), QString::number(nextId)},
                                              {QStringLiteral("stopwords"), StopWordsStamp()}};
    for (const auto &[name, value] : info) {
        q.bindValue(0, name);
        q.bindValue(1, value);
        if (!execOrLog(q, "dcinfo"))
            return false;
    }
    if (!q.prepare(QStringLiteral("insert into dcdicts(id,file,orders) values(?,?,?)")))
        return false;
    int order = 0;
    for (const DictInfo &d : std::as_const(m_vctDict)) {
        if (d.status != 0 || m_setLeftOut.contains(d.id))
            continue;
        q.bindValue(0, scrId(d.id, Scrambler::kDefaultIndexKey));
        q.bindValue(1, d.file);
        q.bindValue(2, ++order);
        if (!execOrLog(q, "dcdicts"))
            return false;
    }
    return true;
}

qint64 CDictIndexSql::IndexedPositionCount()
{
    QSqlDatabase db = QSqlDatabase::database(m_strConnection, false);
    QSqlQuery q(db);
    if (!db.isOpen() || !q.exec(QStringLiteral("select count(*) from dcwz")) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

CDictIndexSql::IndexedState CDictIndexSql::ReadIndexedState()
{
    IndexedState st;
    QSqlDatabase db = QSqlDatabase::database(m_strConnection, false);
    if (!db.isOpen() || !hasColumn(db, "dcsy0", "bd"))
        return st;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select name,value from dcinfo")))
        return st;
    int found = 0;
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (name == QLatin1String("key")) {
            st.key = quint16(q.value(1).toUInt());
            ++found;
        } else if (name == QLatin1String("stopwords")) {
            st.stopWords = q.value(1).toString();
            ++found;
        } else if (name == QLatin1String("nextid")) {
            ++found;
        }
    }
    if (found != 3 || !q.exec(QStringLiteral("select id,file from dcdicts order by orders")))
        return st;
    while (q.next()) {
        DictInfo d;
        d.id = unscrId(q.value(0), Scrambler::kDefaultIndexKey);
        d.file = q.value(1).toString();
        st.dicts.append(d);
    }
    st.known = true;
    return st;
}

namespace {
// Words whose brief must be looked for again in other dictionaries: past this many, a
// rebuild costs less than reading their entries one by one.
constexpr int kMaxBriefsToFind = 5000;

QString wordOfRow(const QSqlQuery &q, int column, quint16 k)
{
    return unscrIndexText(q.value(column).toString(), k);
}
} // namespace

int CDictIndexSql::WriteIndexChanges(const QVector<DictInfo> &list, const QVector<DictChange> &changes,
                                     const BriefSource &briefOf)
{
    QSqlDatabase db = QSqlDatabase::database(m_strConnection);
    if (!db.isOpen())
        return DictCode::WriteFailed;
    SqlTransaction tx(db);
    if (!tx.isActive()) {
        qCDebug(lcDict) << "index update failed:" << "transaction" << tx.error().text();
        return WriteErrorCode(tx.error());
    }
    const auto fail = [&db](const QSqlQuery &q, const char *what) {
        qCDebug(lcDict) << "index update failed:" << what << q.lastError().text();
        return LastWriteErrorCode(db); // the guard rolls back
    };
    m_vctDict = list;
    const quint16 k = IndexKey();
    // Place of each enabled dictionary in the new list: a brief comes from the first
    // dictionary in this order that gives one.
    QHash<int, int> orderOf;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).status == 0)
            orderOf.insert(list.at(i).id, i);
    }
    const auto placeOf = [&](int dictId) { return orderOf.value(dictId, INT_MAX); };

    QSqlQuery q(db);
    q.setForwardOnly(true);
    int nextId = 0;
    if (!q.exec(QStringLiteral("select value from dcinfo where name='nextid'")) || !q.next())
        return fail(q, "dcinfo");
    nextId = q.value(0).toInt();
    q.finish();

    QSqlQuery find(db), insWord(db), setBrief(db), delWord(db), delPos(db), anyPos(db), insPos(db), dictPos(db),
        insReading(db), delReadings(db);
    find.setForwardOnly(true);
    anyPos.setForwardOnly(true);
    dictPos.setForwardOnly(true);
    if (!find.prepare(QStringLiteral("select bj,js,bd from dcsy0 where ct=?"))
        || !insWord.prepare(QStringLiteral("insert into dcsy0(bj,ct,js,sk,bd,fq) values(?,?,?,?,?,?)"))
        || !setBrief.prepare(QStringLiteral("update dcsy0 set js=?, bd=? where bj=?"))
        || !delWord.prepare(QStringLiteral("delete from dcsy0 where bj=?"))
        || !delPos.prepare(QStringLiteral("delete from dcwz where dcsy=? and cd=?"))
        || !anyPos.prepare(QStringLiteral("select 1 from dcwz where dcsy=? limit 1"))
        || !insPos.prepare(QStringLiteral("insert into dcwz(dcsy, cd, wz, rk)  values(?, ?, ?, ?)"))
        || !dictPos.prepare(QStringLiteral("select wz from dcwz where dcsy=? and cd=? order by rowid"))
        || !insReading.prepare(QStringLiteral("insert into dcrd(bj,py,pt,sc,cd) values(?,?,?,?,?)"))
        || !delReadings.prepare(QStringLiteral("delete from dcrd where cd=?")))
        return fail(find, "prepare");

    struct Row
    {
        bool found = false;
        qlonglong bj = 0;
        int id = 0;
        QString brief;
        int briefDict = 0;
    };
    // A word that cannot be read (a damaged page) fails the update, as a write would.
    int readError = DictCode::Ok;
    const auto lookup = [&](const QString &word) {
        Row r;
        find.bindValue(0, scrIndexText(word, k));
        const bool done = find.exec();
        if (!done && readError == DictCode::Ok)
            readError = LastWriteErrorCode(db);
        if (done && find.next()) {
            r.found = true;
            r.bj = find.value(0).toLongLong();
            r.id = unscrId(find.value(0), k);
            r.brief = wordOfRow(find, 1, k);
            r.briefDict = find.value(2).isNull() ? 0 : unscrId(find.value(2), k);
        }
        find.finish();
        return r;
    };
    const auto writeBrief = [&](qlonglong bj, const QString &brief, int dictId) {
        setBrief.bindValue(0, scrIndexText(brief, k));
        setBrief.bindValue(1, dictId ? QVariant(scrId(dictId, k)) : QVariant());
        setBrief.bindValue(2, bj);
        return setBrief.exec();
    };

    QHash<char16_t, int> usesDelta;
    bool readingsChanged = false;

    // Removals: the dictionary's rows out; a word no dictionary holds any more goes.
    QStringList briefsToFind;
    for (const DictChange &c : changes) {
        if (c.add)
            continue;
        const qlonglong cd = scrId(c.dict.id, k);
        const QMap<QString, WordIndexItem> &words = c.built->BuildWords();
        for (auto it = words.cbegin(); it != words.cend(); ++it) {
            const Row r = lookup(it.key());
            if (!r.found)
                continue;
            delPos.bindValue(0, r.bj);
            delPos.bindValue(1, cd);
            anyPos.bindValue(0, r.bj);
            if (!delPos.exec() || !anyPos.exec())
                return fail(delPos, "dcwz");
            const bool held = anyPos.next();
            anyPos.finish();
            if (!held) {
                delWord.bindValue(0, r.bj);
                if (!delWord.exec())
                    return fail(delWord, "dcsy0");
                if (it->script == ScriptChinese)
                    addUses(usesDelta, it.key(), -1);
            } else if (r.briefDict == c.dict.id) {
                briefsToFind.append(it.key());
            }
        }
        delReadings.bindValue(0, cd);
        if (!delReadings.exec())
            return fail(delReadings, "dcrd");
        readingsChanged = readingsChanged || delReadings.numRowsAffected() != 0;
    }
    if (readError != DictCode::Ok)
        return readError;
    if (briefsToFind.size() > kMaxBriefsToFind)
        return 1;
    // A word whose brief came from a removed dictionary takes the first one that the
    // dictionaries still indexed give, in list order.
    for (const QString &w : std::as_const(briefsToFind)) {
        const Row r = lookup(w);
        if (!r.found || r.briefDict == 0)
            continue; // gone since, or settled by another removal
        QString brief;
        int from = 0;
        for (const DictInfo &d : list) {
            if (d.status != 0 || !briefOf)
                continue;
            dictPos.bindValue(0, r.bj);
            dictPos.bindValue(1, scrId(d.id, k));
            QVector<qint64> positions;
            if (dictPos.exec()) {
                while (dictPos.next())
                    positions.append(unscrambleNumber(qint64(readWz(dictPos.value(0))), k, ScrambleKind::Index));
            }
            dictPos.finish();
            if (!positions.isEmpty())
                brief = briefOf(d, positions, w);
            if (!brief.isEmpty()) {
                from = d.id;
                break;
            }
        }
        if (!writeBrief(r.bj, brief, from))
            return fail(setBrief, "dcsy0");
    }

    // Additions, in list order: new words get new ids; an indexed word takes the brief of
    // the added dictionary when it has none yet or its brief comes from one further down.
    for (const DictChange &c : changes) {
        if (!c.add)
            continue;
        const qlonglong cd = scrId(c.dict.id, k);
        const int place = placeOf(c.dict.id);
        const QMap<QString, WordIndexItem> &words = c.built->BuildWords();
        QHash<int, qlonglong> bjOf; // the built object's word id -> the index's
        bjOf.reserve(words.size());
        for (auto it = words.cbegin(); it != words.cend(); ++it) {
            const Row r = lookup(it.key());
            if (r.found) {
                bjOf.insert(it->id, r.bj);
                if (!it->brief.isEmpty() && (r.brief.isEmpty() || placeOf(r.briefDict) > place)
                    && !writeBrief(r.bj, it->brief, it->briefDict))
                    return fail(setBrief, "dcsy0");
                continue;
            }
            const int id = nextId++;
            const qlonglong bj = scrId(id, k);
            bjOf.insert(it->id, bj);
            insWord.bindValue(0, bj);
            insWord.bindValue(1, scrIndexText(it.key(), k));
            insWord.bindValue(2, scrIndexText(it->brief, k));
            insWord.bindValue(3, IndexSortKey(it.key()));
            insWord.bindValue(4, it->briefDict ? QVariant(scrId(it->briefDict, k)) : QVariant());
            insWord.bindValue(5, Frequency().Rank(it.key()));
            if (!insWord.exec())
                return fail(insWord, "dcsy0");
            if (it->script == ScriptChinese)
                addUses(usesDelta, it.key(), 1);
        }
        for (const WordPosition &p : c.built->BuildPositions()) {
            insPos.bindValue(0, bjOf.value(p.wordId));
            insPos.bindValue(1, cd);
            insPos.bindValue(2, QString::number(quint64(scrambleNumber(p.filePos, k, ScrambleKind::Index))));
            insPos.bindValue(3, p.rank);
            if (!insPos.exec())
                return fail(insPos, "dcwz");
        }
        for (const WordReading &r : c.built->BuildReadings()) {
            insReading.bindValue(0, bjOf.value(r.wordId));
            insReading.bindValue(1, r.toneless);
            insReading.bindValue(2, r.numbered);
            insReading.bindValue(3, r.secondary ? 1 : 0);
            insReading.bindValue(4, cd);
            if (!insReading.exec())
                return fail(insReading, "dcrd");
            readingsChanged = true;
        }
    }

    if (readError != DictCode::Ok)
        return readError;
    // The readings' ranks follow the uses of their characters: derived again when those
    // or the readings changed.
    bool usesChanged = false;
    for (auto it = usesDelta.cbegin(); it != usesDelta.cend(); ++it)
        usesChanged = usesChanged || it.value() != 0;
    if (usesChanged || readingsChanged) {
        QHash<char16_t, int> uses;
        if (!q.exec(QStringLiteral("select ch,n from dcuse")))
            return fail(q, "dcuse");
        while (q.next())
            uses.insert(char16_t(q.value(0).toInt()), q.value(1).toInt());
        for (auto it = usesDelta.cbegin(); it != usesDelta.cend(); ++it)
            uses[it.key()] += it.value();
        struct Read
        {
            int place;
            qlonglong rowid;
            ReadingRow row;
        };
        QVector<Read> reads;
        if (!q.exec(QStringLiteral("select r.rowid,r.bj,r.py,r.pt,r.sc,r.cd,d.ct from dcrd r join dcsy0 d on d.bj=r.bj")))
            return fail(q, "dcrd");
        while (q.next()) {
            reads.append(Read{placeOf(unscrId(q.value(5), k)), q.value(0).toLongLong(),
                              ReadingRow{unscrId(q.value(1), k), wordOfRow(q, 6, k), q.value(2).toString(),
                                         q.value(3).toString(), q.value(4).toInt() != 0}});
        }
        q.finish();
        // Build order: dictionaries in list order, each in the order of its entries.
        std::sort(reads.begin(), reads.end(), [](const Read &a, const Read &b) {
            return a.place != b.place ? a.place < b.place : a.rowid < b.rowid;
        });
        QVector<ReadingRow> rows;
        rows.reserve(reads.size());
        for (Read &r : reads)
            rows.append(std::move(r.row));
        if (!writeUses(db, uses) || !writeDerivedReadings(db, k, rows, uses, Frequency()))
            return fail(q, "dcpy");
    }

    if (!WriteDictRows() || !WriteStateRows(db, k, nextId))
        return fail(q, "dictmgr");
    m_pQueries.reset();
    if (!tx.commit()) {
        qCDebug(lcDict) << "index update failed:" << "commit" << tx.error().text();
        return WriteErrorCode(tx.error());
    }
    return 0;
}

QHash<int, qint64> CDictIndexSql::LastEntryPositions()
{
    QHash<int, qint64> last;
    QSqlDatabase db = QSqlDatabase::database(m_strConnection, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!db.isOpen() || !q.exec(QStringLiteral("select cd,wz from dcwz")))
        return last;
    const quint16 k = IndexKey();
    QHash<qlonglong, int> dictOf; // scrambled id -> id
    while (q.next()) {
        const qlonglong cd = q.value(0).toLongLong();
        auto d = dictOf.find(cd);
        if (d == dictOf.end())
            d = dictOf.insert(cd, unscrId(q.value(0), k));
        const qint64 pos = unscrambleNumber(qint64(readWz(q.value(1))), k, ScrambleKind::Index);
        qint64 &l = last[*d];
        l = std::max(l, pos);
    }
    FinishRead(q);
    return last;
}
