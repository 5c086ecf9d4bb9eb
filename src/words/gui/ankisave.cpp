#include "ankisave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("AnkiExport", text);
}
} // namespace

QString AskAnkiFileName(QWidget *parent, const QString &baseName)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::homePath();
    return QFileDialog::getSaveFileName(parent, tr("Export for Anki"), QDir(dir).filePath(baseName + QStringLiteral(".txt")),
                                        tr("Anki text files (*.txt)"));
}

bool SaveAnkiFile(QWidget *parent, const QString &path, const QVector<AnkiNote> &notes)
{
    QString error;
    const bool ok = WriteAnkiFile(path, notes, error) == 0;
    const QString text = ok ? QCoreApplication::translate("AnkiExport",
                                                          "%n word(s) written to %1.\nIn Anki: File > Import, then choose this file.",
                                                          nullptr, int(notes.size()))
                                  .arg(QDir::toNativeSeparators(path))
                            : tr("The file %1 could not be written: %2").arg(QDir::toNativeSeparators(path), error);
    QMessageBox box(ok ? QMessageBox::Information : QMessageBox::Warning, tr("Export for Anki"), text, QMessageBox::Ok,
                    parent);
    box.exec();
    return ok;
}
