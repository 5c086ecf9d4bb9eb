#include "dict/dictindexsql.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "dict/dbschema.h"
#include "dict/dictdata.h"
#include "dict/indexterms.h"
#include "dict/scrambler.h"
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
                && QDir::cleanPath(db.databaseName()) == QDir::cleanPath(file);
    }
    if (!ready) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(file);
        if (!db.open()) {
            qCDebug(lcDict) << "can't open the database for zindar";
            m_nStatus = DictCode::OpenFailed;
            return;
        }
    }
    // A busy or broken file is reported, never written to.
    m_nStatus = DatabaseStatus(QSqlDatabase::database(conn));
    if (m_nStatus == DictCode::Ok)
        EnsureDatabaseSchema(QSqlDatabase::database(conn));
    else
        qDebug() << "the database cannot be used:" << file << m_nStatus;
}

QString CDictIndexSql::DatabasePath() const
{
    return QDir(m_strDataPath).absoluteFilePath(QStringLiteral("znddict.znd"));
}

CDictIndexSql::~CDictIndexSql() = default;

bool CDictIndexSql::IsOpen() const
{
    return QSqlDatabase::database(m_strConnection, false).isOpen();
}

int CDictIndexSql::Load()
{
    m_pQueries.reset(); // the tables may have been rewritten since

    m_lstFilter.clear();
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
    int sortKeys = -1, ranks = -1; // -1 not yet known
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
    static const char *const sql[] = {
        "select bj,ct,js from dcsy0 where ct>=? order by ct limit ?",
        "select bj,ct,js from dcsy0 where ct=?",
        // Insertion order; the dcwz index keeps equal keys in row id order.
        "select cd,wz from dcwz where dcsy=? order by rowid",
        "select bj,ct,js from dcsy0 where sk>=? order by sk limit ?",
        "select bj,ct,js from dcsy0 where sk=? limit ?",
        "select d.bj,d.ct,d.js from dcpy p join dcsy0 d on d.bj=p.bj where p.py=? order by p.rk limit ?",
        "select d.bj,d.ct,d.js from dcpy p join dcsy0 d on d.bj=p.bj where p.pt=? order by p.rk limit ?",
        "select wz,rk from dcwz where dcsy=? and cd=? and rk=0 order by rowid limit ?",
        "select wz,rk from dcwz where dcsy=? and cd=? and rk>0 order by rk,rowid limit ? offset ?",
        "select count(*) from dcwz where dcsy=? and cd=? and rk>0",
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

bool CDictIndexSql::HasSortKeys()
{
    if (!Prepared(Lookup::Exact))
        return false;
    if (m_pQueries->sortKeys < 0)
        m_pQueries->sortKeys = hasColumn(m_pQueries->db, "dcsy0", "sk") ? 1 : 0;
    return m_pQueries->sortKeys == 1;
}

bool CDictIndexSql::HasRanks()
{
    if (!Prepared(Lookup::Positions))
        return false;
    if (m_pQueries->ranks < 0)
        m_pQueries->ranks = hasColumn(m_pQueries->db, "dcwz", "rk") ? 1 : 0;
    return m_pQueries->ranks == 1;
}

void CDictIndexSql::ReadRows(QSqlQuery &q, quint16 k, QVector<WordIndexItem> &out)
{
    if (q.exec()) {
        while (q.next()) {
            WordIndexItem it;
            it.id = unscrId(q.value(0), k);
            it.word = unscrIndexText(q.value(1).toString(), k);
            it.brief = unscrIndexText(q.value(2).toString(), k);
            out.append(std::move(it));
        }
    }
    q.finish();
}

int CDictIndexSql::LookupSorted(const QString &key, QVector<WordIndexItem> &out, int limit)
{
    out.clear();
    if (key.isEmpty() || limit <= 0 || !HasSortKeys())
        return 0;
    if (QSqlQuery *q = Prepared(Lookup::Sorted)) {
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
    if (QSqlQuery *q = Prepared(Lookup::SortKey)) {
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
    q.finish();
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
        q->finish();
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
    q->finish();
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
    q->finish();
    return 0;
}

void CDictIndexSql::ClearIndexBuild()
{
    m_mapWords.clear();
    m_vctPos.clear();
    m_vctReadings.clear();
    EndBuildUnit();
}

bool CDictIndexSql::IsFilteredWord(const QString &text) const
{
    if (text.isEmpty())
        return true;
    return m_lstFilter.contains(text);
}

int CDictIndexSql::AddIndexWord(int dictId, QString &word, QString &desc, qint64 pos, int lang, bool split)
{
    return AddTerms(dictId, word, desc, pos, lang, split, nullptr);
}

int CDictIndexSql::AddReverseWords(int dictId, QString &text, QString &headword, qint64 pos, int lang, bool secondary,
                                   int extraLength)
{
    if (text.isEmpty())
        return DictCode::EmptyWord;
    removeTags(text);
    // Ranked with its vowel marks (a shadda tells another word), indexed without them.
    const QHash<QString, int> ranks = ReverseTermRanks(text, int(headword.size()) + extraLength, secondary);
    if (lang == 0)
        removeArabicDiacritics(text);
    return AddTerms(dictId, text, headword, pos, lang, true, &ranks);
}

void CDictIndexSql::AddReading(const QString &word, const QString &phonetic, bool secondary)
{
    const auto it = m_mapWords.constFind(word.simplified());
    if (it == m_mapWords.cend() || phonetic.isEmpty())
        return;
    WordReading r{it->id, PinyinToneless(phonetic), PinyinNumbered(phonetic), secondary};
    if (!r.toneless.isEmpty())
        m_vctReadings.append(std::move(r));
}

int CDictIndexSql::AddTerms(int dictId, QString &word, QString &desc, qint64 pos, int lang, bool split,
                            const QHash<QString, int> *ranks)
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
    if (!desc.isEmpty())
        removeTags(desc);
    const int partRank = !ranks && terms.size() > 1 ? 1 + int(std::min<qsizetype>(terms.size(), 99)) * 10 : 0;

    for (qsizetype i = 0; i < terms.size(); ++i) {
        const QString t = terms.at(i).simplified();
        if (t.isEmpty())
            continue;
        if (lang == 0 && split && IsFilteredWord(t))
            continue;
        auto it = m_mapWords.find(t);
        if (it == m_mapWords.end()) {
            WordIndexItem item;
            item.id = ++m_nWordCounter;
            item.script = classifyScript(t);
            item.word = t;
            item.brief = desc;
            it = m_mapWords.insert(t, item);
            if (m_bUnit)
                m_lstUnitNew.append(t);
        } else if (!desc.isEmpty() && it->brief.isEmpty()) {
            it->brief = desc;
            if (m_bUnit)
                m_lstUnitBrief.append(t);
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
    m_lstUnitNew.clear();
    m_lstUnitBrief.clear();
}

void CDictIndexSql::EndBuildUnit()
{
    m_bUnit = false;
    m_lstUnitNew.clear();
    m_lstUnitBrief.clear();
}

void CDictIndexSql::DiscardBuildUnit()
{
    if (!m_bUnit)
        return;
    for (const QString &w : std::as_const(m_lstUnitNew))
        m_mapWords.remove(w);
    for (const QString &w : std::as_const(m_lstUnitBrief)) {
        auto it = m_mapWords.find(w);
        if (it != m_mapWords.end())
            it->brief.clear();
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
    SqlTransaction tx(db);
    if (!tx.isActive()) {
        qCDebug(lcDict) << "index write failed:" << "transaction" << db.lastError().text();
        return DictCode::WriteFailed;
    }
    const auto fail = []() { return DictCode::WriteFailed; }; // the guard rolls back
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
                                      "'ct' VARCHAR NOT NULL, 'js' VARCHAR, 'sk' VARCHAR )").arg(t))
            || !q.exec(QStringLiteral("DROP INDEX IF EXISTS dcwz_dcsy_index"))
            || !q.exec(QStringLiteral("DROP INDEX IF EXISTS dcwz_rank_index"))
            || !q.exec(QStringLiteral("delete from dcwz"))
            || (!hasColumn(db, "dcwz", "rk") && !q.exec(QStringLiteral("ALTER TABLE dcwz ADD COLUMN rk INTEGER NOT NULL DEFAULT 0")))
            || !q.exec(QStringLiteral("DROP TABLE IF EXISTS dcpy"))
            || !q.exec(QStringLiteral("CREATE TABLE dcpy (py VARCHAR, pt VARCHAR, bj INTEGER, rk INTEGER)"))) {
            qCDebug(lcDict) << "index write failed:" << q.lastError().text();
            return fail();
        }
        // The word index is built once over all rows, which is much faster than keeping
        // it up to date through every insert; the file ends up the same.
        if (!WriteIndexRows(db, k) || !WriteReadingRows(db, k)
            || !q.exec(QStringLiteral("CREATE INDEX 'dcsy%1_index' ON 'dcsy%1' ('ct' ASC)").arg(t))
            || !q.exec(QStringLiteral("CREATE INDEX 'dcsy%1_sort_index' ON 'dcsy%1' ('sk' ASC)").arg(t))
            || !q.exec(QStringLiteral("CREATE INDEX dcwz_rank_index ON dcwz (dcsy, cd, rk)"))
            || !q.exec(QStringLiteral("CREATE INDEX dcpy_py_index ON dcpy (py, rk)"))
            || !q.exec(QStringLiteral("CREATE INDEX dcpy_pt_index ON dcpy (pt, rk)"))) {
            qCDebug(lcDict) << "index write failed:" << q.lastError().text();
            return fail();
        }
    }
    m_pQueries.reset(); // kept statements would hold the old tables' shape
    if (!tx.commit()) {
        qCDebug(lcDict) << "index write failed:" << "commit" << db.lastError().text();
        return fail();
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
    if (!tx.isActive() || !WriteDictRows() || !tx.commit())
        return DictCode::WriteFailed;
    return 0;
}

bool CDictIndexSql::WriteIndexRows(QSqlDatabase &db, quint16 k)
{
    // Each insert is prepared once and bound per row.
    QSqlQuery words(db), pos(db);
    if (!words.prepare(QStringLiteral("insert into dcsy0(bj,ct,js,sk) values(?,?,?,?)"))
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
    if (m_vctReadings.isEmpty())
        return true;
    // Common words first. There is no frequency list; a character that many indexed
    // Chinese words use is a common one, and a word is as common as its rarest character.
    QHash<char16_t, int> uses;
    for (auto it = m_mapWords.cbegin(); it != m_mapWords.cend(); ++it) {
        if (it->script != ScriptChinese)
            continue;
        for (QChar c : it->word)
            ++uses[c.unicode()];
    }
    QHash<int, QString> wordOf; // word id -> word, for the readings only
    for (const WordReading &r : std::as_const(m_vctReadings))
        wordOf.insert(r.wordId, QString());
    for (auto it = m_mapWords.cbegin(); it != m_mapWords.cend(); ++it) {
        if (auto w = wordOf.find(it->id); w != wordOf.end())
            *w = it->word;
    }
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("insert into dcpy(py,pt,bj,rk) values(?,?,?,?)")))
        return false;
    QSet<QString> seen; // one row per word and reading
    for (const WordReading &r : std::as_const(m_vctReadings)) {
        const QString &word = wordOf.value(r.wordId);
        const QString once = r.numbered + QLatin1Char(' ') + QString::number(r.wordId);
        if (word.isEmpty() || seen.contains(once))
            continue;
        seen.insert(once);
        int rarest = 1 << 20;
        for (QChar c : word)
            rarest = std::min(rarest, uses.value(c.unicode()));
        const int rank = (r.secondary ? 1 : 0) * 1000000 + (100000 - std::min(rarest, 99999));
        q.bindValue(0, r.toneless);
        q.bindValue(1, r.numbered);
        q.bindValue(2, scrId(r.wordId, k));
        q.bindValue(3, rank);
        if (!execOrLog(q, "dcpy"))
            return false;
    }
    return true;
}
