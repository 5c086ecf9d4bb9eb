#pragma once
// Quran tables for the tests, written with the program's own writer and encoder.

#include <QDir>
#include <QSqlDatabase>
#include <QtTest>

#include "dbschema.h"
#include "quranimport.h"
#include "qurantext.h"

namespace QuranFixture {
// Two characters whose stored groups, side by side, contain the stored group of a third
// character shifted by two places: the third must not be found in them.
inline QString straddlingPair()
{
    const quint16 k = Quran::kQuranKey;
    const QChar pair[2] = {QChar(quint16(0xa8cd - k)), QChar(quint16(0xef12 - k))};
    return QString(pair, 2);
}
inline QString straddledChar()
{
    return QString(QChar(quint16(0xcdef - Quran::kQuranKey)));
}

// Chapters 1 (3 verses) and 2 (4 verses).
inline QList<QuranTextRow> smallText()
{
    auto row = [](int c, int s, const char16_t *ar, const char16_t *cn, const char16_t *en) {
        QuranTextRow r;
        r.chapter = c;
        r.section = s;
        r.ar = QString::fromUtf16(ar);
        r.cnMj = QString::fromUtf16(cn);
        r.en = QString::fromUtf16(en);
        return r;
    };
    QList<QuranTextRow> rows{
        row(1, 1, u"بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ", u"奉至仁至慈的安拉之名", u"In the name of Allah"),
        row(1, 2, u"ذَٰلِكَ ٱلۡكِتَٰبُ لَا رَيۡبَۛ فِيهِۛ", u"这部经，其中毫无可疑", u"This is the Book about which there is no doubt"),
        row(1, 3, u"وَلَقَدۡ ءَاتَيۡنَا مُوسَى ٱلۡكِتَٰبَ", u"我确已把经典赏赐穆萨", u"And We did certainly give Moses the Scripture"),
        row(2, 1, u"كِتَٰبٌ أُنزِلَ إِلَيۡكَ", u"这是降示你的经典", u"a book revealed to you"),
        row(2, 2, u"قُلۡ هُوَ ٱللَّهُ أَحَدٌ", u"你说：他是安拉，是独一的主", u"Say, He is Allah, [who is] One"),
        row(2, 3, u"ٱلۡحَمۡدُ لِلَّهِ", u"一切赞颂，全归安拉", u"[All] praise is [due] to Allah"),
        row(2, 4, u"وَٱلضُّحَىٰ", u"", u""),
    };
    rows[5].cnTdz = QStringLiteral("独一");
    rows[6].cnMj = straddlingPair();
    rows[6].en = straddlingPair();
    return rows;
}

// Every chapter 1...114: chapter 1 has 7 verses, chapter 2 has 286, the others 3.
// Arabic "آية c:s", Chinese "第c章第s节", English "Verse c:s"; chapter 2 verse 5 and
// chapter 3 verse 2 also say "Book".
inline QList<QuranTextRow> fullLayout()
{
    QList<QuranTextRow> rows;
    for (int c = 1; c <= 114; ++c) {
        const int count = c == 1 ? 7 : c == 2 ? 286 : 3;
        for (int s = 1; s <= count; ++s) {
            QuranTextRow r;
            r.chapter = c;
            r.section = s;
            r.ar = QStringLiteral("آيَةٌ %1:%2").arg(c).arg(s);
            r.cnMj = QStringLiteral("第%1章第%2节").arg(c).arg(s);
            r.en = QStringLiteral("Verse %1:%2").arg(c).arg(s);
            if ((c == 2 && s == 5) || (c == 3 && s == 2))
                r.en += QStringLiteral(" of the Book");
            rows.append(r);
        }
    }
    return rows;
}

// Creates folder/znddict.znd with every table and the given text, on its own connection.
inline bool writeDatabase(const QString &folder, const QList<QuranTextRow> &rows, const QStringList &names,
                          const QList<QuranChapterName> &chapters = {})
{
    const QString conn = QStringLiteral("quran-fixture");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(QDir(folder).filePath(QStringLiteral("znddict.znd")));
        QString error;
        ok = db.open() && EnsureDatabaseSchema(db) == 0 && ReplaceQuranText(db, rows, names, error, chapters) == 0;
        if (!ok)
            qWarning() << "fixture:" << error;
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
}
} // namespace QuranFixture
