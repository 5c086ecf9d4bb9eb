// The Anki export read back by a reader of Anki's own documented text-import rules,
// written here independently of the writer: "#key:value" header lines at the top;
// then one note per record, fields split at the separator; a field that begins with a
// double quote runs to the closing quote (separators and line breaks inside it are
// text, "" is one quote); a line beginning with "#" is a comment; with html:true every
// field is HTML.
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>

#include "common/zndtest.h"
#include "htmltext.h"
#include "storefixture.h"
#include "ankiexport.h"
#include "myword.h"
#include "notebook.h"

using namespace Qt::StringLiterals;

namespace {
struct AnkiFile
{
    QMap<QString, QString> headers;
    QList<QStringList> records;
    bool ok = false;
    QString problem;
};

AnkiFile readAnki(const QByteArray &bytes)
{
    AnkiFile f;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError()) {
        f.problem = u"not UTF-8"_s;
        return f;
    }
    qsizetype pos = 0;
    // Headers: consecutive lines "#key:value" at the top.
    while (pos < text.size() && text.at(pos) == u'#') {
        const qsizetype end = text.indexOf(u'\n', pos);
        const QString line = text.mid(pos + 1, (end < 0 ? text.size() : end) - pos - 1);
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            break;
        f.headers.insert(line.left(colon), line.mid(colon + 1));
        pos = end < 0 ? text.size() : end + 1;
    }
    const QChar sep = f.headers.value(u"separator"_s).compare(u"tab"_s, Qt::CaseInsensitive) == 0 ? u'\t' : u',';
    QStringList record;
    QString field;
    bool atFieldStart = true, inQuotes = false, atLineStart = true;
    for (; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (atLineStart && !inQuotes && c == u'#') { // comment line
            const qsizetype end = text.indexOf(u'\n', pos);
            pos = end < 0 ? text.size() : end;
            continue;
        }
        atLineStart = false;
        if (inQuotes) {
            if (c == u'"') {
                if (pos + 1 < text.size() && text.at(pos + 1) == u'"') {
                    field += u'"';
                    ++pos;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"' && atFieldStart) {
            inQuotes = true;
            atFieldStart = false;
        } else if (c == sep) {
            record << field;
            field.clear();
            atFieldStart = true;
        } else if (c == u'\n') {
            record << field;
            f.records << record;
            record.clear();
            field.clear();
            atFieldStart = atLineStart = true;
        } else {
            if (c == u'"') {
                f.problem = u"a bare quote inside an unquoted field"_s;
                return f;
            }
            field += c;
            atFieldStart = false;
        }
    }
    if (inQuotes) {
        f.problem = u"a quoted field never closes"_s;
        return f;
    }
    if (!record.isEmpty() || !field.isEmpty()) {
        record << field;
        f.records << record;
    }
    f.ok = true;
    return f;
}

// What a field shows: <br> as a line break, the allowed tags dropped, references decoded.
// Any other tag, or a bare "<" or "&", is a fault of the writer's escaping.
QString shownText(const QString &html, QString *fault)
{
    static const QRegularExpression tag(u"<(/?)([a-z]+)[^<>]*>"_s);
    static const QStringList allowed{u"br"_s, u"span"_s, u"div"_s, u"i"_s};
    QString out;
    qsizetype last = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out += html.mid(last, m.capturedStart() - last);
        if (!allowed.contains(m.captured(2)))
            *fault = u"tag <%1>"_s.arg(m.captured(2));
        if (m.captured(2) == u"br"_s || (m.captured(2) == u"div"_s && m.captured(1).isEmpty()))
            out += u'\n';
        last = m.capturedEnd();
    }
    out += html.mid(last);
    if (out.contains(u'<') || out.contains(u'>'))
        *fault = u"bare angle bracket"_s;
    static const QRegularExpression bareAmp(u"&(?![a-z]+;|#[0-9]+;)"_s);
    if (out.contains(bareAmp))
        *fault = u"bare ampersand"_s;
    return DecodeHtmlReferences(out);
}

NotebookItem nb(int type, const QString &word, const QString &desc)
{
    NotebookItem it;
    it.type = type;
    it.word = word;
    it.desc = desc;
    return it;
}

DictItem mw(const QString &word, const QString &phonetic, const QString &desc, const QString &comment = {},
            const QString &example = {})
{
    DictItem it;
    it.word = word;
    it.phonetic = phonetic;
    it.desc = desc;
    it.comment = comment;
    it.example = example;
    return it;
}
} // namespace

class TestAnkiExport : public QObject
{
    Q_OBJECT
private slots:
    void headers();
    void notebookFieldsReadBack_data();
    void notebookFieldsReadBack();
    void myWordsReadBack();
    void failedWriteLeavesNothing();
    void commandLine();
};

void TestAnkiExport::headers()
{
    const AnkiFile f = readAnki(AnkiFileText({}));
    QVERIFY2(f.ok, qPrintable(f.problem));
    QCOMPARE(f.headers.value(u"separator"_s), u"tab"_s);
    QCOMPARE(f.headers.value(u"html"_s), u"true"_s);
    QCOMPARE(f.headers.value(u"notetype"_s), u"Basic"_s);
    QCOMPARE(f.headers.value(u"deck"_s), u"Zindar Dict"_s);
    QCOMPARE(f.headers.value(u"tags column"_s), u"3"_s);
    QCOMPARE(f.headers.value(u"columns"_s), u"Front\tBack\tTags"_s);
    QVERIFY(f.records.isEmpty());
}

void TestAnkiExport::notebookFieldsReadBack_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("reading");   // what the dictionary gives for the word
    QTest::addColumn<QString>("front");     // shown text of the front
    QTest::addColumn<QString>("back");      // shown text of the back
    QTest::addColumn<QString>("tags");

    QTest::newRow("english") << 2 << "apple" << "a round fruit" << "" << "apple" << "a round fruit"
                             << "Zindar::new_word Zindar::English";
    QTest::newRow("chinese with pinyin") << 2 << "书" << "book; letter" << "shū" << "书\nshū" << "book; letter"
                                         << "Zindar::new_word Zindar::Chinese";
    QTest::newRow("chinese without reading") << 3 << "龘" << "" << "" << "龘" << "" << "Zindar::missed_word Zindar::Chinese";
    QTest::newRow("arabic") << 2 << "كتاب" << "book" << "kitāb" << "كتاب" << "book" << "Zindar::new_word Zindar::Arabic";
    // A notebook description reads as the manager shows it (tags of older rows dropped,
    // references decoded); the word is always plain text.
    QTest::newRow("markup in plain text") << 2 << "a<b>" << "x & y <i>not italic</i>" << "" << "a<b>"
                                          << "x & y not italic" << "Zindar::new_word Zindar::English";
    QTest::newRow("quotes") << 2 << "say \"hi\"" << "\"quoted\" desc" << "" << "say \"hi\"" << "\"quoted\" desc"
                            << "Zindar::new_word Zindar::English";
    QTest::newRow("tab and newline") << 2 << "tab\there" << "line one\nline two" << "" << "tab here"
                                     << "line one; line two" << "Zindar::new_word Zindar::English";
    QTest::newRow("leading hash") << 3 << "#hashtag" << "#1 item" << "" << "#hashtag" << "#1 item"
                                  << "Zindar::missed_word Zindar::English";
    QTest::newRow("entity-like text") << 2 << "&amp;" << "&lt;tag&gt;" << "" << "&amp;" << "<tag>"
                                      << "Zindar::new_word Zindar::English";
}

void TestAnkiExport::notebookFieldsReadBack()
{
    QFETCH(int, type);
    QFETCH(QString, word);
    QFETCH(QString, desc);
    QFETCH(QString, reading);
    QFETCH(QString, front);
    QFETCH(QString, back);
    QFETCH(QString, tags);

    // A plain row before and after: a fault in quoting would shift or merge them.
    const QVector<NotebookItem> items{nb(2, u"first"_s, u"1"_s), nb(type, word, desc), nb(3, u"last"_s, u"2"_s)};
    const auto readings = [&](const QString &w) { return w == word ? reading : QString(); };
    const AnkiFile f = readAnki(AnkiFileText(AnkiNotesFromNotebook(items, readings)));
    QVERIFY2(f.ok, qPrintable(f.problem));
    QCOMPARE(f.records.size(), 3);
    QCOMPARE(f.records.first(), QStringList({u"first"_s, u"1"_s, u"Zindar::new_word Zindar::English"_s}));
    QCOMPARE(f.records.last(), QStringList({u"last"_s, u"2"_s, u"Zindar::missed_word Zindar::English"_s}));
    const QStringList r = f.records.at(1);
    QCOMPARE(r.size(), 3);
    QString fault;
    QCOMPARE(shownText(r.at(0), &fault), front);
    QCOMPARE(shownText(r.at(1), &fault), back);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(r.at(2), tags);
}

void TestAnkiExport::myWordsReadBack()
{
    const QVector<DictItem> items{mw(u"学习"_s, u"xué xí"_s, u"to study"_s, u"HSK 1"_s, u"我学习中文。"_s),
                                  mw(u"colour"_s, u"ˈkʌlə"_s, u"hue\ntint"_s, QString(), u"a \"warm\" colour"_s),
                                  mw(QString(), u"x"_s, u"no word: left out"_s)};
    const AnkiFile f = readAnki(AnkiFileText(AnkiNotesFromMyWords(items)));
    QVERIFY2(f.ok, qPrintable(f.problem));
    QCOMPARE(f.records.size(), 2);
    QString fault;
    QCOMPARE(shownText(f.records[0][0], &fault), u"学习\nxué xí"_s);
    QCOMPARE(shownText(f.records[0][1], &fault), u"to study\nHSK 1\n我学习中文。"_s);
    QCOMPARE(f.records[0][2], u"Zindar::my_word Zindar::Chinese"_s);
    QCOMPARE(shownText(f.records[1][0], &fault), u"colour"_s);
    QCOMPARE(shownText(f.records[1][1], &fault), u"hue\ntint\n[ˈkʌlə]\na \"warm\" colour"_s);
    QCOMPARE(f.records[1][2], u"Zindar::my_word Zindar::English"_s);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestAnkiExport::failedWriteLeavesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"missing/folder/out.txt"_s);
    QString error;
    QCOMPARE(WriteAnkiFile(path, AnkiNotesFromMyWords({mw(u"a"_s, {}, u"b"_s)}), error), -1);
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
}

void TestAnkiExport::commandLine()
{
    StoreFixture db;
    QVERIFY(db.ok());
    const QString data = QFileInfo(QSqlDatabase::database().databaseName()).absolutePath();
    NotebookItem a = nb(NotebookNewWord, u"apple"_s, u"a fruit"_s);
    NotebookItem b = nb(NotebookMissedWord, u"zzyzx"_s, QString());
    NotebookItem h = nb(NotebookHistory, u"history"_s, u"never exported"_s);
    CNotebook::Instance()->AddItem(a);
    CNotebook::Instance()->AddItem(b);
    CNotebook::Instance()->AddItem(h);
    QVERIFY(CMyWord::Instance()->AddWord(mw(u"mine"_s, {}, u"my own"_s)) > 0);
    QSqlDatabase::database().close();

    QTemporaryDir out;
    const auto run = [&](QStringList args, QByteArray *file) {
        const QString path = out.filePath(u"deck.txt"_s);
        QFile::remove(path);
        args.insert(0, path);
        args.insert(0, data);
        args.insert(0, u"export-anki"_s);
        QProcess p;
        p.start(QStringLiteral(ZNDTOOL_PATH), args);
        p.waitForFinished(60000);
        QFile f(path);
        *file = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    const auto words = [](const QByteArray &bytes) {
        QStringList w;
        for (const QStringList &r : readAnki(bytes).records)
            w << r.value(0);
        return w;
    };
    QByteArray file;
    QCOMPARE(run({}, &file), 0);
    QCOMPARE(words(file), QStringList({u"apple"_s, u"zzyzx"_s}));
    QCOMPARE(run({u"--type"_s, u"new"_s}, &file), 0);
    QCOMPARE(words(file), QStringList({u"apple"_s}));
    QCOMPARE(run({u"--type"_s, u"missed"_s, u"--list"_s, u"notebook"_s}, &file), 0);
    QCOMPARE(words(file), QStringList({u"zzyzx"_s}));
    QCOMPARE(run({u"--list"_s, u"myword"_s}, &file), 0);
    QCOMPARE(words(file), QStringList({u"mine"_s}));
    QVERIFY(readAnki(file).records.value(0).value(2).contains(u"Zindar::my_word"_s));
    // Bad arguments: a usage error and no file.
    QCOMPARE(run({u"--type"_s, u"old"_s}, &file), 2);
    QVERIFY(file.isEmpty());
    QCOMPARE(run({u"--list"_s}, &file), 2);
    QCOMPARE(run({u"--list"_s, u"myword"_s, u"--type"_s, u"new"_s}, &file), 2);
}

ZND_TEST_GUILESS_MAIN(TestAnkiExport)
#include "tst_ankiexport.moc"
