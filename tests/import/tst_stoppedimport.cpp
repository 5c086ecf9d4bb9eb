// An import stopped at any moment (a real zndtool killed with SIGKILL) leaves the
// installation as it was before or as it is after: the lookups give one or the other,
// never entries read from a new file through the old index, and the next open leaves
// only the listed data files.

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

QStringList importArgs(const QString &data, const QString &src, const QString &edition)
{
    return {QStringLiteral("import-dictd"), data, src + QLatin1Char('/') + edition + QStringLiteral(".index"),
            src + QLatin1Char('/') + edition + QStringLiteral(".dict"), QStringLiteral("--type"), QStringLiteral("8"),
            QStringLiteral("--name"), QStringLiteral("Editions"), QStringLiteral("--file"), QStringLiteral("editions")};
}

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
    QString m_src, m_base, m_before, m_after;
    qint64 m_importMs = 0;

private slots:
    void initTestCase()
    {
        m_src = m_dir.filePath(QStringLiteral("src"));
        QDir().mkpath(m_src);
        writeEdition(m_src, QStringLiteral("first"), false);
        writeEdition(m_src, QStringLiteral("second"), true);
        m_base = m_dir.filePath(QStringLiteral("base"));
        int code = -1;
        run(importArgs(m_base, m_src, QStringLiteral("first")), &code);
        QCOMPARE(code, 0);
        m_before = state(m_base);
        QVERIFY(m_before.contains(QLatin1String("first edition 2000")));

        const QString done = m_dir.filePath(QStringLiteral("done"));
        QVERIFY(copyDir(m_base, done));
        QElapsedTimer t;
        t.start();
        run(importArgs(done, m_src, QStringLiteral("second")), &code);
        m_importMs = t.elapsed();
        QCOMPARE(code, 0);
        m_after = state(done);
        QVERIFY(m_after.contains(QLatin1String("second edition, longer text 2000")));
        QCOMPARE(QDir(done).entryList({QStringLiteral("*.zndd*")}, QDir::Files), QStringList{QStringLiteral("editions.1.zndd")});
    }

    void killedAnywhere_data()
    {
        QTest::addColumn<QString>("line");  // killed when the import prints it
        QTest::addColumn<double>("share");  // else after this share of a whole import's time
        QTest::newRow("at once") << QString() << 0.0;
        QTest::newRow("while reading the source") << QString() << 0.15;
        QTest::newRow("once indexing starts") << QStringLiteral("indexing") << 0.0;
        QTest::newRow("while the index is written") << QStringLiteral("writing the index") << 0.0;
        for (double share : {0.3, 0.5, 0.7, 0.8, 0.9, 0.95, 0.98})
            QTest::newRow(qPrintable(QStringLiteral("after %1 of the time").arg(share))) << QString() << share;
    }
    void killedAnywhere()
    {
        QFETCH(QString, line);
        QFETCH(double, share);
        QTemporaryDir runDir(m_dir.filePath(QStringLiteral("run-XXXXXX")));
        const QString data = runDir.filePath(QStringLiteral("data"));
        QVERIFY(copyDir(m_base, data));

        QProcess p;
        p.start(QStringLiteral(ZNDTOOL_PATH), importArgs(data, m_src, QStringLiteral("second")));
        QVERIFY(p.waitForStarted());
        if (!line.isEmpty()) {
            QByteArray seen;
            while (!seen.contains(line.toUtf8()) && p.state() == QProcess::Running) {
                p.waitForReadyRead(50);
                seen += p.readAllStandardOutput();
            }
        } else {
            QTest::qWait(int(share * double(m_importMs)));
        }
        if (p.state() != QProcess::NotRunning) {
            p.kill(); // SIGKILL: no destructor, no handler runs
            QVERIFY(p.waitForFinished(10000));
        }

        const QString now = state(data);
        QVERIFY2(now == m_before || now == m_after, qPrintable(now));
        // The open of the lookups removed what the stopped run left: only listed files.
        QString listed = run({QStringLiteral("list"), data});
        const QStringList files = QDir(data).entryList({QStringLiteral("*.zndd*")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(listed.contains(files.first()), qPrintable(listed));
        QVERIFY(!listed.contains(QLatin1String("not listed")));
    }
};

ZND_TEST_GUILESS_MAIN(TestStoppedImport)
#include "tst_stoppedimport.moc"
