// The dictionary manager on a real data folder: Add (current and older layout, the same
// file twice, a file already in place), Delete, Up, Down, Apply with the rebuild and the
// collection's reload, the column proportions.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>

#include "common/zndtest.h"
#include "modalhelper.h"
#include "dict/dictfixtures.h"
#include "appconfig.h"
#include "dictarray.h"
#include "dictimport.h"
#include "dictmgrdialog.h"
#include "ui_dictmgrdialog.h"

using namespace Qt::StringLiterals;

class TestDictMgrDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void addCurrentAndOlderLayout();
    void addSameFileTwice();
    void addFileAlreadyInDataFolder();
    void deleteRows_data();
    void deleteRows();
    void deleteOnlyRowThenSaveEmpties();
    void unsavedAddLeavesNoFile_data();
    void unsavedAddLeavesNoFile();
    void upAndDownAtTheEnds();
    void saveKeepsDisabledDropsItsWords();
    void otherStatusShownDisabled();
    void failedWriteSaysSoAndKeepsIndex();
    void longRebuildKeepsEventLoopTurning();
    void cancelLeavesOldIndex();
    void lookupsAnswerDuringRebuild();
    void closingDuringRebuildCancels();
    void saveUpdatesOnlyWhatChanged();
    void columnsFollowWidth();
    void arabicIsRightToLeft();
    void quitAsksAboutUnappliedChanges_data();
    void quitAsksAboutUnappliedChanges();
    void filterOffersWhatAddTakes();

private:
    // A current-layout source "<fileName>.dict" in the source folder.
    QString source(quint32 id, const QString &fileName, const QStringList &words, quint32 type = DictTypeEnglish);
    static QStringList names(const QTableWidget *t);
    static int rows(const QString &table);
    QTemporaryDir m_data;
    QTemporaryDir m_src;
};

void TestDictMgrDialog::initTestCase()
{
    QVERIFY(m_data.isValid() && m_src.isValid());
    qputenv("ZNDDICT_DATA", m_data.path().toUtf8());
    QCOMPARE(DictArray::Instance()->Open(m_data.path()), 0);
}

void TestDictMgrDialog::init()
{
    CAppConfig::Instance()->m_nLang = LangEnglish;
    const QStringList dataFiles = QDir(m_data.path()).entryList({QStringLiteral("*.zndd")});
    for (const QString &f : dataFiles)
        QFile::remove(m_data.filePath(f));
    for (const char *table : {"dictmgr", "dcsy0", "dcwz", "dcinfo", "dcdicts"})
        QSqlQuery(QStringLiteral("delete from ") + QLatin1String(table));
    DictArray::Instance()->Reload();
}

QString TestDictMgrDialog::source(quint32 id, const QString &fileName, const QStringList &words, quint32 type)
{
    QVector<DictItem> items;
    for (const QString &w : words)
        items << Fixture::entry(w, w + QStringLiteral(" meaning"));
    const QString path = m_src.filePath(fileName + QStringLiteral(".dict"));
    QFile::remove(path);
    DictHeader h = Fixture::header(id, type, fileName);
    return WriteDataFile(path, h, items) == 0 ? path : QString();
}

QStringList TestDictMgrDialog::names(const QTableWidget *t)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << t->item(r, 0)->text();
    return out;
}

int TestDictMgrDialog::rows(const QString &table)
{
    QSqlQuery q(QStringLiteral("select count(*) from ") + table);
    return q.next() ? q.value(0).toInt() : -1;
}

void TestDictMgrDialog::addCurrentAndOlderLayout()
{
    const QString current = source(11, QStringLiteral("cur"), {QStringLiteral("apple")});
    Fixture::OldSource old(12, DictTypeArabic, 1, QStringLiteral("Old one"), QStringLiteral("old"));
    old.entry(Fixture::entry(QStringLiteral("كتاب"), QStringLiteral("book")));
    const QString oldPath = m_src.filePath(QStringLiteral("old.dict"));
    QVERIFY(old.save(oldPath));

    QDictMgrDialog dlg;
    dlg.AddFiles({current, oldPath});
    QTableWidget *t = dlg.form()->tableWidget;
    QCOMPARE(names(t), QStringList({u"Dict cur"_s, u"Old one"_s}));
    QCOMPARE(t->item(0, 1)->text(), QStringLiteral("English"));
    QCOMPARE(t->item(1, 1)->text(), QStringLiteral("Arabic"));
    QCOMPARE(t->item(0, 2)->checkState(), Qt::Checked); // new dictionaries are enabled
    QCOMPARE(t->currentRow(), 1);                        // the last row is selected
    QVERIFY(QFile::exists(m_data.filePath(QStringLiteral("cur.zndd"))));
    QVERIFY(QFile::exists(m_data.filePath(QStringLiteral("old.zndd"))));
    QCOMPARE(rows(QStringLiteral("dictmgr")), 0); // nothing is written before Apply

    // The converted file is a data file of the current layout.
    DictHeader h;
    QCOMPARE(CDictData::ReadHeaderInfo(m_data.filePath(QStringLiteral("old.zndd")), h), 0);
    QVERIFY(h.isCurrentLayout());
    QCOMPARE(h.dictId, 12u);
}

void TestDictMgrDialog::addSameFileTwice()
{
    const QString path = source(21, QStringLiteral("twice"), {QStringLiteral("pear")});
    QDictMgrDialog dlg;
    // The second copy is not listed, and the dialog says why.
    QString said;
    ModalHelper::answerMessageBox(&said);
    dlg.AddFiles({path, path});
    QVERIFY2(said.contains(QFileInfo(path).fileName() + QStringLiteral(": already installed under the same id")),
             qPrintable(said));
    said.clear();
    ModalHelper::answerMessageBox(&said);
    dlg.AddFiles({path});
    QVERIFY(said.contains(QLatin1String("already installed")));
    QCOMPARE(names(dlg.form()->tableWidget), QStringList({u"Dict twice"_s}));
}

void TestDictMgrDialog::addFileAlreadyInDataFolder()
{
    QVERIFY(Fixture::writeData(m_data.path(), Fixture::header(31, DictTypeEnglish, QStringLiteral("inplace")),
                               {Fixture::entry(QStringLiteral("plum"))}));
    const QString path = m_data.filePath(QStringLiteral("inplace.zndd"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    QDictMgrDialog dlg;
    dlg.AddFiles({path});
    QCOMPARE(names(dlg.form()->tableWidget), QStringList({u"Dict inplace"_s}));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before); // listed as it is, not copied over itself
    QCOMPARE(QDir(m_data.path()).entryList({QStringLiteral("*.zndd")}).size(), 1);
}

void TestDictMgrDialog::deleteRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("selected");
    QTest::newRow("first: nothing selected") << 0 << QStringList({u"Dict b"_s, u"Dict c"_s}) << -1;
    QTest::newRow("middle: the row above") << 1 << QStringList({u"Dict a"_s, u"Dict c"_s}) << 0;
    QTest::newRow("last") << 2 << QStringList({u"Dict a"_s, u"Dict b"_s}) << 1;
}

void TestDictMgrDialog::deleteRows()
{
    QFETCH(int, row);
    QFETCH(QStringList, left);
    QFETCH(int, selected);
    QDictMgrDialog dlg;
    dlg.AddFiles({source(1, QStringLiteral("a"), {QStringLiteral("x")}), source(2, QStringLiteral("b"), {QStringLiteral("y")}),
                  source(3, QStringLiteral("c"), {QStringLiteral("z")})});
    dlg.form()->tableWidget->setCurrentCell(row, 0);
    dlg.form()->btnDel->click();
    QCOMPARE(names(dlg.form()->tableWidget), left);
    QCOMPARE(dlg.form()->tableWidget->currentRow(), selected);
    QVERIFY(QFile::exists(m_data.filePath(QStringLiteral("a.zndd")))); // data files stay
}

void TestDictMgrDialog::deleteOnlyRowThenSaveEmpties()
{
    {
        QDictMgrDialog dlg;
        dlg.AddFiles({source(41, QStringLiteral("only"), {QStringLiteral("melon")})});
        dlg.form()->btnSave->click();
        QVERIFY(dlg.WaitForRebuild());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    QCOMPARE(rows(QStringLiteral("dictmgr")), 1);
    QVERIFY(DictArray::Instance()->LookupExact(QStringLiteral("melon")) >= 0);

    QDictMgrDialog dlg;
    QCOMPARE(names(dlg.form()->tableWidget), QStringList({u"Dict only"_s}));
    dlg.form()->btnDel->click();
    QCOMPARE(dlg.form()->tableWidget->rowCount(), 0);
    dlg.form()->btnDel->click(); // nothing left: nothing happens
    dlg.form()->btnSave->click();
    QVERIFY(dlg.WaitForRebuild());
    QCOMPARE(rows(QStringLiteral("dictmgr")), 0);
    QCOMPARE(rows(QStringLiteral("dcsy0")), 0);
    QCOMPARE(rows(QStringLiteral("dcwz")), 0);
    QCOMPARE(DictArray::Instance()->LookupExact(QStringLiteral("melon")), -1);
}

// Add copies the file into the data folder at once; only a saved list keeps it there.
void TestDictMgrDialog::unsavedAddLeavesNoFile_data()
{
    QTest::addColumn<bool>("deleteRow");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("kept");
    QTest::newRow("closed without saving") << false << false << false;
    QTest::newRow("row deleted, then saved") << true << true << false;
    QTest::newRow("saved") << false << true << true;
}

void TestDictMgrDialog::unsavedAddLeavesNoFile()
{
    QFETCH(bool, deleteRow);
    QFETCH(bool, save);
    QFETCH(bool, kept);
    const QString copy = m_data.filePath(QStringLiteral("unsaved.zndd"));
    {
        QDictMgrDialog dlg;
        dlg.AddFiles({source(51, QStringLiteral("unsaved"), {QStringLiteral("plum")})});
        QVERIFY(QFile::exists(copy));
        if (deleteRow) {
            dlg.form()->tableWidget->setCurrentCell(0, 0);
            dlg.form()->btnDel->click();
        }
        if (save) {
            dlg.form()->btnSave->click();
            QVERIFY(dlg.WaitForRebuild());
        } else {
            ModalHelper::whenModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Discard)->click(); });
            dlg.form()->btnExit->click();
        }
    }
    QCOMPARE(QFile::exists(copy), kept);
    QCOMPARE(rows(QStringLiteral("dictmgr")), kept ? 1 : 0);
    // A later open lists nothing it did not save, and removes nothing it did.
    DictArray::Instance()->Open(m_data.path());
    QCOMPARE(QFile::exists(copy), kept);
}

void TestDictMgrDialog::upAndDownAtTheEnds()
{
    QDictMgrDialog dlg;
    dlg.AddFiles({source(1, QStringLiteral("a"), {QStringLiteral("x")}), source(2, QStringLiteral("b"), {QStringLiteral("y")})});
    QTableWidget *t = dlg.form()->tableWidget;
    t->setCurrentCell(0, 0);
    dlg.form()->btnUp->click();
    QCOMPARE(names(t), QStringList({u"Dict a"_s, u"Dict b"_s}));
    QCOMPARE(t->currentRow(), 0);
    t->setCurrentCell(1, 0);
    dlg.form()->btnDown->click();
    QCOMPARE(names(t), QStringList({u"Dict a"_s, u"Dict b"_s}));
    QCOMPARE(t->currentRow(), 1);

    dlg.form()->btnUp->click();
    QCOMPARE(names(t), QStringList({u"Dict b"_s, u"Dict a"_s}));
    QCOMPARE(t->currentRow(), 0);
    dlg.form()->btnDown->click();
    QCOMPARE(names(t), QStringList({u"Dict a"_s, u"Dict b"_s}));
    QCOMPARE(t->currentRow(), 1);
}

void TestDictMgrDialog::saveKeepsDisabledDropsItsWords()
{
    {
        QDictMgrDialog dlg;
        dlg.AddFiles({source(51, QStringLiteral("first"), {QStringLiteral("apple")}),
                      source(52, QStringLiteral("second"), {QStringLiteral("banana")})});
        dlg.form()->btnSave->click();
        QVERIFY(dlg.WaitForRebuild());
    }
    QVERIFY(DictArray::Instance()->LookupExact(QStringLiteral("apple")) >= 0);

    QDictMgrDialog dlg;
    QTableWidget *t = dlg.form()->tableWidget;
    t->item(0, 2)->setCheckState(Qt::Unchecked); // "first" off
    t->setCurrentCell(1, 0);
    dlg.form()->btnUp->click(); // "second" before "first"
    // Up rebuilt the table from the list: the change of the box is gone, as specified.
    QCOMPARE(t->item(1, 2)->checkState(), Qt::Checked);
    t->item(1, 2)->setCheckState(Qt::Unchecked);
    dlg.form()->btnSave->click();
    QVERIFY(dlg.WaitForRebuild());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.form()->lblStatus->text(), QStringLiteral("Save success!"));

    QSqlQuery q(QStringLiteral("select name,status from dictmgr order by orders"));
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
    QCOMPARE(stored, QStringList({u"Dict second/0"_s, u"Dict first/1"_s}));

    // The collection sees the new list at once.
    const QVector<DictInfo> &list = DictArray::Instance()->Index()->DictList();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].name, QStringLiteral("Dict second"));
    QCOMPARE(list[1].status, 1);
    QCOMPARE(DictArray::Instance()->LookupExact(QStringLiteral("apple")), -1);
    QVERIFY(DictArray::Instance()->LookupExact(QStringLiteral("banana")) >= 0);
}

void TestDictMgrDialog::otherStatusShownDisabled()
{
    QVERIFY(Fixture::writeData(m_data.path(), Fixture::header(61, DictTypeEnglish, QStringLiteral("odd")),
                               {Fixture::entry(QStringLiteral("quince"))}));
    QSqlQuery(QStringLiteral("insert into dictmgr(id,type,name,file,status,orders) values(61,99,'Odd','odd',2,0)"));
    QDictMgrDialog dlg;
    QTableWidget *t = dlg.form()->tableWidget;
    QCOMPARE(t->item(0, 1)->text(), QStringLiteral("Unknown"));
    QCOMPARE(t->item(0, 2)->checkState(), Qt::Unchecked);
    QVERIFY(!(t->item(0, 2)->flags() & Qt::ItemIsEnabled));
    dlg.ReadStatuses();
    QCOMPARE(dlg.WorkingList()[0].status, 1);
}

void TestDictMgrDialog::failedWriteSaysSoAndKeepsIndex()
{
    {
        QDictMgrDialog dlg;
        dlg.AddFiles({source(81, QStringLiteral("kept"), {QStringLiteral("cherry")})});
        dlg.form()->btnSave->click();
        QVERIFY(dlg.WaitForRebuild());
    }
    QVERIFY(QSqlQuery().exec(QStringLiteral("create trigger refuse before insert on dictmgr "
                                            "begin select raise(abort, 'refused'); end")));
    QDictMgrDialog dlg;
    dlg.AddFiles({source(82, QStringLiteral("more"), {QStringLiteral("grape")})});
    dlg.form()->btnSave->click();
    QVERIFY(dlg.WaitForRebuild());
    QVERIFY(QSqlQuery().exec(QStringLiteral("drop trigger refuse")));

    QCOMPARE(dlg.result(), int(QDialog::Rejected)); // stays open
    QCOMPARE(dlg.form()->lblStatus->text(), QStringLiteral("Save failed!"));
    QCOMPARE(rows(QStringLiteral("dictmgr")), 1);
    QVERIFY(DictArray::Instance()->LookupExact(QStringLiteral("cherry")) >= 0);
    QCOMPARE(DictArray::Instance()->LookupExact(QStringLiteral("grape")), -1);
}

void TestDictMgrDialog::longRebuildKeepsEventLoopTurning()
{
    QStringList words;
    for (int i = 0; i < 4000; ++i)
        words << QStringLiteral("word%1").arg(i);
    QDictMgrDialog dlg;
    dlg.AddFiles({source(71, QStringLiteral("big"), words)});
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    QList<int> values;
    QStringList statuses;
    // The status is read at each step of the bar too: the loop's turns alone may miss a
    // status shown between two of them on a busy machine.
    connect(dlg.form()->pregress_save, &QProgressBar::valueChanged, this, [&](int v) {
        values << v;
        statuses << dlg.form()->lblStatus->text();
    });
    int turns = 0;
    QTimer beat;
    connect(&beat, &QTimer::timeout, this, [&] {
        ++turns;
        statuses << dlg.form()->lblStatus->text();
    });
    beat.start(0);
    dlg.form()->btnSave->click(); // the rebuild runs in its own thread: the loop goes on turning
    QVERIFY(dlg.IsRebuilding());
    QVERIFY(dlg.WaitForRebuild());
    beat.stop();

    QVERIFY2(turns >= 3, qPrintable(QString::number(turns)));
    QVERIFY(statuses.contains(QStringLiteral("Index dict：Dict big")));
    QVERIFY(values.size() >= 4);
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QCOMPARE(values.last(), 4000);
    QVERIFY(DictArray::Instance()->LookupExact(QStringLiteral("word3999")) >= 0);
}

namespace {
// Every row of the dictionary tables, as stored.
QString dumpIndex()
{
    QString out;
    for (const char *sql : {"select * from dictmgr order by orders", "select * from dcsy0 order by bj",
                            "select * from dcwz order by dcsy, cd, wz"}) {
        QSqlQuery q;
        if (!q.exec(QString::fromLatin1(sql)))
            return QStringLiteral("error");
        while (q.next()) {
            for (int c = 0; c < q.record().count(); ++c)
                out += q.value(c).toString() + u'|';
            out += u'\n';
        }
    }
    return out;
}
} // namespace

// Cancel before the write: the tables stay exactly as they were and the dialog stays open.
void TestDictMgrDialog::cancelLeavesOldIndex()
{
    {
        QDictMgrDialog dlg;
        dlg.AddFiles({source(91, QStringLiteral("old"), {QStringLiteral("cherry"), QStringLiteral("plum")})});
        dlg.form()->btnSave->click();
        QVERIFY(dlg.WaitForRebuild());
    }
    const QString before = dumpIndex();
    QVERIFY(before.contains(QStringLiteral("Dict old")));
    QStringList words;
    for (int i = 0; i < 20000; ++i)
        words << QStringLiteral("cancelled%1").arg(i);
    QDictMgrDialog dlg;
    dlg.AddFiles({source(92, QStringLiteral("huge"), words)});
    dlg.form()->btnSave->click();
    QVERIFY(dlg.IsRebuilding());
    QVERIFY(dlg.form()->btnCancel->isEnabled());
    QVERIFY(!dlg.form()->btnSave->isEnabled());
    dlg.form()->btnCancel->click();
    QVERIFY(dlg.WaitForRebuild());

    QCOMPARE(dlg.result(), int(QDialog::Rejected)); // stays open
    QCOMPARE(dlg.form()->lblStatus->text(), QStringLiteral("Save cancelled: the index was not changed."));
    QVERIFY(dlg.form()->btnSave->isEnabled());
    QVERIFY(!dlg.form()->btnCancel->isEnabled());
    QCOMPARE(dumpIndex(), before);
    QVERIFY(DictArray::Instance()->LookupExact(QStringLiteral("cherry")) >= 0);
    QCOMPARE(DictArray::Instance()->LookupExact(QStringLiteral("cancelled1")), -1);

    // Apply again after the cancel: the new list is written.
    dlg.form()->btnSave->click();
    QVERIFY(dlg.WaitForRebuild());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(DictArray::Instance()->LookupExact(QStringLiteral("cancelled19999")) >= 0);
}

// While the new index is built, the collection answers from the old one.
void TestDictMgrDialog::lookupsAnswerDuringRebuild()
{
    {
        QDictMgrDialog dlg;
        dlg.AddFiles({source(93, QStringLiteral("first"), {QStringLiteral("apricot")})});
        dlg.form()->btnSave->click();
        QVERIFY(dlg.WaitForRebuild());
    }
    QStringList words;
    for (int i = 0; i < 20000; ++i)
        words << QStringLiteral("later%1").arg(i);
    QDictMgrDialog dlg;
    dlg.AddFiles({source(94, QStringLiteral("second"), words)});
    int answeredWhileRunning = 0;
    connect(dlg.form()->pregress_save, &QProgressBar::valueChanged, this, [&] {
        if (!dlg.IsRebuilding())
            return;
        QVector<DictResult> results;
        const int id = DictArray::Instance()->LookupExact(QStringLiteral("apricot"));
        if (id >= 0 && DictArray::Instance()->LookupEntries(id, results) == 0 && !results.isEmpty())
            ++answeredWhileRunning;
    });
    dlg.form()->btnSave->click();
    QVERIFY(dlg.WaitForRebuild());
    QVERIFY(answeredWhileRunning > 0);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Reloaded: the new list answers, the old dictionary is still there.
    QVERIFY(DictArray::Instance()->LookupExact(QStringLiteral("later5")) >= 0);
    QVERIFY(DictArray::Instance()->LookupExact(QStringLiteral("apricot")) >= 0);
}

// Quit while rebuilding: the rebuild is cancelled, then the dialog closes unsaved.
void TestDictMgrDialog::closingDuringRebuildCancels()
{
    const QString before = dumpIndex();
    QStringList words;
    for (int i = 0; i < 20000; ++i)
        words << QStringLiteral("closed%1").arg(i);
    QDictMgrDialog dlg;
    dlg.AddFiles({source(95, QStringLiteral("closed"), words)});
    dlg.form()->btnSave->click();
    dlg.form()->btnExit->click();
    QVERIFY(dlg.WaitForRebuild());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(dumpIndex(), before);
}

// Save after Add, Delete or a check box updates the index for that dictionary only; a new
// order rebuilds it. Each time the lookups show the saved list.
void TestDictMgrDialog::saveUpdatesOnlyWhatChanged()
{
    const auto save = [](QDictMgrDialog &dlg) {
        dlg.form()->btnSave->click();
        return dlg.WaitForRebuild() && dlg.result() == int(QDialog::Accepted);
    };
    const auto found = [](const char *word) { return DictArray::Instance()->LookupExact(QLatin1String(word)) >= 0; };
    {
        QDictMgrDialog dlg;
        dlg.AddFiles({source(41, QStringLiteral("one"), {QStringLiteral("fig")})});
        QVERIFY(save(dlg));
    }
    {
        QDictMgrDialog dlg;
        dlg.AddFiles({source(42, QStringLiteral("two"), {QStringLiteral("lime"), QStringLiteral("fig")}),
                      source(43, QStringLiteral("three"), {QStringLiteral("kiwi")})});
        QVERIFY(save(dlg));
        QVERIFY(!dlg.LastSaveRebuilt());
    }
    QVERIFY(found("fig") && found("lime") && found("kiwi"));
    {
        QDictMgrDialog dlg;
        dlg.form()->tableWidget->setCurrentCell(2, 0);
        dlg.form()->btnDel->click(); // "three" out (the table is filled again: boxes after)
        dlg.form()->tableWidget->item(1, 2)->setCheckState(Qt::Unchecked); // "two" off
        QVERIFY(save(dlg));
        QVERIFY(!dlg.LastSaveRebuilt());
    }
    QVERIFY(found("fig"));
    QVERIFY(!found("lime") && !found("kiwi"));
    QVector<DictResult> entries;
    DictArray::Instance()->LookupEntries(DictArray::Instance()->LookupExact(QStringLiteral("fig")), entries);
    QCOMPARE(entries.size(), 1);
    {
        QDictMgrDialog dlg;
        dlg.form()->tableWidget->item(1, 2)->setCheckState(Qt::Checked);
        QVERIFY(save(dlg));
        QVERIFY(!dlg.LastSaveRebuilt());
        QVERIFY(found("lime"));
        QDictMgrDialog again;
        again.form()->tableWidget->setCurrentCell(1, 0);
        again.form()->btnUp->click();
        QVERIFY(save(again));
        QVERIFY(again.LastSaveRebuilt());
    }
    QVERIFY(found("fig") && found("lime"));
    QCOMPARE(DictArray::Instance()->Index()->DictList().first().name, QStringLiteral("Dict two"));
}

void TestDictMgrDialog::columnsFollowWidth()
{
    QDictMgrDialog dlg;
    QCOMPARE(dlg.size(), QSize(455, 383));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.resize(410, 383);
    QTableWidget *t = dlg.form()->tableWidget;
    QTRY_COMPARE(t->columnWidth(0), 200);
    QCOMPARE(t->columnWidth(1), 120);
    QCOMPARE(t->columnWidth(2), 80);
}

void TestDictMgrDialog::arabicIsRightToLeft()
{
    CAppConfig::Instance()->m_nLang = LangArabic;
    QDictMgrDialog dlg;
    QCOMPARE(dlg.layoutDirection(), Qt::RightToLeft);
}

// Quit with changes not applied asks: Cancel stays, Discard drops them, Apply saves.
// Without changes it closes at once.
void TestDictMgrDialog::quitAsksAboutUnappliedChanges_data()
{
    QTest::addColumn<QString>("change"); // "add", "uncheck" or "none"
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("listed");
    QTest::newRow("added, cancel") << u"add"_s << int(QMessageBox::Cancel) << false << 1;
    QTest::newRow("added, discard") << u"add"_s << int(QMessageBox::Discard) << true << 1;
    QTest::newRow("added, apply") << u"add"_s << int(QMessageBox::Apply) << true << 2;
    QTest::newRow("check box, discard") << u"uncheck"_s << int(QMessageBox::Discard) << true << 1;
    QTest::newRow("nothing changed") << u"none"_s << -1 << true << 1;
}

void TestDictMgrDialog::quitAsksAboutUnappliedChanges()
{
    QFETCH(QString, change);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(int, listed);
    {
        QDictMgrDialog dlg;
        dlg.AddFiles({source(61, QStringLiteral("kept"), {QStringLiteral("kiwi")})});
        dlg.form()->btnSave->click();
        QVERIFY(dlg.WaitForRebuild());
    }
    QDictMgrDialog dlg;
    dlg.show();
    if (change == QLatin1String("add"))
        dlg.AddFiles({source(62, QStringLiteral("more"), {QStringLiteral("lime")})});
    else if (change == QLatin1String("uncheck"))
        dlg.form()->tableWidget->item(0, 2)->setCheckState(Qt::Unchecked);
    QCOMPARE(dlg.HasUnappliedChanges(), change != QLatin1String("none"));
    bool asked = false;
    if (answer >= 0)
        ModalHelper::whenModal<QMessageBox>([&asked, answer](QMessageBox *box) {
            asked = true;
            box->button(QMessageBox::StandardButton(answer))->click();
        });
    dlg.form()->btnExit->click();
    QVERIFY(dlg.WaitForRebuild());
    QCOMPARE(asked, answer >= 0);
    QCOMPARE(dlg.isVisible(), !closed);
    QCOMPARE(rows(QStringLiteral("dictmgr")), listed);
}

// The file dialog offers every kind Add takes, says which file of a set to pick, and a
// dictd file chosen anyway is refused with how to import it.
void TestDictMgrDialog::filterOffersWhatAddTakes()
{
    const QString filter = QDictMgrDialog::FileFilter();
    for (const char *pattern : {"*.zndd", "*.dict", "*.ifo", "*.dsl", "*.mdx"})
        QVERIFY2(filter.contains(QLatin1String(pattern)), pattern);
    QVERIFY(filter.contains(QLatin1String("pick the .ifo")));
    QVERIFY(!filter.contains(QLatin1String("*.mdd"))); // refused by Add
    QVERIFY(filter.contains(QLatin1String("zndtool import-dictd")));

    const QString index = m_src.filePath(QStringLiteral("dictd-x.index"));
    const QString dict = m_src.filePath(QStringLiteral("dictd-x.dict"));
    for (const QString &f : {index, dict}) {
        QFile out(f);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("00-database-short\tA\tB\n");
    }
    QVERIFY(IsDictdFile(index) && IsDictdFile(dict));
    QVERIFY(!IsDictdFile(source(71, QStringLiteral("own"), {QStringLiteral("x")})));
    QDictMgrDialog dlg;
    QString said;
    ModalHelper::answerMessageBox(&said);
    dlg.AddFiles({dict});
    QTRY_VERIFY(!said.isEmpty());
    QVERIFY2(said.contains(QLatin1String("dictd-x.dict: a dictd dictionary")), qPrintable(said));
    QVERIFY(said.contains(QLatin1String("zndtool import-dictd")));
    QCOMPARE(dlg.form()->tableWidget->rowCount(), 0);
}

ZND_TEST_MAIN(TestDictMgrDialog)
#include "tst_dictmgrdialog.moc"
