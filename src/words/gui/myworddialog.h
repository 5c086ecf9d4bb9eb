#pragma once
// Lists the user's personal words and adds, modifies and deletes them through the
// add-word form. Every change is stored at once.

#include <QVector>

#include "moveddialog.h"
#include "dictdata.h"
#include "wordscode.h"

namespace Ui { class CMyWordDialog; }

class CMyWordDialog : public CMovedDialog
{
    Q_OBJECT
public:
    explicit CMyWordDialog(QWidget *parent = nullptr);
    ~CMyWordDialog() override;

    virtual void InitTableHeader();
    virtual void SetTableRow(int row, const DictItem &item);

    Ui::CMyWordDialog *form() const { return ui; }
    // Export…: every personal word, oldest first, as an Anki file at `path`; the result
    // is told in a message box.
    bool ExportTo(const QString &path);

public slots:
    void on_btnAdd_clicked();
    void on_btnDelete_clicked();
    void on_btnModify_clicked();
    void on_btnExport_clicked();
    void on_btnExit_clicked();
    void on_btnClose_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowList(int row);
    [[nodiscard]] bool HasCurrentRow() const;

    Ui::CMyWordDialog *ui;
    QVector<DictItem> m_vecItems;
    WordsRead m_read; // how the list was read: its failure is shown in place of the rows
};
