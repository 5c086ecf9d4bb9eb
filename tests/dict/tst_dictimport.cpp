#include <QTemporaryDir>
#include <QThread>

#include "common/zndtest.h"
#include "dictdata.h"
#include "dictimport.h"
#include "dictfixtures.h"

using Fixture::OldSource;

namespace {
struct Read
{
    DictHeader header;
    QVector<qint64> offsets;
    QVector<DictItem> items;
    int code = 0;
};

// Every entry of a converted file, read sequentially as the rebuild does.
Read readAll(const QString &path)
{
    Read r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.code = -1;
        return r;
    }
    CDictData::ReadHeader(r.header, &f);
    CDictData::UnscrambleHeader(r.header);
    if (CDictData::SkipPadBlock(&f) != 0) {
        r.code = -2;
        return r;
    }
    while (!f.atEnd()) {
        r.offsets.append(f.pos());
        DictItem e;
        if (CDictData::ReadEntry(e, &f, r.header.key) != 0) {
            r.code = -3;
            return r;
        }
        CDictData::UnscrambleEntry(e, r.header.key);
        r.items.append(e);
    }
    return r;
}

DictItem full(const QString &word, const QString &example = QString())
{
    DictItem e = Fixture::entry(word, QStringLiteral("desc of ") + word, QStringLiteral("comment"));
    e.phonetic = QStringLiteral("ph");
    e.kind = QStringLiteral("n.");
    e.synonym = QStringLiteral("syn");
    e.example = example;
    e.extra = QStringLiteral("x");
    e.splitWords = 0;
    e.id = 314;
    return e;
}
} // namespace

class TestDictImport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void convertOlder();
    void conversionEnds_data();
    void conversionEnds();
    void olderWithNameIsOlder_data();
    void olderWithNameIsOlder();
    void copyCurrent();
    void conversionsGetNewKeys();
    void addLists();
    void damagedSourceRefused();
    void neitherLayout_data();
    void neitherLayout();
    void unsafeNames_data();
    void unsafeNames();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_data;
    QString src(const QString &name) const { return m_tmp->filePath(name); }
};

void TestDictImport::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    m_data = m_tmp->filePath(QStringLiteral("data"));
}

void TestDictImport::convertOlder()
{
    OldSource s(4001, 1, 3, QStringLiteral("Old AR-CN"), QStringLiteral("oldarcn"));
    s.entry(full(QStringLiteral("كتاب")));
    s.entry(full(QStringLiteral("two"), QStringLiteral("line one\nline two")));
    // A headword stored with zero units after it ends at the first zero unit.
    s.text(QStringLiteral("three"), 8);
    s.m_bytes.append(char(1));
    s.u32(7);
    for (int i = 0; i < 7; ++i)
        s.length(0);
    QVERIFY(s.save(src(QStringLiteral("old.dict"))));

    const QString dst = m_tmp->filePath(QStringLiteral("out.zndd"));
    QCOMPARE(CDictData::ConvertOldDict(src(QStringLiteral("old.dict")), dst), 0);
    const Read r = readAll(dst);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.header.version, 3u);
    QCOMPARE(r.header.format, 200u);
    QCOMPARE(r.header.dictId, 4001u);
    QCOMPARE(r.header.name, QStringLiteral("Old AR-CN"));
    QCOMPARE(r.header.fileName, QStringLiteral("oldarcn"));
    QCOMPARE(r.header.count, 3u);
    QCOMPARE(r.header.key, quint16(r.header.created & 0xffff));
    QCOMPARE(r.items.size(), 3);

    const DictItem e0 = full(QStringLiteral("كتاب"));
    DictItem got;
    QCOMPARE(CDictData::ReadEntryAt(dst, r.offsets[0], got), 0);
    QCOMPARE(got.word, e0.word);
    QCOMPARE(got.desc, e0.desc);
    QCOMPARE(got.phonetic, e0.phonetic);
    QCOMPARE(got.kind, e0.kind);
    QCOMPARE(got.comment, e0.comment);
    QCOMPARE(got.synonym, e0.synonym);
    QCOMPARE(got.extra, e0.extra);
    QCOMPARE(got.id, qint64(314));
    QCOMPARE(got.splitWords, 0);
    QCOMPARE(CDictData::ReadEntryAt(dst, r.offsets[1], got), 0);
    QCOMPARE(got.example, QStringLiteral("line one<br>line two"));
    QCOMPARE(CDictData::ReadEntryAt(dst, r.offsets[2], got), 0);
    QCOMPARE(got.word, QStringLiteral("three"));
    QCOMPARE(got.splitWords, 1);
    QCOMPARE(got.id, qint64(7));
}

void TestDictImport::conversionEnds_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expectedCode");
    QTest::addColumn<int>("expectedEntries");
    QTest::newRow("early empty headword") << "empty" << 3 << 0 << 1;
    QTest::newRow("count smaller than the entries") << "" << 2 << 0 << 2;
    QTest::newRow("source ends early") << "" << 9 << 0 << 3;
    QTest::newRow("file cut inside an entry") << "cut" << 3 << int(DictCode::Damaged) << 1;
    QTest::newRow("headword longer than the buffer") << "long" << 3 << int(DictCode::Damaged) << 1;
}

void TestDictImport::conversionEnds()
{
    QFETCH(QString, damage);
    QFETCH(int, count);
    QFETCH(int, expectedCode);
    QFETCH(int, expectedEntries);
    OldSource s(4002, 8, count, QStringLiteral("n"), QStringLiteral("f"));
    s.entry(full(QStringLiteral("one")));
    qsizetype cutAt = 0;
    if (damage == QLatin1String("empty"))
        s.length(0);
    if (damage == QLatin1String("long"))
        s.length(10240);
    if (damage == QLatin1String("cut"))
        cutAt = s.m_bytes.size() + 9;
    s.entry(full(QStringLiteral("two")));
    s.entry(full(QStringLiteral("three")));
    if (cutAt)
        s.m_bytes.truncate(cutAt);
    QVERIFY(s.save(src(QStringLiteral("e.dict"))));
    const QString dst = m_tmp->filePath(QStringLiteral("e.zndd"));
    QCOMPARE(CDictData::ConvertOldDict(src(QStringLiteral("e.dict")), dst), expectedCode);
    const Read r = readAll(dst);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.items.size(), expectedEntries);
    QCOMPARE(r.items.first().word, QStringLiteral("one"));
    // The header holds the entries the file really has.
    QCOMPARE(r.header.count, quint32(expectedEntries));
}

void TestDictImport::olderWithNameIsOlder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty name") << QString();
    QTest::newRow("latin name") << QStringLiteral("English-Arabic");
    QTest::newRow("arabic name") << QStringLiteral("المعجم العربي الصيني");
    QTest::newRow("63 units") << QString(63, QChar(u'Z'));
}

void TestDictImport::olderWithNameIsOlder()
{
    QFETCH(QString, name);
    OldSource s(4003, 4, 2, name, QStringLiteral("named"));
    s.entry(full(QStringLiteral("alpha")));
    s.entry(full(QStringLiteral("beta")));
    const QString path = src(QStringLiteral("named.dict"));
    QVERIFY(s.save(path));
    QVERIFY(!IsConsistentCurrentHeader(path));
    DictHeader h;
    QCOMPARE(CDictData::ReadHeaderInfo(path, h), 0);
    QCOMPARE(h.dictId, 4003u);
    QCOMPARE(h.type, 4u);
    QCOMPARE(h.name, name);
    QCOMPARE(h.fileName, QStringLiteral("named"));
    QCOMPARE(h.count, 2u);
    // Read as a data file it is refused, whatever its name makes of the "key".
    DictItem got;
    got.word = QStringLiteral("stale");
    const int rc = CDictData::ReadEntryAt(path, 292, got);
    QVERIFY(rc == DictCode::NotCurrentLayout || rc == DictCode::Damaged);
    if (name.isEmpty())
        QCOMPARE(rc, DictCode::NotCurrentLayout);
    QVERIFY(got.word.isEmpty());

    const QString dst = m_tmp->filePath(QStringLiteral("named.zndd"));
    QCOMPARE(CDictData::ImportDictFile(path, dst), 0);
    QVERIFY(IsConsistentCurrentHeader(dst));
    const Read r = readAll(dst);
    QCOMPARE(r.items.size(), 2);
    QCOMPARE(r.items[1].word, QStringLiteral("beta"));
    QCOMPARE(r.header.name, name);
}

void TestDictImport::copyCurrent()
{
    DictHeader h = Fixture::header(4004, 5, QStringLiteral("cur"));
    QVERIFY(WriteDataFile(src(QStringLiteral("cur.dict")), h, {full(QStringLiteral("w"))}) == 0);
    QFile in(src(QStringLiteral("cur.dict")));
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();

    const QString dst = m_tmp->filePath(QStringLiteral("cur.zndd"));
    QCOMPARE(CDictData::ImportDictFile(src(QStringLiteral("cur.dict")), dst), 0);
    QFile out(dst);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), bytes);
    out.close();

    // An existing destination is never overwritten.
    QVERIFY(WriteDataFile(src(QStringLiteral("cur2.dict")), Fixture::header(4005, 5, QStringLiteral("cur")),
                          {full(QStringLiteral("other"))}) == 0);
    QCOMPARE(CDictData::ImportDictFile(src(QStringLiteral("cur2.dict")), dst), DictCode::CopyFailed);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), bytes);

    DictHeader none;
    QCOMPARE(CDictData::ReadHeaderInfo(QString(), none), DictCode::NoDevice);
    QCOMPARE(CDictData::ReadHeaderInfo(src(QStringLiteral("missing.dict")), none), DictCode::OpenFailed);
    QCOMPARE(CDictData::ConvertOldDict(QString(), dst), DictCode::OpenFailed);
    QCOMPARE(CDictData::ConvertOldDict(src(QStringLiteral("missing.dict")), dst), DictCode::OpenFailed);
}

void TestDictImport::conversionsGetNewKeys()
{
    OldSource s(4006, 8, 1, QStringLiteral("k"), QStringLiteral("k"));
    s.entry(full(QStringLiteral("same")));
    QVERIFY(s.save(src(QStringLiteral("k.dict"))));
    Read r[2];
    for (int i = 0; i < 2; ++i) {
        const QString dst = m_tmp->filePath(QStringLiteral("k%1.zndd").arg(i));
        QCOMPARE(CDictData::ConvertOldDict(src(QStringLiteral("k.dict")), dst), 0);
        r[i] = readAll(dst);
        QThread::msleep(3);
    }
    QVERIFY(r[0].header.key != r[1].header.key);
    QCOMPARE(r[0].items[0].word, r[1].items[0].word);
    QCOMPARE(r[0].items[0].desc, r[1].items[0].desc);
}

void TestDictImport::addLists()
{
    QVector<DictInfo> list;
    OldSource s(4007, 1, 1, QStringLiteral("Listed"), QStringLiteral("listed"));
    s.entry(full(QStringLiteral("w")));
    QVERIFY(s.save(src(QStringLiteral("listed.dict"))));
    DictAddResult r = AddDictFile(src(QStringLiteral("listed.dict")), m_data, list);
    QCOMPARE(r.code, 0);
    QVERIFY(r.imported);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].id, 4007);
    QCOMPARE(list[0].type, 1);
    QCOMPARE(list[0].name, QStringLiteral("Listed"));
    QCOMPARE(list[0].file, QStringLiteral("listed"));
    QCOMPARE(list[0].status, 0);
    QVERIFY(QFile::exists(m_data + QStringLiteral("/listed.zndd")));

    // The same dictionary again is listed once.
    r = AddDictFile(src(QStringLiteral("listed.dict")), m_data, list);
    QCOMPARE(r.code, DictCode::AlreadyListed);
    QCOMPARE(list.size(), 1);

    // A current file already in the data folder under its own name is listed in place.
    const QString inPlace = m_data + QStringLiteral("/here.zndd");
    QVERIFY(WriteDataFile(inPlace, Fixture::header(4008, 8, QStringLiteral("here")), {full(QStringLiteral("h"))}) == 0);
    const QDateTime before = QFileInfo(inPlace).lastModified();
    r = AddDictFile(inPlace, m_data, list);
    QCOMPARE(r.code, 0);
    QVERIFY(!r.imported);
    QCOMPARE(r.importCode, 0);
    QCOMPARE(list.size(), 2);
    QCOMPARE(QFileInfo(inPlace).lastModified(), before);

    // A source whose destination exists is not copied; the file already there is what
    // gets listed, and it is listed once.
    QVERIFY(WriteDataFile(src(QStringLiteral("clash.dict")), Fixture::header(4009, 8, QStringLiteral("here")),
                          {full(QStringLiteral("c"))}) == 0);
    r = AddDictFile(src(QStringLiteral("clash.dict")), m_data, list);
    QCOMPARE(r.code, DictCode::FileInUse);
    QCOMPARE(list.size(), 2);
    // An older source would be converted over the destination: never over the data
    // file of another listed dictionary.
    QFile here(inPlace);
    QVERIFY(here.open(QIODevice::ReadOnly));
    const QByteArray hereBytes = here.readAll();
    here.close();
    OldSource oldClash(4011, 8, 1, QStringLiteral("Old clash"), QStringLiteral("here"));
    oldClash.entry(full(QStringLiteral("o")));
    QVERIFY(oldClash.save(src(QStringLiteral("oldclash.dict"))));
    r = AddDictFile(src(QStringLiteral("oldclash.dict")), m_data, list);
    QCOMPARE(r.code, DictCode::FileInUse);
    QCOMPARE(r.importCode, 0);
    QCOMPARE(list.size(), 2);
    QVERIFY(here.open(QIODevice::ReadOnly));
    QCOMPARE(here.readAll(), hereBytes);
    here.close();
    QVector<DictInfo> fresh;
    r = AddDictFile(src(QStringLiteral("clash.dict")), m_data, fresh);
    QCOMPARE(r.importCode, DictCode::CopyFailed);
    QCOMPARE(r.code, 0);
    QCOMPARE(fresh.size(), 1);
    QCOMPARE(fresh[0].id, 4008);

    QCOMPARE(AddDictFile(src(QStringLiteral("nothing.dict")), m_data, list).code, DictCode::OpenFailed);
    QFile tiny(src(QStringLiteral("tiny.dict")));
    QVERIFY(tiny.open(QIODevice::WriteOnly) && tiny.write("not a dictionary") > 0);
    tiny.close();
    QCOMPARE(AddDictFile(tiny.fileName(), m_data, list).code, DictCode::NotDictionary);
    QCOMPARE(list.size(), 2);
}

// Asked not to keep a partial conversion, a damaged older source is refused: nothing is
// listed, and a file already at the destination stays as it was.
void TestDictImport::damagedSourceRefused()
{
    OldSource s(4030, 8, 2, QStringLiteral("Cut"), QStringLiteral("cut"));
    s.entry(full(QStringLiteral("one")));
    s.entry(full(QStringLiteral("two")));
    s.m_bytes.chop(5);
    QVERIFY(s.save(src(QStringLiteral("cut.dict"))));
    const QString dst = m_data + QStringLiteral("/cut.zndd");
    QVERIFY(QDir().mkpath(m_data));
    QVERIFY(WriteDataFile(dst, Fixture::header(4031, 8, QStringLiteral("cut")), {full(QStringLiteral("kept"))}) == 0);
    QFile f(dst);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    QVector<DictInfo> list;
    const DictAddResult r = AddDictFile(src(QStringLiteral("cut.dict")), m_data, list, false);
    QCOMPARE(r.code, DictCode::Damaged);
    QVERIFY(list.isEmpty());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    f.close();
    QCOMPARE(QDir(m_data).entryList(QDir::Files), QStringList{QStringLiteral("cut.zndd")});

    // The manager's way keeps the entries before the damage and lists them.
    const DictAddResult kept = AddDictFile(src(QStringLiteral("cut.dict")), m_data, list);
    QCOMPARE(kept.code, 0);
    QCOMPARE(kept.importCode, DictCode::Damaged);
    QCOMPARE(list.size(), 1);
    QCOMPARE(readAll(dst).items.size(), 1);
}

// A file that reads as neither layout is refused, not taken for an older one and
// converted into garbage: too short for the older header, or a current header damaged
// so that it no longer reads consistently (its older reading then has a version and
// format that only a current file has).
void TestDictImport::neitherLayout_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("cut");  // bytes cut off the end of a good current file, or -1
    QTest::addColumn<int>("patchAt"); // offset of a byte set to 0x7f, or -1
    QTest::newRow("empty file") << QByteArray() << -1 << -1;
    QTest::newRow("shorter than an older header") << QByteArray(291, '\0') << -1 << -1;
    QTest::newRow("current, name length out of range") << QByteArray() << 0 << 43;
    QTest::newRow("current, cut inside the header") << QByteArray() << 0 << -1;
}

void TestDictImport::neitherLayout()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, cut);
    QFETCH(int, patchAt);
    if (cut >= 0) {
        const QString good = src(QStringLiteral("good.dict"));
        DictHeader h = Fixture::header(4020, 8, QStringLiteral("good"));
        h.name = QString(200, QChar(u'n'));
        QVERIFY(WriteDataFile(good, h, {full(QStringLiteral("w"))}) == 0);
        QFile f(good);
        QVERIFY(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
        if (patchAt >= 0)
            bytes[patchAt] = char(0x7f);
        else
            bytes.truncate(300); // inside the 400-byte name
    }
    const QString path = src(QStringLiteral("neither.dict"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    DictHeader h;
    QCOMPARE(CDictData::ReadHeaderInfo(path, h), DictCode::NotDictionary);
    QCOMPARE(h.dictId, 0u);
    QVERIFY(h.fileName.isEmpty());
    QVector<DictInfo> list;
    QCOMPARE(AddDictFile(path, m_data, list).code, DictCode::NotDictionary);
    QVERIFY(list.isEmpty());
    QVERIFY(QDir(m_data).entryList(QDir::Files).isEmpty());
}

void TestDictImport::unsafeNames_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("older");
    QTest::newRow("parent, current") << QStringLiteral("../escaped") << false;
    QTest::newRow("parent, older") << QStringLiteral("../escaped") << true;
    QTest::newRow("absolute") << (QDir::tempPath() + QStringLiteral("/escaped")) << true;
    QTest::newRow("separator") << QStringLiteral("sub/escaped") << false;
    QTest::newRow("backslash") << QStringLiteral("..\\escaped") << true;
    QTest::newRow("dot dot alone") << QStringLiteral("..") << true;
    QTest::newRow("empty") << QString() << false;
}

void TestDictImport::unsafeNames()
{
    QFETCH(QString, fileName);
    QFETCH(bool, older);
    const QString path = src(QStringLiteral("evil.dict"));
    if (older) {
        OldSource s(4010, 8, 1, QStringLiteral("evil"), fileName);
        s.entry(full(QStringLiteral("w")));
        QVERIFY(s.save(path));
    } else {
        QVERIFY(WriteDataFile(path, Fixture::header(4010, 8, fileName), {full(QStringLiteral("w"))}) == 0);
    }
    QVERIFY(!IsSafeDictFileName(fileName));
    QVector<DictInfo> list;
    const DictAddResult r = AddDictFile(path, m_data, list);
    QCOMPARE(r.code, DictCode::UnsafeName);
    QVERIFY(list.isEmpty());
    QVERIFY(!QFile::exists(m_tmp->filePath(QStringLiteral("escaped.zndd"))));
    QVERIFY(!QFile::exists(QDir::tempPath() + QStringLiteral("/escaped.zndd")));
    QVERIFY(!QFile::exists(m_data + QStringLiteral("/sub/escaped.zndd")));
    QVERIFY(QDir(m_data).entryList(QDir::Files).isEmpty());
}

ZND_TEST_GUILESS_MAIN(TestDictImport)
#include "tst_dictimport.moc"
