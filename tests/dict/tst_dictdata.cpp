#include <QBuffer>
#include <QTemporaryDir>

#include "common/zndtest.h"
#include "dictdata.h"
#include "scrambler.h"
#include "dictfixtures.h"

namespace {
const quint16 kKey = 0x3a51;

// A text whose file-kind scrambled form with kKey is exactly the given units.
QString textScramblingTo(std::initializer_list<char16_t> units)
{
    QString raw;
    for (char16_t u : units)
        raw.append(QChar(u));
    QString plain;
    unscrambleText(raw, kKey, plain, ScrambleKind::File);
    return plain;
}

void patchU32(const QString &path, qint64 at, quint32 v)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    char b[4];
    qToLittleEndian(v, b);
    QVERIFY(f.seek(at));
    QCOMPARE(f.write(b, 4), 4);
}

// A file with exactly this header (no pad unless version >= 3) and one entry after it.
qint64 writeRaw(const QString &path, DictHeader h, const DictItem &item)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    const quint16 key = h.key;
    const quint32 version = h.version;
    CDictData::ScrambleHeader(h);
    CDictData::WriteHeader(h, &f);
    if (version >= 3)
        CDictData::WritePadBlock(&f);
    const qint64 at = f.pos();
    DictItem e = item;
    CDictData::ScrambleEntry(e, key);
    CDictData::WriteEntry(e, &f, key);
    return at;
}

void compareItems(const DictItem &a, const DictItem &b)
{
    QCOMPARE(a.splitWords, b.splitWords);
    QCOMPARE(a.id, b.id);
    QCOMPARE(a.word, b.word);
    QCOMPARE(a.phonetic, b.phonetic);
    QCOMPARE(a.synonym, b.synonym);
    QCOMPARE(a.desc, b.desc);
    QCOMPARE(a.comment, b.comment);
    QCOMPARE(a.kind, b.kind);
    QCOMPARE(a.example, b.example);
    QCOMPARE(a.extra, b.extra);
}

bool isReset(const DictItem &e)
{
    return e.splitWords == 1 && e.id == 0 && e.word.isEmpty() && e.desc.isEmpty() && e.extra.isEmpty();
}
} // namespace

class TestDictData : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void layoutCheck_data();
    void layoutCheck();
    void sizes();
    void damaged_data();
    void damaged();
    void longTextsOnlyInTheirFormat();
    void badArguments();
    void readThrough_data();
    void readThrough();
    void keysGiveDifferentBytes();
    void keyValueForm();

private:
    QTemporaryDir m_dir;
};

void TestDictData::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("format"); // 201 only for a file that needs it
    QTest::newRow("latin") << QStringLiteral("apple <b>pie</b>") << 200u;
    QTest::newRow("arabic and chinese") << QStringLiteral("كِتَابٌ 书") << 200u;
    // Raw units that a validating or transcoding reader would lose.
    QTest::newRow("scrambled U+0000, lone surrogates, non-characters")
        << textScramblingTo({0x0000, u'a', 0xD800, 0x0000, 0xFFFE, 0xDFFF, 0xFFFF, 0xDC00, 0x0000}) << 200u;
    QTest::newRow("plain U+0000 and lone surrogate")
        << (QStringLiteral("a") + QChar(0) + QChar(char16_t(0xD800)) + QStringLiteral("c")) << 200u;
    QTest::newRow("longest text of format 200") << QString(kMaxEntryTextLength, QChar(u'x')) << 200u;
    QTest::newRow("a longer text: format 201") << QString(50000, QChar(u'y')) << 201u;
    QTest::newRow("empty") << QString() << 200u;
}

void TestDictData::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(quint32, format);
    DictHeader h = Fixture::header(77001, 1, QStringLiteral("rt"));
    h.key = kKey;
    h.name = text.left(kMaxHeaderTextLength);
    h.note1 = text.left(kMaxHeaderTextLength);
    h.reserved = 0xfeedbeef;
    DictItem a;
    a.splitWords = 0;
    a.id = -5;
    a.word = text;
    a.phonetic = QStringLiteral("ph");
    a.synonym = text;
    a.desc = text;
    a.comment = QStringLiteral("c");
    a.kind = QStringLiteral("n.");
    a.example = text;
    a.extra = text;
    DictItem b = Fixture::entry(QStringLiteral("second"), QStringLiteral("after"));
    b.id = qint64(1) << 40;
    QVector<qint64> offsets;
    QVERIFY(Fixture::writeData(m_dir.path(), h, {a, b}, &offsets));
    QCOMPARE(offsets.size(), 2);

    const QString path = m_dir.filePath(QStringLiteral("rt.zndd"));
    DictItem got;
    QCOMPARE(CDictData::ReadEntryAt(path, offsets[1], got), 0);
    compareItems(got, b);
    QCOMPARE(CDictData::ReadEntryAt(path, offsets[0], got), 0);
    compareItems(got, a);

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    DictHeader back;
    QCOMPARE(CDictData::ReadHeader(back, &f), 0);
    CDictData::UnscrambleHeader(back);
    QCOMPARE(back.version, 3u);
    QCOMPARE(back.format, format);
    QCOMPARE(back.dictId, 77001u);
    QCOMPARE(back.count, 2u);
    QCOMPARE(back.key, kKey);
    QCOMPARE(back.reserved, 0xfeedbeefu);
    QCOMPARE(back.name, h.name);
    QCOMPARE(back.note1, h.note1);
    QCOMPARE(back.fileName, QStringLiteral("rt"));
    QVERIFY(back.created > 0);
}

void TestDictData::layoutCheck_data()
{
    QTest::addColumn<quint32>("version");
    QTest::addColumn<quint32>("format");
    QTest::addColumn<int>("expected");
    QTest::newRow("3/200") << 3u << 200u << 0;
    QTest::newRow("1/250 passes on format") << 1u << 250u << 0;
    QTest::newRow("3/10 passes on version") << 3u << 10u << 0;
    QTest::newRow("2/150 older") << 2u << 150u << DictCode::NotCurrentLayout;
    QTest::newRow("2/199 older") << 2u << 199u << DictCode::NotCurrentLayout;
}

void TestDictData::layoutCheck()
{
    QFETCH(quint32, version);
    QFETCH(quint32, format);
    QFETCH(int, expected);
    DictHeader h = Fixture::header(1, 1, QStringLiteral("lc"));
    h.version = version;
    h.format = format;
    h.key = 0x0101;
    const QString path = m_dir.filePath(QStringLiteral("lc.zndd"));
    const qint64 at = writeRaw(path, h, Fixture::entry(QStringLiteral("w"), QStringLiteral("d")));
    DictItem got;
    QCOMPARE(CDictData::ReadEntryAt(path, at, got), expected);
    QCOMPARE(got.word, expected == 0 ? QStringLiteral("w") : QString());
}

void TestDictData::sizes()
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    DictItem empty;
    CDictData::ScrambleEntry(empty, kKey);
    CDictData::WriteEntry(empty, &buf, kKey);
    QCOMPARE(buf.size(), qint64(kMinEntrySize));

    DictHeader h;
    h.key = kKey;
    h.version = 2;
    QBuffer hb;
    hb.open(QIODevice::WriteOnly);
    CDictData::ScrambleHeader(h);
    CDictData::WriteHeader(h, &hb);
    QCOMPARE(hb.size(), qint64(56));

    // Version 3: 56 header bytes, 4 bytes of P, P pad bytes, then the first entry.
    QVector<qint64> offsets;
    DictHeader h3;
    QVERIFY(WriteDataFile(m_dir.filePath(QStringLiteral("sz.zndd")), h3, {DictItem()}, &offsets) == 0);
    QFile f(m_dir.filePath(QStringLiteral("sz.zndd")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.seek(56));
    const QByteArray p = f.read(4);
    const quint32 pad = qFromLittleEndian<quint32>(p.constData());
    QVERIFY(pad <= 255);
    QCOMPARE(offsets.at(0), qint64(60 + pad));
    QCOMPARE(f.size(), qint64(60 + pad + kMinEntrySize));
}

void TestDictData::damaged_data()
{
    // Where to patch (relative to the entry or the file start) and the stored length.
    QTest::addColumn<bool>("inEntry");
    QTest::addColumn<qint64>("at");
    QTest::addColumn<qint64>("length"); // a length to store there (scrambled), or -1 to cut the file
    QTest::addColumn<qint64>("offsetShift");
    QTest::newRow("entry text above 10240") << true << qint64(12) << qint64(kMaxEntryTextLength + 1) << qint64(0);
    QTest::newRow("negative length over a text") << true << qint64(12) << qint64(-3) << qint64(0);
    QTest::newRow("entry text runs past the end") << true << qint64(12) << qint64(9000) << qint64(0);
    QTest::newRow("header text above 2048") << false << qint64(40) << qint64(kMaxHeaderTextLength + 1) << qint64(0);
    QTest::newRow("file cut inside the entry") << true << qint64(20) << qint64(-1) << qint64(0);
    QTest::newRow("offset past the end") << true << qint64(0) << qint64(-2) << qint64(1 << 20);
    QTest::newRow("negative offset") << true << qint64(0) << qint64(-2) << qint64(-1000000);
}

void TestDictData::damaged()
{
    QFETCH(bool, inEntry);
    QFETCH(qint64, at);
    QFETCH(qint64, length);
    QFETCH(qint64, offsetShift);
    DictHeader h = Fixture::header(9, 1, QStringLiteral("dmg"));
    h.key = kKey;
    QVector<qint64> offsets;
    QVERIFY(Fixture::writeData(m_dir.path(), h, {Fixture::entry(QStringLiteral("word"), QStringLiteral("d"))}, &offsets));
    const QString path = m_dir.filePath(QStringLiteral("dmg.zndd"));
    const qint64 pos = (inEntry ? offsets[0] : 0) + at;
    if (length == -1) {
        QVERIFY(QFile::resize(path, pos));
    } else if (length != -2) {
        patchU32(path, pos, quint32(scrambleNumber(length, kKey, ScrambleKind::File)));
    }
    DictItem got;
    got.word = QStringLiteral("stale");
    QCOMPARE(CDictData::ReadEntryAt(path, offsets[0] + offsetShift, got), DictCode::Damaged);
    QVERIFY(isReset(got));
}

// A file of format 200 keeps its limit: the same long entry under a format-200 header is
// damaged, for ReadEntryAt and for a read through.
void TestDictData::longTextsOnlyInTheirFormat()
{
    DictHeader h = Fixture::header(10, 1, QStringLiteral("long"));
    h.key = kKey;
    QVector<qint64> offsets;
    const DictItem big = Fixture::entry(QStringLiteral("big"), QString(kMaxEntryTextLength + 1, u'd'));
    QVERIFY(Fixture::writeData(m_dir.path(), h, {big, Fixture::entry(QStringLiteral("next"), QStringLiteral("n"))},
                               &offsets));
    const QString path = m_dir.filePath(QStringLiteral("long.zndd"));
    DictItem got;
    QCOMPARE(CDictData::ReadEntryAt(path, offsets[0], got), 0);
    QCOMPARE(got.desc, big.desc);
    patchU32(path, 4, quint32(scrambleNumber(200, kKey, ScrambleKind::File)));
    QCOMPARE(CDictData::ReadEntryAt(path, offsets[0], got), DictCode::Damaged);
    DictEntryReader reader;
    QCOMPARE(reader.Open(path), 0);
    qint64 at = 0;
    QVERIFY(reader.Next(got, at));
    QCOMPARE(got.word, QStringLiteral("next"));
    QCOMPARE(reader.Skipped(), 1);
}

// Four entries written by our writer, then one change; what a whole read gives.
void TestDictData::readThrough_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("skipped");
    const QStringList all{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("delta")};
    QTest::newRow("none") << "" << all << 0;
    QTest::newRow("negative length: an empty text, no damage") << "negative" << all << 0;
    QTest::newRow("count larger than the entries") << "count" << all << 0;
    QTest::newRow("1 GiB length in the second entry")
        << "huge" << QStringList{QStringLiteral("alpha"), QStringLiteral("gamma"), QStringLiteral("delta")} << 1;
    QTest::newRow("file cut inside the last entry")
        << "cut" << QStringList{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")} << 1;
}

void TestDictData::readThrough()
{
    QFETCH(QString, change);
    QFETCH(QStringList, words);
    QFETCH(int, skipped);
    DictHeader h = Fixture::header(11, 8, QStringLiteral("rd"));
    h.key = kKey;
    QVector<DictItem> items;
    for (const QString &w : {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("delta")})
        items.append(Fixture::entry(w, w + QStringLiteral(" sense")));
    QVector<qint64> offsets;
    QVERIFY(Fixture::writeData(m_dir.path(), h, items, &offsets));
    const QString path = m_dir.filePath(QStringLiteral("rd.zndd"));
    // Entry i: split (4), id (8), word length (4) + units, phonetic length at +16 + 2 * |word|.
    const auto phoneticAt = [&](int i) { return offsets[i] + 16 + 2 * items[i].word.size(); };
    const auto descAt = [&](int i) { return phoneticAt(i) + 8; }; // after phonetic and synonym (empty)
    if (change == QLatin1String("negative")) {
        patchU32(path, phoneticAt(1), quint32(scrambleNumber(-7, kKey, ScrambleKind::File)));
    } else if (change == QLatin1String("count")) {
        patchU32(path, 24, quint32(scrambleNumber(1000, kKey, ScrambleKind::File)));
    } else if (change == QLatin1String("huge")) {
        patchU32(path, descAt(1), quint32(scrambleNumber(qint64(1) << 30, kKey, ScrambleKind::File)));
    } else if (change == QLatin1String("cut")) {
        QVERIFY(QFile::resize(path, offsets[3] + 20));
    }
    DictEntryReader reader;
    QCOMPARE(reader.Open(path), 0);
    QStringList got;
    DictItem e;
    qint64 offset = 0;
    while (reader.Next(e, offset)) {
        got << e.word;
        const QStringList written{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"),
                                  QStringLiteral("delta")};
        QCOMPARE(offset, offsets[written.indexOf(e.word)]);
        QCOMPARE(e.desc, e.word + QStringLiteral(" sense"));
    }
    QCOMPARE(got, words);
    QCOMPARE(reader.Skipped(), skipped);
    // The lookup path agrees on what reads.
    DictItem one;
    QCOMPARE(CDictData::ReadEntryAt(path, offsets[2], one), 0);
    QCOMPARE(one.word, QStringLiteral("gamma"));
}

void TestDictData::badArguments()
{
    DictItem got;
    got.word = QStringLiteral("stale");
    QCOMPARE(CDictData::ReadEntryAt(QString(), 0, got), DictCode::NoDevice);
    QVERIFY(isReset(got));
    got.word = QStringLiteral("stale");
    QCOMPARE(CDictData::ReadEntryAt(m_dir.filePath(QStringLiteral("missing.zndd")), 60, got), DictCode::OpenFailed);
    QVERIFY(isReset(got));
    DictHeader h;
    QCOMPARE(CDictData::ReadHeader(h, nullptr), DictCode::NoDevice);
    QCOMPARE(CDictData::ReadEntry(got, nullptr, 1), DictCode::NoDevice);
    QCOMPARE(CDictData::WriteHeader(h, nullptr), DictCode::NoDevice);
    QCOMPARE(CDictData::WriteEntry(got, nullptr, 1), DictCode::NoDevice);
    // A header cut short reads as damaged and leaves a reset header.
    QBuffer shortBuf;
    shortBuf.setData(QByteArray(30, '\x01'));
    shortBuf.open(QIODevice::ReadOnly);
    h.name = QStringLiteral("stale");
    QCOMPARE(CDictData::ReadHeader(h, &shortBuf), DictCode::Damaged);
    QVERIFY(h.name.isEmpty() && h.version == 0);
}

void TestDictData::keysGiveDifferentBytes()
{
    const DictItem e = Fixture::entry(QStringLiteral("same"), QStringLiteral("entry"));
    QByteArray bytes[2];
    const quint16 keys[2] = {0x1111, 0x2222};
    for (int i = 0; i < 2; ++i) {
        DictHeader h = Fixture::header(5, 1, QStringLiteral("k%1").arg(i));
        h.key = keys[i];
        h.created = 1000;
        QVector<qint64> off;
        QVERIFY(Fixture::writeData(m_dir.path(), h, {e}, &off));
        QFile f(m_dir.filePath(h.fileName + QStringLiteral(".zndd")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.seek(off[0]));
        bytes[i] = f.readAll();
        DictItem got;
        QCOMPARE(CDictData::ReadEntryAt(f.fileName(), off[0], got), 0);
        compareItems(got, e);
    }
    QVERIFY(bytes[0] != bytes[1]);
}

void TestDictData::keyValueForm()
{
    DictItem e = Fixture::entry(QString(), QStringLiteral("desc"));
    QVERIFY(CDictData::EntryToMap(e).isEmpty());
    e.word = QStringLiteral("w");
    e.extra = QStringLiteral("x");
    const QMap<QString, QString> m = CDictData::EntryToMap(e);
    QCOMPARE(m.keys(), (QStringList{QStringLiteral("comment"), QStringLiteral("desc"), QStringLiteral("example"),
                                    QStringLiteral("kind"), QStringLiteral("phonetic"), QStringLiteral("synonym"),
                                    QStringLiteral("word")}));
    DictItem back;
    back.id = 42;
    back.splitWords = 0;
    back.extra = QStringLiteral("keep");
    back.kind = QStringLiteral("gone");
    CDictData::EntryFromMap(m, back);
    QCOMPARE(back.word, QStringLiteral("w"));
    QCOMPARE(back.desc, QStringLiteral("desc"));
    QCOMPARE(back.kind, QString());
    QCOMPARE(back.extra, QStringLiteral("keep"));
    QCOMPARE(back.id, qint64(42));
    QCOMPARE(back.splitWords, 0);
}

ZND_TEST_GUILESS_MAIN(TestDictData)
#include "tst_dictdata.moc"
