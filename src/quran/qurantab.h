#pragma once
// The Quran tab: the chapter and verse lists, the step buttons, the search field and
// the Quran page. It owns the Quran access and keeps the position shown in the
// configuration.

#include <memory>

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include "quran/quranrules.h"

class CQuranIndexSql;
class CQuranPage;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWebEngineView;
struct QuranVerse;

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

private:
    // The position of the lists, clamped; updates the step buttons.
    QuranPosition ReadPosition();
    int ShowVerses(const QVector<QuranVerse> &verses, const QStringList &names, bool withHeadings);
    void FillSections(const QString &chapterText);

    Widgets m_w;
    std::unique_ptr<CQuranIndexSql> m_pQuranIndex;
    CQuranPage *m_pQuranPage = nullptr;
};
