#include "lookup/qznd_listview.h"

#include <QHelpEvent>
#include <QToolTip>

QZNDListView::QZNDListView(QWidget *parent)
    : QListView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDropIndicatorShown(false);
}

void QZNDListView::ShowRowAtTop(int row)
{
    if (!model())
        return;
    const QModelIndex index = model()->index(row, 0);
    setCurrentIndex(index);
    scrollTo(index, QAbstractItemView::PositionAtTop);
}

void QZNDListView::currentChanged(const QModelIndex &current, const QModelIndex &)
{
    emit selectedChanged(current); // replaces the base handling
}

bool QZNDListView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QListView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString word = index.data(Qt::DisplayRole).toString();
    // Only a word cut off by the list's width needs its tool tip.
    if (index.isValid() && fontMetrics().horizontalAdvance(word) > viewport()->width() - 6)
        QToolTip::showText(help->globalPos(), word, viewport(), visualRect(index));
    else
        QToolTip::hideText();
    return true;
}
