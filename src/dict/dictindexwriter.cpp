#include "dictindexwriter.h"

#include <algorithm>
#include <numeric>
#include <charconv>
#include <climits>
#include <vector>

#include <QCryptographicHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "dbaccess.h"
#include "dbschema.h"
#include "dictcode.h"
#include "dictindexreader.h"
#include "dictindexspill.h"
#include "dictindexsql.h"
#include "sqlitestatement.h"
#include "logging.h"
#include "sqltransaction.h"
#include "textscript.h"

CDictIndexWriter::CDictIndexWriter(DictIndexContext &index, CDictIndexBuilder &build, CDictIndexReader &reader)
    : m_index(index)
    , m_build(build)
    , m_reader(reader)
{
}

namespace {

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

// Words whose brief must be looked for again in other dictionaries: past this many, a
// rebuild costs less than reading their entries one by one.
constexpr int kMaxBriefsToFind = 5000;

QString wordOfRow(const QSqlQuery &q, int column, quint16 k)
{
    return unscrIndexText(q.value(column).toString(), k);
}
} // namespace

int CDictIndexWriter::WriteIndex()
{
    QSqlDatabase db = m_index.database();
    if (!db.isOpen())
        return DictCode::WriteFailed;
    // A file opened while another program held it is brought up to the schema now.
    if (const int code = EnsureDatabaseSchema(db); code != DictCode::Ok)
        return code == DictCode::OpenFailed ? LastWriteErrorCode(db) : code;
    // The rows kept in memory go to the temporary tables before the transaction begins.
    if (m_build.SpillRows() && !m_build.FlushSpill())
        return LastWriteErrorCode(db);
    SqlTransaction tx(db);
    if (!tx.isActive()) {
        qCDebug(lcDict) << "index write failed:" << "transaction" << tx.error().text();
        return WriteErrorCode(tx.error());
    }
    // Busy, read-only, disk full or damaged, as the failed statement says; the guard rolls back.
    const auto fail = [&db]() { return LastWriteErrorCode(db); };
    const quint16 k = m_index.IndexKey();
    if (!WriteDictRows())
        return fail();
    {
        QSqlQuery q(db);
        if (!ClearWordIndexTables(q)) {
            qCDebug(lcDict) << "index write failed:" << q.lastError().text();
            return fail();
        }
        // The word index is built once over all rows, which is much faster than keeping
        // it up to date through every insert; the file ends up the same.
        if (!WriteIndexRows(db, k) || !WriteReadingRows(db, k) || !WriteStateRows(db, k, m_build.NextWordId())
            || !CreateWordIndexIndexes(q)) {
            qCDebug(lcDict) << "index write failed:" << q.lastError().text();
            return fail();
        }
    }
    m_reader.Forget(); // kept statements would hold the old tables' shape
    if (!tx.commit()) {
        qCDebug(lcDict) << "index write failed:" << "commit" << tx.error().text();
        return WriteErrorCode(tx.error());
    }

    return 0;
}

bool CDictIndexWriter::WriteDictRows()
{
    QSqlQuery q(m_index.database());
    if (!q.exec(QStringLiteral("delete from dictmgr")))
        return false;
    if (!q.prepare(QStringLiteral("insert into dictmgr(id,type,name,file,status,orders) values(?,?,?,?,?,?)")))
        return false;
    for (qsizetype i = 0; i < m_index.dicts.size(); ++i) {
        const DictInfo &d = m_index.dicts.at(i);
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

int CDictIndexWriter::WriteDictList()
{
    QSqlDatabase db = m_index.database();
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

bool CDictIndexWriter::WriteIndexRows(QSqlDatabase &db, quint16 k)
{
    // Each insert is prepared once and bound per row.
    if (const CDictIndexBuilder::Spill *spill = m_build.SpillRows()) {
        const CDictIndexBuilder::Spill &s = *spill;
        sqlite3 *connection = sqliteConnection(db);
        const auto failed = [](const SqliteStatement &st, const char *what) {
            qCDebug(lcDict) << "index write failed:" << what << st.error();
            return false;
        };
        // Words in id order, each with its brief (zndbrief in word order).
        SqliteStatement briefs(connection, QStringLiteral("select w,d,b from temp.zndbrief order by w"));
        SqliteStatement word(connection, QStringLiteral("insert into dcsy0(bj,ct,js,sk,bd,fq,dw) values(?,?,?,?,?,?,?)"));
        const QHash<QString, QString> &caseForms = m_build.CaseForms();
        const WordFrequency &frequency = m_index.Frequency();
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
            word.bindText(7, caseFormColumn(caseForms, text, k)); // none: NULL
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
    if (!words.prepare(QStringLiteral("insert into dcsy0(bj,ct,js,sk,bd,fq,dw) values(?,?,?,?,?,?,?)"))
        || !pos.prepare(QStringLiteral("insert into dcwz(dcsy, cd, wz, rk)  values(?, ?, ?, ?)"))) {
        qCDebug(lcDict) << "index write failed:" << "prepare" << words.lastError().text() << pos.lastError().text();
        return false;
    }
    for (auto it = m_build.BuildWords().cbegin(); it != m_build.BuildWords().cend(); ++it) {
        if (it->word.isEmpty())
            continue;
        words.bindValue(0, scrId(it->id, k));
        words.bindValue(1, scrIndexText(it->word, k));
        words.bindValue(2, scrIndexText(it->brief, k)); // an empty brief is stored as NULL
        words.bindValue(3, IndexSortKey(it->word));
        words.bindValue(4, it->briefDict ? QVariant(scrId(it->briefDict, k)) : QVariant());
        words.bindValue(5, m_index.Frequency().Rank(it->word));
        const QString dw = caseFormColumn(m_build.CaseForms(), it->word, k);
        words.bindValue(6, dw.isNull() ? QVariant() : QVariant(dw));
        if (!execOrLog(words, "dcsy0"))
            return false;
    }
    for (const WordPosition &p : std::as_const(m_build.BuildPositions())) {
        pos.bindValue(0, scrId(p.wordId, k));
        pos.bindValue(1, scrId(p.dictId, k));
        pos.bindValue(2, QString::number(quint64(scrambleNumber(p.filePos, k, ScrambleKind::Index))));
        pos.bindValue(3, p.rank);
        if (!execOrLog(pos, "dcwz"))
            return false;
    }
    return true;
}

bool CDictIndexWriter::WriteReadingRows(QSqlDatabase &db, quint16 k)
{
    // Every reading in build order (dcrd), and the characters' uses (dcuse), so that an
    // update of one dictionary can derive dcpy again as this does.
    QHash<char16_t, int> uses;
    QHash<int, QString> wordOf; // word id -> word, for the readings only
    if (const CDictIndexBuilder::Spill *spill = m_build.SpillRows()) {
        const CDictIndexBuilder::Spill &s = *spill;
        for (int i = 0; i < s.count(); ++i) {
            if (s.flags[size_t(i)] & CDictIndexBuilder::Spill::Chinese)
                addUses(uses, s.word(i).toString(), 1);
        }
        for (const WordReading &r : std::as_const(m_build.BuildReadings())) {
            const int index = r.wordId - s.base - 1;
            if (index >= 0 && index < s.count())
                wordOf.insert(r.wordId, s.word(index).toString());
        }
    } else {
        for (auto it = m_build.BuildWords().cbegin(); it != m_build.BuildWords().cend(); ++it) {
            if (it->script == ScriptChinese)
                addUses(uses, it->word, 1);
        }
        for (const WordReading &r : std::as_const(m_build.BuildReadings()))
            wordOf.insert(r.wordId, QString());
        for (auto it = m_build.BuildWords().cbegin(); it != m_build.BuildWords().cend(); ++it) {
            if (auto w = wordOf.find(it->id); w != wordOf.end())
                *w = it->word;
        }
    }
    QSqlQuery all(db);
    if (!all.prepare(QStringLiteral("insert into dcrd(bj,py,pt,sc,cd) values(?,?,?,?,?)")))
        return false;
    QVector<ReadingRow> rows;
    rows.reserve(m_build.BuildReadings().size());
    for (const WordReading &r : std::as_const(m_build.BuildReadings())) {
        all.bindValue(0, scrId(r.wordId, k));
        all.bindValue(1, r.toneless);
        all.bindValue(2, r.numbered);
        all.bindValue(3, r.secondary ? 1 : 0);
        all.bindValue(4, scrId(r.dictId, k));
        if (!execOrLog(all, "dcrd"))
            return false;
        rows.append(ReadingRow{r.wordId, wordOf.value(r.wordId), r.toneless, r.numbered, r.secondary});
    }
    return writeUses(db, uses) && writeDerivedReadings(db, k, rows, uses, m_index.Frequency());
}

QString CDictIndexWriter::StopWordsStamp()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    // The rule they are applied by is part of the stamp: an index written under another
    // rule is rebuilt on its next change.
    h.addData(QByteArrayView("stop words split off only\n"));
    for (const QString &w : m_index.stopWords) {
        h.addData(w.toUtf8());
        h.addData(QByteArrayView("\n"));
    }
    // The frequency lists rank every term and brief: other lists make another index.
    // Lines "word rank" in sorted order, made one at a time: the words are kept sorted, and
    // the lines of two words differ in order only where one word begins the other.
    const WordFrequency &f = m_index.Frequency();
    const auto line = [&f](qsizetype i) { return f.WordAt(i).toString() + QLatin1Char(' ') + QString::number(f.RankAt(i)); };
    QVector<qsizetype> order(f.Size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const QStringView wa = f.WordAt(a), wb = f.WordAt(b);
        if (!wa.startsWith(wb) && !wb.startsWith(wa))
            return QtPrivate::compareStrings(wa, wb, Qt::CaseSensitive) < 0;
        return line(a) < line(b);
    });
    h.addData(QByteArrayView("frequency\n"));
    for (const qsizetype i : std::as_const(order)) {
        h.addData(line(i).toUtf8());
        h.addData(QByteArrayView("\n"));
    }
    return QString::fromLatin1(h.result().toHex());
}

bool CDictIndexWriter::WriteStateRows(QSqlDatabase &db, quint16 k, int nextId)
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
    for (const DictInfo &d : std::as_const(m_index.dicts)) {
        if (d.status != 0 || m_index.leftOut.contains(d.id))
            continue;
        q.bindValue(0, scrId(d.id, Scrambler::kDefaultIndexKey));
        q.bindValue(1, d.file);
        q.bindValue(2, ++order);
        if (!execOrLog(q, "dcdicts"))
            return false;
    }
    return true;
}

namespace {
// One update of the written index (WriteIndexChanges), phase by phase, inside the
// caller's transaction: the statements prepared once and what the phases hand on. Each
// phase gives DictCode::Ok or the code of the statement that failed (the caller's guard
// then rolls back).
class IndexUpdate
{
public:
    IndexUpdate(QSqlDatabase db, const QVector<DictInfo> &list, quint16 key, const WordFrequency &frequency);
    // The statements, and the next word id the index recorded.
    int Prepare();
    // One dictionary's rows out; a word no dictionary holds any more goes. The words
    // whose brief came from it are kept for FindBriefs.
    int Remove(const DictIndexChange &c);
    // A word whose brief came from a removed dictionary takes the first one that the
    // dictionaries still indexed give, in list order.
    int FindBriefs(const DictBriefSource &briefOf);
    // One dictionary's rows in: new words get new ids; an indexed word takes the brief of
    // the added dictionary when it has none yet or its brief comes from one further down.
    // A dictionary in batches gives a word the brief a whole build would: the best of its
    // entries', the first of equals.
    int Add(const DictIndexChange &c);
    // The readings' ranks follow the uses of their characters: derived again when those
    // or the readings changed.
    int DeriveReadings();

    // A word that could not be read (a damaged page) fails the update, as a write would.
    [[nodiscard]] int ReadError() const { return m_nReadError; }
    [[nodiscard]] qsizetype BriefsToFind() const { return m_lstBriefsToFind.size(); }
    [[nodiscard]] int NextId() const { return m_nNextId; }

private:
    struct Row
    {
        bool found = false;
        qlonglong bj = 0;
        int id = 0;
        QString brief;
        int briefDict = 0;
        int caseForm = -1; // dw as stored: -1 NULL, 0 '' (written folded), else a headword as written
    };
    Row Lookup(const QString &word);
    // The headword as written that the added dictionary gives an indexed word.
    bool AddCaseForm(const Row &r, const QString &word, const CDictIndexSql &built);
    bool WriteBrief(qlonglong bj, const QString &brief, int dictId);
    int AddBuilt(const DictIndexChange &c, const CDictIndexSql &built);
    int RemoveBuilt(const DictIndexChange &c, const CDictIndexSql &built);
    // How good the brief is that the dictionary being added gave the word of this id in
    // an earlier batch, -1 when it gave none.
    [[nodiscard]] int RankGiven(int id) const;
    void NoteRank(int id, int rank);
    int Fail(const QSqlQuery &q, const char *what) const;
    // Place of an enabled dictionary in the new list: a brief comes from the first
    // dictionary in this order that gives one.
    [[nodiscard]] int PlaceOf(int dictId) const { return m_orderOf.value(dictId, INT_MAX); }

    QSqlDatabase m_db;
    const QVector<DictInfo> &m_list;
    const quint16 k;
    const WordFrequency &m_frequency;
    QHash<int, int> m_orderOf;
    QSqlQuery m_q, m_find, m_insWord, m_setBrief, m_delWord, m_delPos, m_anyPos, m_insPos, m_dictPos, m_insReading,
        m_delReadings, m_setCase;
    bool m_bCaseForms = false; // the index has the dw column
    int m_nNextId = 0;
    int m_nReadError = DictCode::Ok;
    QStringList m_lstBriefsToFind;
    QSet<QString> m_setBriefsToFind;
    QHash<char16_t, int> m_usesDelta;
    bool m_bReadingsChanged = false;
    // The briefs the dictionary being added gave so far: of its new words by id (from
    // m_nFirstNewId on), of words indexed before by id.
    int m_nFirstNewId = 0;
    std::vector<int> m_vctRankOfNew;
    QHash<int, int> m_hashRankOfOld;
};

IndexUpdate::IndexUpdate(QSqlDatabase db, const QVector<DictInfo> &list, quint16 key, const WordFrequency &frequency)
    : m_db(db)
    , m_list(list)
    , k(key)
    , m_frequency(frequency)
    , m_q(db), m_find(db), m_insWord(db), m_setBrief(db), m_delWord(db), m_delPos(db), m_anyPos(db), m_insPos(db)
    , m_dictPos(db), m_insReading(db), m_delReadings(db), m_setCase(db)
    , m_bCaseForms(TableHasColumn(db, "dcsy0", "dw"))
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).status == 0)
            m_orderOf.insert(list.at(i).id, i);
    }
}

int IndexUpdate::Fail(const QSqlQuery &q, const char *what) const
{
    qCDebug(lcDict) << "index update failed:" << what << q.lastError().text();
    return LastWriteErrorCode(m_db);
}

int IndexUpdate::Prepare()
{
    QSqlQuery &q = m_q;
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select value from dcinfo where name='nextid'")) || !q.next())
        return Fail(q, "dcinfo");
    m_nNextId = q.value(0).toInt();
    q.finish();

    m_find.setForwardOnly(true);
    m_anyPos.setForwardOnly(true);
    m_dictPos.setForwardOnly(true);
    // An index written before the dw column keeps its shape (its list shows folded words).
    const bool dw = m_bCaseForms;
    if (!m_find.prepare(dw ? QStringLiteral("select bj,js,bd,coalesce(length(dw),-1) from dcsy0 where ct=?")
                           : QStringLiteral("select bj,js,bd from dcsy0 where ct=?"))
        || !m_insWord.prepare(dw ? QStringLiteral("insert into dcsy0(bj,ct,js,sk,bd,fq,dw) values(?,?,?,?,?,?,?)")
                                 : QStringLiteral("insert into dcsy0(bj,ct,js,sk,bd,fq) values(?,?,?,?,?,?)"))
        || (dw && !m_setCase.prepare(QStringLiteral("update dcsy0 set dw=? where bj=?")))
        || !m_setBrief.prepare(QStringLiteral("update dcsy0 set js=?, bd=? where bj=?"))
        || !m_delWord.prepare(QStringLiteral("delete from dcsy0 where bj=?"))
        || !m_delPos.prepare(QStringLiteral("delete from dcwz where dcsy=? and cd=?"))
        || !m_anyPos.prepare(QStringLiteral("select 1 from dcwz where dcsy=? limit 1"))
        || !m_insPos.prepare(QStringLiteral("insert into dcwz(dcsy, cd, wz, rk)  values(?, ?, ?, ?)"))
        || !m_dictPos.prepare(QStringLiteral("select wz from dcwz where dcsy=? and cd=? order by rowid"))
        || !m_insReading.prepare(QStringLiteral("insert into dcrd(bj,py,pt,sc,cd) values(?,?,?,?,?)"))
        || !m_delReadings.prepare(QStringLiteral("delete from dcrd where cd=?")))
        return Fail(m_find, "prepare");
    return DictCode::Ok;
}

IndexUpdate::Row IndexUpdate::Lookup(const QString &word)
{
    Row r;
    m_find.bindValue(0, scrIndexText(word, k));
    const bool done = m_find.exec();
    if (!done && m_nReadError == DictCode::Ok)
        m_nReadError = LastWriteErrorCode(m_db);
    if (done && m_find.next()) {
        r.found = true;
        r.bj = m_find.value(0).toLongLong();
        r.id = unscrId(m_find.value(0), k);
        r.brief = wordOfRow(m_find, 1, k);
        r.briefDict = m_find.value(2).isNull() ? 0 : unscrId(m_find.value(2), k);
        if (m_bCaseForms)
            r.caseForm = m_find.value(3).toInt();
    }
    m_find.finish();
    return r;
}

bool IndexUpdate::WriteBrief(qlonglong bj, const QString &brief, int dictId)
{
    m_setBrief.bindValue(0, scrIndexText(brief, k));
    m_setBrief.bindValue(1, dictId ? QVariant(scrId(dictId, k)) : QVariant());
    m_setBrief.bindValue(2, bj);
    return m_setBrief.exec();
}

// As a whole build: the first headword as written in list order, none once a dictionary
// writes the word folded. A form already kept stays (the added dictionary's differs only
// in case, and in the usual case it comes later in the list).
bool IndexUpdate::AddCaseForm(const Row &r, const QString &word, const CDictIndexSql &built)
{
    if (!m_bCaseForms)
        return true;
    const QString given = caseFormColumn(built.CaseForms(), word, k);
    if (given.isNull())
        return true; // not an English headword of the added dictionary
    if (given.isEmpty() ? r.caseForm == 0 : r.caseForm >= 0)
        return true;
    m_setCase.bindValue(0, QVariant(given));
    m_setCase.bindValue(1, r.bj);
    return m_setCase.exec();
}

int IndexUpdate::Remove(const DictIndexChange &c)
{
    if (c.built)
        return RemoveBuilt(c, *c.built);
    return c.batches ? c.batches([&](const CDictIndexSql &batch) { return RemoveBuilt(c, batch); }) : DictCode::Ok;
}

int IndexUpdate::RemoveBuilt(const DictIndexChange &c, const CDictIndexSql &built)
{
    const qlonglong cd = scrId(c.dict.id, k);
    const QMap<QString, WordIndexItem> &words = built.BuildWords();
    for (auto it = words.cbegin(); it != words.cend(); ++it) {
        const Row r = Lookup(it.key());
        if (!r.found)
            continue;
        m_delPos.bindValue(0, r.bj);
        m_delPos.bindValue(1, cd);
        m_anyPos.bindValue(0, r.bj);
        if (!m_delPos.exec() || !m_anyPos.exec())
            return Fail(m_delPos, "dcwz");
        const bool held = m_anyPos.next();
        m_anyPos.finish();
        if (!held) {
            m_delWord.bindValue(0, r.bj);
            if (!m_delWord.exec())
                return Fail(m_delWord, "dcsy0");
            if (it->script == ScriptChinese)
                addUses(m_usesDelta, it.key(), -1);
        } else if (r.briefDict == c.dict.id && !m_setBriefsToFind.contains(it.key())) {
            m_lstBriefsToFind.append(it.key()); // once, also when several batches hold it
            m_setBriefsToFind.insert(it.key());
        }
    }
    m_delReadings.bindValue(0, cd);
    if (!m_delReadings.exec())
        return Fail(m_delReadings, "dcrd");
    m_bReadingsChanged = m_bReadingsChanged || m_delReadings.numRowsAffected() != 0;
    return DictCode::Ok;
}

int IndexUpdate::FindBriefs(const DictBriefSource &briefOf)
{
    for (const QString &w : std::as_const(m_lstBriefsToFind)) {
        const Row r = Lookup(w);
        if (!r.found || r.briefDict == 0)
            continue; // gone since, or settled by another removal
        QString brief;
        int from = 0;
        for (const DictInfo &d : m_list) {
            if (d.status != 0 || !briefOf)
                continue;
            m_dictPos.bindValue(0, r.bj);
            m_dictPos.bindValue(1, scrId(d.id, k));
            QVector<qint64> positions;
            if (m_dictPos.exec()) {
                while (m_dictPos.next())
                    positions.append(unscrambleNumber(qint64(readWz(m_dictPos.value(0))), k, ScrambleKind::Index));
            }
            m_dictPos.finish();
            if (!positions.isEmpty())
                brief = briefOf(d, positions, w);
            if (!brief.isEmpty()) {
                from = d.id;
                break;
            }
        }
        if (!WriteBrief(r.bj, brief, from))
            return Fail(m_setBrief, "dcsy0");
    }
    return DictCode::Ok;
}

int IndexUpdate::RankGiven(int id) const
{
    if (id >= m_nFirstNewId && size_t(id - m_nFirstNewId) < m_vctRankOfNew.size())
        return m_vctRankOfNew[size_t(id - m_nFirstNewId)];
    return m_hashRankOfOld.value(id, -1);
}

void IndexUpdate::NoteRank(int id, int rank)
{
    if (id >= m_nFirstNewId) {
        const size_t at = size_t(id - m_nFirstNewId);
        if (m_vctRankOfNew.size() <= at)
            m_vctRankOfNew.resize(at + 1, -1);
        m_vctRankOfNew[at] = rank;
    } else {
        m_hashRankOfOld.insert(id, rank);
    }
}

int IndexUpdate::Add(const DictIndexChange &c)
{
    m_nFirstNewId = m_nNextId;
    m_vctRankOfNew.clear();
    m_hashRankOfOld.clear();
    int code = DictCode::Ok;
    if (c.built)
        code = AddBuilt(c, *c.built);
    else if (c.batches)
        code = c.batches([&](const CDictIndexSql &batch) { return AddBuilt(c, batch); });
    std::vector<int>().swap(m_vctRankOfNew);
    m_hashRankOfOld.clear();
    return code;
}

int IndexUpdate::AddBuilt(const DictIndexChange &c, const CDictIndexSql &built)
{
    const qlonglong cd = scrId(c.dict.id, k);
    const int place = PlaceOf(c.dict.id);
    const QMap<QString, WordIndexItem> &words = built.BuildWords();
    QHash<int, qlonglong> bjOf; // the built object's word id -> the index's
    bjOf.reserve(words.size());
    for (auto it = words.cbegin(); it != words.cend(); ++it) {
        const Row r = Lookup(it.key());
        if (r.found) {
            bjOf.insert(it->id, r.bj);
            if (!AddCaseForm(r, it.key(), built))
                return Fail(m_setCase, "dcsy0");
            if (it->brief.isEmpty())
                continue;
            const int given = r.briefDict == c.dict.id ? RankGiven(r.id) : -1;
            if (r.brief.isEmpty() || PlaceOf(r.briefDict) > place || (given >= 0 && it->briefRank < given)) {
                if (!WriteBrief(r.bj, it->brief, it->briefDict))
                    return Fail(m_setBrief, "dcsy0");
                NoteRank(r.id, it->briefRank);
            }
            continue;
        }
        const int id = m_nNextId++;
        if (!it->brief.isEmpty())
            NoteRank(id, it->briefRank);
        const qlonglong bj = scrId(id, k);
        bjOf.insert(it->id, bj);
        m_insWord.bindValue(0, bj);
        m_insWord.bindValue(1, scrIndexText(it.key(), k));
        m_insWord.bindValue(2, scrIndexText(it->brief, k));
        m_insWord.bindValue(3, IndexSortKey(it.key()));
        m_insWord.bindValue(4, it->briefDict ? QVariant(scrId(it->briefDict, k)) : QVariant());
        m_insWord.bindValue(5, m_frequency.Rank(it.key()));
        if (m_bCaseForms) {
            const QString dw = caseFormColumn(built.CaseForms(), it.key(), k);
            m_insWord.bindValue(6, dw.isNull() ? QVariant() : QVariant(dw));
        }
        if (!m_insWord.exec())
            return Fail(m_insWord, "dcsy0");
        if (it->script == ScriptChinese)
            addUses(m_usesDelta, it.key(), 1);
    }
    for (const WordPosition &p : built.BuildPositions()) {
        m_insPos.bindValue(0, bjOf.value(p.wordId));
        m_insPos.bindValue(1, cd);
        m_insPos.bindValue(2, QString::number(quint64(scrambleNumber(p.filePos, k, ScrambleKind::Index))));
        m_insPos.bindValue(3, p.rank);
        if (!m_insPos.exec())
            return Fail(m_insPos, "dcwz");
    }
    for (const WordReading &r : built.BuildReadings()) {
        m_insReading.bindValue(0, bjOf.value(r.wordId));
        m_insReading.bindValue(1, r.toneless);
        m_insReading.bindValue(2, r.numbered);
        m_insReading.bindValue(3, r.secondary ? 1 : 0);
        m_insReading.bindValue(4, cd);
        if (!m_insReading.exec())
            return Fail(m_insReading, "dcrd");
        m_bReadingsChanged = true;
    }
    return DictCode::Ok;
}

int IndexUpdate::DeriveReadings()
{
    bool usesChanged = false;
    for (auto it = m_usesDelta.cbegin(); it != m_usesDelta.cend(); ++it)
        usesChanged = usesChanged || it.value() != 0;
    if (!usesChanged && !m_bReadingsChanged)
        return DictCode::Ok;
    QSqlQuery &q = m_q;
    QHash<char16_t, int> uses;
    if (!q.exec(QStringLiteral("select ch,n from dcuse")))
        return Fail(q, "dcuse");
    while (q.next())
        uses.insert(char16_t(q.value(0).toInt()), q.value(1).toInt());
    for (auto it = m_usesDelta.cbegin(); it != m_usesDelta.cend(); ++it)
        uses[it.key()] += it.value();
    struct Read
    {
        int place;
        qlonglong rowid;
        ReadingRow row;
    };
    QVector<Read> reads;
    if (!q.exec(QStringLiteral("select r.rowid,r.bj,r.py,r.pt,r.sc,r.cd,d.ct from dcrd r join dcsy0 d on d.bj=r.bj")))
        return Fail(q, "dcrd");
    while (q.next()) {
        reads.append(Read{PlaceOf(unscrId(q.value(5), k)), q.value(0).toLongLong(),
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
    if (!writeUses(m_db, uses) || !writeDerivedReadings(m_db, k, rows, uses, m_frequency))
        return Fail(q, "dcpy");
    return DictCode::Ok;
}
} // namespace

int CDictIndexWriter::WriteIndexChanges(const QVector<DictInfo> &list, const QVector<DictIndexChange> &changes,
                                        const DictBriefSource &briefOf)
{
    QSqlDatabase db = m_index.database();
    if (!db.isOpen())
        return DictCode::WriteFailed;
    SqlTransaction tx(db);
    if (!tx.isActive()) {
        qCDebug(lcDict) << "index update failed:" << "transaction" << tx.error().text();
        return WriteErrorCode(tx.error());
    }
    m_index.dicts = list;
    const quint16 k = m_index.IndexKey();
    IndexUpdate update(db, list, k, m_index.Frequency());
    if (const int code = update.Prepare(); code != DictCode::Ok)
        return code;
    // Removals first, then additions in list order.
    for (const DictIndexChange &c : changes) {
        if (const int code = c.add ? DictCode::Ok : update.Remove(c); code != DictCode::Ok)
            return code;
    }
    if (update.ReadError() != DictCode::Ok)
        return update.ReadError();
    if (update.BriefsToFind() > kMaxBriefsToFind)
        return 1;
    if (const int code = update.FindBriefs(briefOf); code != DictCode::Ok)
        return code;
    for (const DictIndexChange &c : changes) {
        if (const int code = c.add ? update.Add(c) : DictCode::Ok; code != DictCode::Ok)
            return code;
    }
    if (update.ReadError() != DictCode::Ok)
        return update.ReadError();
    if (const int code = update.DeriveReadings(); code != DictCode::Ok)
        return code;

    if (!WriteDictRows() || !WriteStateRows(db, k, update.NextId())) {
        qCDebug(lcDict) << "index update failed:" << "dictmgr" << db.lastError().text();
        return LastWriteErrorCode(db);
    }
    m_reader.Forget();
    if (!tx.commit()) {
        qCDebug(lcDict) << "index update failed:" << "commit" << tx.error().text();
        return WriteErrorCode(tx.error());
    }
    return 0;
}
