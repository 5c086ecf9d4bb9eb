#include "qznd_listview.h"

#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {
// Every row as high as the tallest script needs and as wide as the list: a word longer
// than that is elided (and has its tool tip).
class RowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int rowHeight = 0;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (rowHeight <= 0)
            return QStyledItemDelegate::sizeHint(option, index);
        const auto *view = qobject_cast<const QAbstractItemView *>(parent());
        return QSize(view ? view->viewport()->width() : option.rect.width(), rowHeight);
    }

protected:
    // In a right-to-left list a Latin or Chinese word is still written left to right, so
    // that a long one is cut at its own end ("united states army c…"); it stays aligned
    // with the other rows.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->direction == Qt::RightToLeft && option->text.isRightToLeft() == false) {
            option->direction = Qt::LeftToRight;
            option->displayAlignment = (option->displayAlignment & Qt::AlignVertical_Mask) | Qt::AlignRight
                                       | Qt::AlignAbsolute;
        }
    }
};
} // namespace

QZNDListView::QZNDListView(QWidget *parent)
    : QListView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDropIndicatorShown(false);
    setItemDelegate(new RowDelegate(this));
    setUniformItemSizes(true);
    UpdateRowHeight();
}

void QZNDListView::UpdateRowHeight()
{
    auto *delegate = static_cast<RowDelegate *>(itemDelegate());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    int height = 0;
    // A Latin, an Arabic (with its marks) and a Chinese word.
    for (const QString &sample : {u"Ag"_s, u"\u0643\u064F\u062A\u0650\u0628\u064E"_s, u"\u4E66\u5B66"_s}) {
        option.text = sample;
        height = std::max(height, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height());
    }
    delegate->rowHeight = height;
    scheduleDelayedItemsLayout();
}

void QZNDListView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        UpdateRowHeight();
    QListView::changeEvent(event);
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

#include "qznd_listview.moc"
