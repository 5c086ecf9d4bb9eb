#include "dict/dictindexsql.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#ifdef ZND_HAVE_SQLITE3
#include <sqlite3.h>
#endif

#include "dict/dbschema.h"
#include "dict/dictdata.h"
#include "dict/scrambler.h"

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

#ifdef ZND_HAVE_SQLITE3
// The SQLite handle behind Qt's connection. The hot paths (the prefix lookup on every
// keystroke, the bulk inserts of a rebuild) run their statements on it directly, which
// spares a QVariant and two text conversions per value; they stay on the same connection
// and inside its transactions.
sqlite3 *nativeHandle(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

// The index form (ScrambleKind::Index) straight from and to the UTF-8 bytes SQLite
// keeps, without an intermediate QString: four characters per unit, lower-case hex
// right-aligned in spaces. Anything that is not plain ASCII goes the general way.
QString unscrambleIndexBytes(const char *p, int n, quint16 key)
{
    if (!p)
        return QString();
    if (key == 0)
        return QString::fromUtf8(p, n);
    for (int i = 0; i < n; ++i) {
        if (uchar(p[i]) >= 0x80)
            return unscrIndexText(QString::fromUtf8(p, n), key);
    }
    QString out;
    out.resize((n + 3) / 4);
    QChar *d = out.data();
    int u = 0;
    for (int pos = 0; pos < n; pos += 4, ++u) {
        quint32 v = 0;
        bool any = false, bad = false;
        for (int j = pos; j < pos + 4 && j < n; ++j) {
            const char c = p[j];
            int digit;
            if (c == ' ') {
                if (any)
                    bad = true;
                continue;
            }
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else {
                bad = true;
                continue;
            }
            v = (v << 4) | quint32(digit);
            any = true;
        }
        const quint16 w = bad ? 0 : quint16(v);
        d[u] = QChar(char16_t(quint16(quint16(w - quint16(Scrambler::kIndexTable[u & 7])) ^ key)));
    }
    return out;
}

QByteArray scrambleIndexBytes(const QString &s, quint16 key)
{
    if (s.isEmpty())
        return QByteArray();
    if (key == 0)
        return s.toUtf8();
    static const char digits[] = "0123456789abcdef";
    QByteArray out(s.size() * 4, ' ');
    char *d = out.data();
    const QChar *c = s.constData();
    for (qsizetype i = 0; i < s.size(); ++i) {
        quint16 v = quint16((c[i].unicode() ^ key) + quint16(Scrambler::kIndexTable[i & 7]));
        char *g = d + 4 * i + 3;
        do {
            *g-- = digits[v & 0xf];
            v >>= 4;
        } while (v != 0);
    }
    return out;
}

class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
    {
        // Fails quietly: a new installation has no dcsy0 before its first rebuild.
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_st);
            m_st = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    explicit operator bool() const { return m_st != nullptr; }
    sqlite3_stmt *get() const { return m_st; }

    void bindInt(int i, qint64 v) { sqlite3_bind_int64(m_st, i, v); }
    // A null text binds NULL, as Qt binds a null QString.
    void bindText(int i, const QString &s)
    {
        if (s.isNull()) {
            sqlite3_bind_null(m_st, i);
            return;
        }
        const QByteArray b = s.toUtf8();
        sqlite3_bind_text(m_st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    // Runs a bound insert; true on success. Ready for the next row afterwards.
    bool run()
    {
        const int rc = sqlite3_step(m_st);
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        return rc == SQLITE_DONE;
    }
    // A stored index text, unscrambled.
    QString indexText(int col, quint16 key) const
    {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, col));
        return unscrambleIndexBytes(p, sqlite3_column_bytes(m_st, col), key);
    }
    // A plain text scrambled into the index form; an empty one binds NULL.
    void bindIndexText(int i, const QString &s, quint16 key)
    {
        if (s.isEmpty()) {
            sqlite3_bind_null(m_st, i);
            return;
        }
        const QByteArray b = scrambleIndexBytes(s, key);
        sqlite3_bind_text(m_st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt *m_st = nullptr;
};
#endif

bool execOrLog(QSqlQuery &q, const char *what)
{
    if (q.exec())
        return true;
    qDebug() << "index write failed:" << what << q.lastError().text();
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

CDictIndexSql::CDictIndexSql(const QString &dataPath) : m_strDataPath(dataPath)
{
    const QString file = dataPath + QStringLiteral("/znddict.znd");
    const QString conn = QLatin1String(QSqlDatabase::defaultConnection);
    bool ready = false;
    if (QSqlDatabase::contains(conn)) {
        QSqlDatabase db = QSqlDatabase::database(conn, false);
        ready = db.isOpen() && db.driverName() == QLatin1String("QSQLITE") && db.databaseName() == file;
    }
    if (!ready) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(file);
        if (!db.open()) {
            qDebug() << "can't open the database for zindar";
            return;
        }
    }
    EnsureDatabaseSchema(QSqlDatabase::database());
}

CDictIndexSql::~CDictIndexSql() = default;

bool CDictIndexSql::IsOpen() const
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen();
}

int CDictIndexSql::Load()
{
    m_lstFilter.clear();
    m_vctDict.clear();
    QSqlDatabase db = QSqlDatabase::database();
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral("select arword from ar_filter"))) {
            while (q.next())
                m_lstFilter.append(q.value(0).toString().simplified());
        }
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("select id,type,name,file,status,orders from dictmgr order by orders"))) {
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

int CDictIndexSql::LookupPrefix(const QString &word, QVector<WordIndexItem> &out, int limit)
{
    out.clear();
    if (word.isEmpty() || limit <= 0)
        return 0;
    const quint16 k = IndexKey();
    QSqlDatabase db = QSqlDatabase::database();
#ifdef ZND_HAVE_SQLITE3
    if (sqlite3 *h = nativeHandle(db)) {
        Statement st(h, "select bj,ct,js from dcsy0 where ct>=? order by ct limit ?");
        if (!st)
            return 0;
        st.bindText(1, scrIndexText(word, k));
        st.bindInt(2, limit);
        out.reserve(limit);
        while (sqlite3_step(st.get()) == SQLITE_ROW) {
            WordIndexItem it;
            it.id = int(quint32(unscrambleNumber(sqlite3_column_int64(st.get(), 0), k, ScrambleKind::Index)));
            it.word = st.indexText(1, k);
            it.brief = st.indexText(2, k);
            out.append(std::move(it));
        }
        return 0;
    }
#endif
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select bj,ct,js from dcsy0 where ct>=? order by ct limit %1").arg(limit));
    q.addBindValue(scrIndexText(word, k));
    if (!q.exec())
        return 0;
    out.reserve(limit);
    while (q.next()) {
        WordIndexItem it;
        it.id = unscrId(q.value(0), k);
        it.word = unscrIndexText(q.value(1).toString(), k);
        it.brief = unscrIndexText(q.value(2).toString(), k);
        out.append(std::move(it));
    }
    return 0;
}

int CDictIndexSql::LookupExact(const QString &word)
{
    if (word.isEmpty())
        return -1;
    const quint16 k = IndexKey();
    QSqlQuery q(QSqlDatabase::database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select bj,ct,js from dcsy0 where ct=?"));
    q.addBindValue(scrIndexText(word, k));
    if (!q.exec() || !q.next())
        return -1;
    return unscrId(q.value(0), k);
}

int CDictIndexSql::WordPositions(int wordId, QVector<WordPosition> &out)
{
    out.clear();
    const quint16 k = IndexKey();
    QSqlQuery q(QSqlDatabase::database());
    q.setForwardOnly(true);
    // Insertion order; with the dcsy index this needs no sort (index entries are kept in
    // row id order), without it the table scan is in row id order already.
    q.prepare(QStringLiteral("select cd,wz from dcwz where dcsy=? order by rowid"));
    q.addBindValue(scrId(wordId, k));
    if (!q.exec())
        return 0;
    while (q.next()) {
        WordPosition p;
        p.wordId = wordId;
        p.dictId = unscrId(q.value(0), k);
        p.filePos = unscrambleNumber(qint64(readWz(q.value(1))), k, ScrambleKind::Index);
        out.append(p);
    }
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
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.isOpen() || !db.transaction()) {
        qDebug() << "index write failed:" << "transaction" << db.lastError().text();
        return DictCode::WriteFailed;
    }
    const auto fail = [&db]() {
        db.rollback();
        return DictCode::WriteFailed;
    };
    const quint16 k = IndexKey();
    if (!WriteDictRows())
        return fail();
    {
        QSqlQuery q(db);
        const QString t = QStringLiteral("0");
        if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS 'dcsy%1'").arg(t))
            || !q.exec(QStringLiteral("CREATE TABLE 'dcsy%1' ('bj' INTEGER PRIMARY KEY  NOT NULL  UNIQUE , "
                                      "'ct' VARCHAR NOT NULL, 'js' VARCHAR )").arg(t))
            || !q.exec(QStringLiteral("CREATE INDEX 'dcsy%1_index' ON 'dcsy%1' ('ct' ASC)").arg(t))
            || !q.exec(QStringLiteral("delete from dcwz"))) {
            qDebug() << "index write failed:" << q.lastError().text();
            return fail();
        }
    }
    if (!WriteIndexRows(db, k))
        return fail();
    if (!db.commit()) {
        qDebug() << "index write failed:" << "commit" << db.lastError().text();
        return fail();
    }
    return 0;
}

bool CDictIndexSql::WriteDictRows()
{
    QSqlQuery q(QSqlDatabase::database());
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
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.isOpen() || !db.transaction())
        return DictCode::WriteFailed;
    if (!WriteDictRows() || !db.commit()) {
        db.rollback();
        return DictCode::WriteFailed;
    }
    return 0;
}

bool CDictIndexSql::WriteIndexRows(QSqlDatabase &db, quint16 k)
{
#ifdef ZND_HAVE_SQLITE3
    if (sqlite3 *h = nativeHandle(db)) {
        Statement words(h, "insert into dcsy0(bj,ct,js) values(?,?,?)");
        Statement pos(h, "insert into dcwz(dcsy, cd, wz)  values(?, ?, ?)");
        if (!words || !pos) {
            qDebug() << "index write failed:" << "prepare" << sqlite3_errmsg(h);
            return false;
        }
        for (auto it = m_mapWords.cbegin(); it != m_mapWords.cend(); ++it) {
            if (it->word.isEmpty())
                continue;
            words.bindInt(1, scrId(it->id, k));
            words.bindIndexText(2, it->word, k);
            words.bindIndexText(3, it->brief, k);
            if (!words.run()) {
                qDebug() << "index write failed:" << "dcsy0" << sqlite3_errmsg(h);
                return false;
            }
        }
        for (const WordPosition &p : std::as_const(m_vctPos)) {
            pos.bindInt(1, scrId(p.wordId, k));
            pos.bindInt(2, scrId(p.dictId, k));
            pos.bindText(3, QString::number(quint64(scrambleNumber(p.filePos, k, ScrambleKind::Index))));
            if (!pos.run()) {
                qDebug() << "index write failed:" << "dcwz" << sqlite3_errmsg(h);
                return false;
            }
        }
        return true;
    }
#endif
    {
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("insert into dcsy0(bj,ct,js) values(?,?,?)")))
            return false;
        for (auto it = m_mapWords.cbegin(); it != m_mapWords.cend(); ++it) {
            if (it->word.isEmpty())
                continue;
            q.bindValue(0, scrId(it->id, k));
            q.bindValue(1, scrIndexText(it->word, k));
            q.bindValue(2, scrIndexText(it->brief, k));
            if (!execOrLog(q, "dcsy0"))
                return false;
        }
    }
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("insert into dcwz(dcsy, cd, wz)  values(?, ?, ?)")))
        return false;
    for (const WordPosition &p : std::as_const(m_vctPos)) {
        q.bindValue(0, scrId(p.wordId, k));
        q.bindValue(1, scrId(p.dictId, k));
        q.bindValue(2, QString::number(quint64(scrambleNumber(p.filePos, k, ScrambleKind::Index))));
        if (!execOrLog(q, "dcwz"))
            return false;
    }
    return true;
}
