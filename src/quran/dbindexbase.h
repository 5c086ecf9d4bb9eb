#pragma once
// Base of the SQLite-backed indexes on "znddict.znd" in the data folder.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

// One text version of one verse.
struct QuranVerse
{
    qint32 chapter = 0;
    qint32 section = 0;
    QString text;
    QString transliteration; // of the Arabic record, when the text has one
    // Of the Arabic record, when the text has them: the divisions of the Madani print.
    int juz = 0;
    int hizbQuarter = 0; // 1..240: hizb (hizbQuarter - 1) / 4 + 1
    int page = 0;
    // The version the text is of (QuranVersionCodes): "ar", "cn_mj", "en", "id", ...
    QString version{};
};

// The versions a file may hold, each in the column "content_" + code, in the order a
// verse's records come: the five versions every file has ("ar", "cn_mj", "cn_tdz",
// "cn_mzg", "en"), then the further translations (QuranFurtherTranslations).
[[nodiscard]] const QStringList &QuranVersionCodes();
inline constexpr int kQuranCoreVersions = 5;

// A further translation: its text comes from the package's file quran_<code>.json and
// lives in the column content_<code>; a Latin-script one is searched as the English is.
struct QuranTranslationInfo
{
    const char *code;       // "id"
    const char *name;       // shown above its text and in the version choice
    const char *language;   // in English, for the version choice ("Indonesian")
    const char *translator; // as its source names it
    const char *source;     // where the package took it from, and its terms
    bool latin;
};
[[nodiscard]] const QList<QuranTranslationInfo> &QuranFurtherTranslations();

// The divisions of the Madani print one can go to.
enum class QuranDivision { Juz, Hizb, Page };

// A verse found by a search, the tier that found it (1: the search form, 2: only the
// spelling skeleton) and how many times the text occurs in it.
struct QuranVerseRef
{
    qint32 chapter = 0;
    qint32 section = 0;
    int tier = 1;
    int occurrences = 1;
    friend bool operator==(const QuranVerseRef &, const QuranVerseRef &) = default;
};

// One chapter's names.
struct QuranChapterName
{
    int chapter = 0;
    QString name;           // Arabic: الفاتحة
    QString transliterated; // Al-Fatihah
};

// Result codes of the index operations.
enum QuranIndexResult : int {
    QuranOk = 0,
    QuranNoNames = -1,    // no version names could be read
    QuranNotFound = -401, // the database cannot be opened, or a query found nothing
};

class CDBIndexBase
{
public:
    // Stores the data folder (no trailing separator); opens nothing.
    explicit CDBIndexBase(const QString &dataFolder);
    Q_DISABLE_COPY_MOVE(CDBIndexBase)

    // Makes the default connection serve data folder + "/znddict.znd". 0, or -401.
    virtual int Open();
    virtual int GetSectionCount(quint16 chapter) = 0;
    virtual int GetVerse(quint16 chapter, quint16 section, QVector<QuranVerse> &verses, QStringList &names) = 0;
    virtual int Search(QString &text, QVector<QuranVerse> &verses, QStringList &names) = 0;

    [[nodiscard]] QString DatabasePath() const;

protected:
    static void TuneConnection(QSqlDatabase db);
    // Not deleted through the base.
    ~CDBIndexBase() = default;

    QSqlDatabase m_db;
    QString m_strDataPath;
};
