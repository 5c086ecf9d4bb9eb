#include "dictindexbuilder.h"

#include <algorithm>

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "dbschema.h"
#include "dictcode.h"
#include "dictdata.h"
#include "dictindexspill.h"
#include "sqlitestatement.h"
#include "logging.h"
#include "textscript.h"

CDictIndexBuilder::CDictIndexBuilder(DictIndexContext &index)
    : m_index(index)
{
}

CDictIndexBuilder::~CDictIndexBuilder()
{
    DropSpillTables();
}

void CDictIndexBuilder::UseSpill()
{
    m_pSpill = std::make_unique<Spill>();
}

namespace {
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

// Rows kept in memory before they go to the temporary tables.
constexpr size_t kSpillRows = 65536;
} // namespace

void CDictIndexBuilder::DropSpillTables()
{
    if (!m_pSpill || !m_pSpill->tablesReady)
        return;
    m_pSpill->tablesReady = false;
    QSqlDatabase db = m_index.database(false);
    if (!db.isOpen())
        return;
    QSqlQuery q(db);
    DropBuildTables(q);
}

void CDictIndexBuilder::ClearIndexBuild()
{
    m_mapWords.clear();
    m_caseForms.clear();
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

int CDictIndexBuilder::BuildWordCount() const
{
    return m_pSpill ? m_pSpill->count() : int(m_mapWords.size());
}

int CDictIndexBuilder::BuildPositionCount() const
{
    return m_pSpill ? int(m_pSpill->rows) : int(m_vctPos.size());
}

bool CDictIndexBuilder::FlushSpill()
{
    Spill &s = *m_pSpill;
    if (s.failed)
        return false;
    QSqlDatabase db = m_index.database(false);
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
        if (!CreateBuildTables(q))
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

bool CDictIndexBuilder::IsFilteredWord(const QString &text) const
{
    if (text.isEmpty())
        return true;
    return m_index.stopWords.contains(text);
}

int CDictIndexBuilder::AddIndexWord(int dictId, QString &word, QString &desc, qint64 pos, int lang, bool split)
{
    return AddTerms(dictId, word, desc, pos, lang, split, nullptr, -1);
}

int CDictIndexBuilder::AddReverseWords(int dictId, QString &text, QString &headword, qint64 pos, int lang, bool secondary,
                                   int extraLength)
{
    if (text.isEmpty())
        return DictCode::EmptyWord;
    removeTags(text);
    // Ranked with its vowel marks (a shadda tells another word), indexed without them; a
    // more common headword first among matches alike.
    const WordFrequency &frequency = m_index.Frequency();
    QString plain = headword.toLower();
    removeArabicDiacritics(plain);
    const int headwordRank = frequency.Rank(plain.simplified());
    const bool chinese = classifyScript(headword) == ScriptChinese;
    const QHash<QString, int> ranks =
        ReverseTermRanks(text, int(headword.size()) + extraLength, secondary, &frequency, headwordRank, chinese);
    if (lang == 0)
        removeArabicDiacritics(text);
    return AddTerms(dictId, text, headword, pos, lang, true, &ranks, headwordRank);
}

void CDictIndexBuilder::AddReading(int dictId, const QString &word, const QString &phonetic, bool secondary)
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

int CDictIndexBuilder::AddTerms(int dictId, QString &word, QString &desc, qint64 pos, int lang, bool split,
                            const QHash<QString, int> *ranks, int descRank)
{
    if (word.isEmpty())
        return DictCode::EmptyWord;
    // An English headword is indexed folded; the list shows it as written.
    if (lang == 2 && !ranks) {
        const QString given = word.simplified();
        const QString folded = given.toLower();
        auto c = m_caseForms.find(folded);
        if (given == folded)
            m_caseForms.insert(folded, QString());
        else if (c == m_caseForms.end())
            m_caseForms.insert(folded, given);
    }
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
        const WordFrequency &f = m_index.Frequency();
        const int kind = ranks ? 2 : partRank > 0 ? 1 : 0;
        // A sense that names the word (the brief is then the entry's headword) betters
        // the brief only by a step of the coarse scale: the brief settles after a few.
        const int rank = f.IsEmpty() ? 0 : descRank >= 0 ? descRank : f.EntryRank(desc);
        briefRank = kind * (WordFrequency::kUnlisted + 1) + (ranks ? WordFrequency::Bucket(rank) : rank);
        brief = desc;
        // A Chinese headword's senses come most important first (CC-CEDICT's order).
        if (!ranks && lang != 1 && !f.IsEmpty() && WordFrequency::Alphabetical(desc, 2)) {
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

void CDictIndexBuilder::BeginBuildUnit()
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

void CDictIndexBuilder::EndBuildUnit()
{
    m_bUnit = false;
    m_lstUnitNew.clear();
    m_lstUnitBrief.clear();
    if (m_pSpill)
        m_pSpill->unitBriefs.clear();
}

void CDictIndexBuilder::DiscardBuildUnit()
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
            QSqlQuery q(m_index.database(false));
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
