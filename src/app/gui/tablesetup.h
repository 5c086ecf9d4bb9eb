#pragma once
// The list tables of the manager dialogs (dictionaries, notebook, personal words) share
// one setup: whole rows, one at a time, no editing, and column widths that follow the
// dialog's width in fixed shares.

#include <initializer_list>

#include <QStringList>

class QTableWidget;

// Sets the columns and their header labels and the shared behaviour. With
// `fitWidth` the columns share the dialog's width exactly: no horizontal scroll bar.
void SetUpListTable(QTableWidget *table, const QStringList &headers, bool fitWidth);

// Column i gets shares[i] * width pixels, truncated.
//   (w = 400, {0.5, 0.3, 0.2}) -> 200, 120, 80
void SetColumnShares(QTableWidget *table, int width, std::initializer_list<double> shares);

// Shows `problem` in place of the rows: one row across every column, not selectable, so
// that a list that could not be read never looks empty.
void ShowListProblem(QTableWidget *table, const QString &problem);
