#include "dictmgrdialog.h"
#include "ui_dictmgrdialog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "appconfig.h"
#include "tablesetup.h"
#include "datafilejournal.h"
#include "dictarray.h"
#include "dictimport.h"
#include "dictrebuild.h"
#include "dictrebuildjob.h"
#include "logging.h"

namespace {
enum Column { ColName = 0, ColType = 1, ColStatus = 2 };
}

QDictMgrDialog::QDictMgrDialog(QWidget *parent)
    : CMovedDialog(parent)
    , ui(new Ui::QDictMgrDialog)
{
    ui->setupUi(this);
    // The form places its content at a fixed spot that does not fit the dialog's own
    // size: let it fill the dialog instead, and follow resizing.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(ui->verticalLayoutWidget);
    m_pIndex = std::make_unique<CDictIndexSql>(DataFolder());
    m_pIndex->Load();

    QTableWidget *table = ui->tableWidget;
    // The columns share the dialog's width, a little more than the table's: no scroll bar
    // for the few pixels of the status column's empty right end.
    SetUpListTable(table, {tr("Name"), tr("Type"), tr("status")}, true);

    m_vecDict = m_pIndex->DictList();
    m_vecSaved = m_vecDict;
    RefreshTable(0);
    setLayoutDirection(LanguageDirection(CAppConfig::Instance()->m_nLang));

    m_pJob = new CDictRebuildJob(this);
    connect(m_pJob, &CDictRebuildJob::progress, this, &QDictMgrDialog::OnRebuildProgress);
    connect(m_pJob, &CDictRebuildJob::finished, this, &QDictMgrDialog::OnRebuildFinished);
}

QDictMgrDialog::~QDictMgrDialog()
{
    RemoveUnsavedFiles();
    delete ui;
}

void QDictMgrDialog::RemoveUnsavedFiles()
{
    // While a rebuild runs, the list that may name them is not written yet; the next
    // start settles them then.
    if (!m_pJob->IsRunning())
        RemoveUnlistedDataFiles(DataFolder());
}

QString QDictMgrDialog::DataFolder() const
{
    return CAppConfig::Instance()->GetDataPath();
}

void QDictMgrDialog::RefreshTable(int row)
{
    QTableWidget *table = ui->tableWidget;
    table->clearContents();
    table->setRowCount(int(m_vecDict.size()));
    for (int i = 0; i < m_vecDict.size(); ++i) {
        const DictInfo &d = m_vecDict[i];
        auto *name = new QTableWidgetItem(d.name);
        auto *type = new QTableWidgetItem(QCoreApplication::translate("QDictMgrDialog", DictTypeLabel(d.type)));
        auto *status = new QTableWidgetItem();
        name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        type->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        if (d.status == 0 || d.status == 1) {
            status->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            status->setCheckState(d.status == 0 ? Qt::Checked : Qt::Unchecked);
        } else {
            // Neither enabled nor disabled: shown off and not changeable.
            status->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            status->setCheckState(Qt::Unchecked);
        }
        table->setItem(i, ColName, name);
        table->setItem(i, ColType, type);
        table->setItem(i, ColStatus, status);
    }
    if (row >= 0 && row < table->rowCount())
        table->setCurrentCell(row, ColName);
    else
        table->setCurrentCell(-1, -1);
}

void QDictMgrDialog::ReadStatuses()
{
    for (int i = 0; i < m_vecDict.size(); ++i) {
        const QTableWidgetItem *status = ui->tableWidget->item(i, ColStatus);
        m_vecDict[i].status = (status && status->checkState() == Qt::Checked) ? 0 : 1;
    }
}

void QDictMgrDialog::on_btnAdd_clicked()
{
    // The program's working folder means nothing to a user: start at home.
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Open Dict"), QDir::homePath(), FileFilter());
    if (files.isEmpty())
        return;
    AddFiles(files);
}

QString QDictMgrDialog::FileFilter()
{
    // What Add takes, kind by kind (which file of a set to pick), then the dictd sources,
    // which are imported on the command line.
    QStringList filters;
    for (const DictFileKind &kind : AddableDictFileKinds())
        filters << QStringLiteral("%1 (%2)").arg(tr(kind.label), kind.patterns.join(u' '));
    filters << tr("dictd sources (.index with .dict.dz): import them with zndtool import-dictd (*.index *.dict.dz)");
    return filters.join(QStringLiteral(";;"));
}

bool QDictMgrDialog::HasUnappliedChanges() const
{
    if (m_vecDict.size() != m_vecSaved.size())
        return true;
    for (qsizetype i = 0; i < m_vecDict.size(); ++i) {
        const DictInfo &d = m_vecDict.at(i);
        const DictInfo &s = m_vecSaved.at(i);
        const QTableWidgetItem *status = ui->tableWidget->item(int(i), ColStatus);
        const bool on = status && status->checkState() == Qt::Checked;
        if (d.id != s.id || d.file != s.file || on != (s.status == 0))
            return true;
    }
    return false;
}

void QDictMgrDialog::AddFiles(const QStringList &files)
{
    const QString dataDir = DataFolder();
    QDir().mkpath(dataDir);
    QStringList skipped;
    for (const QString &file : files) {
        // A copy put into the data folder stays pending until a saved list names it, so
        // closing without saving (or deleting its row first) leaves no file behind.
        DictHeader h;
        const bool readable = CDictData::ReadHeaderInfo(file, h) == DictCode::Ok;
        if (!readable && IsDictdFile(file)) {
            skipped << tr("%1: a dictd dictionary; import its .index and .dict.dz with "
                          "\"zndtool import-dictd DATA INDEX DICT --type N --name NAME\"")
                           .arg(QFileInfo(file).fileName());
            continue;
        }
        if (readable && IsSafeDictFileName(h.fileName)
            && !QFileInfo::exists(DictFilePath(dataDir, h.fileName))
            && NotePendingDataFile(h.fileName) != DictCode::Ok) {
            skipped << QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), DictCodeMessage(DictCode::WriteFailed));
            continue;
        }
        const DictAddResult r = AddDictFile(file, dataDir, m_vecDict);
        if (r.importCode < 0)
            qCDebug(lcDict) << "CDictData::SaveAs failed!" << r.importCode;
        if (r.code != 0) {
            qCDebug(lcDict) << "Skipped dict file:" << file << r.code;
            skipped << QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(),
                                                    r.error.isEmpty() ? DictCodeMessage(r.code) : r.error);
        } else if (r.skipped > 0) {
            skipped << tr("%1: %n damaged entries cannot be read", nullptr, r.skipped).arg(r.info.name);
        }
    }
    RefreshTable(int(m_vecDict.size()) - 1);
    // Say why a chosen file is not listed instead of leaving the user to guess.
    if (!skipped.isEmpty())
        QMessageBox::information(this, tr("Open Dict"),
                                 tr("These files were not added:") + QStringLiteral("\n\n") + skipped.join(u'\n'));
}

void QDictMgrDialog::on_btnDel_clicked()
{
    const int row = ui->tableWidget->currentRow();
    if (row < 0 || row >= m_vecDict.size())
        return;
    m_vecDict.removeAt(row);
    RefreshTable(row - 1);
}

void QDictMgrDialog::on_btnUp_clicked()
{
    const int row = ui->tableWidget->currentRow();
    if (row <= 0 || row >= m_vecDict.size())
        return;
    m_vecDict.swapItemsAt(row, row - 1);
    RefreshTable(row - 1);
}

void QDictMgrDialog::on_btnDown_clicked()
{
    const int row = ui->tableWidget->currentRow();
    if (row < 0 || row >= m_vecDict.size() - 1)
        return;
    m_vecDict.swapItemsAt(row, row + 1);
    RefreshTable(row + 1);
}

void QDictMgrDialog::OnRebuildProgress(const RebuildProgress &p)
{
    switch (p.stage) {
    case RebuildProgress::DictStart:
        ui->lblStatus->setText(tr("Index dict：") + p.dict.name);
        ui->pregress_save->setRange(0, int(qMin<qint64>(p.entriesTotal, INT_MAX)));
        ui->pregress_save->setValue(0);
        break;
    case RebuildProgress::Entries:
        if (p.entriesTotal > 0 && ui->pregress_save->maximum() != p.entriesTotal)
            ui->pregress_save->setRange(0, int(qMin<qint64>(p.entriesTotal, INT_MAX)));
        ui->pregress_save->setValue(int(qMin<qint64>(p.entriesDone, ui->pregress_save->maximum())));
        break;
    case RebuildProgress::DictEnd:
        ui->pregress_save->setValue(ui->pregress_save->maximum());
        ui->lblStatus->setText(tr("Finished Index：") + p.dict.name);
        if (const QString note = RebuildNote(p); !note.isEmpty())
            m_lstRebuildNotes << note;
        break;
    case RebuildProgress::Writing:
        ui->btnCancel->setEnabled(false); // the tables are written in one go
        // Writing takes a while for large dictionaries: say so.
        ui->lblStatus->setText(tr("Writing the index..."));
        break;
    case RebuildProgress::Done:
        break;
    }
}

void QDictMgrDialog::SetEditing(bool on)
{
    ui->tableWidget->setEnabled(on);
    ui->btnAdd->setEnabled(on);
    ui->btnDel->setEnabled(on);
    ui->btnUp->setEnabled(on);
    ui->btnDown->setEnabled(on);
    ui->btnSave->setEnabled(on);
    ui->btnCancel->setEnabled(!on);
}

bool QDictMgrDialog::IsRebuilding() const
{
    return m_pJob->IsRunning();
}

bool QDictMgrDialog::LastSaveRebuilt() const
{
    return m_pJob->LastRunRebuilt();
}

bool QDictMgrDialog::WaitForRebuild(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (m_pJob->IsRunning() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !m_pJob->IsRunning();
}

void QDictMgrDialog::on_btnSave_clicked()
{
    if (m_pJob->IsRunning())
        return;
    ReadStatuses();
    SetEditing(false);
    m_lstRebuildNotes.clear();
    // The old index answers lookups until the new one is written: let the other
    // windows be used meanwhile (a modal dialog must be hidden to change that).
    if (isVisible() && windowModality() != Qt::NonModal) {
        hide();
        setWindowModality(Qt::NonModal);
        show();
    }
    m_pJob->Start(m_vecDict, DataFolder());
}

void QDictMgrDialog::on_btnCancel_clicked()
{
    if (m_pJob->IsRunning())
        m_pJob->Cancel();
}

void QDictMgrDialog::OnRebuildFinished(int code)
{
    SetEditing(true);
    if (code == DictCode::Cancelled) {
        qCDebug(lcDict) << "Rebuild index cancelled";
        ui->pregress_save->setValue(0);
        ui->lblStatus->setText(tr("Save cancelled: the index was not changed."));
    } else if (code < 0) {
        // The previous index is kept as it was; say so instead of claiming success.
        qCDebug(lcDict) << "Rebuild index failed:" << code;
        ui->lblStatus->setText(tr("Save failed!"));
    } else {
        ui->lblStatus->setText(tr("Save success!"));
        DictArray::Instance()->Reload();
        RemoveUnsavedFiles(); // copies added, then deleted before the save
        ReadStatuses();
        m_vecSaved = m_vecDict;
        if (m_lstRebuildNotes.isEmpty()) {
            accept();
            return;
        }
        // Saved, but not all went well: stay open so that the user reads what was left out.
        ui->lblStatus->setText(tr("Save success!") + QLatin1Char('\n') + m_lstRebuildNotes.join(QLatin1Char('\n')));
    }
    if (m_bCloseWhenStopped) {
        m_bCloseWhenStopped = false;
        CMovedDialog::reject();
    }
}

void QDictMgrDialog::reject()
{
    if (m_pJob->IsRunning()) {
        m_bCloseWhenStopped = true;
        m_pJob->Cancel();
        return;
    }
    // Changes not applied are asked about before they are dropped.
    if (HasUnappliedChanges()) {
        QMessageBox box(QMessageBox::Question, tr("WordLib Manager"),
                        tr("The changes to the dictionaries are not applied yet. Apply them now?"),
                        QMessageBox::Apply | QMessageBox::Discard | QMessageBox::Cancel, this);
        box.setObjectName(QStringLiteral("unappliedChanges"));
        box.setDefaultButton(QMessageBox::Apply);
        const int answer = box.exec();
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Apply) {
            on_btnSave_clicked();
            return;
        }
    }
    CMovedDialog::reject();
}

void QDictMgrDialog::on_btnExit_clicked()
{
    reject();
}

void QDictMgrDialog::on_btnClose_clicked()
{
    reject();
}

void QDictMgrDialog::on_btnMin_clicked()
{
    showMinimized();
}

void QDictMgrDialog::on_btnMax_clicked()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void QDictMgrDialog::resizeEvent(QResizeEvent *event)
{
    CMovedDialog::resizeEvent(event);
    const int w = event->size().width() - 10;
    SetColumnShares(ui->tableWidget, w, {0.5, 0.3, 0.2}); // name, type, status
}
