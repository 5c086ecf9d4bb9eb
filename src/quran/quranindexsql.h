#pragma once
// Read-only access to the Quran tables of "znddict.znd":
//   quran (chapter, section, content_ar, content_arnos, content_cn_mj, content_cn_tdz,
//          content_cn_mzg, content_en) and quran_names (name).
// Results come as parallel lists: five QuranVerse records per verse (versions in the
// column order ar, cn_mj, cn_tdz, cn_mzg, en; or the Arabic and the versions chosen by
// SetShownVersions) and, at the same index, the version name.
// Output lists are appended to. Every query runs on the default connection.

#include "dbindexbase.h"

class CQuranIndexSql final : public CDBIndexBase
{
public:
    using CDBIndexBase::CDBIndexBase;

    // Verses of the chapter (0 for a chapter without rows), or -401.
    int GetSectionCount(quint16 chapter) override;
    // Appends the five version names; the size of names, or -401 (nothing appended).
    int GetVersionNames(QStringList &names);
    // 0, -1 (no version names) or -401 (no such verse).
    int GetVerse(quint16 chapter, quint16 section, QVector<QuranVerse> &verses, QStringList &names) override;
    // Folds text in place to its search form (quranSearchForm). The number of matching
    // verses, 0 when the text is empty after folding, -1 (no names) or -401 (no match).
    // Arabic matches the words of content_arnos as QuranQuery does: the verses found by
    // the search form first, then those found only by the skeleton. Chinese matches
    // content_cn_mj; anything else content_en with ASCII case ignored. Verses in Quran
    // order within each tier. The Arabic records carry the transliteration when the file
    // has it.
    int Search(QString &text, QVector<QuranVerse> &verses, QStringList &names) override;
    // Search's verses without their texts: appends the verses that match (folded in
    // place as Search does), with their tier and occurrences, first tier first, each
    // tier in Quran order. Their number,
    // 0 when the text is empty after folding, or -401 (no match).
    int FindVerses(QString &text, QList<QuranVerseRef> &refs);
    // Appends the five versions of each of refs that exists, and their names, in the
    // order given: the number of verses appended, or -1 (no names) / -401.
    int GetVerses(const QList<QuranVerseRef> &refs, QVector<QuranVerse> &verses, QStringList &names);
    // The first verse of a juz (1..30), hizb (1..60) or page (1..604) of the Madani
    // print: 0, or -401 when the file has no divisions or no such one.
    int GetDivisionStart(QuranDivision division, int number, int &chapter, int &section);
    // Appends the chapters' names in chapter order; their number, or -401 when the file
    // has none.
    int GetChapterNames(QList<QuranChapterName> &chapters);

    // The versions the reads append after the Arabic, and a Latin-script search matches:
    // those of codes (QuranVersionCodes) the file has, in their order. Empty (as at
    // construction): the four translation columns every file has, so that each verse
    // gives the five records.
    void SetShownVersions(const QStringList &codes);
    // The translations (codes, not "ar") whose text the file has: those with text at 1:1.
    QStringList AvailableTranslations();
    // The display names of codes, in their order: the stored names of the five, the
    // program's own of the further translations.
    QStringList VersionNames(const QStringList &codes);

    // The five display columns, in result order.
    static const char *const kDisplayColumns[5];
    // The column a search text of this script is matched against.
    static QString SearchColumn(const QString &foldedText);

private:
    // The versions a verse's records are read from, in record order, "ar" first.
    QStringList ReadVersions(const QSqlRecord &layout) const;

    QStringList m_shown;
};
