// The word input's Arabic typing, through real key events, and the main window's switch.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "common/zndtest.h"
#include "maindialog.h"
#include "arabickeymap.h"
#include "qcomboboxarinput.h"
#include "ui_maindialog.h"

using KeyPress = QPair<int, QString>; // key code, event text
Q_DECLARE_METATYPE(QList<KeyPress>)

class TestComboBoxArInput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void typing_data();
    void typing();
    void editingShortcuts();
    void keyMapTip();
    void switchClearsField();

private:
    QTemporaryDir m_data;
};

void TestComboBoxArInput::initTestCase()
{
    QVERIFY(m_data.isValid());
    qputenv("ZNDDICT_DATA", m_data.path().toUtf8());
}

static KeyPress key(int code, const QString &text) { return {code, text}; }

void TestComboBoxArInput::typing_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QList<KeyPress>>("keys");
    QTest::addColumn<QString>("expected");

    const KeyPress s = key(Qt::Key_S, QStringLiteral("s"));
    const KeyPress l = key(Qt::Key_L, QStringLiteral("l"));
    const KeyPress a = key(Qt::Key_A, QStringLiteral("a"));
    const KeyPress m = key(Qt::Key_M, QStringLiteral("m"));
    const KeyPress backspace = key(Qt::Key_Backspace, QString());
    const KeyPress home = key(Qt::Key_Home, QString());

    QTest::newRow("s l a m") << true << QList<KeyPress>{s, l, a, m}
                             << QString::fromUtf16(u"\u0633\u0645\u0634\u0629");
    QTest::newRow("b is two characters from one press")
        << true << QList<KeyPress>{key(Qt::Key_B, QStringLiteral("b"))} << QString::fromUtf16(u"\u0644\u0627");
    QTest::newRow("shift+q gives fatha, q dad")
        << true << QList<KeyPress>{key(Qt::Key_Q, QStringLiteral("Q")), key(Qt::Key_Q, QStringLiteral("q"))}
        << QString::fromUtf16(u"\u064E\u0636");
    QTest::newRow("apostrophe and parentheses")
        << true
        << QList<KeyPress>{key(Qt::Key_Apostrophe, QStringLiteral("'")),
                           key(Qt::Key_ParenLeft, QStringLiteral("(")),
                           key(Qt::Key_ParenRight, QStringLiteral(")"))}
        << QString::fromUtf16(u"\u0637)(");
    QTest::newRow("digit one") << true << QList<KeyPress>{key(Qt::Key_1, QStringLiteral("1"))}
                               << QString::fromUtf16(u"\u0661");
    QTest::newRow("space keeps itself") << true
                                        << QList<KeyPress>{s, key(Qt::Key_Space, QStringLiteral(" ")), s}
                                        << QString::fromUtf16(u"\u0633 \u0633");
    QTest::newRow("backspace edits as usual") << true << QList<KeyPress>{s, l, backspace}
                                              << QString::fromUtf16(u"\u0633");
    QTest::newRow("Home moves the cursor as usual") << true << QList<KeyPress>{s, home, l}
                                                     << QString::fromUtf16(u"\u0645\u0633");
    QTest::newRow("off: plain typing") << false << QList<KeyPress>{s, l, a, m} << QStringLiteral("slam");
    QTest::newRow("off: backspace and Home")
        << false << QList<KeyPress>{s, l, backspace, a, home, m} << QStringLiteral("msa");
}

void TestComboBoxArInput::typing()
{
    QFETCH(bool, arabic);
    QFETCH(QList<KeyPress>, keys);
    QFETCH(QString, expected);

    QComboBoxArInput box;
    QVERIFY(!box.m_bArabicInput);
    box.setEditable(true);
    box.m_bArabicInput = arabic;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    for (const KeyPress &k : keys)
        QTest::sendKeyEvent(QTest::Click, &box, Qt::Key(k.first), k.second, Qt::NoModifier);
    QCOMPARE(box.currentText(), expected);
}

// With Arabic input on, the editing shortcuts act as usual.
void TestComboBoxArInput::editingShortcuts()
{
    QComboBoxArInput box;
    box.setEditable(true);
    box.m_bArabicInput = true;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::keyClicks(&box, QStringLiteral("sd")); // two Arabic letters
    const QString typed = box.currentText();
    QCOMPARE(typed.size(), 2);
    QVERIFY(typed.at(0).unicode() >= 0x0600);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), typed);
    QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(box.currentText(), QString());
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.currentText(), typed + typed);
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box.currentText(), typed);
}

// The check box's tool tip shows the map: each key beside its letter, in cells of their
// own (in one line of text the bidi order ran each letter into the next key); a vowel
// mark on a dotted circle.
void TestComboBoxArInput::keyMapTip()
{
    CMainDialog dlg;
    QVERIFY(dlg.form()->chkArabicInput->toolTip().contains(ArabicKeyMapText()));
    QTextDocument doc;
    doc.setHtml(ArabicKeyMapText());
    const QList<QTextFrame *> frames = doc.rootFrame()->childFrames();
    QCOMPARE(frames.size(), 1);
    auto *table = qobject_cast<QTextTable *>(frames.first());
    QVERIFY(table);
    QStringList cells; // the filled cells, row by row: key, letter, key, letter ...
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            if (!cursor.selectedText().isEmpty())
                cells << cursor.selectedText();
        }
    QVERIFY(cells.size() > 52);
    QCOMPARE(cells.mid(0, 4), (QStringList{QStringLiteral("a"), MapArabicKey(u'a'), QStringLiteral("b"), MapArabicKey(u'b')}));
    const int shiftE = int(cells.indexOf(QStringLiteral("E")));
    QVERIFY(shiftE > 0);
    QCOMPARE(cells.at(shiftE + 1), QString(QChar(0x25CC)) + MapArabicKey(u'E'));
}

void TestComboBoxArInput::switchClearsField()
{
    CMainDialog dlg;
    Ui::CMainDialog *ui = dlg.form();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QComboBoxArInput *input = ui->cmbWordInput;
    QVERIFY(!input->m_bArabicInput);

    input->setEditText(QStringLiteral("abc"));
    ui->chkArabicInput->click();
    QVERIFY(input->m_bArabicInput);
    QCOMPARE(input->currentText(), QString());
    QTest::sendKeyEvent(QTest::Click, input, Qt::Key_S, QStringLiteral("s"), Qt::NoModifier);
    QCOMPARE(input->currentText(), QString::fromUtf16(u"\u0633"));

    ui->chkArabicInput->click();
    QVERIFY(!input->m_bArabicInput);
    QCOMPARE(input->currentText(), QString());
    QTest::sendKeyEvent(QTest::Click, input, Qt::Key_S, QStringLiteral("s"), Qt::NoModifier);
    QCOMPARE(input->currentText(), QStringLiteral("s"));
}

ZND_TEST_MAIN(TestComboBoxArInput)
#include "tst_qcomboboxarinput.moc"
