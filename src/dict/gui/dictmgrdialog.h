#pragma once
// Managing the installed dictionaries: import ".dict" files, delete, reorder, enable or
// disable them. The dialog works on its own copy of the list; nothing is written before
// Apply, which updates the merged word index off the GUI thread (only for the dictionaries
// added, removed, enabled or disabled, or a rebuild when the order changed) and makes the
// collection reload. Cancel stops the rebuild and leaves the old index as it was; lookups go on
// meanwhile, so the dialog stops blocking the other windows while it runs.

#include <memory>

#include <QStringList>
#include <QVector>

#include "moveddialog.h"
#include "dictindexsql.h"

namespace Ui { class QDictMgrDialog; }
class CDictRebuildJob;
struct RebuildProgress;

class QDictMgrDialog : public CMovedDialog
{
    Q_OBJECT
public:
    explicit QDictMgrDialog(QWidget *parent = nullptr);
    ~QDictMgrDialog() override;

    // Imports the chosen files in order (what Add does after its file dialog).
    void AddFiles(const QStringList &files);
    // Fills the table from the working list; `row` becomes current when it exists.
    void RefreshTable(int row);
    // Copies the check boxes back into the working list.
    void ReadStatuses();

    [[nodiscard]] const QVector<DictInfo> &WorkingList() const { return m_vecDict; }
    // The list or a check box differs from what the index was last saved with.
    [[nodiscard]] bool HasUnappliedChanges() const;
    // The file dialog's filter: the kinds Add takes (AddableDictFileKinds), then dictd.
    [[nodiscard]] static QString FileFilter();
    [[nodiscard]] bool IsRebuilding() const;
    // Whether the last Save rebuilt the whole index instead of updating it.
    [[nodiscard]] bool LastSaveRebuilt() const;
    // Waits, turning the event loop, until no rebuild runs; false on timeout.
    bool WaitForRebuild(int timeoutMs = 60000);
    Ui::QDictMgrDialog *form() const { return ui; }

public slots:
    void on_btnAdd_clicked();
    void on_btnDel_clicked();
    void on_btnUp_clicked();
    void on_btnDown_clicked();
    void on_btnSave_clicked();
    void on_btnCancel_clicked();
    void on_btnExit_clicked();
    void on_btnClose_clicked();
    void on_btnMin_clicked();
    void on_btnMax_clicked();

    // Closing while the rebuild runs cancels it and closes once it has stopped.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void OnRebuildProgress(const RebuildProgress &p);
    void OnRebuildFinished(int code);
    void SetEditing(bool on);
    [[nodiscard]] QString DataFolder() const;
    // Removes the data files Add copied that no saved list names.
    void RemoveUnsavedFiles();

    Ui::QDictMgrDialog *ui;
    std::unique_ptr<CDictIndexSql> m_pIndex;
    QVector<DictInfo> m_vecDict;
    QVector<DictInfo> m_vecSaved; // the list as the index was last saved with
    CDictRebuildJob *m_pJob = nullptr;
    bool m_bCloseWhenStopped = false;
    QStringList m_lstRebuildNotes; // dictionaries of the last save with damaged or left-out entries
};
