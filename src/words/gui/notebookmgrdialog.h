#pragma once
// Browses the notebook one kind at a time (search history, new words, missed words)
// and deletes single entries or a whole kind. Deletions go to the stores at once.

#include <QVector>

#include "moveddialog.h"
#include "notebook.h"
#include "wordscode.h"

namespace Ui { class CNotebookMgrDialog; }

class CNotebookMgrDialog : public CMovedDialog
{
    Q_OBJECT
public:
    explicit CNotebookMgrDialog(QWidget *parent = nullptr);
    ~CNotebookMgrDialog() override;

    Ui::CNotebookMgrDialog *form() const { return ui; }
    // Export…: the new or the missed words when that kind is shown, else both, as an
    // Anki file at `path`; the result is told in a message box.
    bool ExportTo(const QString &path);

signals:
    // A row was double-clicked: the main window looks its word up.
    void wordActivated(const QString &word);

public slots:
    void on_rad_history_clicked(bool checked);
    void on_rad_newword_clicked(bool checked);
    void on_rad_missed_clicked(bool checked);
    void on_btnDelete_clicked();
    void on_btnClear_clicked();
    void on_btnExport_clicked();
    void on_btnExit_clicked();
    void on_btnClose_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Fills the table from the shown list; `row` becomes current when it exists.
    void ShowList(int row);
    [[nodiscard]] bool HasCurrentRow() const;

    Ui::CNotebookMgrDialog *ui;
    QVector<NotebookItem> m_vecItems;
    WordsRead m_read; // how the list was read: its failure is shown in place of the rows
};
