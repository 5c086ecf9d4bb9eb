#pragma once
// The rows of the word index list: index words, personal words (id -2) and the typed
// word nobody knows (id -1). Only column 0 carries data.

#include <QAbstractTableModel>
#include <QVector>

#include "dictindexsql.h"

class QIndexModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The row inside the model, or null; valid until the next SetItems.
    const WordIndexItem *ItemAt(int row) const;
    // First row whose word begins with `text` (case-insensitive); -1 when none.
    int FindPrefix(const QString &text) const;
    // Replaces every row and resets the model.
    void SetItems(const QVector<WordIndexItem> &items);
    const QVector<WordIndexItem> &Items() const { return m_vecItems; }

private:
    QVector<WordIndexItem> m_vecItems;
};
