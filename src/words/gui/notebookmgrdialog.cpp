#include "notebookmgrdialog.h"
#include "ui_notebookmgrdialog.h"

#include <QMessageBox>
#include <QResizeEvent>
#include <QStyledItemDelegate>

#include "appconfig.h"
#include "tablesetup.h"
#include "textscript.h"
#include "ankisave.h"

namespace {
// Lays each cell out in the direction of its own text, so that an English sense reads
// "1. a written work" in the Arabic interface too.
class AutoDirectionDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString fallback = option->direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
        option->direction = autoDirection(option->text, fallback) == QLatin1String("rtl") ? Qt::RightToLeft
                                                                                          : Qt::LeftToRight;
    }
};
} // namespace

CNotebookMgrDialog::CNotebookMgrDialog(QWidget *parent)
    : CMovedDialog(parent)
    , ui(new Ui::CNotebookMgrDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    m_read = CSearchHistory::Instance()->GetHistory(m_vecItems);

    // The two columns share the dialog's width, a little more than the table's.
    SetUpListTable(ui->twWords, {tr("Word"), tr("Description")}, true);
    ui->twWords->setItemDelegate(new AutoDirectionDelegate(ui->twWords));
    connect(ui->twWords, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0 && row < m_vecItems.size())
            emit wordActivated(m_vecItems.at(row).word);
    });
    ShowList(0);

    setLayoutDirection(LanguageDirection(CAppConfig::Instance()->m_nLang));
}

CNotebookMgrDialog::~CNotebookMgrDialog()
{
    delete ui;
}

void CNotebookMgrDialog::ShowList(int row)
{
    QTableWidget *table = ui->twWords;
    if (!m_read) {
        ShowListProblem(table, m_read.message);
        return;
    }
    table->clearContents();
    table->clearSpans();
    table->setRowCount(int(m_vecItems.size()));
    for (int i = 0; i < m_vecItems.size(); ++i) {
        auto *word = new QTableWidgetItem(m_vecItems[i].word);
        // Rows stored before descriptions were kept as plain text still carry markup.
        auto *desc = new QTableWidgetItem(NotebookPlainText(m_vecItems[i].desc));
        word->setFlags(word->flags() & ~Qt::ItemIsEditable);
        desc->setFlags(desc->flags() & ~Qt::ItemIsEditable);
        table->setItem(i, 0, word);
        table->setItem(i, 1, desc);
    }
    if (row >= 0 && row < table->rowCount())
        table->setCurrentCell(row, 0);
    else
        table->setCurrentCell(-1, -1);
}

bool CNotebookMgrDialog::HasCurrentRow() const
{
    const int row = ui->twWords->currentRow();
    return m_read && row >= 0 && row < m_vecItems.size();
}

void CNotebookMgrDialog::on_rad_history_clicked(bool checked)
{
    if (!checked)
        return;
    m_read = CSearchHistory::Instance()->GetHistory(m_vecItems);
    ShowList(0);
}

void CNotebookMgrDialog::on_rad_newword_clicked(bool checked)
{
    if (!checked)
        return;
    m_read = CNotebook::Instance()->GetItems(NotebookNewWord, m_vecItems);
    ShowList(0);
}

void CNotebookMgrDialog::on_rad_missed_clicked(bool checked)
{
    if (!checked)
        return;
    m_read = CNotebook::Instance()->GetItems(NotebookMissedWord, m_vecItems);
    ShowList(0);
}

void CNotebookMgrDialog::on_btnDelete_clicked()
{
    if (!HasCurrentRow())
        return;
    const int row = ui->twWords->currentRow();
    // History goes through its own store so that Previous/Next lose the word too.
    if (ui->rad_history->isChecked())
        CSearchHistory::Instance()->DeleteItem(m_vecItems[row].id);
    else
        CNotebook::Instance()->DeleteItem(m_vecItems[row].id);
    m_vecItems.removeAt(row);
    ShowList(qMin(row, int(m_vecItems.size()) - 1));
}

void CNotebookMgrDialog::on_btnClear_clicked()
{
    if (!HasCurrentRow())
        return;
    const QString kind = ui->rad_history->isChecked() ? ui->rad_history->text()
                         : ui->rad_newword->isChecked() ? ui->rad_newword->text()
                                                        : ui->rad_missed->text();
    QMessageBox ask(QMessageBox::Question, tr("Clear All"),
                    tr("Delete every word of \"%1\"? This cannot be undone.")
                        .arg(kind),
                    QMessageBox::Yes | QMessageBox::No, this);
    ask.setDefaultButton(QMessageBox::No);
    if (ask.exec() != QMessageBox::Yes)
        return;
    if (ui->rad_history->isChecked())
        CSearchHistory::Instance()->ClearHistory();
    else if (ui->rad_newword->isChecked())
        CNotebook::Instance()->DeleteType(NotebookNewWord);
    else
        CNotebook::Instance()->DeleteType(NotebookMissedWord);
    m_vecItems.clear();
    ShowList(0);
}

bool CNotebookMgrDialog::ExportTo(const QString &path)
{
    const AnkiNotebookKind kind = ui->rad_newword->isChecked()  ? AnkiNotebookKind::NewWords
                                  : ui->rad_missed->isChecked() ? AnkiNotebookKind::MissedWords
                                                                : AnkiNotebookKind::All;
    QVector<NotebookItem> rows;
    if (const WordsRead read = NotebookRowsForAnki(kind, rows); !read) {
        QMessageBox::warning(this, tr("Export for Anki"), read.message);
        return false;
    }
    return SaveAnkiFile(this, path, AnkiNotesFromNotebook(rows, DictionaryReadingOf));
}

void CNotebookMgrDialog::on_btnExport_clicked()
{
    const QString path = AskAnkiFileName(this, QStringLiteral("zindar-notebook"));
    if (!path.isEmpty())
        ExportTo(path);
}

void CNotebookMgrDialog::on_btnExit_clicked()
{
    close();
}

void CNotebookMgrDialog::on_btnClose_clicked()
{
    close();
}

void CNotebookMgrDialog::resizeEvent(QResizeEvent *event)
{
    CMovedDialog::resizeEvent(event);
    const int w = event->size().width() - 20;
    SetColumnShares(ui->twWords, w, {0.45, 0.55});
}

#include "notebookmgrdialog.moc"
