// An import or removal stopped at any moment (a real zndtool killed with SIGKILL) leaves
// the installation as it was before or as it is after: the lookups give one or the
// other, never entries read from a new file through the old index, and the next open
// leaves only the listed data files. A new edition of the only dictionary, a dictionary
// added beside it and one removed again: each updates the index for that dictionary only.

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "common/zndtest.h"
#include "importfixtures.h"

namespace {
using namespace ImportFixtures;

constexpr int kEntries = 4000;
const QStringList kWords{QStringLiteral("word1"), QStringLiteral("word2000"), QStringLiteral("word3999")};

// A dictd source; the second edition lists its entries in the other order, so that every
// entry sits at another offset of the data file.
void writeEdition(const QString &dir, const QString &name, bool second)
{
    QByteArray index, dict;
    for (int k = 0; k < kEntries; ++k) {
        const int i = second ? kEntries - 1 - k : k;
        const QByteArray body = "word" + QByteArray::number(i) + "\n"
                                + (second ? "second edition, longer text " : "first edition ") + QByteArray::number(i)
                                + "\n";
        index += "word" + QByteArray::number(i) + '\t' + b64(dict.size()) + '\t' + b64(body.size()) + '\n';
        dict += body;
    }
    QVERIFY(writeFile(dir + QLatin1Char('/') + name + QStringLiteral(".index"), index));
    QVERIFY(writeFile(dir + QLatin1Char('/') + name + QStringLiteral(".dict"), dict));
}

QStringList importArgs(const QString &data, const QString &src, const QString &edition,
                       const QString &name = QStringLiteral("Editions"), const QString &file = QStringLiteral("editions"))
{
    return {QStringLiteral("import-dictd"), data, src + QLatin1Char('/') + edition + QStringLiteral(".index"),
            src + QLatin1Char('/') + edition + QStringLiteral(".dict"), QStringLiteral("--type"), QStringLiteral("8"),
            QStringLiteral("--name"), name, QStringLiteral("--file"), file};
}

// What each stopped run does, on which installation.
enum class Op { Replace, Add, Remove };

QString run(const QStringList &args, int *code = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(ZNDTOOL_PATH), args);
    if (!p.waitForFinished(120000))
        return QStringLiteral("(timed out)");
    if (code)
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What the user sees of the installation.
QString state(const QString &data)
{
    QString s;
    for (const QString &w : kWords) {
        int code = -1;
        s += run({QStringLiteral("lookup"), data, w}, &code);
        s += QStringLiteral("exit %1\n").arg(code);
    }
    return s;
}

bool copyDir(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &f : QDir(from).entryList(QDir::Files)) {
        if (!QFile::copy(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f))
            return false;
    }
    return true;
}
} // namespace

class TestStoppedImport : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_src;
    struct Case
    {
        QString base; // the installation before
        QString before, after;
        qint64 ms = 0; // a whole run's time
        QStringList files; // data files after
    };
    QHash<int, Case> m_cases;

    QStringList argsOf(Op op, const QString &data) const
    {
        switch (op) {
        case Op::Replace: return importArgs(data, m_src, QStringLiteral("second"));
        case Op::Add: return importArgs(data, m_src, QStringLiteral("second"), QStringLiteral("Extra"), QStringLiteral("extra"));
        case Op::Remove: return {QStringLiteral("remove"), data, QStringLiteral("Extra")};
        }
        return {};
    }

    // Runs op on a copy of base once, for the state after and the time it takes.
    void addCase(Op op, const QString &base)
    {
        Case c;
        c.base = base;
        c.before = state(base);
        const QString done = m_dir.filePath(QStringLiteral("done%1").arg(int(op)));
        QVERIFY(copyDir(base, done));
        QElapsedTimer t;
        t.start();
        int code = -1;
        run(argsOf(op, done), &code);
        c.ms = t.elapsed();
        QCOMPARE(code, 0);
        c.after = state(done);
        QVERIFY(c.after != c.before);
        c.files = QDir(done).entryList({QStringLiteral("*.zndd*")}, QDir::Files);
        m_cases.insert(int(op), c);
    }

private slots:
    void initTestCase()
    {
        m_src = m_dir.filePath(QStringLiteral("src"));
        QDir().mkpath(m_src);
        writeEdition(m_src, QStringLiteral("first"), false);
        writeEdition(m_src, QStringLiteral("second"), true);
        const QString base = m_dir.filePath(QStringLiteral("base"));
        int code = -1;
        run(importArgs(base, m_src, QStringLiteral("first")), &code);
        QCOMPARE(code, 0);
        const QString two = m_dir.filePath(QStringLiteral("two"));
        QVERIFY(copyDir(base, two));
        run(importArgs(two, m_src, QStringLiteral("second"), QStringLiteral("Extra"), QStringLiteral("extra")), &code);
        QCOMPARE(code, 0);

        addCase(Op::Replace, base);
        addCase(Op::Add, base);
        addCase(Op::Remove, two);
        const Case &replace = m_cases.value(int(Op::Replace));
        QVERIFY(replace.before.contains(QLatin1String("first edition 2000")));
        QVERIFY(replace.after.contains(QLatin1String("second edition, longer text 2000")));
        QVERIFY(!replace.after.contains(QLatin1String("first edition 2000")));
        QCOMPARE(replace.files, QStringList{QStringLiteral("editions.1.zndd")});
        const Case &add = m_cases.value(int(Op::Add));
        QVERIFY(add.after.contains(QLatin1String("first edition 2000")));
        QVERIFY(add.after.contains(QLatin1String("second edition, longer text 2000")));
        QCOMPARE(add.files, (QStringList{QStringLiteral("editions.zndd"), QStringLiteral("extra.zndd")}));
        const Case &remove = m_cases.value(int(Op::Remove));
        QCOMPARE(remove.after, replace.before);
        QCOMPARE(remove.files, QStringList{QStringLiteral("editions.zndd")});
    }

    void killedAnywhere_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("line");  // killed when the run prints it
        QTest::addColumn<double>("share");  // else after this share of a whole run's time
        const QList<QPair<Op, const char *>> ops{
            {Op::Replace, "new edition"}, {Op::Add, "added beside"}, {Op::Remove, "removed"}};
        for (const auto &[op, name] : ops) {
            const auto row = [name = name](const QString &what) {
                return QStringLiteral("%1, %2").arg(QLatin1String(name), what).toUtf8();
            };
            QTest::newRow(row(QStringLiteral("at once")).constData()) << int(op) << QString() << 0.0;
            if (op != Op::Remove) {
                QTest::newRow(row(QStringLiteral("while reading the source")).constData()) << int(op) << QString() << 0.15;
                QTest::newRow(row(QStringLiteral("once indexing starts")).constData()) << int(op) << QStringLiteral("indexing") << 0.0;
                QTest::newRow(row(QStringLiteral("while the index is written")).constData())
                    << int(op) << QStringLiteral("writing the index") << 0.0;
            }
            for (double share : {0.3, 0.5, 0.7, 0.8, 0.9, 0.95, 0.98})
                QTest::newRow(row(QStringLiteral("after %1 of the time").arg(share)).constData()) << int(op) << QString() << share;
        }
    }
    void killedAnywhere()
    {
        QFETCH(int, op);
        QFETCH(QString, line);
        QFETCH(double, share);
        const Case c = m_cases.value(op);
        QTemporaryDir runDir(m_dir.filePath(QStringLiteral("run-XXXXXX")));
        const QString data = runDir.filePath(QStringLiteral("data"));
        QVERIFY(copyDir(c.base, data));

        QProcess p;
        p.start(QStringLiteral(ZNDTOOL_PATH), argsOf(Op(op), data));
        QVERIFY(p.waitForStarted());
        if (!line.isEmpty()) {
            QByteArray seen;
            while (!seen.contains(line.toUtf8()) && p.state() == QProcess::Running) {
                p.waitForReadyRead(50);
                seen += p.readAllStandardOutput();
            }
        } else {
            QTest::qWait(int(share * double(c.ms)));
        }
        if (p.state() != QProcess::NotRunning) {
            p.kill(); // SIGKILL: no destructor, no handler runs
            QVERIFY(p.waitForFinished(10000));
        }

        const QString now = state(data);
        QVERIFY2(now == c.before || now == c.after, qPrintable(now));
        // The open of the lookups removed what the stopped run left: only listed files.
        QString listed = run({QStringLiteral("list"), data});
        const QStringList files = QDir(data).entryList({QStringLiteral("*.zndd*")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString &f : files)
            QVERIFY2(listed.contains(f), qPrintable(listed));
        QVERIFY(!listed.contains(QLatin1String("not listed")));
        // As many files as dictionaries: the one before or the ones after.
        QCOMPARE(files.size(), int(listed.count(QLatin1String(".zndd"))));
    }
};

ZND_TEST_GUILESS_MAIN(TestStoppedImport)
#include "tst_stoppedimport.moc"
