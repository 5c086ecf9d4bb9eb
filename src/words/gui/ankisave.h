#pragma once
// The Export… buttons of the notebook and personal-word managers: where to save the
// Anki file, and what happened.

#include <QString>
#include <QVector>

#include "ankiexport.h"

class QWidget;

// Asks where to save, starting at the user's documents with `baseName` ("zindar-notebook").
// "" when the user cancelled.
QString AskAnkiFileName(QWidget *parent, const QString &baseName);
// Writes the notes and tells the user the result in a message box (count and file, or
// the reason it failed). Returns whether the file was written.
bool SaveAnkiFile(QWidget *parent, const QString &path, const QVector<AnkiNote> &notes);
