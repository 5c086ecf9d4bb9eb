#include "qurantab.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QStyledItemDelegate>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QWebEngineView>

#include "appconfig.h"
#include "logging.h"
#include "dictarray.h"
#include "indexterms.h"
#include "textscript.h"
#include "dbindexbase.h"
#include "quranhtml.h"
#include "quranindexsql.h"
#include "quranpage.h"
#include "qurantext.h"

namespace {
// The tab's texts are the main window's: they keep its translation context.
QString windowText(const char *source)
{
    return QCoreApplication::translate("CMainDialog", source);
}

// The chapter list's popup: each number with the chapter's names beside it (kept in the
// item's tool tip), while the edit field keeps the bare number the position is read from.
class ChapterNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString names = index.data(Qt::ToolTipRole).toString();
        if (!names.isEmpty())
            option->text = index.data(Qt::DisplayRole).toString() + QStringLiteral("  ") + names;
    }
};
} // namespace

CQuranTab::CQuranTab(const Widgets &widgets, QObject *parent)
    : QObject(parent)
    , m_w(widgets)
{
    m_pQuranPage = new CQuranPage(m_w.view);
    m_w.view->setPage(m_pQuranPage);
    connect(m_pQuranPage, &CQuranPage::linkClicked, this, &CQuranTab::OnLinkClicked);
    m_pQuranPage->LoadQuranPage();

    m_pQuranIndex = std::make_unique<CQuranIndexSql>(CAppConfig::Instance()->GetDataPath());
    m_pQuranIndex->Open();

    // Enter in the search field searches, as the button does.
    connect(m_w.searchText, &QLineEdit::returnPressed, this, &CQuranTab::Search);
    // Qt 6 has no currentIndexChanged(QString).
    connect(m_w.chapter, &QComboBox::currentIndexChanged, this,
            [this](int index) { OnChapterChosen(m_w.chapter->itemText(index)); });
    QStringList chapters;
    for (int c = 1; c <= kQuranChapters; ++c)
        chapters.append(QString::number(c));
    m_w.chapter->addItems(chapters);
    FillChapterNames();
    AddDivisionSelector();
    m_pQuranIndex->SetShownVersions(CAppConfig::Instance()->m_quranVersions);
    AddVersionChoice();
    if (m_w.transliteration) {
        m_w.transliteration->setChecked(CAppConfig::Instance()->m_bQuranTranslit);
        connect(m_w.transliteration, &QCheckBox::toggled, this, &CQuranTab::SetTransliteration);
    }
    // The lists stand at 1.1; the page keeps its introductory text until the position
    // is restored or chosen.
    ReadPosition();
    m_pQuranPage->DiscardPending();
}

CQuranTab::~CQuranTab() = default;

void CQuranTab::FillChapterNames()
{
    QList<QuranChapterName> chapters;
    if (m_pQuranIndex->GetChapterNames(chapters) <= 0)
        return; // a text imported without them: numbers only
    m_chapterNames = QStringList(kQuranChapters);
    m_chapterTitles = QStringList(kQuranChapters);
    const QFontMetrics metrics(m_w.chapter->view()->font());
    int widest = 0;
    for (const QuranChapterName &c : std::as_const(chapters)) {
        if (c.chapter < 1 || c.chapter > m_w.chapter->count())
            continue;
        m_chapterNames[c.chapter - 1] = c.transliterated;
        QStringList parts;
        for (const QString &part : {c.name, c.transliterated}) {
            if (!part.isEmpty())
                parts.append(part);
        }
        const QString names = parts.join(QStringLiteral(" \u2013 "));
        m_chapterTitles[c.chapter - 1] = QStringList(parts.crbegin(), parts.crend()).join(QStringLiteral(" \u00b7 "));
        m_w.chapter->setItemData(c.chapter - 1, names, Qt::ToolTipRole);
        widest = qMax(widest, metrics.horizontalAdvance(QString::number(c.chapter) + QStringLiteral("  ") + names));
    }
    m_w.chapter->view()->setItemDelegate(new ChapterNameDelegate(m_w.chapter->view()));
    m_w.chapter->view()->setMinimumWidth(widest + 48); // room for the scroll bar and margins
}

namespace {
constexpr int kDivisionCounts[3] = {30, 60, 604}; // juz, hizb, page

QuranDivision divisionAt(int index)
{
    return index == 1 ? QuranDivision::Hizb : index == 2 ? QuranDivision::Page : QuranDivision::Juz;
}
} // namespace

void CQuranTab::AddDivisionSelector()
{
    int chapter = 0, section = 0;
    QBoxLayout *row = nullptr;
    for (QBoxLayout *l : m_w.next->parentWidget()->findChildren<QBoxLayout *>()) {
        if (l->indexOf(m_w.next) >= 0)
            row = l;
    }
    // A text imported without its divisions has nothing to go to.
    if (!row || m_pQuranIndex->GetDivisionStart(QuranDivision::Juz, 1, chapter, section) != 0)
        return;
    QWidget *parent = m_w.next->parentWidget();
    m_pDivisionKind = new QComboBox(parent);
    m_pDivisionKind->setObjectName(QStringLiteral("cmbQuranPart"));
    m_pDivisionKind->addItems({windowText("Juz"), windowText("Hizb"), windowText("Page")});
    m_pDivisionKind->setToolTip(windowText("Go to a juz, hizb or page of the Madani print"));
    m_pDivisionNumber = new QSpinBox(parent);
    m_pDivisionNumber->setObjectName(QStringLiteral("spnQuranPart"));
    m_pDivisionNumber->setRange(1, kDivisionCounts[0]);
    m_pDivisionNumber->setKeyboardTracking(false); // a typed number counts on Enter
    m_pDivisionNumber->setToolTip(m_pDivisionKind->toolTip());
    const int at = row->indexOf(m_w.next) + 1;
    row->insertWidget(at, m_pDivisionKind);
    row->insertWidget(at + 1, m_pDivisionNumber);
    connect(m_pDivisionKind, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QSignalBlocker block(m_pDivisionNumber);
        m_pDivisionNumber->setRange(1, kDivisionCounts[qBound(0, index, 2)]);
        ShowDivisionOfCurrentVerse();
    });
    connect(m_pDivisionNumber, &QSpinBox::valueChanged, this,
            [this](int n) { GoToDivision(divisionAt(m_pDivisionKind->currentIndex()), n); });
}

void CQuranTab::AddVersionChoice()
{
    const QStringList available = m_pQuranIndex->AvailableTranslations();
    QBoxLayout *row = nullptr;
    QWidget *anchor = m_w.transliteration ? static_cast<QWidget *>(m_w.transliteration) : m_w.next;
    for (QBoxLayout *l : anchor->parentWidget()->findChildren<QBoxLayout *>()) {
        if (l->indexOf(anchor) >= 0)
            row = l;
    }
    if (!row || available.size() < 2)
        return;
    m_pVersions = new QToolButton(anchor->parentWidget());
    m_pVersions->setObjectName(QStringLiteral("btnQuranVersions"));
    m_pVersions->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_pVersions);
    const QStringList &shown = CAppConfig::Instance()->m_quranVersions;
    for (const QString &code : available) {
        QAction *action = menu->addAction(QString());
        action->setObjectName(QStringLiteral("actQuranVersion_") + code);
        action->setData(code);
        action->setCheckable(true);
        action->setChecked(shown.contains(code));
        connect(action, &QAction::toggled, this, [this, code](bool on) { SetVersionShown(code, on); });
    }
    // The transliteration is shown under the Arabic too: the menu holds it, and the bar
    // keeps its room for the search field.
    if (m_w.transliteration) {
        menu->addSeparator();
        QAction *translit = menu->addAction(QString());
        translit->setObjectName(QStringLiteral("actQuranTranslit"));
        translit->setCheckable(true);
        translit->setChecked(m_w.transliteration->isChecked());
        connect(translit, &QAction::toggled, m_w.transliteration, &QCheckBox::setChecked);
        connect(m_w.transliteration, &QCheckBox::toggled, translit, &QAction::setChecked);
        m_w.transliteration->hide();
    }
    m_pVersions->setMenu(menu);
    row->insertWidget(row->indexOf(anchor) + 1, m_pVersions);
    RetranslateVersionChoice();
}

void CQuranTab::RetranslateVersionChoice()
{
    if (!m_pVersions)
        return;
    m_pVersions->setText(windowText("Versions"));
    m_pVersions->setToolTip(windowText("Choose the translations and the transliteration shown under the Arabic"));
    for (QAction *action : m_pVersions->menu()->actions()) {
        const QString code = action->data().toString();
        if (action->objectName() == QLatin1String("actQuranTranslit") && m_w.transliteration)
            action->setText(m_w.transliteration->text());
        if (code.isEmpty())
            continue;
        const QString language = code.startsWith(QLatin1String("cn_")) ? windowText("Chinese")
                                 : code == QLatin1String("en")          ? windowText("English")
                                 : code == QLatin1String("id")          ? windowText("Indonesian")
                                                                        : code;
        action->setText(QStringLiteral("%1 (%2)").arg(m_pQuranIndex->VersionNames({code}).value(0), language));
    }
}

void CQuranTab::SetVersionShown(const QString &code, bool shown)
{
    CAppConfig *config = CAppConfig::Instance();
    QStringList versions;
    for (const QString &c : QuranVersionCodes()) {
        if (c == QLatin1String("ar") || (c == code ? shown : config->m_quranVersions.contains(c)))
            versions.append(c);
    }
    config->Assign(config->m_quranVersions, versions);
    m_pQuranIndex->SetShownVersions(versions);
    ShowAgain();
}

void CQuranTab::ShowAgain()
{
    if (!m_pShown)
        return;
    if (m_pShown->search) {
        // The Latin-script versions searched may have changed: the search runs again.
        SearchFor(QString(m_pShown->typed));
    } else if (m_pShown->current.chapter > 0) {
        ShowChapter(m_pShown->current);
    }
}

void CQuranTab::GoToDivision(QuranDivision division, int number)
{
    int chapter = 0, section = 0;
    if (m_pQuranIndex->GetDivisionStart(division, number, chapter, section) != 0)
        return;
    m_w.chapter->setCurrentIndex(chapter - 1); // refills the verse list
    m_w.section->setCurrentIndex(section - 1);
}

void CQuranTab::ShowDivisionOfCurrentVerse()
{
    if (!m_pDivisionNumber || !m_pShown || m_pShown->search)
        return;
    for (const QuranVerse &v : std::as_const(m_pShown->verses)) {
        if (v.chapter != m_pShown->current.chapter || v.section != m_pShown->current.section || v.juz <= 0)
            continue;
        const int index = m_pDivisionKind->currentIndex();
        const int number = index == 1 ? (v.hizbQuarter - 1) / 4 + 1 : index == 2 ? v.page : v.juz;
        const QSignalBlocker block(m_pDivisionNumber);
        m_pDivisionNumber->setValue(number);
        return;
    }
}

void CQuranTab::RestorePosition()
{
    const CAppConfig *config = CAppConfig::Instance();
    // Both are read first: choosing the chapter shows its verse 1, which stores 1 as the
    // section once the page is there.
    const int chapter = config->m_nQuranChapter;
    const int section = config->m_nQuranSection;
    m_w.chapter->setCurrentIndex(ClampQuranPosition(chapter, 1, m_w.chapter->count(), 1).chapter - 1);
    m_w.section->setCurrentIndex(ClampQuranPosition(1, section, 1, m_w.section->count()).section - 1);
}

void CQuranTab::FillSections(const QString &chapterText)
{
    const int chapter = ReadQuranNumber(chapterText);
    if (chapter <= 0 || chapter > 0xffff)
        return;
    const int count = m_pQuranIndex->GetSectionCount(quint16(chapter));
    if (count == 0)
        return;
    m_w.section->clear();
    if (count > 0) {
        QStringList sections;
        sections.reserve(count);
        for (int s = 1; s <= count; ++s)
            sections.append(QString::number(s));
        m_w.section->addItems(sections);
    }
    m_w.section->setCurrentIndex(0);
}

void CQuranTab::OnChapterChosen(const QString &text)
{
    FillSections(text);
}

void CQuranTab::OnChapterEdited(const QString &text)
{
    FillSections(text);
}

QuranPosition CQuranTab::ReadPosition()
{
    const int sections = m_w.section->count();
    const QuranPosition pos = ClampQuranPosition(ReadQuranNumber(m_w.chapter->currentText()),
                                                 ReadQuranNumber(m_w.section->currentText()),
                                                 m_w.chapter->count(), sections);
    m_w.previous->setEnabled(CanStepBack(pos));
    m_w.next->setEnabled(CanStepForward(pos, sections));
    return pos;
}

void CQuranTab::OnSectionEdited()
{
    const QuranPosition pos = ReadPosition();
    if (m_pShown && !m_pShown->search && m_pShown->current.chapter == pos.chapter && m_pQuranPage->IsContentReady()) {
        // The chapter's page is there: the verse is marked and scrolled to.
        m_pShown->current = pos;
        m_pQuranPage->MarkVerse(quranVerseElementId(pos.chapter, pos.section));
    } else if (const int shown = ShowChapter(pos); shown != 0) {
        ShowDivisionOfCurrentVerse();
        return; // shown once the page has loaded; the position is stored then
    }
    ShowDivisionOfCurrentVerse();
    CAppConfig::Instance()->SetQuranPosition(quint16(pos.chapter), quint16(pos.section));
}

void CQuranTab::StepForward()
{
    const QuranPosition pos = ReadPosition();
    if (!m_pShown) {
        // The page's introduction: the first step shows the verse the lists stand at.
        OnSectionEdited();
        return;
    }
    const QuranPosition to = NextVerse(pos, m_w.section->count());
    if (to == pos)
        return;
    if (to.chapter != pos.chapter)
        m_w.chapter->setCurrentIndex(to.chapter - 1); // refills the verse list
    m_w.section->setCurrentIndex(to.section - 1);
}

void CQuranTab::StepBack()
{
    const QuranPosition pos = ReadPosition();
    const QuranPosition to = PreviousVerse(pos);
    if (to.section != kLastSection) {
        m_w.section->setCurrentIndex(to.section - 1);
        return;
    }
    if (to.chapter != pos.chapter)
        m_w.chapter->setCurrentIndex(to.chapter - 1); // refills the verse list
    qCDebug(lcQuran) << "chapter:" << pos.chapter - 1 << " section:" << m_w.section->count();
    m_w.section->setCurrentIndex(m_w.section->count() - 1);
}

void CQuranTab::Search()
{
    const QString text = m_w.searchText->text();
    if (text.isEmpty()) {
        QMessageBox box(QMessageBox::NoIcon, QString(), windowText("Please input the search content!"),
                        QMessageBox::Ok);
        box.exec();
        return;
    }
    // Only the first page of verses is read and rendered; the "more" link reads on.
    SearchFor(text);
}

void CQuranTab::SearchFor(const QString &typed)
{
    QString folded = typed;
    auto shown = std::make_unique<Shown>();
    shown->search = true;
    shown->typed = typed;
    shown->found = qMax(m_pQuranIndex->FindVerses(folded, shown->refs), 0);
    m_pShown = std::move(shown);
    ShowMore();
}

void CQuranTab::ShowMore()
{
    if (!m_pShown || !m_pShown->search)
        return;
    Shown &shown = *m_pShown;
    const bool first = shown.shownVerses == 0;
    const QList<QuranVerseRef> next = shown.refs.mid(shown.shownVerses, kQuranVersesPerPage);
    if (!first && next.isEmpty())
        return;
    m_pQuranIndex->GetVerses(next, shown.verses, shown.names);
    shown.shownVerses += int(next.size());
    Render(!first);
}

void CQuranTab::SetTransliteration(bool on)
{
    CAppConfig *config = CAppConfig::Instance();
    config->Assign(config->m_bQuranTranslit, on);
    if (m_pShown)
        Render();
}

void CQuranTab::CopyVerse(int chapter, int section)
{
    QVector<QuranVerse> verse;
    QStringList names;
    if (m_pQuranIndex->GetVerse(quint16(chapter), quint16(section), verse, names) != 0)
        return;
    const bool translit = m_w.transliteration && m_w.transliteration->isChecked();
    QGuiApplication::clipboard()->setText(quranVerseCopyText(verse, translit, m_chapterNames.value(chapter - 1)));
    qCDebug(lcQuran) << "verse copied:" << chapter << section;
}

void CQuranTab::LookUpWord(const QString &word)
{
    // The word itself (or a spelling variant) indexed; its stems are tried here in turn.
    const QString form = quranLookupWord(word, [](const QString &w) {
        const QString found = DictArray::Instance()->IndexedForm(w);
        return !found.isEmpty() && IndexSortKey(found) == IndexSortKey(w);
    });
    if (form.isEmpty() || classifyScript(form) != ScriptArabic)
        return;
    emit lookupRequested(form);
}

void CQuranTab::OnLinkClicked(const QUrl &url)
{
    qCDebug(lcQuran) << "on_wbQuran_linkClicked:" << url;
    int chapter = 0, section = 0;
    QString word;
    if (parseQuranCopyUrl(url, chapter, section))
        CopyVerse(chapter, section);
    else if (parseQuranWordUrl(url, word))
        LookUpWord(word);
    else if (isQuranMoreUrl(url))
        ShowMore();
    else if (url.scheme() != QLatin1String("app")) // the page's requests never leave the program
        QDesktopServices::openUrl(url);
}

int CQuranTab::ShowChapter(const QuranPosition &pos)
{
    auto shown = std::make_unique<Shown>();
    const int count = m_pQuranIndex->GetSectionCount(quint16(pos.chapter));
    QList<QuranVerseRef> refs;
    for (int s = 1; s <= count; ++s)
        refs.append(QuranVerseRef{pos.chapter, s});
    m_pQuranIndex->GetVerses(refs, shown->verses, shown->names);
    shown->current = pos;
    m_pShown = std::move(shown);
    return Render();
}

void CQuranTab::ApplyLanguage(int lang)
{
    const Qt::LayoutDirection dir = LanguageDirection(lang);
    m_w.view->setLayoutDirection(dir);
    m_pQuranPage->SetDirection(dir);
    RetranslateVersionChoice();
    if (m_pShown)
        Render(true);
}

int CQuranTab::Render(bool keepScroll)
{
    QuranPageOptions options;
    options.withHeadings = true;
    options.chapterNames = m_chapterNames;
    options.copyLinks = true;
    QString mark;
    if (!m_pShown->search && m_pShown->current.chapter > 0) {
        options.currentChapter = m_pShown->current.chapter;
        options.currentSection = m_pShown->current.section;
        options.title = m_chapterTitles.value(options.currentChapter - 1);
        if (!keepScroll)
            mark = quranVerseElementId(options.currentChapter, options.currentSection);
    }
    options.transliteration = m_w.transliteration && m_w.transliteration->isChecked();
    if (m_pShown->search) {
        options.highlight = m_pShown->typed;
        options.found = m_pShown->found;
        options.occurrences = 0;
        for (const QuranVerseRef &ref : std::as_const(m_pShown->refs))
            options.occurrences += ref.occurrences;
        options.more = int(m_pShown->refs.size()) - m_pShown->shownVerses;
    }
    QString html = RenderQuranVerses(m_pShown->verses, m_pShown->names, options);
    if (html.isEmpty())
        html = windowText("<table width=100%><tr><td class=font1>Can't get any quran result,please retry!</td></tr></table>");
    if (!m_pQuranPage->IsContentReady()) {
        // The page loads asynchronously: what was asked for is shown once it has loaded.
        m_pQuranPage->SetContentWhenLoaded(html, mark);
        return -1;
    }
    m_pQuranPage->SetContentHtml(html, keepScroll, mark);
    return 0;
}

#include "qurantab.moc"
