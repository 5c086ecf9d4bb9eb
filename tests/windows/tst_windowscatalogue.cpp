// The compiled catalogues carry the dialogs' texts, with the mended translations.
#include <QTranslator>

#include "common/zndtest.h"

class TestWindowsCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void mendedTexts_data();
    void mendedTexts();
};

void TestWindowsCatalogue::mendedTexts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");         // "WordLib Manager"
    QTest::addColumn<QString>("failedNotLike"); // the earlier translation, which read as success
    QTest::newRow("cn") << "cn" << QStringLiteral("词典管理") << QStringLiteral("增加到生词本");
    QTest::newRow("ar") << "ar" << QStringLiteral("إدارة المعاجم") << QStringLiteral("اضافتها الى الكلمة الجديدة ");
    QTest::newRow("en") << "en" << QStringLiteral("WordLib Manager") << QString();
}

void TestWindowsCatalogue::mendedTexts()
{
    QFETCH(QString, code);
    QFETCH(QString, title);
    QFETCH(QString, failedNotLike);
    QTranslator t;
    QVERIFY(t.load(QStringLiteral(":/translations/") + code));
    QCOMPARE(t.translate("QDictMgrDialog", "WordLib Manager"), title);

    // Add offers dictionary sources in every language, never data files.
    const QString filter = t.translate("QDictMgrDialog", "Dict Files (*.dict)");
    QVERIFY2(filter.contains(QStringLiteral("(*.dict)")), qPrintable(filter));
    QVERIFY(!filter.contains(QStringLiteral("zndd")));

    // The status texts have their real colon and a translation of their own.
    QVERIFY(!t.translate("QDictMgrDialog", "Index dict：").isEmpty());
    QVERIFY(t.translate("QDictMgrDialog", "Index dict：") != t.translate("QDictMgrDialog", "Finished Index："));

    // What the window shows: the translation, else the source text.
    auto shown = [&t](const char *text) {
        const QString translated = t.translate("QDictMgrDialog", text);
        return translated.isEmpty() ? QString::fromLatin1(text) : translated;
    };
    // The file types offered keep their patterns at the end, where the file dialog reads them.
    QVERIFY(shown("Dictionary files (*.dict *.zndd)").endsWith(QStringLiteral("(*.dict *.zndd)")));
    QVERIFY(shown("dictd sources (*.index): import them with zndtool import-dictd (*.index)")
                .endsWith(QStringLiteral("(*.index)")));
    // Why a file was skipped, and the index being written, are said in the user's language.
    if (code != QLatin1String("en")) {
        for (const char *text : {"These files were not added:", "Writing the index..."})
            QVERIFY2(shown(text) != QLatin1String(text), text);
        for (const char *text : {"not a dictionary file", "the file is damaged", "already installed under the same id",
                                 "disk full; nothing was changed", "error %1"})
            QVERIFY2(!t.translate("DictCode", text).isEmpty(), text);
    }
    const QString damaged = t.translate("QDictMgrDialog", "%1: %n damaged entries cannot be read", nullptr, 1);
    QVERIFY2(damaged.startsWith(QStringLiteral("%1")) && damaged != QLatin1String("%1: %n damaged entries cannot be read"),
             qPrintable(damaged));

    const QString failed = t.translate("CMyWordDialog", "Add the Word failed!");
    QVERIFY(!failed.isEmpty());
    if (!failedNotLike.isEmpty())
        QVERIFY(failed != failedNotLike);

    // The titles and labels read as words, not as identifiers or a placeholder-like "--".
    QVERIFY(!t.translate("DialogAbout", "Zindar--About Zindar...").contains(QLatin1String("--")));
    if (code == QLatin1String("en"))
        QCOMPARE(t.translate("CMainDialog", "ArabicInput"), QStringLiteral("Arabic input"));

    // The settings box with the typo in its source reads correctly in English.
    if (code == QLatin1String("en"))
        QCOMPARE(t.translate("CSettingDialog", "Accept Word pefect plan"), QStringLiteral("Accept word perfecting tasks"));
}

ZND_TEST_GUILESS_MAIN(TestWindowsCatalogue)
#include "tst_windowscatalogue.moc"
