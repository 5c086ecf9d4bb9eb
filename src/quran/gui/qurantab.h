#pragma once
// The Quran tab: the chapter and verse lists, the step buttons, the search field and
// the Quran page. It owns the Quran access and keeps the position shown in the
// configuration.

#include <memory>

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include "dbindexbase.h"
#include "quranrules.h"

class CQuranIndexSql;
class CQuranPage;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QToolButton;
class QLineEdit;
class QPushButton;
class QWebEngineView;


class CQuranTab : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QComboBox *chapter = nullptr;    // cmbChapter
        QComboBox *section = nullptr;    // cmbSection
        QPushButton *previous = nullptr; // btnQuranPre
        QPushButton *next = nullptr;     // btnQuranNext
        QLineEdit *searchText = nullptr; // leQuranInput
        QWebEngineView *view = nullptr;  // wbQuran
        QCheckBox *transliteration = nullptr; // chkQuranTranslit
    };
    // Loads the Quran page, opens the Quran access on the data folder, fills the
    // chapter list.
    CQuranTab(const Widgets &widgets, QObject *parent);
    ~CQuranTab() override;

    CQuranPage *Page() const { return m_pQuranPage; }

    void OnChapterChosen(const QString &text);
    void OnChapterEdited(const QString &text);
    void OnSectionEdited();
    void StepBack();
    void StepForward();
    void Search();
    void OnLinkClicked(const QUrl &url);
    // First tick: shows the verse last viewed (the stored position, clamped).
    void RestorePosition();
    // The check box: shows or hides the transliteration and remembers the choice.
    void SetTransliteration(bool on);
    // A verse's copy link: the verse with its reference on the clipboard.
    void CopyVerse(int chapter, int section);
    // A double-clicked word of the page: the form of it the dictionary knows.
    void LookUpWord(const QString &word);
    // The "more" link of a search: the next verses found, under those shown.
    void ShowMore();
    // The interface language changed: the page's direction and texts.
    void ApplyLanguage(int lang);
    // Goes to the first verse of a juz (1..30), hizb (1..60) or page (1..604).
    void GoToDivision(QuranDivision division, int number);
    // The division selector beside the verse list (kind, number); hidden when the text
    // has no divisions.
    QComboBox *DivisionKind() const { return m_pDivisionKind; }
    QSpinBox *DivisionNumber() const { return m_pDivisionNumber; }
    // Shows or hides a translation (its version code) and remembers the choice; what the
    // page shows is read again, a search searched again.
    void SetVersionShown(const QString &code, bool shown);
    // The button whose menu chooses the translations shown (btnQuranVersions); none when
    // the text has a single translation or none.
    QToolButton *VersionChoice() const { return m_pVersions; }

signals:
    // The Dictionary tab is to show word.
    void lookupRequested(const QString &word);

private:
    // What the page shows, kept to show it again with the transliteration switched.
    struct Shown
    {
        QVector<QuranVerse> verses;
        QStringList names;
        bool search = false;
        QString typed;
        int found = 0;
        QList<QuranVerseRef> refs; // of a search: every verse found, the shown ones first
        int shownVerses = 0;       // of refs, read into verses
        QuranPosition current;     // of a chapter's page: the chapter and the marked verse
    };
    int Render(bool keepScroll = false);
    void FillChapterNames();
    // The position of the lists, clamped; updates the step buttons.
    QuranPosition ReadPosition();
    // The chapter of pos as a page of verses, pos marked: 0, or -1 when the page is not
    // ready (shown once it is).
    int ShowChapter(const QuranPosition &pos);
    void FillSections(const QString &chapterText);
    void AddDivisionSelector();
    void AddVersionChoice();
    // The version choice's texts, in the interface language.
    void RetranslateVersionChoice();
    // Shows again what is shown, read anew (after the versions changed).
    void ShowAgain();
    // A search for typed: its first page of verses shown.
    void SearchFor(const QString &typed);
    // The selector shows the division of the marked verse of a chapter's page.
    void ShowDivisionOfCurrentVerse();

    Widgets m_w;
    std::unique_ptr<CQuranIndexSql> m_pQuranIndex;
    CQuranPage *m_pQuranPage = nullptr;
    std::unique_ptr<Shown> m_pShown;
    QStringList m_chapterNames; // transliterated, by chapter - 1
    QStringList m_chapterTitles; // "Al-Baqarah · البقرة", by chapter - 1
    QComboBox *m_pDivisionKind = nullptr;  // cmbQuranPart: juz, hizb, page
    QSpinBox *m_pDivisionNumber = nullptr; // spnQuranPart
    QToolButton *m_pVersions = nullptr;
};
