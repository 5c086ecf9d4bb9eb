#include "dictindexreader.h"

#include <algorithm>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "dbaccess.h"
#include "dbschema.h"
#include "dictcode.h"
#include "indexterms.h"
#include "scrambler.h"
#include "logging.h"

CDictIndexReader::CDictIndexReader(DictIndexContext &index)
    : m_index(index)
{
}

CDictIndexReader::~CDictIndexReader() = default;

void CDictIndexReader::Forget()
{
    m_pQueries.reset();
}

// The lookups run on every keystroke and every chosen word: each statement is prepared
// once per connection and kept. The kept connection copy tells when the default
// connection has been registered anew, and each statement is reset after use, so that
// no open read keeps a rebuild (on the same connection) from dropping dcsy0.
struct CDictIndexReader::Queries
{
    QSqlDatabase db;
    QSqlQuery q[int(Lookup::Count)];
    bool ready[int(Lookup::Count)] = {};
    ColumnFlags columns;
};

namespace {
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
        // The list's rows with their headwords as written.
        "select bj,cast(ct as blob),cast(js as blob),cast(dw as blob) from dcsy0 where sk>=? order by sk,fq limit ?",
    };
    return sql[which];
}
} // namespace

QSqlQuery *CDictIndexReader::Prepared(Lookup which)
{
    const QSqlDatabase cur = m_index.database(false);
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

bool CDictIndexReader::KnowsColumn(Lookup probe, int ColumnFlags::*known, const char *table, const char *column)
{
    if (!Prepared(probe))
        return false;
    int &flag = m_pQueries->columns.*known;
    if (flag < 0)
        flag = TableHasColumn(m_pQueries->db, table, column) ? 1 : 0;
    return flag == 1;
}

bool CDictIndexReader::HasSortKeys()
{
    return KnowsColumn(Lookup::Exact, &ColumnFlags::sortKeys, "dcsy0", "sk");
}

bool CDictIndexReader::HasFrequencyColumn()
{
    return KnowsColumn(Lookup::Exact, &ColumnFlags::frequency, "dcsy0", "fq");
}

bool CDictIndexReader::HasCaseForms()
{
    return KnowsColumn(Lookup::Exact, &ColumnFlags::caseForms, "dcsy0", "dw");
}

bool CDictIndexReader::HasRanks()
{
    return KnowsColumn(Lookup::Positions, &ColumnFlags::ranks, "dcwz", "rk");
}

void CDictIndexReader::FinishRead(QSqlQuery &q)
{
    // A page that cannot be read is damage, not an empty answer: the status says so.
    if (q.lastError().isValid() && WriteErrorCode(q.lastError()) == DictCode::DatabaseBroken
        && m_index.status == DictCode::Ok) {
        qCDebug(lcDict) << "the database is damaged:" << q.lastError().databaseText();
        m_index.status = DictCode::DatabaseBroken;
        m_index.damage = q.lastError().databaseText();
    }
    q.finish();
}

void CDictIndexReader::ReadRows(QSqlQuery &q, quint16 k, QVector<WordIndexItem> &out, bool withDisplay)
{
    if (q.exec()) {
        while (q.next()) {
            WordIndexItem it;
            it.id = unscrId(q.value(0), k);
            it.word = unscrIndexText(QString::fromUtf8(q.value(1).toByteArray()), k);
            it.brief = unscrIndexText(QString::fromUtf8(q.value(2).toByteArray()), k);
            if (withDisplay)
                it.display = unscrIndexText(QString::fromUtf8(q.value(3).toByteArray()), k);
            out.append(std::move(it));
        }
    }
    FinishRead(q);
}

int CDictIndexReader::LookupSorted(const QString &key, QVector<WordIndexItem> &out, int limit)
{
    out.clear();
    if (key.isEmpty() || limit <= 0 || !HasSortKeys())
        return 0;
    // An index built with the headwords as written lists them so (it has fq too).
    const bool withCase = HasCaseForms();
    const Lookup which = withCase ? Lookup::SortedWithCase : HasFrequencyColumn() ? Lookup::SortedByFrequency : Lookup::Sorted;
    if (QSqlQuery *q = Prepared(which)) {
        q->bindValue(0, key);
        q->bindValue(1, limit);
        out.reserve(limit);
        ReadRows(*q, m_index.IndexKey(), out, withCase);
    }
    return 0;
}

int CDictIndexReader::LookupSortKey(const QString &key, QVector<WordIndexItem> &out, int limit)
{
    out.clear();
    if (key.isEmpty() || limit <= 0 || !HasSortKeys())
        return 0;
    if (QSqlQuery *q = Prepared(HasFrequencyColumn() ? Lookup::SortKeyByFrequency : Lookup::SortKey)) {
        q->bindValue(0, key);
        q->bindValue(1, limit);
        ReadRows(*q, m_index.IndexKey(), out);
    }
    return 0;
}

int CDictIndexReader::LookupReading(const QString &key, bool numbered, QVector<WordIndexItem> &out, int limit)
{
    out.clear();
    if (key.isEmpty() || limit <= 0 || !HasSortKeys())
        return 0;
    // An index without readings cannot prepare the statement: no rows.
    if (QSqlQuery *q = Prepared(numbered ? Lookup::ReadingNumbered : Lookup::Reading)) {
        q->bindValue(0, key);
        q->bindValue(1, limit);
        ReadRows(*q, m_index.IndexKey(), out);
    }
    return 0;
}

void CDictIndexReader::ReadPositions(QSqlQuery &q, quint16 k, int wordId, int dictId, QVector<WordPosition> &out)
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

int CDictIndexReader::DirectPositions(int wordId, int dictId, QVector<WordPosition> &out, int limit)
{
    out.clear();
    const quint16 k = m_index.IndexKey();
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

int CDictIndexReader::ReversePositions(int wordId, int dictId, int offset, int limit, QVector<WordPosition> &out)
{
    out.clear();
    if (limit == 0 || !HasRanks())
        return 0;
    const quint16 k = m_index.IndexKey();
    if (QSqlQuery *q = Prepared(Lookup::Reverse)) {
        q->bindValue(0, scrId(wordId, k));
        q->bindValue(1, scrId(dictId, k));
        q->bindValue(2, limit < 0 ? -1 : limit);
        q->bindValue(3, std::max(offset, 0));
        ReadPositions(*q, k, wordId, dictId, out);
    }
    return 0;
}

int CDictIndexReader::ReverseCount(int wordId, int dictId)
{
    if (!HasRanks())
        return 0;
    const quint16 k = m_index.IndexKey();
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

int CDictIndexReader::LookupPrefix(const QString &word, QVector<WordIndexItem> &out, int limit)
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
    q->bindValue(0, scrIndexText(word, m_index.IndexKey()));
    q->bindValue(1, limit);
    out.reserve(limit);
    ReadRows(*q, m_index.IndexKey(), out);
    return 0;
}

int CDictIndexReader::LookupExact(const QString &word, QString *brief)
{
    if (brief)
        brief->clear();
    if (word.isEmpty())
        return DictCode::NotFound;
    QSqlQuery *q = Prepared(Lookup::Exact);
    if (!q)
        return DictCode::NotFound;
    const quint16 k = m_index.IndexKey();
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

int CDictIndexReader::WordPositions(int wordId, QVector<WordPosition> &out)
{
    out.clear();
    QSqlQuery *q = Prepared(Lookup::Positions);
    if (!q)
        return 0;
    const quint16 k = m_index.IndexKey();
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

qint64 CDictIndexReader::IndexedPositionCount()
{
    QSqlDatabase db = m_index.database(false);
    QSqlQuery q(db);
    if (!db.isOpen() || !q.exec(QStringLiteral("select count(*) from dcwz")) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

DictIndexedState CDictIndexReader::ReadIndexedState()
{
    DictIndexedState st;
    QSqlDatabase db = m_index.database(false);
    if (!db.isOpen() || !TableHasColumn(db, "dcsy0", "bd"))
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

QHash<int, qint64> CDictIndexReader::LastEntryPositions()
{
    QHash<int, qint64> last;
    QSqlDatabase db = m_index.database(false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!db.isOpen() || !q.exec(QStringLiteral("select cd,wz from dcwz")))
        return last;
    const quint16 k = m_index.IndexKey();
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
