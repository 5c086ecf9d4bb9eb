#include "lookup/qznd_listview.h"

QZNDListView::QZNDListView(QWidget *parent)
    : QListView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDropIndicatorShown(false);
}

void QZNDListView::currentChanged(const QModelIndex &current, const QModelIndex &)
{
    emit selectedChanged(current); // replaces the base handling
}
