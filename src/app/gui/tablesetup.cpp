#include "tablesetup.h"

#include <QTableWidget>

void SetUpListTable(QTableWidget *table, const QStringList &headers, bool fitWidth)
{
    table->setColumnCount(int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (fitWidth)
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void SetColumnShares(QTableWidget *table, int width, std::initializer_list<double> shares)
{
    int column = 0;
    for (const double share : shares)
        table->setColumnWidth(column++, int(width * share));
}
