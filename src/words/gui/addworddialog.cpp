#include "addworddialog.h"
#include "ui_addworddialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QShowEvent>
#include <QTextDocumentFragment>

#include "appconfig.h"

namespace {
void showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    box.exec();
}
} // namespace

QAddwordDialog::QAddwordDialog(QWidget *parent)
    : CMovedDialog(parent)
    , ui(new Ui::QAddwordDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setLayoutDirection(LanguageDirection(CAppConfig::Instance()->m_nLang));
}

QAddwordDialog::~QAddwordDialog()
{
    delete ui;
}

void QAddwordDialog::SetItem(const DictItem &item)
{
    m_item = item;
    ui->le_word->setText(item.word);
    ui->le_phonetic->setText(item.phonetic);
    ui->te_desc->setPlainText(item.desc);
    ui->le_comment->setText(item.comment);
    ui->te_example->setPlainText(item.example);
    ui->le_phonetic->setFocus();
}

void QAddwordDialog::SetPerfectItem(const DictItem &entry, bool fromMyWord)
{
    DictItem shown = entry;
    if (!fromMyWord) {
        // Dictionary texts carry markup; the form edits what the user reads.
        auto plain = [](const QString &html) {
            return QTextDocumentFragment::fromHtml(html).toPlainText().trimmed();
        };
        shown.word = plain(entry.word);
        shown.phonetic = plain(entry.phonetic);
        shown.desc = plain(entry.desc);
        shown.comment = plain(entry.comment);
        shown.example = plain(entry.example);
    }
    ui->lblCaption->setText(tr("Perfect the Word"));
    m_bPerfect = true;
    m_bFromMyWord = fromMyWord;
    m_original = shown;
    SetItem(shown);
}

void QAddwordDialog::SetWordLocked(bool locked)
{
    ui->le_word->setReadOnly(locked);
}

void QAddwordDialog::showEvent(QShowEvent *event)
{
    CMovedDialog::showEvent(event);
    // As a panel inside the main window the form does not get the focus by itself: the
    // keys (Escape, Return, typing) would go on to the window behind it.
    if (!isWindow() && !isAncestorOf(QApplication::focusWidget())) {
        raise();
        (ui->le_word->text().isEmpty() ? ui->le_word : ui->le_phonetic)->setFocus();
    }
}

void QAddwordDialog::on_btnSave_clicked()
{
    // As typed, without trimming: a word of spaces is a word.
    m_item.word = ui->le_word->text();
    m_item.phonetic = ui->le_phonetic->text();
    m_item.desc = ui->te_desc->toPlainText();
    m_item.example = ui->te_example->toPlainText();
    m_item.comment = ui->le_comment->text();
    if (m_item.word.isEmpty()) {
        showMessage(tr("The Word is Empty!"));
        return;
    }
    if (m_item.desc.isEmpty()) {
        showMessage(tr("The Description is Empty!"));
        return;
    }
    if (m_bPerfect) {
        m_perfectResult = CMyWord::Instance()->PerfectWord(m_original, m_bFromMyWord, m_item);
        if (m_perfectResult == PerfectResult::Failed) {
            showMessage(tr("The word could not be saved. Your changes are still in the form."));
            return;
        }
        if (m_perfectResult == PerfectResult::Unchanged) {
            showMessage(tr("Nothing was changed: the word is kept as it was."));
            reject();
            return;
        }
    }
    accept();
}

void QAddwordDialog::on_btnCancel_clicked()
{
    reject();
}

void QAddwordDialog::on_btnPerfectClose_clicked()
{
    reject();
}
