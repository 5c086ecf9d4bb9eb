// Clipboard capture in the main window, on a small installation written and indexed by
// the engine's own writer and rebuild. Offscreen, QClipboard::setText emits dataChanged
// synchronously, as a copy in another program would.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlQuery>

#include "common/installation.h"
#include "common/zndtest.h"
#include "appconfig.h"
#include "maindialog.h"
#include "clipcapture.h"
#include "customtooltip.h"
#include "dictionarytab.h"
#include "getwordpopup.h"
#include "dictarray.h"
#include "dictdata.h"
#include "dictindexsql.h"
#include "dictrebuild.h"
#include "ui_maindialog.h"
#include "notebook.h"

using namespace Qt::StringLiterals;

class TestClipCapture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void capture_data();
    void capture();
    void repeatedCopyRecordsOnce();
    void eightEntriesShowThree();
    void longEntryLinksToWholeEntry();
    void switchedOff();
    void quickSuccessionLeavesLast();
    void ownCopiesAreLeftAlone();

private:
    TestInstallation m_data;
    CMainDialog *m_dlg = nullptr;

    static void copy(const QString &text) { QGuiApplication::clipboard()->setText(text); }
    static int historyRows(const QString &word);
    static QString balloonText();
};

static DictItem item(const QString &word, const QString &desc, const QString &comment = {})
{
    DictItem it;
    it.word = word;
    it.desc = desc;
    it.comment = comment;
    return it;
}

void TestClipCapture::initTestCase()
{
    QVector<DictItem> oxford{item(QStringLiteral("apple"), QStringLiteral("<i>a fruit</i>"), QStringLiteral("pome")),
                             item(QStringLiteral("banana"), QStringLiteral("yellow fruit")),
                             item(QStringLiteral("ghost"), QString())};
    for (int i = 0; i < 8; ++i)
        oxford << item(QStringLiteral("pear"), QStringLiteral("pear sense %1").arg(i));
    QStringList senses;
    for (int i = 1; i <= 10; ++i)
        senses << QStringLiteral("%1. a sense of book").arg(i) << QString();
    oxford << item(QStringLiteral("book"), senses.join(u'\n'));
    // English dictionaries: headwords indexed lower-cased.
    QVERIFY(m_data.Build({{101, 8, QStringLiteral("Oxford"), QStringLiteral("oxford"), oxford},
                          {102, 8, QStringLiteral("Collins"), QStringLiteral("collins"),
                           {item(QStringLiteral("apple"), QStringLiteral("pomme"))}}}));
    const QString dir = m_data.Path();
    qputenv("ZNDDICT_DATA", dir.toUtf8());
    m_dlg = new CMainDialog; // opens the collection on the data folder
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    QVERIFY(DictArray::Instance()->LookupExact(QStringLiteral("apple")) > 0);
}

void TestClipCapture::init()
{
    QCustomToolTip::HideTip();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CAppConfig::Instance()->m_bClipboardGetWord = true;
    m_dlg->form()->chkClipGetword->setChecked(true);
}

void TestClipCapture::cleanupTestCase()
{
    QCustomToolTip::HideTip();
    delete m_dlg;
}

int TestClipCapture::historyRows(const QString &word)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select count(*) from notebook where type=1 and word=?"));
    q.addBindValue(word);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

// The rich text of the balloon's content label (the one that is not the title).
QString TestClipCapture::balloonText()
{
    QCustomToolTip *tip = QCustomToolTip::Current();
    if (!tip)
        return QString();
    const QList<QLabel *> labels = tip->findChildren<QLabel *>();
    return labels.size() == 2 ? labels.at(1)->text() : QString();
}

void TestClipCapture::capture_data()
{
    QTest::addColumn<QString>("copied");
    QTest::addColumn<bool>("balloon");
    QTest::addColumn<QStringList>("inOrder"); // texts the balloon shows, in this order
    QTest::addColumn<QString>("historyDesc");  // desc of the history row; null: no row

    QTest::newRow("Apple: both dictionaries in order, markup kept")
        << QStringLiteral("Apple") << true
        << QStringList{u"Oxford"_s, u"apple"_s, u"<i>a fruit</i>"_s, u"pome"_s, u"Collins"_s, u"pomme"_s}
        << QStringLiteral("a fruit"); // the first meaning shown, as plain text
    QTest::newRow("blanks and capitals") << QStringLiteral("  BANANA\n") << true
                                         << QStringList{u"banana"_s, u"yellow fruit"_s}
                                         << QStringLiteral("yellow fruit");
    QTest::newRow("known word without description: title alone, still recorded")
        << QStringLiteral("ghost") << true << QStringList{} << QStringLiteral("");
    QTest::newRow("unknown word") << QStringLiteral("xyzzy") << false << QStringList{} << QString();
    QTest::newRow("several words") << QStringLiteral("apple banana") << false << QStringList{}
                                   << QString();
    // Looked up, the blanks would be simplified away and "apple" found.
    QTest::newRow("very large text is skipped")
        << QStringLiteral("apple") + QString(4 << 20, QLatin1Char(' ')) << false << QStringList{}
        << QString();
}

void TestClipCapture::capture()
{
    QFETCH(QString, copied);
    QFETCH(bool, balloon);
    QFETCH(QStringList, inOrder);
    QFETCH(QString, historyDesc);

    QElapsedTimer clock;
    clock.start();
    copy(copied);
    QVERIFY2(clock.elapsed() < 1000, "the copy stalled the window");

    QCOMPARE(QCustomToolTip::Current() != nullptr, balloon);
    const QString shown = balloonText();
    qsizetype at = 0;
    for (const QString &t : inOrder) {
        const qsizetype next = shown.indexOf(t, at);
        QVERIFY2(next >= 0, qPrintable(t + QStringLiteral(" missing or out of order in ") + shown));
        at = next + t.size();
    }
    if (balloon && inOrder.isEmpty())
        QCOMPARE(shown, QString());
    if (balloon)
        QCOMPARE(QCustomToolTip::Current()->findChildren<QLabel *>().at(0)->text(),
                 QStringLiteral("<b><font size='4' color='#1E4363'>%1</font></b>")
                     .arg(QCoreApplication::translate("CMainDialog", "Zindar Dict")));

    QCOMPARE(historyRows(copied), historyDesc.isNull() ? 0 : 1);
    if (!historyDesc.isNull()) {
        QVector<NotebookItem> history;
        CSearchHistory::Instance()->GetHistory(history);
        QVERIFY(!history.isEmpty());
        QCOMPARE(history.first().word, copied); // as copied, not normalised
        QCOMPARE(history.first().desc, historyDesc);
        QCOMPARE(history.first().idxid, 0u);
    }
}

void TestClipCapture::repeatedCopyRecordsOnce()
{
    const QString word = QStringLiteral("Apple");
    copy(word);
    copy(QStringLiteral("banana"));
    copy(word);
    QVERIFY(QCustomToolTip::Current());
    QCOMPARE(historyRows(word), 1);
    QVector<NotebookItem> history;
    CSearchHistory::Instance()->GetHistory(history);
    int inList = 0;
    for (const NotebookItem &h : history)
        inList += h.word == word;
    QCOMPARE(inList, 1);
}

void TestClipCapture::eightEntriesShowThree()
{
    copy(QStringLiteral("pear"));
    const QString shown = balloonText();
    for (int i = 0; i < 8; ++i)
        QCOMPARE(shown.contains(QStringLiteral("pear sense %1<").arg(i)), i < 3);
}

// A long entry shows its first lines; its link shows the whole entry in the window.
void TestClipCapture::longEntryLinksToWholeEntry()
{
    m_dlg->form()->tabWidget->setCurrentWidget(m_dlg->form()->tab_quran);
    copy(QStringLiteral("Book"));
    const QString shown = balloonText();
    QVERIFY2(shown.contains(QLatin1String("1. a sense of book<br>2. a sense of book <a href=")), qPrintable(shown));
    QVERIFY(!shown.contains(QLatin1String("3. a sense")));
    QLabel *content = QCustomToolTip::Current()->findChildren<QLabel *>().at(1);
    QVERIFY(!content->openExternalLinks());
    emit content->linkActivated(GetwordFullEntryUrl(QStringLiteral("Book")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(QCustomToolTip::Current(), nullptr);
    QCOMPARE(m_dlg->form()->tabWidget->currentWidget(), m_dlg->form()->tab_dict);
    QTRY_COMPARE(m_dlg->DictionaryTab()->ShownWord(), QStringLiteral("book"));
}

void TestClipCapture::switchedOff()
{
    CAppConfig *config = CAppConfig::Instance();
    QCheckBox *box = m_dlg->form()->chkClipGetword;
    config->m_bSaved = true;
    box->click();
    QVERIFY(!config->m_bClipboardGetWord);
    QVERIFY(!config->m_bSaved);

    const QString word = QStringLiteral("BANANA");
    copy(word);
    QCOMPARE(QCustomToolTip::Current(), nullptr);
    QCOMPARE(historyRows(word), 0);

    box->click();
    QVERIFY(config->m_bClipboardGetWord);
    copy(word);
    QVERIFY(QCustomToolTip::Current());
    QCOMPARE(historyRows(word), 1);
}

void TestClipCapture::quickSuccessionLeavesLast()
{
    copy(QStringLiteral("apple"));
    QPointer<QCustomToolTip> first = QCustomToolTip::Current();
    copy(QStringLiteral("banana"));
    QVERIFY(QCustomToolTip::Current() && QCustomToolTip::Current() != first);
    QVERIFY(balloonText().contains(QLatin1String("yellow fruit")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
}

// What the program copies itself (the result page's copy link) pops no balloon and
// records nothing; the same word copied elsewhere does.
void TestClipCapture::ownCopiesAreLeftAlone()
{
    const QString word = QStringLiteral("Banana");
    CClipCapture::CopyText(word);
    QCOMPARE(QGuiApplication::clipboard()->text(), word);
    QCOMPARE(QCustomToolTip::Current(), nullptr);
    QCOMPARE(historyRows(word), 0);
    copy(word);
    QVERIFY(QCustomToolTip::Current());
    QCOMPARE(historyRows(word), 1);
}

ZND_TEST_MAIN(TestClipCapture)
#include "tst_clipcapture.moc"
