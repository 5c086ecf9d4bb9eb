// The Quran tab for readers and learners, on real verses and a small dictionary:
// two-tier search with its count and marks, the transliteration switch, the copy link,
// the chapter names and the double-click lookup.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>

#include "common/installation.h"
#include "common/zndtest.h"
#include "quranfixture.h"
#include "qurantabhelpers.h"
#include "realverses.h"
#include "appconfig.h"
#include "dictarray.h"
#include "appscheme.h"
#include "dictionarytab.h"
#include "traymenu.h"
#include "quranhtml.h"

using namespace Qt::StringLiterals;

using namespace QuranTab;

class TestQuranReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void searchListsTiersWithCountAndMarks_data();
    void searchListsTiersWithCountAndMarks();
    void transliterationSwitchIsRemembered();
    void copyLinkPutsVerseWithReference();
    void chapterListNamesChapters();
    void doubleClickLooksWordUp_data();
    void doubleClickLooksWordUp();
    void searchShowsFirstVersesThenMore();
    void languageSwitchRendersPageAgain();
    void cleanupTestCase();

private:
    void search(const QString &text);
    TestInstallation m_install;
    std::unique_ptr<CMainDialog> m_window;
};

void TestQuranReader::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.core.qmetaobject.connectslotsbyname=false"));
    registerAppScheme();
    installAppSchemeHandler();
    const QVector<DictItem> arabic{TestEntry(QStringLiteral("كتاب"), QStringLiteral("book; 书")),
                                   TestEntry(QStringLiteral("الصلاة"), QStringLiteral("the prayer"))};
    QVERIFY(m_install.Build({TestDict{1, DictTypeArCn, QStringLiteral("Arabic"), QStringLiteral("arabic"), arabic}}));
    QVERIFY(QuranFixture::writeDatabase(m_install.Path(), RealVerses::rows() << RealVerses::modernLine(),
                                        QuranPackageVersionNames(),
                                        {{1, QStringLiteral("الفاتحة"), QStringLiteral("Al-Fatihah")},
                                         {2, QStringLiteral("البقرة"), QStringLiteral("Al-Baqarah")}}));
    qputenv("ZNDDICT_DATA", m_install.Path().toUtf8());
    for (const char *var : {"ZNDDICT_WEBSITE_URL", "ZNDDICT_DOWNLOAD_URL", "ZNDDICT_CLOUD_URL"})
        qputenv(var, "http://127.0.0.1:9");
    CAppConfig::Instance()->m_nLang = LangEnglish;
    m_window = openWindow();
    QVERIFY(m_window);
}

void TestQuranReader::cleanupTestCase()
{
    m_window.reset();
}

void TestQuranReader::search(const QString &text)
{
    m_window->form()->leQuranInput->setText(text);
    const QString before = content(*m_window);
    m_window->form()->btnQuranSearch->click();
    ZND_TRY_VERIFY(content(*m_window) != before);
}

void TestQuranReader::searchListsTiersWithCountAndMarks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<int>("marks");
    QTest::addColumn<int>("occurrences");
    QTest::newRow("الرحمن الرحيم") << QStringLiteral("الرحمن الرحيم") << QStringList{u"Al-Fatihah 1:1"_s, u"Al-Fatihah 1:3"_s} << 4 << 2;
    QTest::newRow("هذا") << QStringLiteral("هذا") << QStringList{u"Al-Baqarah 2:25"_s} << 1 << 1;
    QTest::newRow("آمنوا, as typed first") << QStringLiteral("آمنوا") << QStringList{u"114:7"_s, u"Al-Baqarah 2:25"_s} << 2 << 2;
    QTest::newRow("يا أيها") << QStringLiteral("يا أيها") << QStringList{u"Al-Baqarah 2:21"_s} << 1 << 1;
    QTest::newRow("الذي, twice in 2:25") << QStringLiteral("الذي") << QStringList{u"Al-Baqarah 2:3"_s, u"Al-Baqarah 2:21"_s, u"Al-Baqarah 2:25"_s, u"Al-Baqarah 2:86"_s, u"114:7"_s} << 7 << 7;
}

void TestQuranReader::searchListsTiersWithCountAndMarks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, headings);
    QFETCH(int, marks);
    QFETCH(int, occurrences);
    search(text);
    const QString html = content(*m_window);
    const QString count = QCoreApplication::translate("CQuranPage", "%n verse(s) found", nullptr, int(headings.size()))
                          + QStringLiteral(" \u00b7 ")
                          + QCoreApplication::translate("CQuranPage", "%n occurrence(s)", nullptr, occurrences);
    QVERIFY2(html.contains(QStringLiteral("class=\"found\">") + count + QLatin1Char('<')), qPrintable(html.left(300)));
    qsizetype at = -1;
    for (const QString &h : headings) {
        const qsizetype next = html.indexOf(QStringLiteral("dir=\"auto\">") + h + QLatin1Char('<'));
        QVERIFY2(next > at, qPrintable(h));
        at = next;
    }
    QCOMPARE(html.count(QStringLiteral("<div class=\"section\"")), headings.size());
    QCOMPARE(html.count(QStringLiteral("<span class=\"match\">")), marks);
}

void TestQuranReader::transliterationSwitchIsRemembered()
{
    QCheckBox *box = m_window->form()->chkQuranTranslit;
    QVERIFY(!box->isChecked());
    select(*m_window, 2, 2);
    ZND_TRY_VERIFY(content(*m_window).contains(QStringLiteral("This is the Book")));
    QVERIFY(!content(*m_window).contains(QStringLiteral("Thalika alkitabu")));

    box->click();
    ZND_TRY_VERIFY(content(*m_window).contains(QStringLiteral("class=\"translit\" dir=\"ltr\">Thalika alkitabu")));
    // A search result shows it too, under each Arabic verse.
    search(QStringLiteral("الرحمن"));
    ZND_TRY_VERIFY(content(*m_window).contains(QStringLiteral("Alrrahmanu AAala")));
    CAppConfig::Instance()->Save();
    QCOMPARE(QSettings(QStringLiteral("Zindar Software"), QStringLiteral("Dict")).value(QStringLiteral("Quran/Transliteration")).toBool(), true);

    // A new window starts with the box as it was left; switched off, the line goes.
    m_window.reset();
    m_window = openWindow();
    QVERIFY(m_window);
    QVERIFY(m_window->form()->chkQuranTranslit->isChecked());
    select(*m_window, 2, 3); // the fixture's verse lists are numbered without gaps only in part
    ZND_TRY_VERIFY(content(*m_window).contains(QStringLiteral("Allatheena yuminoona")));
    m_window->form()->chkQuranTranslit->click();
    ZND_TRY_VERIFY(!content(*m_window).contains(QStringLiteral("Allatheena yuminoona")));
    QCOMPARE(CAppConfig::Instance()->m_bQuranTranslit, false);
}

void TestQuranReader::copyLinkPutsVerseWithReference()
{
    select(*m_window, 2, 2);
    ZND_TRY_VERIFY(content(*m_window).contains(QStringLiteral("This is the Book")));
    QGuiApplication::clipboard()->clear();
    runScript(*m_window, QStringLiteral("document.querySelector('a.copy').click()"));
    const QuranTextRow verse = RealVerses::rows().at(2);
    ZND_TRY_COMPARE(QGuiApplication::clipboard()->text(), verse.ar + u'\n' + verse.en + QStringLiteral("\nAl-Baqarah 2:2"));
    QCOMPARE(m_window->form()->wbQuran->url(), CQuranPage::PageUrl()); // the page stays
}

void TestQuranReader::chapterListNamesChapters()
{
    QComboBox *chapters = m_window->form()->cmbChapter;
    QCOMPARE(chapters->count(), 114);
    QCOMPARE(chapters->itemText(1), QStringLiteral("2")); // the position is still read from the number
    QCOMPARE(chapters->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("البقرة \u2013 Al-Baqarah"));
    QVERIFY(chapters->itemData(3, Qt::ToolTipRole).toString().isEmpty()); // a chapter without names
    QVERIFY(chapters->view()->minimumWidth() > chapters->width());
}

void TestQuranReader::doubleClickLooksWordUp_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("looked");
    QTest::newRow("article tried off") << 2 << QStringLiteral("ٱلۡكِتَٰبُ") << QStringLiteral("كتاب");
    QTest::newRow("whole word indexed") << 3 << QStringLiteral("ٱلصَّلَوٰةَ") << QStringLiteral("الصلاة");
}

void TestQuranReader::doubleClickLooksWordUp()
{
    QFETCH(int, section);
    QFETCH(QString, word);
    QFETCH(QString, looked);
    m_window->form()->tabWidget->setCurrentWidget(m_window->form()->tab_quran);
    select(*m_window, 2, section);
    ZND_TRY_VERIFY(content(*m_window).contains(word));
    // What a double click does: the browser selects the word, the page's script sends it.
    const QString script = QStringLiteral(
        "(function(){var div=document.querySelector(\".verse.current table[dir='rtl'] .quran1, .verse.current table[dir='rtl'] .quran2\");"
        "if(!div)return -2;var node=div.firstChild;"
        "var at=node.textContent.indexOf(%1);if(at<0)return -1;var r=document.createRange();"
        "r.setStart(node,at);r.setEnd(node,at+%1.length);var s=window.getSelection();s.removeAllRanges();"
        "s.addRange(r);div.dispatchEvent(new MouseEvent('dblclick',{bubbles:true}));return at;})()")
                               .arg(QLatin1Char('"') + word + QLatin1Char('"'));
    QVERIFY(runScript(*m_window, script).toInt() >= 0);
    ZND_TRY_VERIFY(m_window->form()->tabWidget->currentWidget() == m_window->form()->tab_dict);
    QCOMPARE(m_window->form()->cmbWordInput->currentText(), looked);
    ZND_TRY_COMPARE(m_window->DictionaryTab()->ShownWord(), looked);
}

void TestQuranReader::searchShowsFirstVersesThenMore()
{
    // Sixty more verses with الرحمن: 63 found, the first page shows 50 of them.
    QList<QuranTextRow> rows = RealVerses::rows() << RealVerses::modernLine();
    const QList<QuranTextRow> original = rows;
    for (int s = 1; s <= 60; ++s)
        rows << RealVerses::verse(3, s, u"ٱلرَّحۡمَٰنُ عَلَّمَ", u"The Most Merciful taught", u"Alrrahmanu AAallama");
    QVERIFY(QuranFixture::writeDatabase(m_install.Path(), rows, QuranPackageVersionNames()));
    m_window->form()->tabWidget->setCurrentWidget(m_window->form()->tab_quran);
    search(QStringLiteral("الرحمن"));
    QString html = content(*m_window);
    const QString count = QCoreApplication::translate("CQuranPage", "%n verse(s) found", nullptr, 63);
    QVERIFY2(html.contains(QStringLiteral("class=\"found\">") + count + QStringLiteral(" \u00b7 ")), qPrintable(html.left(300)));
    QCOMPARE(html.count(QStringLiteral("<div class=\"section\"")), kQuranVersesPerPage);
    QVERIFY(html.contains(QCoreApplication::translate("CQuranPage", "Show %n more verse(s)", nullptr, 13)));

    runScript(*m_window, QStringLiteral("document.querySelector('a.more').click()"));
    ZND_TRY_COMPARE(content(*m_window).count(QStringLiteral("<div class=\"section\"")), 63);
    html = content(*m_window);
    QVERIFY(!html.contains(QStringLiteral("class=\"more\"")));
    // Quran order across the two pages.
    QVERIFY(html.indexOf(QStringLiteral(">Al-Fatihah 1:3<")) < html.indexOf(QStringLiteral(">3:1<")));
    QVERIFY(html.indexOf(QStringLiteral(">3:60<")) < html.indexOf(QStringLiteral(">20:5<")));
    QVERIFY(QuranFixture::writeDatabase(m_install.Path(), original, QuranPackageVersionNames(),
                                        {{1, QStringLiteral("الفاتحة"), QStringLiteral("Al-Fatihah")},
                                         {2, QStringLiteral("البقرة"), QStringLiteral("Al-Baqarah")}}));
}

void TestQuranReader::languageSwitchRendersPageAgain()
{
    m_window->form()->tabWidget->setCurrentWidget(m_window->form()->tab_quran);
    search(QStringLiteral("الرحمن الرحيم"));
    const QString english = QCoreApplication::translate("CQuranPage", "%n verse(s) found", nullptr, 2);
    QVERIFY(content(*m_window).contains(english));
    auto direction = [this] { return runScript(*m_window, QStringLiteral("document.documentElement.dir")).toString(); };
    QCOMPARE(direction(), QStringLiteral("ltr"));

    m_window->TrayMenu()->ApplyLanguage(LangArabic);
    const QString arabic = QCoreApplication::translate("CQuranPage", "%n verse(s) found", nullptr, 2);
    QVERIFY(arabic != english); // the catalogue is there
    ZND_TRY_VERIFY(content(*m_window).contains(arabic));
    QVERIFY(content(*m_window).contains(QCoreApplication::translate("CQuranPage", "Copy %1").arg(QStringLiteral("1:1"))));
    ZND_TRY_COMPARE(direction(), QStringLiteral("rtl"));

    m_window->TrayMenu()->ApplyLanguage(LangEnglish);
    ZND_TRY_VERIFY(content(*m_window).contains(english));
    ZND_TRY_COMPARE(direction(), QStringLiteral("ltr"));
}

ZND_TEST_MAIN(TestQuranReader)
#include "tst_quranreader.moc"
