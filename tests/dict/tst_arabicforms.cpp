#include <QTest>

#include "arabicforms.h"

using namespace Qt::StringLiterals;

class TestArabicForms : public QObject
{
    Q_OBJECT
private slots:
    void prefixStems_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("stems");
        QTest::newRow("article") << u"الكتاب"_s << QStringList{u"كتاب"_s};
        QTest::newRow("conjunction then article")
            << u"والكتاب"_s << QStringList{u"الكتاب"_s, u"كتاب"_s};
        QTest::newRow("fa with preposition and article")
            << u"فبالقلم"_s << QStringList{u"بالقلم"_s, u"القلم"_s, u"قلم"_s};
        QTest::newRow("li before the article is lil")
            << u"للكتاب"_s << QStringList{u"لكتاب"_s, u"كتاب"_s};
        QTest::newRow("preposition alone") << u"بقلم"_s << QStringList{u"قلم"_s};
        QTest::newRow("vowel marks ignored") << u"وَالْكِتَابُ"_s << QStringList{u"الكتاب"_s, u"كتاب"_s};
        QTest::newRow("stem keeps two letters") << u"وله"_s << QStringList{u"له"_s};
        QTest::newRow("too short to strip") << u"ال"_s << QStringList{};
        QTest::newRow("no prefix") << u"مدرسة"_s << QStringList{};
        QTest::newRow("latin") << u"book"_s << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void prefixStems()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, stems);
        QCOMPARE(arabicPrefixStems(word), stems);
    }
};

QTEST_GUILESS_MAIN(TestArabicForms)
#include "tst_arabicforms.moc"
