#include "myworddialog.h"
#include "ui_myworddialog.h"

#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>

#include "appconfig.h"
#include "tablesetup.h"
#include "addworddialog.h"
#include "ankisave.h"
#include "myword.h"
#include "logging.h"

CMyWordDialog::CMyWordDialog(QWidget *parent)
    : CMovedDialog(parent)
    , ui(new Ui::CMyWordDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    m_read = CMyWord::Instance()->GetAllWords(m_vecItems);
    InitTableHeader();
    ShowList(0);
    setLayoutDirection(LanguageDirection(CAppConfig::Instance()->m_nLang));
    // Enter in the list presses no button: after a Delete it would delete the next word.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

CMyWordDialog::~CMyWordDialog()
{
    delete ui;
}

void CMyWordDialog::InitTableHeader()
{
    SetUpListTable(ui->twWords, {tr("Word"), tr("Description"), tr("Comment"), tr("Example")}, false);
}

void CMyWordDialog::SetTableRow(int row, const DictItem &item)
{
    const QString texts[] = {item.word, item.desc, item.comment, item.example};
    for (int col = 0; col < 4; ++col) {
        auto *cell = new QTableWidgetItem(texts[col]);
        cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        ui->twWords->setItem(row, col, cell);
    }
}

void CMyWordDialog::ShowList(int row)
{
    QTableWidget *table = ui->twWords;
    if (!m_read) {
        ShowListProblem(table, m_read.message);
        return;
    }
    table->clearContents();
    table->clearSpans();
    table->setRowCount(int(m_vecItems.size()));
    for (int i = 0; i < m_vecItems.size(); ++i)
        SetTableRow(i, m_vecItems[i]);
    if (row >= 0 && row < table->rowCount())
        table->setCurrentCell(row, 0);
    else
        table->setCurrentCell(-1, -1);
}

bool CMyWordDialog::HasCurrentRow() const
{
    const int row = ui->twWords->currentRow();
    return m_read && row >= 0 && row < m_vecItems.size();
}

void CMyWordDialog::on_btnAdd_clicked()
{
    QAddwordDialog dlg;
    if (dlg.exec() != QDialog::Accepted) {
        qCDebug(lcWords) << "rejected";
        return;
    }
    DictItem item = dlg.GetItem();
    const int id = CMyWord::Instance()->AddWord(item);
    if (id == 0) {
        QMessageBox box(QMessageBox::NoIcon, QString(), tr("Add the Word failed!"), QMessageBox::Ok);
        box.exec();
        return;
    }
    item.id = id;
    m_vecItems.prepend(item);
    ShowList(0);
}

void CMyWordDialog::on_btnDelete_clicked()
{
    if (m_vecItems.isEmpty() || !HasCurrentRow())
        return;
    const int row = ui->twWords->currentRow();
    QMessageBox ask(QMessageBox::Question, tr("My Word Manager"),
                    tr("Delete the word \"%1\" from your words?").arg(m_vecItems[row].word),
                    QMessageBox::Yes | QMessageBox::No, this);
    ask.setObjectName(QStringLiteral("confirmDelete"));
    ask.setDefaultButton(QMessageBox::No);
    if (ask.exec() != QMessageBox::Yes)
        return;
    CMyWord::Instance()->DeleteWord(int(m_vecItems[row].id));
    m_vecItems.removeAt(row);
    ShowList(row);
}

void CMyWordDialog::on_btnModify_clicked()
{
    if (!HasCurrentRow())
        return;
    const int row = ui->twWords->currentRow();
    QAddwordDialog dlg;
    dlg.SetItem(m_vecItems[row]);
    // The stored row is found by its word: a changed word would store nothing.
    dlg.SetWordLocked(true);
    if (dlg.exec() != QDialog::Accepted) {
        qCDebug(lcWords) << "rejected";
        return;
    }
    const DictItem item = dlg.GetItem();
    if (item.word.isEmpty())
        return;
    CMyWord::Instance()->UpdateWord(item);
    m_vecItems[row] = item;
    ShowList(row);
}

bool CMyWordDialog::ExportTo(const QString &path)
{
    if (!m_read) { // not an empty file for a list that could not be read
        QMessageBox::warning(this, tr("Export for Anki"), m_read.message);
        return false;
    }
    QVector<DictItem> words = m_vecItems; // newest first, as shown
    std::reverse(words.begin(), words.end());
    return SaveAnkiFile(this, path, AnkiNotesFromMyWords(words));
}

void CMyWordDialog::on_btnExport_clicked()
{
    const QString path = AskAnkiFileName(this, QStringLiteral("zindar-my-words"));
    if (!path.isEmpty())
        ExportTo(path);
}

void CMyWordDialog::on_btnExit_clicked()
{
    close();
}

void CMyWordDialog::on_btnClose_clicked()
{
    close();
}

void CMyWordDialog::resizeEvent(QResizeEvent *event)
{
    CMovedDialog::resizeEvent(event);
    const int w = event->size().width() - 10;
    SetColumnShares(ui->twWords, w, {0.2, 0.25, 0.25, 0.3});
}
