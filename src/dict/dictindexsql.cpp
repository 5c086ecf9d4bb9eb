#include "dict/dictindexsql.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "dict/dbschema.h"
#include "dict/dictdata.h"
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

// The three lookups run on every keystroke and every chosen word: each statement is
// prepared once per connection and kept. The kept connection copy tells when the default
// connection has been registered anew, and each statement is reset after use, so that
// no open read keeps a rebuild (on the same connection) from dropping dcsy0.
struct CDictIndexSql::Queries
{
    QSqlDatabase db;
    QSqlQuery prefix, exact, positions;
    bool prefixReady = false, exactReady = false, positionsReady = false;
};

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
    QSqlQuery *q = &c.prefix;
    bool *ready = &c.prefixReady;
    const char *sql = "select bj,ct,js from dcsy0 where ct>=? order by ct limit ?";
    if (which == Lookup::Exact) {
        q = &c.exact;
        ready = &c.exactReady;
        sql = "select bj,ct,js from dcsy0 where ct=?";
    } else if (which == Lookup::Positions) {
        // Insertion order; with the dcsy index this needs no sort (index entries are kept
        // in row id order), without it the table scan is in row id order already.
        q = &c.positions;
        ready = &c.positionsReady;
        sql = "select cd,wz from dcwz where dcsy=? order by rowid";
    }
    if (!*ready) {
        // A new installation has no dcsy0 before its first rebuild: try again next time.
        *q = QSqlQuery(c.db);
        q->setForwardOnly(true);
        if (!q->prepare(QString::fromLatin1(sql)))
            return nullptr;
        *ready = true;
    }
    return q;
}

int CDictIndexSql::LookupPrefix(const QString &word, QVector<WordIndexItem> &out, int limit)
{
    out.clear();
    if (word.isEmpty() || limit <= 0)
        return 0;
    QSqlQuery *q = Prepared(Lookup::Prefix);
    if (!q)
        return 0;
    const quint16 k = IndexKey();
    q->bindValue(0, scrIndexText(word, k));
    q->bindValue(1, limit);
    if (q->exec()) {
        out.reserve(limit);
        while (q->next()) {
            WordIndexItem it;
            it.id = unscrId(q->value(0), k);
            it.word = unscrIndexText(q->value(1).toString(), k);
            it.brief = unscrIndexText(q->value(2).toString(), k);
            out.append(std::move(it));
        }
    }
    q->finish();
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
            if (item.script == ScriptArabic && t.size() > 3 && t.startsWith(kArticle))
                terms.append(t.mid(2));
        } else if (!desc.isEmpty() && it->brief.isEmpty()) {
            it->brief = desc;
            if (m_bUnit)
                m_lstUnitBrief.append(t);
        }
        m_vctPos.append(WordPosition{it->id, dictId, pos});
    }
    return 0;
}

void CDictIndexSql::BeginBuildUnit()
{
    m_bUnit = true;
    m_nUnitCounter = m_nWordCounter;
    m_nUnitPos = m_vctPos.size();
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
        if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS 'dcsy%1'").arg(t))
            || !q.exec(QStringLiteral("CREATE TABLE 'dcsy%1' ('bj' INTEGER PRIMARY KEY  NOT NULL  UNIQUE , "
                                      "'ct' VARCHAR NOT NULL, 'js' VARCHAR )").arg(t))
            || !q.exec(QStringLiteral("delete from dcwz"))) {
            qCDebug(lcDict) << "index write failed:" << q.lastError().text();
            return fail();
        }
        // The word index is built once over all rows, which is much faster than keeping
        // it up to date through every insert; the file ends up the same.
        if (!WriteIndexRows(db, k)
            || !q.exec(QStringLiteral("CREATE INDEX 'dcsy%1_index' ON 'dcsy%1' ('ct' ASC)").arg(t))) {
            qCDebug(lcDict) << "index write failed:" << q.lastError().text();
            return fail();
        }
    }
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
    if (!words.prepare(QStringLiteral("insert into dcsy0(bj,ct,js) values(?,?,?)"))
        || !pos.prepare(QStringLiteral("insert into dcwz(dcsy, cd, wz)  values(?, ?, ?)"))) {
        qCDebug(lcDict) << "index write failed:" << "prepare" << words.lastError().text() << pos.lastError().text();
        return false;
    }
    for (auto it = m_mapWords.cbegin(); it != m_mapWords.cend(); ++it) {
        if (it->word.isEmpty())
            continue;
        words.bindValue(0, scrId(it->id, k));
        words.bindValue(1, scrIndexText(it->word, k));
        words.bindValue(2, scrIndexText(it->brief, k)); // an empty brief is stored as NULL
        if (!execOrLog(words, "dcsy0"))
            return false;
    }
    for (const WordPosition &p : std::as_const(m_vctPos)) {
        pos.bindValue(0, scrId(p.wordId, k));
        pos.bindValue(1, scrId(p.dictId, k));
        pos.bindValue(2, QString::number(quint64(scrambleNumber(p.filePos, k, ScrambleKind::Index))));
        if (!execOrLog(pos, "dcwz"))
            return false;
    }
    return true;
}
