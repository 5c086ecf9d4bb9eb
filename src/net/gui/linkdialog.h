#pragma once
// Linking computers to one set of lists: "Link another computer" shows a one-time code
// from the service; "Link to a computer" takes such a code from another computer, after
// which this one shares its lists (with a token of its own). Nothing blocks: each
// request runs with the helper's time limit and the dialog tells the outcome.

#include "moveddialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class CLinkCode;
class CLinkJoin;

class CLinkDialog : public CMovedDialog
{
    Q_OBJECT
public:
    explicit CLinkDialog(QWidget *parent = nullptr);

    [[nodiscard]] QString Status() const;

signals:
    // A request ended and its outcome is shown (tests).
    void requestEnded(bool ok);
    // This computer now shares the lists of another: a synchronisation is due.
    void linked();

private:
    void GiveCode();
    void Join();
    // Shows `text` in the status line, the dialog growing to hold it.
    void SetStatus(const QString &text);

    QPushButton *m_pGive;
    QLabel *m_pCode;
    QLineEdit *m_pEnter;
    QPushButton *m_pJoin;
    QLabel *m_pStatus;
    CLinkCode *m_pCodeJob;
    CLinkJoin *m_pJoinJob;
};
