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

void ShowListProblem(QTableWidget *table, const QString &problem)
{
    table->clearContents();
    table->clearSpans();
    table->setRowCount(1);
    auto *item = new QTableWidgetItem(problem);
    item->setFlags(Qt::ItemIsEnabled);
    item->setToolTip(problem); // whole, where the row cuts it short
    table->setItem(0, 0, item);
    if (table->columnCount() > 1)
        table->setSpan(0, 0, 1, table->columnCount());
    table->setCurrentCell(-1, -1);
}
