#pragma once
// The small form in which the user types or completes a personal word. It edits one
// DictItem and hands it back; the caller stores it.

#include "moveddialog.h"
#include "dictdata.h"
#include "myword.h"

namespace Ui { class QAddwordDialog; }

class QAddwordDialog : public CMovedDialog
{
    Q_OBJECT
public:
    explicit QAddwordDialog(QWidget *parent = nullptr);
    ~QAddwordDialog() override;

    // Copies the whole record and shows its texts; the focus goes to the phonetic field.
    void SetItem(const DictItem &item);
    // The edited record: after Save the form's texts, every other field as SetItem set it.
    [[nodiscard]] DictItem GetItem() const { return m_item; }
    // Opens the form on an entry to perfect: a personal word (`fromMyWord`) or a
    // dictionary entry as a starting point (its markup shown as plain text). Save then
    // stores the user's version itself (CMyWord::PerfectWord): a save that changes
    // nothing says so and closes, a failed one says so and stays open.
    void SetPerfectItem(const DictItem &entry, bool fromMyWord);
    // What the last Save stored in perfect mode.
    [[nodiscard]] PerfectResult LastPerfectResult() const { return m_perfectResult; }
    // Keeps the word as it is (the personal-word manager's Modify finds the row by its word).
    void SetWordLocked(bool locked);

    Ui::QAddwordDialog *form() const { return ui; }

public slots:
    void on_btnSave_clicked();
    void on_btnCancel_clicked();
    void on_btnPerfectClose_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::QAddwordDialog *ui;
    DictItem m_item;
    bool m_bPerfect = false;
    bool m_bFromMyWord = false;
    DictItem m_original; // the entry as the form first showed it
    PerfectResult m_perfectResult = PerfectResult::Unchanged;
};
