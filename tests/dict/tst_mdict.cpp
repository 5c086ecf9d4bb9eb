// MDict .mdx files, written by the test-only writer from the format's description: each
// version, compression, text encoding and the enciphered key table; redirects, links and
// the cleaning of the entries' HTML; damaged, cut and refused files.

#include <QTemporaryDir>

#include "common/zndtest.h"
#include "dictimport.h"
#include "dictindexsql.h"
#include "mdictsource.h"
#include "foreignfixtures.h"
#include "mdictfixture.h"

using ForeignFixtures::write;

namespace {
QVector<QPair<QString, QString>> entries()
{
    return {{QStringLiteral("book"), QStringLiteral("<div class=\"def\"><b>book</b> a written work, see "
                                                    "<a href=\"entry://library\">library</a></div>")},
            {QStringLiteral("books"), QStringLiteral("@@@LINK=book\r\n")},
            {QStringLiteral("cat"), QStringLiteral("<p>猫 <img src=\"cat.png\"><script>steal()</script></p>")},
            {QStringLiteral("dog"), QStringLiteral("<span onclick=\"x()\">狗</span> <a href=\"sound://dog.mp3\">▶</a>")},
            {QStringLiteral("kitten"), QStringLiteral("@@@LINK=kitty")},
            {QStringLiteral("kitty"), QStringLiteral("@@@LINK=cat")},
            {QStringLiteral("library"), QStringLiteral("a place for books")}};
}

ForeignDict readBytes(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("f.mdx"));
    write(path, bytes);
    return ReadMdx(path);
}
} // namespace

class TestMdict : public QObject
{
    Q_OBJECT
private slots:
    void ripemd128_data();
    void ripemd128();
    void cipherRoundTrip();
    void layouts_data();
    void layouts();
    void damaged();
    void refused_data();
    void refused();
};

void TestMdict::ripemd128_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("empty") << QByteArray() << QByteArray("cdf26213a150dc3ecb610f18f6b38b46");
    QTest::newRow("a") << QByteArray("a") << QByteArray("86be7afa339d0fc7cfc785e72f578d33");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("c14a12199c66e4ba84636b0f69144c77");
    QTest::newRow("message digest") << QByteArray("message digest") << QByteArray("9e327b3d6e523062afc1132d7df9d1b8");
}

void TestMdict::ripemd128()
{
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, hex);
    QCOMPARE(Ripemd128(in).toHex(), hex);
}

void TestMdict::cipherRoundTrip()
{
    QByteArray data;
    for (int i = 0; i < 600; ++i)
        data += char(i * 37 % 256);
    const QByteArray key = Ripemd128("key");
    const QByteArray enciphered = MdictEncipher(data, key);
    QVERIFY(enciphered != data);
    QCOMPARE(MdictDecipher(enciphered, key), data);
}

void TestMdict::layouts_data()
{
    QTest::addColumn<bool>("v2");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("enciphered");
    QTest::addColumn<bool>("utf16");
    QTest::newRow("2.0, zlib, enciphered key table") << true << 2 << 2 << true << false;
    QTest::newRow("2.0, LZO keys, plain records") << true << 1 << 0 << false << false;
    QTest::newRow("2.0, plain keys, LZO records, UTF-16") << true << 0 << 1 << true << true;
    QTest::newRow("1.2, zlib") << false << 2 << 2 << false << false;
    QTest::newRow("1.2, LZO, UTF-16") << false << 1 << 1 << false << true;
    QTest::newRow("1.2, plain") << false << 0 << 0 << false << false;
}

void TestMdict::layouts()
{
    QFETCH(bool, v2);
    QFETCH(int, keys);
    QFETCH(int, records);
    QFETCH(bool, enciphered);
    QFETCH(bool, utf16);
    MdictFixture::Options o;
    o.v2 = v2;
    o.keyCompression = keys;
    o.recordCompression = records;
    o.encipherKeyTable = enciphered;
    o.utf16 = utf16;
    QTemporaryDir dir;
    const ForeignDict d = readBytes(dir, MdictFixture::mdx(entries(), o));
    QCOMPARE(d.error, QString());
    QCOMPARE(d.name, QStringLiteral("Fixture MDict"));
    QCOMPARE(d.skipped, 0);
    QHash<QString, QString> desc;
    for (const DictItem &i : d.items)
        desc.insert(i.word, i.desc);
    QCOMPARE(desc.size(), 7);
    QCOMPARE(desc.value(QStringLiteral("book")),
             QStringLiteral("<div class=\"def\"><b>book</b> a written work, see <a "
                            "href=\"app://word?w=library\">library</a></div>"));
    QCOMPARE(desc.value(QStringLiteral("books")), desc.value(QStringLiteral("book"))); // @@@LINK= followed
    QCOMPARE(desc.value(QStringLiteral("kitten")), desc.value(QStringLiteral("cat")));  // through two links
    QCOMPARE(desc.value(QStringLiteral("cat")), QStringLiteral("<p>猫 </p>"));          // no script, no image
    QCOMPARE(desc.value(QStringLiteral("dog")), QStringLiteral("<span>狗</span> <a>▶</a>"));
    QCOMPARE(desc.value(QStringLiteral("library")), QStringLiteral("a place for books"));
}

void TestMdict::damaged()
{
    QVector<QPair<QString, QString>> many;
    for (int i = 0; i < 60; ++i)
        many.append({QStringLiteral("w%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("sense %1 of the word").arg(i)});
    MdictFixture::Options o;
    o.recordBlockSize = 200;
    const QByteArray good = MdictFixture::mdx(many, o);
    QTemporaryDir dir;
    // One record block's data spoilt: its records (and the one running into it) are left out.
    QByteArray spoilt = good;
    const qsizetype at = spoilt.size() - 300;
    for (int i = 0; i < 8; ++i)
        spoilt[at + i] = char(~spoilt[at + i]);
    ForeignDict d = readBytes(dir, spoilt);
    QCOMPARE(d.error, QString());
    QVERIFY(d.skipped > 0 && d.skipped < 30);
    QCOMPARE(d.items.size() + d.skipped, 60);
    // Cut in its records: what comes before the cut.
    d = readBytes(dir, good.left(good.size() - 150));
    QCOMPARE(d.error, QString());
    QVERIFY(d.items.size() > 10 && d.items.size() < 60);
    QCOMPARE(d.items.size() + d.skipped, 60);
    QCOMPARE(d.items.first().desc, QStringLiteral("sense 0 of the word"));
}

void TestMdict::refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    MdictFixture::Options registered;
    registered.extraAttributes = QStringLiteral("Encrypted=\"1\"");
    QTest::newRow("enciphered with a registration key") << "r.mdx" << MdictFixture::mdx(entries(), registered)
                                                        << "registration key";
    QTest::newRow("resources") << "r.mdd" << MdictFixture::mdx(entries()) << "resource file";
    QTest::newRow("not MDict") << "n.mdx" << QByteArray("<html>hello</html>") << "not an MDict dictionary";
    QByteArray changed = MdictFixture::mdx(entries());
    changed[20] = char(changed[20] ^ 1); // a header that no longer matches its checksum
    QTest::newRow("header checksum wrong") << "c.mdx" << changed << "not an MDict dictionary";
}

void TestMdict::refused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir src, data;
    CDictIndexSql index(data.path());
    QVERIFY(write(src.filePath(name), bytes));
    QVector<DictInfo> list;
    const DictAddResult r = AddDictFile(src.filePath(name), data.path(), list);
    QCOMPARE(r.code, int(DictCode::NotDictionary));
    QVERIFY2(r.error.contains(message), qPrintable(r.error));
    QVERIFY(list.isEmpty());
    QCOMPARE(QDir(data.path()).entryList({QStringLiteral("*.zndd")}, QDir::Files), QStringList());
}

ZND_TEST_GUILESS_MAIN(TestMdict)
#include "tst_mdict.moc"
