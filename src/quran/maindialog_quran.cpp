// The Quran tab of the main window.
#include "quran/dbindexbase.h"
#include "quran/quranhtml.h"
#include "quran/quranindexsql.h"
#include "quran/quranpage.h"

#include "app/maindialog.h"
#include "ui_maindialog.h"

#include <QDebug>
#include <QDesktopServices>
#include <QIcon>
#include <QMessageBox>

#include "app/appconfig.h"

namespace {
// This value both fills the chapter list and marks the last chapter for the Next button, so combo
// index i stands for chapter i + 1 throughout this tab.
constexpr int kQuranChapters = 114;

// A combo box text read as a decimal number; 0 when it is not one.
int readNumber(const QString &text)
{
    // Surrounding spaces are accepted, so " 12 " gives 12, while "12a", an empty field or a number
    // too large for int gives 0. Callers treat 0 as out of range, since chapters and sections
    // start at 1.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}
} // namespace

// The index is deleted as a CQuranIndexSql, whose full type is included here. CDBIndexBase could
// not serve for this, because its destructor is protected and not virtual.
void CMainDialog::QuranIndexDeleter::operator()(CQuranIndexSql *index) const
{
    delete index;
}

// The order matters: the page and the index must exist before the chapter list is filled, because
// filling it already queries the index and hands HTML to the page.
void CMainDialog::InitQuranTab()
{
    m_pQuranPage = new CQuranPage(ui->wbQuran);
    ui->wbQuran->setPage(m_pQuranPage);
    connect(m_pQuranPage, &CQuranPage::linkClicked, this, &CMainDialog::on_wbQuran_linkClicked);
    m_pQuranPage->LoadQuranPage();

    ui->btnQuranPre->setIcon(QIcon(QStringLiteral(":/skin/blue/ico_prev")));
    ui->btnQuranNext->setIcon(QIcon(QStringLiteral(":/skin/blue/ico_next")));

    m_pQuranIndex.reset(new CQuranIndexSql(CAppConfig::Instance()->GetDataPath()));
    m_pQuranIndex->Open();

    // Enter in the search field searches, as the button does.
    connect(ui->leQuranInput, &QLineEdit::returnPressed, this, &CMainDialog::on_btnQuranSearch_clicked);
    // The signal carries only the index, while the slot works on text, so the lambda looks the
    // text up. The connection has to precede addItems: the first item added becomes current, and
    // that change is what fills the section list for chapter 1.
    connect(ui->cmbChapter, &QComboBox::currentIndexChanged, this,
            [this](int index) { on_cmbChapter_currentIndexChanged(ui->cmbChapter->itemText(index)); });
    QStringList chapters;
    for (int c = 1; c <= kQuranChapters; ++c)
        chapters.append(QString::number(c));
    ui->cmbChapter->addItems(chapters);
    // Filling the lists showed verse 1.1 before the page was there: the page keeps its
    // introductory text until the position is restored or chosen.
    m_pQuranPage->DiscardPending();
}

void CMainDialog::RestoreQuranPosition()
{
    const CAppConfig *config = CAppConfig::Instance();
    // Both are read first: choosing the chapter shows its verse 1, which stores 1 as the
    // section once the page is there.
    int chapter = config->m_nQuranChapter;
    // The section can be checked only after the chapter has been chosen, because that choice
    // refills cmbSection with the chapter's own verses. Section 200, for example, is valid in a
    // chapter of 286 verses but falls back to 1 in one of 7.
    int section = config->m_nQuranSection;
    // A stored position outside the lists (an edited settings file) falls back to 1.
    if (chapter < 1 || chapter > ui->cmbChapter->count())
        chapter = 1;
    ui->cmbChapter->setCurrentIndex(chapter - 1);
    if (section < 1 || section > ui->cmbSection->count())
        section = 1;
    ui->cmbSection->setCurrentIndex(section - 1);
}

// Rebuilds the section list for a chapter given as text, whether picked or typed. Text that is not
// a usable number leaves the present list alone, so half-typed input does not wipe it.
void CMainDialog::FillQuranSections(const QString &chapterText)
{
    const int chapter = readNumber(chapterText);
    // The upper bound keeps the cast to quint16 from wrapping: 65537 would otherwise be looked up
    // as chapter 1.
    if (chapter <= 0 || chapter > 0xffff)
        return;
    // A count of 0 keeps the old list, whereas a negative result code clears it and adds nothing.
    const int count = m_pQuranIndex->GetSectionCount(quint16(chapter));
    if (count == 0)
        return;
    ui->cmbSection->clear();
    if (count > 0) {
        QStringList sections;
        sections.reserve(count);
        for (int s = 1; s <= count; ++s)
            sections.append(QString::number(s));
        ui->cmbSection->addItems(sections);
    }
    ui->cmbSection->setCurrentIndex(0);
}

void CMainDialog::on_cmbChapter_currentIndexChanged(const QString &text)
{
    FillQuranSections(text);
}

void CMainDialog::on_cmbChapter_editTextChanged(const QString &text)
{
    FillQuranSections(text);
}

// Turns the two fields into a position and sets the Previous and Next buttons to match. A value
// outside its list counts as 1, so with 114 chapters a typed 300 is read as chapter 1; the field's
// own text is not changed.
void CMainDialog::ReadQuranPosition(quint16 &chapter, quint16 &section)
{
    int c = readNumber(ui->cmbChapter->currentText());
    int s = readNumber(ui->cmbSection->currentText());
    if (c < 1 || c > ui->cmbChapter->count())
        c = 1;
    if (s < 1 || s > ui->cmbSection->count())
        s = 1;
    chapter = quint16(c);
    section = quint16(s);
    ui->btnQuranPre->setEnabled(!(c == 1 && s == 1));
    ui->btnQuranNext->setEnabled(!(c == kQuranChapters && s == ui->cmbSection->count()));
}

void CMainDialog::on_cmbSection_editTextChanged(const QString &)
{
    quint16 chapter = 0, section = 0;
    ReadQuranPosition(chapter, section);
    QVector<QuranVerse> verses;
    QStringList names;
    // The result code is not needed here: with no verses in the list, ShowQuranVerses puts up its
    // retry message.
    m_pQuranIndex->GetVerse(chapter, section, verses, names);
    // A nonzero result means the page was not loaded yet. Returning then keeps the stored position
    // from being overwritten by the 1.1 that InitQuranTab selects while filling the lists.
    if (ShowQuranVerses(verses, names, false) != 0)
        return;
    CAppConfig *config = CAppConfig::Instance();
    if (chapter != config->m_nQuranChapter) {
        config->m_nQuranChapter = chapter;
        config->m_bSaved = false;
    }
    if (section != config->m_nQuranSection) {
        config->m_nQuranSection = section;
        config->m_bSaved = false;
    }
}

void CMainDialog::on_btnQuranNext_clicked()
{
    quint16 chapter = 0, section = 0;
    ReadQuranPosition(chapter, section);
    const int count = ui->cmbSection->count();
    if (chapter == kQuranChapters && section == count)
        return;
    // Sections count from 1 and combo indexes from 0, so the present section number is the index
    // of the next one: at section 5, index 5 holds "6". The chapter step below uses the same
    // shift.
    if (section + 1 <= count) {
        ui->cmbSection->setCurrentIndex(section);
        return;
    }
    ui->cmbChapter->setCurrentIndex(chapter);
    ui->cmbSection->setCurrentIndex(0);
}

void CMainDialog::on_btnQuranPre_clicked()
{
    quint16 chapter = 0, section = 0;
    ReadQuranPosition(chapter, section);
    // Two is subtracted, one for the step back and one for the zero-based index: from section 5,
    // index 3 holds "4".
    if (section > 1) {
        ui->cmbSection->setCurrentIndex(section - 2);
        return;
    }
    const int previous = chapter - 1;
    if (previous != 0)
        ui->cmbChapter->setCurrentIndex(previous - 1);
    qDebug() << "chapter:" << previous << " section:" << ui->cmbSection->count();
    // Choosing the previous chapter has already refilled cmbSection in the same call, so count()
    // is now that chapter's size and its last verse gets selected. From 3:1 this leads to the end
    // of chapter 2.
    ui->cmbSection->setCurrentIndex(ui->cmbSection->count() - 1);
}

void CMainDialog::on_btnQuranSearch_clicked()
{
    QString text = ui->leQuranInput->text();
    if (text.isEmpty()) {
        QMessageBox box(QMessageBox::NoIcon, QString(), tr("Please input the search content!"), QMessageBox::Ok);
        box.exec();
        return;
    }
    QVector<QuranVerse> verses;
    QStringList names;
    // Search takes the text by non-const reference, so it gets this local copy and the input field
    // stays as typed.
    m_pQuranIndex->Search(text, verses, names);
    ShowQuranVerses(verses, names, true);
}

void CMainDialog::on_wbQuran_linkClicked(const QUrl &url)
{
    qDebug() << "on_wbQuran_linkClicked:" << url;
    QDesktopServices::openUrl(url);
}

// Returns 0 when the HTML went to the page and -1 when it was only queued;
// on_cmbSection_editTextChanged relies on the difference.
int CMainDialog::ShowQuranVerses(const QVector<QuranVerse> &verses, const QStringList &names, bool withHeadings)
{
    QString html = RenderQuranVerses(verses, names, withHeadings);
    if (html.isEmpty())
        html = tr("<table width=100%><tr><td class=font1>Can't get any quran result,please retry!</td></tr></table>");
    if (!m_pQuranPage->IsContentReady()) {
        // The page loads asynchronously: what was asked for is shown once it has loaded.
        m_pQuranPage->SetContentWhenLoaded(html);
        return -1;
    }
    m_pQuranPage->SetContentHtml(html);
    return 0;
}
