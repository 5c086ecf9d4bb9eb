#pragma once
// The word index list: a list view that reports every change of its current row, puts
// a chosen row at the top, and shows a word too long for its width in a tool tip. Its
// rows are one line each, of one height whatever the script (laid out without measuring
// every word: the list is filled anew at each keystroke).

#include <QListView>

class QZNDListView : public QListView
{
    Q_OBJECT
public:
    explicit QZNDListView(QWidget *parent = nullptr);

    // Makes the row current and scrolls it to the top of the list (the typed word's row
    // leads the view, with the words that follow it below).
    void ShowRowAtTop(int row);

signals:
    void selectedChanged(const QModelIndex &current);

protected slots:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

protected:
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void UpdateRowHeight();
};
