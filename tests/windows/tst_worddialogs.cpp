// The add/perfect word form, the notebook manager and the personal-word manager, on a
// real database made by the test.
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlQuery>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>

#include "common/zndtest.h"
#include "modalhelper.h"
#include "wordsfixture.h"
#include "words/storefixture.h"
#include "appconfig.h"
#include "addworddialog.h"
#include "myword.h"
#include "myworddialog.h"
#include "notebook.h"
#include "notebookmgrdialog.h"
#include "ui_addworddialog.h"
#include "ui_myworddialog.h"
#include "ui_notebookmgrdialog.h"

using namespace Qt::StringLiterals;

using ModalHelper::answerMessageBox;
using ModalHelper::whenModal;

class TestWordDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void listThatCannotBeReadSaysWhy_data();
    void listThatCannotBeReadSaysWhy();
    void addFormChecksBeforeAccepting_data();
    void addFormChecksBeforeAccepting();
    void addFormKeepsOtherFields();
    void addFormArabicLabelsOnTheRight();
    void perfectUpdatesPersonalWord();
    void perfectDictionaryEntry();

    void notebookOpensOnHistory();
    void notebookDeleteKeepsSelection_data();
    void notebookDeleteKeepsSelection();
    void notebookDeleteHistoryLeavesPrevNext();
    void notebookClearAllPerKind_data();
    void notebookClearAllPerKind();
    void notebookDoubleClickAndPlainText();
    void notebookColumns();
    void exportWritesTheShownWords();

    void mywordAddPutsWordFirst();
    void mywordAddExistingFails();
    void mywordModifyKeepsIdAndWord();
    void mywordDeleteSelection();
    void mywordColumns();

private:
    static void fillNotebook(int type, const QStringList &words);
    static QStringList tableWords(const QTableWidget *table);
    static DictItem word(const QString &w, const QString &desc);
    QTemporaryDir m_dir;
};

void TestWordDialogs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(openTestDatabase(m_dir.path()));
}

void TestWordDialogs::init()
{
    CAppConfig::Instance()->m_nLang = LangChinese;
    CSearchHistory::Instance()->ClearHistory();
    CNotebook::Instance()->DeleteType(NotebookNewWord);
    CNotebook::Instance()->DeleteType(NotebookMissedWord);
    QSqlQuery(QStringLiteral("delete from myword"));
}

void TestWordDialogs::fillNotebook(int type, const QStringList &words)
{
    for (const QString &w : words) {
        NotebookItem item;
        item.type = type;
        item.word = w;
        item.desc = w + QStringLiteral(" desc");
        if (type == NotebookHistory)
            CSearchHistory::Instance()->AddItem(item);
        else
            CNotebook::Instance()->AddItem(item);
    }
}

QStringList TestWordDialogs::tableWords(const QTableWidget *table)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << (table->item(r, 0) ? table->item(r, 0)->text() : QString());
    return out;
}

DictItem TestWordDialogs::word(const QString &w, const QString &desc)
{
    DictItem item;
    item.word = w;
    item.desc = desc;
    return item;
}

// --- Add/perfect form ---

void TestWordDialogs::addFormChecksBeforeAccepting_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::newRow("both empty: the word is named") << QString() << QString() << QStringLiteral("The Word is Empty!");
    QTest::newRow("no description") << QStringLiteral("kitab") << QString() << QStringLiteral("The Description is Empty!");
    QTest::newRow("spaces are a word") << QStringLiteral("   ") << QStringLiteral("book") << QString();
}

void TestWordDialogs::addFormChecksBeforeAccepting()
{
    QFETCH(QString, word);
    QFETCH(QString, desc);
    QFETCH(QString, message);
    QAddwordDialog dlg;
    dlg.form()->le_word->setText(word);
    dlg.form()->te_desc->setPlainText(desc);
    QString shown;
    if (!message.isEmpty())
        answerMessageBox(&shown);
    dlg.form()->btnSave->click();
    QCOMPARE(shown, message);
    QCOMPARE(dlg.result(), message.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (message.isEmpty())
        QCOMPARE(dlg.GetItem().word, word); // not trimmed
}

void TestWordDialogs::addFormKeepsOtherFields()
{
    DictItem item = word(QStringLiteral("qalam"), QStringLiteral("pen"));
    item.id = 77;
    item.synonym = QStringLiteral("kept");
    item.phonetic = QStringLiteral("qa-lam");
    QAddwordDialog dlg;
    dlg.SetItem(item);
    QCOMPARE(dlg.form()->le_phonetic->text(), QStringLiteral("qa-lam"));
    dlg.form()->te_desc->setPlainText(QStringLiteral("a pen"));
    dlg.form()->le_comment->setText(QStringLiteral("noun"));
    dlg.form()->te_example->setPlainText(QStringLiteral("my pen"));
    // Tab goes on through the form's fields instead of typing into the text boxes.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTest::keyClick(dlg.form()->te_desc, Qt::Key_Tab);
    QTest::keyClick(dlg.form()->te_example, Qt::Key_Tab);
    dlg.form()->btnSave->click();
    const DictItem out = dlg.GetItem();
    QCOMPARE(out.id, qint64(77));
    QCOMPARE(out.synonym, QStringLiteral("kept"));
    QCOMPARE(out.desc, QStringLiteral("a pen"));
    QCOMPARE(out.comment, QStringLiteral("noun"));
    QCOMPARE(out.example, QStringLiteral("my pen"));
}

void TestWordDialogs::addFormArabicLabelsOnTheRight()
{
    CAppConfig::Instance()->m_nLang = LangArabic;
    QAddwordDialog dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.layoutDirection(), Qt::RightToLeft);
    const int label = dlg.form()->label->mapTo(&dlg, QPoint(0, 0)).x();
    const int field = dlg.form()->le_word->mapTo(&dlg, QPoint(0, 0)).x();
    QVERIFY2(label > field, "the label stands to the right of its field");
}

// Perfect the Word on a "My Word" entry: the form holds its fields and Save updates it;
// a second Save without changes says so and stores nothing.
void TestWordDialogs::perfectUpdatesPersonalWord()
{
    DictItem pen = word(QStringLiteral("pen"), QStringLiteral("a pen"));
    pen.phonetic = QStringLiteral("pen");
    CMyWord::Instance()->AddWord(pen);
    QVector<DictItem> rows;
    CMyWord::Instance()->FindWords(QStringLiteral("pen"), true, rows);
    QCOMPARE(rows.size(), 1);
    {
        QAddwordDialog dlg;
        dlg.SetPerfectItem(rows.first(), true);
        QCOMPARE(dlg.form()->te_desc->toPlainText(), QStringLiteral("a pen"));
        QCOMPARE(dlg.form()->le_phonetic->text(), QStringLiteral("pen"));
        dlg.form()->te_desc->setPlainText(QStringLiteral("a tool for writing"));
        dlg.form()->btnSave->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.LastPerfectResult(), PerfectResult::Updated);
    }
    CMyWord::Instance()->FindWords(QStringLiteral("pen"), true, rows);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().desc, QStringLiteral("a tool for writing"));
    QCOMPARE(rows.first().phonetic, QStringLiteral("pen"));

    QAddwordDialog again;
    again.SetPerfectItem(rows.first(), true);
    QString shown;
    answerMessageBox(&shown);
    again.form()->btnSave->click();
    QCOMPARE(shown, QStringLiteral("Nothing was changed: the word is kept as it was."));
    QCOMPARE(again.result(), int(QDialog::Rejected));
}

// On a dictionary entry the form starts from its fields, as plain text, and Save keeps
// the user's version as a personal word.
void TestWordDialogs::perfectDictionaryEntry()
{
    DictItem entry = word(QStringLiteral("book"), QStringLiteral("a written work<br>a volume"));
    entry.id = 4242; // an index entry's id means nothing to the personal list
    QAddwordDialog dlg;
    dlg.SetPerfectItem(entry, false);
    QCOMPARE(dlg.form()->te_desc->toPlainText(), QStringLiteral("a written work\na volume"));
    dlg.form()->te_example->setPlainText(QStringLiteral("I read a book"));
    dlg.form()->btnSave->click();
    QCOMPARE(dlg.LastPerfectResult(), PerfectResult::Added);
    QVector<DictItem> rows;
    CMyWord::Instance()->FindWords(QStringLiteral("book"), true, rows);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().desc, QStringLiteral("a written work\na volume"));
    QCOMPARE(rows.first().example, QStringLiteral("I read a book"));
}

// --- Notebook manager ---

void TestWordDialogs::notebookOpensOnHistory()
{
    fillNotebook(NotebookHistory, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    fillNotebook(NotebookNewWord, {QStringLiteral("n1")});
    CNotebookMgrDialog dlg;
    QVERIFY(dlg.form()->rad_history->isChecked());
    QCOMPARE(tableWords(dlg.form()->twWords), QStringList({u"c"_s, u"b"_s, u"a"_s})); // newest first
    QCOMPARE(dlg.form()->twWords->currentRow(), 0);
    QCOMPARE(dlg.form()->twWords->item(0, 1)->text(), QStringLiteral("c desc"));
    QVERIFY(!(dlg.form()->twWords->item(0, 0)->flags() & Qt::ItemIsEditable));

    dlg.form()->rad_newword->click();
    QCOMPARE(tableWords(dlg.form()->twWords), QStringList({u"n1"_s}));
    dlg.form()->rad_missed->click();
    QCOMPARE(dlg.form()->twWords->rowCount(), 0);
    QCOMPARE(dlg.form()->twWords->currentRow(), -1);
}

void TestWordDialogs::notebookDeleteKeepsSelection_data()
{
    QTest::addColumn<QStringList>("words"); // shown newest first: reversed
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("selected");
    const QStringList three = {u"w3"_s, u"w2"_s, u"w1"_s}; // shown w1, w2, w3
    QTest::newRow("middle of three") << three << 1 << QStringList({u"w1"_s, u"w3"_s}) << 1;
    QTest::newRow("last of three") << three << 2 << QStringList({u"w1"_s, u"w2"_s}) << 1;
    QTest::newRow("first of three") << three << 0 << QStringList({u"w2"_s, u"w3"_s}) << 0;
    QTest::newRow("only row") << QStringList({u"w1"_s}) << 0 << QStringList() << -1;
}

void TestWordDialogs::notebookDeleteKeepsSelection()
{
    QFETCH(QStringList, words);
    QFETCH(int, row);
    QFETCH(QStringList, left);
    QFETCH(int, selected);
    fillNotebook(NotebookNewWord, words);
    CNotebookMgrDialog dlg;
    dlg.form()->rad_newword->click();
    dlg.form()->twWords->setCurrentCell(row, 0);
    dlg.form()->btnDelete->click();
    QCOMPARE(tableWords(dlg.form()->twWords), left);
    QCOMPARE(dlg.form()->twWords->currentRow(), selected);
    QVector<NotebookItem> stored;
    CNotebook::Instance()->GetItems(NotebookNewWord, stored);
    QCOMPARE(stored.size(), left.size());
}

void TestWordDialogs::notebookDeleteHistoryLeavesPrevNext()
{
    fillNotebook(NotebookHistory, {QStringLiteral("old"), QStringLiteral("new")});
    CNotebookMgrDialog dlg;
    dlg.form()->twWords->setCurrentCell(0, 0); // "new"
    dlg.form()->btnDelete->click();
    QVector<NotebookItem> history;
    CSearchHistory::Instance()->GetHistory(history);
    QCOMPARE(history.size(), 1);
    QCOMPARE(history[0].word, QStringLiteral("old"));
    QCOMPARE(CSearchHistory::Instance()->PrevWord(), QStringLiteral("old"));
    QCOMPARE(countRows(QStringLiteral("notebook"), QStringLiteral("type=1")), 1);
}

void TestWordDialogs::notebookClearAllPerKind_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("type");
    QTest::newRow("history") << QStringLiteral("rad_history") << int(NotebookHistory);
    QTest::newRow("new words") << QStringLiteral("rad_newword") << int(NotebookNewWord);
    QTest::newRow("missed words") << QStringLiteral("rad_missed") << int(NotebookMissedWord);
}

void TestWordDialogs::notebookClearAllPerKind()
{
    QFETCH(QString, radio);
    QFETCH(int, type);
    fillNotebook(NotebookHistory, {QStringLiteral("h1"), QStringLiteral("h2")});
    fillNotebook(NotebookNewWord, {QStringLiteral("n1"), QStringLiteral("n2")});
    fillNotebook(NotebookMissedWord, {QStringLiteral("m1")});
    CNotebookMgrDialog dlg;
    dlg.findChild<QRadioButton *>(radio)->click();
    // Clear All asks first: No keeps the list, Yes deletes it.
    QString asked;
    whenModal<QMessageBox>([&asked](QMessageBox *box) {
        asked = box->text();
        box->button(QMessageBox::No)->click();
    });
    dlg.form()->btnClear->click();
    QVERIFY2(asked.contains(dlg.findChild<QRadioButton *>(radio)->text()), qPrintable(asked));
    QVERIFY(dlg.form()->twWords->rowCount() > 0);
    QCOMPARE(countRows(QStringLiteral("notebook"), QStringLiteral("type=%1").arg(type)), type == NotebookMissedWord ? 1 : 2);
    whenModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    dlg.form()->btnClear->click();
    QCOMPARE(dlg.form()->twWords->rowCount(), 0);
    const int before[] = {0, 2, 2, 1};
    for (int t = NotebookHistory; t <= NotebookMissedWord; ++t)
        QCOMPARE(countRows(QStringLiteral("notebook"), QStringLiteral("type=%1").arg(t)), t == type ? 0 : before[t]);
    if (type == NotebookHistory) {
        QVector<NotebookItem> history;
        CSearchHistory::Instance()->GetHistory(history);
        QVERIFY(history.isEmpty());
    }

    // With nothing listed, Clear All does nothing at all.
    dlg.form()->rad_missed->click();
    if (type != NotebookMissedWord) {
        dlg.form()->twWords->setCurrentCell(-1, -1);
        dlg.form()->btnClear->click();
        QCOMPARE(countRows(QStringLiteral("notebook"), QStringLiteral("type=3")), 1);
    }
}

// A double click looks the word up; descriptions read as plain text in their own direction.
void TestWordDialogs::notebookDoubleClickAndPlainText()
{
    CAppConfig::Instance()->m_nLang = LangArabic;
    NotebookItem item;
    item.type = NotebookNewWord;
    item.word = QStringLiteral("book");
    item.desc = QStringLiteral("1. a written work<br>2. a volume");
    CNotebook::Instance()->AddItem(item);
    QSqlQuery q; // a row kept before descriptions were plain text
    QVERIFY(q.exec(QStringLiteral("insert into notebook (word,desc,type,idxid) values ('scroll','scroll<br>a roll',2,0)")));
    CNotebookMgrDialog dlg;
    dlg.form()->rad_newword->click();
    QCOMPARE(tableWords(dlg.form()->twWords), QStringList({u"scroll"_s, u"book"_s}));
    QCOMPARE(dlg.form()->twWords->item(0, 1)->text(), QStringLiteral("scroll; a roll"));
    QCOMPARE(dlg.form()->twWords->item(1, 1)->text(), QStringLiteral("1. a written work; 2. a volume"));

    QTableWidget *table = dlg.form()->twWords;
    QSignalSpy activated(&dlg, &CNotebookMgrDialog::wordActivated);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QRect cell = table->visualItemRect(table->item(1, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.first().first().toString(), QStringLiteral("book"));
}

void TestWordDialogs::listThatCannotBeReadSaysWhy_data()
{
    QTest::addColumn<bool>("notebook");
    QTest::newRow("notebook, new words") << true;
    QTest::newRow("personal words") << false;
}

// A list that cannot be read part way shows why in place of its rows, never an empty or a
// shortened list, and no row of it can be acted on.
void TestWordDialogs::listThatCannotBeReadSaysWhy()
{
    QFETCH(bool, notebook);
    fillNotebook(NotebookNewWord, {u"pen"_s, u"ink"_s}); // newest first: "ink" is read before "pen"
    CMyWord::Instance()->AddWord(word(u"pen"_s, u"a tool"_s));
    CMyWord::Instance()->AddWord(word(u"ink"_s, u"a fluid"_s));
    const QString table = notebook ? u"notebook"_s : u"myword"_s;
    QVERIFY(StoreFixture::failReadsAt(table, u"pen"_s));
    auto check = [](QTableWidget *t, const QString &what) {
        QCOMPARE(t->rowCount(), 1);
        QVERIFY(t->item(0, 0));
        QVERIFY2(t->item(0, 0)->text().contains(what), qPrintable(t->item(0, 0)->text()));
        QVERIFY(t->item(0, 0)->text().contains(u"integer overflow"_s));
        QVERIFY(!(t->item(0, 0)->flags() & Qt::ItemIsSelectable));
    };
    // Nor is it exported as an empty file.
    const QString path = m_dir.filePath(u"unread.txt"_s);
    QString message;
    answerMessageBox(&message);
    if (notebook) {
        CNotebookMgrDialog dlg;
        dlg.form()->rad_newword->click();
        check(dlg.form()->twWords, u"notebook"_s);
        QVERIFY(!dlg.ExportTo(path));
    } else {
        CMyWordDialog dlg;
        check(dlg.form()->twWords, u"personal words"_s);
        QVERIFY(!dlg.ExportTo(path));
    }
    QVERIFY2(message.contains(u"integer overflow"_s), qPrintable(message));
    QVERIFY(!QFile::exists(path));
    QVERIFY(StoreFixture::readsMended(table));
}

void TestWordDialogs::notebookColumns()
{
    CNotebookMgrDialog dlg;
    QCOMPARE(dlg.size(), QSize(361, 370));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.form()->twWords->columnWidth(0), 153);
    QCOMPARE(dlg.form()->twWords->columnWidth(1), 187);
}

// Export… writes the kind shown (both kinds from the history view), and the personal
// words oldest first; the user is told how many went to which file.
void TestWordDialogs::exportWritesTheShownWords()
{
    fillNotebook(NotebookNewWord, {u"alpha"_s, u"beta"_s});
    fillNotebook(NotebookMissedWord, {u"gamma"_s});
    fillNotebook(NotebookHistory, {u"looked-up"_s});
    CMyWord::Instance()->AddWord(word(u"older"_s, u"1"_s));
    CMyWord::Instance()->AddWord(word(u"newer"_s, u"2"_s));
    QTemporaryDir out;
    const QString path = out.filePath(u"anki.txt"_s);
    const auto fronts = [&] {
        QFile f(path);
        QStringList words;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n'))
                if (!line.isEmpty() && !line.startsWith('#'))
                    words << QString::fromUtf8(line.split('\t').first());
        return words;
    };

    CNotebookMgrDialog nbDlg;
    QString message;
    answerMessageBox(&message);
    QVERIFY(nbDlg.ExportTo(path));
    QCOMPARE(fronts(), QStringList({u"alpha"_s, u"beta"_s, u"gamma"_s}));
    QVERIFY2(message.contains(u"3"_s) && message.contains(path), qPrintable(message));
    nbDlg.form()->rad_newword->click();
    answerMessageBox(&message);
    QVERIFY(nbDlg.ExportTo(path));
    QCOMPARE(fronts(), QStringList({u"alpha"_s, u"beta"_s}));

    CMyWordDialog myDlg;
    answerMessageBox(&message);
    QVERIFY(myDlg.ExportTo(path));
    QCOMPARE(fronts(), QStringList({u"older"_s, u"newer"_s}));

    // A folder that cannot be written: the user is told, nothing is written.
    answerMessageBox(&message);
    QVERIFY(!myDlg.ExportTo(out.filePath(u"no/such/folder/anki.txt"_s)));
    QVERIFY2(message.contains(u"could not be written"_s), qPrintable(message));
}

// --- Personal-word manager ---

void TestWordDialogs::mywordAddPutsWordFirst()
{
    CMyWord::Instance()->AddWord(word(QStringLiteral("first"), QStringLiteral("1")));
    CMyWordDialog dlg;
    QCOMPARE(tableWords(dlg.form()->twWords), QStringList({u"first"_s}));

    whenModal<QAddwordDialog>([](QAddwordDialog *add) {
        add->form()->le_word->setText(QStringLiteral("second"));
        add->form()->te_desc->setPlainText(QStringLiteral("2"));
        add->form()->btnSave->click();
    });
    dlg.form()->btnAdd->click();
    QCOMPARE(tableWords(dlg.form()->twWords), QStringList({u"second"_s, u"first"_s}));
    QCOMPARE(dlg.form()->twWords->currentRow(), 0);
    QCOMPARE(countRows(QStringLiteral("myword")), 2);

    // Cancelling the form changes nothing.
    whenModal<QAddwordDialog>([](QAddwordDialog *add) { add->form()->btnCancel->click(); });
    dlg.form()->btnAdd->click();
    QCOMPARE(dlg.form()->twWords->rowCount(), 2);
    QCOMPARE(countRows(QStringLiteral("myword")), 2);
}

void TestWordDialogs::mywordAddExistingFails()
{
    CMyWord::Instance()->AddWord(word(QStringLiteral("kitab"), QStringLiteral("book")));
    CMyWordDialog dlg;
    QString shown;
    whenModal<QAddwordDialog>([&shown](QAddwordDialog *add) {
        add->form()->le_word->setText(QStringLiteral("kitab"));
        add->form()->te_desc->setPlainText(QStringLiteral("other"));
        answerMessageBox(&shown);
        add->form()->btnSave->click();
    });
    dlg.form()->btnAdd->click();
    QCOMPARE(shown, QStringLiteral("Add the Word failed!"));
    QCOMPARE(tableWords(dlg.form()->twWords), QStringList({u"kitab"_s}));
    QCOMPARE(dlg.form()->twWords->item(0, 1)->text(), QStringLiteral("book"));
}

void TestWordDialogs::mywordModifyKeepsIdAndWord()
{
    DictItem stored = word(QStringLiteral("qalam"), QStringLiteral("pen"));
    stored.phonetic = QStringLiteral("qa");
    stored.comment = QStringLiteral("c");
    stored.example = QStringLiteral("e");
    const int id = CMyWord::Instance()->AddWord(stored);
    CMyWordDialog dlg;
    dlg.form()->twWords->setCurrentCell(0, 0);

    bool locked = false;
    QStringList shownTexts;
    whenModal<QAddwordDialog>([&](QAddwordDialog *add) {
        Ui::QAddwordDialog *f = add->form();
        shownTexts = {f->le_word->text(), f->le_phonetic->text(), f->te_desc->toPlainText(),
                      f->le_comment->text(), f->te_example->toPlainText()};
        locked = f->le_word->isReadOnly();
        f->te_desc->setPlainText(QStringLiteral("a reed pen"));
        f->btnSave->click();
    });
    dlg.form()->btnModify->click();
    QCOMPARE(shownTexts, QStringList({u"qalam"_s, u"qa"_s, u"pen"_s, u"c"_s, u"e"_s}));
    QVERIFY(locked); // the row is found by its word: the word cannot change here
    QCOMPARE(dlg.form()->twWords->item(0, 1)->text(), QStringLiteral("a reed pen"));

    QVector<DictItem> all;
    CMyWord::Instance()->GetAllWords(all);
    QCOMPARE(all.size(), 1);
    QCOMPARE(all[0].id, qint64(id));
    QCOMPARE(all[0].desc, QStringLiteral("a reed pen"));
}

void TestWordDialogs::mywordDeleteSelection()
{
    CMyWord::Instance()->AddWord(word(QStringLiteral("a"), QStringLiteral("1")));
    CMyWord::Instance()->AddWord(word(QStringLiteral("b"), QStringLiteral("2"))); // shown first
    CMyWordDialog dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // Deleting asks first; No keeps the word.
    const auto answer = [](QMessageBox::StandardButton button, QString *text = nullptr) {
        ModalHelper::whenModal<QMessageBox>([button, text](QMessageBox *box) {
            if (text)
                *text = box->text();
            box->button(button)->click();
        });
    };
    dlg.form()->twWords->setCurrentCell(0, 0);
    QString asked;
    answer(QMessageBox::No, &asked);
    dlg.form()->btnDelete->click();
    QVERIFY2(asked.contains(QLatin1String("\"b\"")), qPrintable(asked));
    QCOMPARE(tableWords(dlg.form()->twWords), QStringList({u"b"_s, u"a"_s}));
    answer(QMessageBox::Yes);
    dlg.form()->btnDelete->click();
    QCOMPARE(tableWords(dlg.form()->twWords), QStringList({u"a"_s}));
    QCOMPARE(dlg.form()->twWords->currentRow(), 0);
    // Enter in the list afterwards deletes nothing (were it to ask, Yes is answered).
    answer(QMessageBox::Yes);
    dlg.form()->twWords->setFocus();
    QTest::keyClick(dlg.form()->twWords, Qt::Key_Return);
    QTest::keyClick(dlg.form()->btnDelete, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(tableWords(dlg.form()->twWords), QStringList({u"a"_s}));
    QVERIFY(dlg.isVisible());
    answer(QMessageBox::Yes);
    dlg.form()->btnDelete->click();
    QCOMPARE(dlg.form()->twWords->rowCount(), 0);
    QCOMPARE(dlg.form()->twWords->currentRow(), -1);
    QCOMPARE(countRows(QStringLiteral("myword")), 0);
    dlg.form()->btnDelete->click(); // nothing left: nothing happens
}

void TestWordDialogs::mywordColumns()
{
    CMyWordDialog dlg;
    QCOMPARE(dlg.size(), QSize(381, 369));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QTableWidget *t = dlg.form()->twWords;
    QCOMPARE(QList<int>({t->columnWidth(0), t->columnWidth(1), t->columnWidth(2), t->columnWidth(3)}),
             QList<int>({74, 92, 92, 111}));
}

ZND_TEST_MAIN(TestWordDialogs)
#include "tst_worddialogs.moc"
