#include "qindexmodel.h"

#include "lookuprules.h"

int QIndexModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_vecItems.size());
}

int QIndexModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant QIndexModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole) {
        if (index.row() >= m_vecItems.size())
            return QStringLiteral("$##");
        // The headword as written ("The Hague"); the folded word is what matches.
        const WordIndexItem &item = m_vecItems.at(index.row());
        return item.display.isEmpty() ? item.word : item.display;
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

QVariant QIndexModel::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

const WordIndexItem *QIndexModel::ItemAt(int row) const
{
    if (row < 0 || row >= m_vecItems.size())
        return nullptr;
    return &m_vecItems.at(row);
}

int QIndexModel::FindPrefix(const QString &text) const
{
    return FindPrefixRow(m_vecItems, text);
}

void QIndexModel::SetItems(const QVector<WordIndexItem> &items)
{
    beginResetModel();
    m_vecItems = items;
    endResetModel();
}
