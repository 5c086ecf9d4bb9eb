// The schema's versions: a file of every earlier layout (tests/data/schema, made from the
// files earlier programs wrote) comes up to the current one with its rows and stays
// readable; a newer file is opened read-only and left as it is; a step that fails
// changes nothing.
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "common/zndtest.h"
#include "dbschema.h"
#include "dictcode.h"
#include "dictindexsql.h"

namespace {
const QString kConnection = QStringLiteral("schema_test");

// The statements of an SQL file: split at each ';' outside a quoted text, comments out.
QStringList statementsOf(const QString &sql)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (const QString &line : sql.split(u'\n')) {
        if (!quoted && line.startsWith(QLatin1String("--")))
            continue;
        for (QChar c : line) {
            if (c == u'\'')
                quoted = !quoted;
            if (c == u';' && !quoted) {
                if (!cur.trimmed().isEmpty())
                    out.append(cur.trimmed());
                cur.clear();
            } else {
                cur += c;
            }
        }
        cur += u'\n';
    }
    return out;
}

// Runs fn on a connection of its own to `file`, closed afterwards.
template<typename Fn>
void onFile(const QString &file, Fn fn)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schema_raw"));
        db.setDatabaseName(file);
        if (db.open())
            fn(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schema_raw"));
}

bool runOn(const QString &file, const QStringList &statements)
{
    bool ok = false;
    onFile(file, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        ok = std::all_of(statements.cbegin(), statements.cend(), [&q](const QString &s) {
            if (q.exec(s))
                return true;
            qWarning() << s << q.lastError().text();
            return false;
        });
    });
    return ok;
}

// One value the statement answers.
QVariant valueOf(const QString &file, const QString &sql)
{
    QVariant v;
    onFile(file, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            v = q.value(0);
    });
    return v;
}

// The tables and indexes of the file but the word index's (a rebuild writes those), each
// table with its columns in order: "notebook(id INTEGER,...)", "index quran_position_index".
QStringList layoutOf(const QString &file)
{
    static const QStringList indexTables{QStringLiteral("dcsy0"), QStringLiteral("dcpy"), QStringLiteral("dcrd"),
                                         QStringLiteral("dcuse"), QStringLiteral("dcinfo"), QStringLiteral("dcdicts")};
    QStringList out;
    onFile(file, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("select type,name,tbl_name from sqlite_master where name not like 'sqlite_%' "
                              "and name not like 'dcwz_%' order by type,name"));
        while (q.next()) {
            if (indexTables.contains(q.value(2).toString()))
                continue;
            if (q.value(0).toString() == QLatin1String("index")) {
                out.append(QStringLiteral("index ") + q.value(1).toString());
                continue;
            }
            QStringList columns;
            QSqlQuery c(db);
            c.exec(QStringLiteral("PRAGMA table_info(%1)").arg(q.value(1).toString()));
            while (c.next())
                columns.append(c.value(1).toString() + u' ' + c.value(2).toString());
            out.append(q.value(1).toString() + u'(' + columns.join(u',') + u')');
        }
    });
    return out;
}

QString fixture(const QString &name)
{
    QFile f(QStringLiteral(SCHEMA_FIXTURES "/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class TestDbSchema : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QSqlDatabase::removeDatabase(kConnection); }
    void earlierLayoutComesUp_data();
    void earlierLayoutComesUp();
    void newerFileIsReadOnly();
    void failedStepChangesNothing();
};

void TestDbSchema::earlierLayoutComesUp_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("first layout") << QStringLiteral("layout1.sql");
    QTest::newRow("quran skeleton, install journal") << QStringLiteral("layout2.sql");
    QTest::newRow("ranked reverse matches") << QStringLiteral("layout3.sql");
    QTest::newRow("last without a version") << QStringLiteral("layout4.sql");
}

void TestDbSchema::earlierLayoutComesUp()
{
    QFETCH(QString, file);
    QTemporaryDir fresh, old;
    // What a new installation gets.
    {
        CDictIndexSql idx(fresh.path(), kConnection);
        QCOMPARE(idx.Status(), DictCode::Ok);
    }
    QSqlDatabase::removeDatabase(kConnection);
    const QString freshFile = fresh.filePath(QStringLiteral("znddict.znd"));
    QCOMPARE(valueOf(freshFile, QStringLiteral("PRAGMA user_version")).toInt(), kSchemaVersion);

    const QString oldFile = old.filePath(QStringLiteral("znddict.znd"));
    const QStringList statements = statementsOf(fixture(file));
    QVERIFY(statements.size() > 10);
    QVERIFY(runOn(oldFile, statements));
    QCOMPARE(valueOf(oldFile, QStringLiteral("PRAGMA user_version")).toInt(), 0);
    QVERIFY(layoutOf(oldFile) != layoutOf(freshFile));

    {
        CDictIndexSql idx(old.path(), kConnection);
        QCOMPARE(idx.Status(), DictCode::Ok);
        QVERIFY(!idx.IsReadOnly());
        QVERIFY(!idx.IsNewerSchema());
        QCOMPARE(idx.Load(), 0);
        QCOMPARE(idx.DictList().size(), 1);
        QCOMPARE(idx.DictList().first().name, QStringLiteral("Tiny"));
        // The index the earlier program wrote reads as it did: every position a direct one.
        const int id = idx.LookupExact(QStringLiteral("book"));
        QVERIFY(id > 0);
        QVector<WordPosition> all, direct, reverse;
        QCOMPARE(idx.WordPositions(id, all), 0);
        QCOMPARE(all.size(), 1);
        QCOMPARE(idx.DirectPositions(id, all.first().dictId, direct, -1), 0);
        QCOMPARE(direct.size(), 1);
        QCOMPARE(direct.first().filePos, all.first().filePos);
        QCOMPARE(idx.ReversePositions(id, all.first().dictId, 0, -1, reverse), 0);
        QVERIFY(reverse.isEmpty());
        QVector<WordIndexItem> rows;
        QCOMPARE(idx.LookupPrefix(QStringLiteral("ki"), rows, 10), 0);
        QVERIFY(!rows.isEmpty());
    }
    QSqlDatabase::removeDatabase(kConnection);
    QCOMPARE(valueOf(oldFile, QStringLiteral("PRAGMA user_version")).toInt(), kSchemaVersion);
    QCOMPARE(layoutOf(oldFile), layoutOf(freshFile));
    // The rows are all there.
    for (const char *table : {"dictmgr", "notebook", "myword", "quran", "quran_names", "dcwz"})
        QCOMPARE(valueOf(oldFile, QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(),
                 QString::fromLatin1(table) == QLatin1String("dcwz") ? 3 : 1);
    QCOMPARE(valueOf(oldFile, QStringLiteral("select content_en from quran")).toString(), QStringLiteral("en"));
    QCOMPARE(valueOf(oldFile, QStringLiteral("select word from notebook")).toString(), QStringLiteral("book"));

    // A rebuild writes the current index into it.
    {
        CDictIndexSql idx(old.path(), kConnection);
        QCOMPARE(idx.Load(), 0);
        QString word = QStringLiteral("qamus"), desc = QStringLiteral("dictionary");
        QCOMPARE(idx.AddIndexWord(idx.DictList().first().id, word, desc, 7, 2, false), 0);
        QCOMPARE(idx.WriteIndex(), 0);
        QVERIFY(idx.HasSortKeys());
        QString brief;
        QVERIFY(idx.LookupExact(QStringLiteral("qamus"), &brief) > 0);
        QCOMPARE(brief, QStringLiteral("dictionary"));
        QCOMPARE(idx.LookupExact(QStringLiteral("book")), DictCode::NotFound);
    }
}

void TestDbSchema::newerFileIsReadOnly()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("znddict.znd"));
    {
        CDictIndexSql idx(dir.path(), kConnection);
        QCOMPARE(idx.Status(), DictCode::Ok);
        idx.SetDictList({DictInfo{7, DictTypeEnglish, QStringLiteral("Kept"), QStringLiteral("kept"), 0}});
        QCOMPARE(idx.WriteDictList(), 0);
    }
    QSqlDatabase::removeDatabase(kConnection);
    // What a later program might have added.
    QVERIFY(runOn(file, {QStringLiteral("CREATE TABLE later (x INTEGER)"),
                         QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion + 1)}));
    const QStringList before = layoutOf(file);

    {
        CDictIndexSql idx(dir.path(), kConnection);
        QCOMPARE(idx.Status(), DictCode::Ok);
        QVERIFY(idx.IsReadOnly());
        QVERIFY(idx.IsNewerSchema());
        QCOMPARE(idx.Load(), 0);
        QCOMPARE(idx.DictList().size(), 1);
        QCOMPARE(idx.DictList().first().name, QStringLiteral("Kept"));
        idx.DictList().first().name = QStringLiteral("Changed");
        QVERIFY(idx.WriteDictList() != 0);
        QVERIFY(NewerDatabaseNote(idx.DatabasePath()).contains(idx.DatabasePath()));
        QVERIFY(NewerDatabaseNote(idx.DatabasePath()).contains(QLatin1String("newer version")));
        QCOMPARE(EnsureDatabaseSchema(QSqlDatabase::database(kConnection)), DictCode::Ok);
    }
    QSqlDatabase::removeDatabase(kConnection);
    QCOMPARE(valueOf(file, QStringLiteral("PRAGMA user_version")).toInt(), kSchemaVersion + 1);
    QCOMPARE(valueOf(file, QStringLiteral("select name from dictmgr")).toString(), QStringLiteral("Kept"));
    QCOMPARE(layoutOf(file), before);
}

void TestDbSchema::failedStepChangesNothing()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("znddict.znd"));
    // A file of version 0 in which step 1 cannot make "quran": a view holds the name.
    QVERIFY(runOn(file, {QStringLiteral("CREATE TABLE dictmgr (id INTEGER, type INTEGER, name VARCHAR, file VARCHAR, "
                                        "status INTEGER, orders INTEGER)"),
                         QStringLiteral("CREATE VIEW quran AS SELECT 1 AS chapter")}));
    const QStringList before = layoutOf(file);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QCOMPARE(EnsureDatabaseSchema(db), DictCode::OpenFailed);
        db.close();
    }
    QCOMPARE(valueOf(file, QStringLiteral("PRAGMA user_version")).toInt(), 0);
    QCOMPARE(layoutOf(file), before); // notebook, myword, ... not left half-made
}

ZND_TEST_GUILESS_MAIN(TestDbSchema)
#include "tst_dbschema.moc"
