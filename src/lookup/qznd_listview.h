#pragma once
// The word index list: a list view that reports every change of its current row.

#include <QListView>

class QZNDListView : public QListView
{
    Q_OBJECT
public:
    explicit QZNDListView(QWidget *parent = nullptr);

signals:
    void selectedChanged(const QModelIndex &current);

protected slots:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
};
