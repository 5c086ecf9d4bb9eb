#pragma once
// The tables of "znddict.znd". A new, empty installation gets them all; a file that
// already has a table keeps it exactly as it is.

#include <QSqlDatabase>

// Creates every missing table (dictmgr, ar_filter, dcwz with its dcsy index, notebook,
// myword, quran, quran_names) on db, in one transaction. 0, or -401 when db is not open
// or a statement fails (nothing is then left half-created).
int EnsureDatabaseSchema(QSqlDatabase db = QSqlDatabase::database());
