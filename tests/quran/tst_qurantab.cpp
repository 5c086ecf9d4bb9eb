#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QSpinBox>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineView>

#include <memory>

#include "common/urlcatcher.h"
#include "common/zndtest.h"
#include "quranfixture.h"
#include "qurantabhelpers.h"
#include "appconfig.h"
#include "maindialog.h"
#include "quranpage.h"
#include "ui_maindialog.h"

using namespace Qt::StringLiterals;

using namespace QuranTab;


class TestQuranTab : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void firstTickRestoresLastVerse(); // first: it needs the process's first tick
    void chapterFillsVerseList();
    void stepsAcrossChapterEnds();
    void nextFromTheGuideShowsFirstVerse();
    void chapterPageScrollsToTheChosenVerse();
    void divisionSelectorGoesToFirstVerse();
    void stepButtonsAtTheEnds_data();
    void stepButtonsAtTheEnds();
    void typedVerseOutOfRangeShowsVerseOne();
    void searchPutsHeadingsBeforeEachVerse();
    void searchMessages();
    void versionChoiceShowsAndSearchesTranslations();
    void pageLinksAndZoom();
    void cleanupTestCase();

private:
    // One window for the tests after the first; each test sets the position it needs.
    CMainDialog *window();
    QTemporaryDir m_data;
    UrlCatcher m_sink;
    std::unique_ptr<CMainDialog> m_window;
};


void TestQuranTab::initTestCase()
{
    QVERIFY(m_data.isValid());
    qputenv("ZNDDICT_DATA", m_data.path().toUtf8());
    // Two juz (the second from 2:142), a hizb a chapter, a page a chapter.
    QList<QuranTextRow> rows = QuranFixture::fullLayout();
    for (QuranTextRow &r : rows) {
        r.further.insert(QStringLiteral("id"), QStringLiteral("Ayat %1:%2").arg(r.chapter).arg(r.section));
        r.juz = r.chapter > 2 || (r.chapter == 2 && r.section >= 142) ? 2 : 1;
        r.hizbQuarter = 4 * (r.chapter - 1) + 1;
        r.page = r.chapter;
    }
    QVERIFY(QuranFixture::writeDatabase(m_data.path(), rows, QuranPackageVersionNames(),
                                        {{1, QStringLiteral("الفاتحة"), QStringLiteral("Al-Fatihah")},
                                         {2, QStringLiteral("البقرة"), QStringLiteral("Al-Baqarah")}}));
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_sink, "open");
}

CMainDialog *TestQuranTab::window()
{
    if (!m_window)
        m_window = openWindow();
    return m_window.get();
}

void TestQuranTab::cleanupTestCase()
{
    m_window.reset();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TestQuranTab::firstTickRestoresLastVerse()
{
    CAppConfig *config = CAppConfig::Instance();
    // The last run showed 2.255 and saved it.
    config->m_nQuranChapter = 2;
    config->m_nQuranSection = 255;
    config->m_bSaved = false;
    config->Save();
    config->m_nQuranChapter = config->m_nQuranSection = 1;
    config->Load();

    // The first tick comes before the page has loaded: the verse follows once it has,
    // which is when the tab is first shown.
    auto w = std::make_unique<CMainDialog>();
    QCOMPARE(w->TickCounter(), 1);
    QVERIFY(!quranPage(*w)->IsContentReady());
    w->on_timer_event();
    QCOMPARE(position(*w), QStringLiteral("2.255"));
    waitUntil([] { return false; }, 300);
    QVERIFY(!quranPage(*w)->IsLoaded() && !quranPage(*w)->IsLoading());
    showQuranTab(*w);
    ZND_TRY_VERIFY(quranPage(*w)->IsContentReady());
    ZND_TRY_VERIFY(showsVerse(*w, 2, 255));
    // The whole chapter, scrolled to the verse.
    QCOMPARE(content(*w).count(QStringLiteral("<div class=\"verse")), 286);
    ZND_TRY_VERIFY(qAbs(markedVerseTop(*w)) <= 2);
    // Later ticks do not move the position again.
    select(*w, 3, 1);
    w->on_timer_event();
    QCOMPARE(position(*w), QStringLiteral("3.1"));
}

void TestQuranTab::chapterFillsVerseList()
{
    CMainDialog *w = window();
    QVERIFY(w);
    Ui::CMainDialog *ui = w->form();
    // A new window shows the page's introduction at 1.1.
    QVERIFY(content(*w).contains(QStringLiteral("class=\"intro\"")));
    QCOMPARE(position(*w), QStringLiteral("1.1"));
    QVERIFY(!ui->btnQuranPre->isEnabled());
    QCOMPARE(ui->cmbChapter->count(), 114);
    QCOMPARE(ui->cmbChapter->itemText(113), QStringLiteral("114"));
    ui->cmbChapter->setCurrentIndex(1);
    QCOMPARE(ui->cmbSection->count(), 286);
    QCOMPARE(ui->cmbSection->itemText(285), QStringLiteral("286"));
    QCOMPARE(position(*w), QStringLiteral("2.1"));
    ZND_TRY_VERIFY(showsVerse(*w, 2, 1));
    // The chapter's name on top and in every heading; Arabic, the Chinese translation and
    // the English one of every verse, no empty blocks.
    const QString html = content(*w);
    QVERIFY(html.startsWith(QStringLiteral("<div class=\"chapter\">Al-Baqarah · البقرة</div>")));
    QVERIFY(html.contains(QStringLiteral(">Al-Baqarah 2:286 · Juz 2 · Hizb 2 · Page 2</div>")));
    QCOMPARE(html.count(QStringLiteral("class=\"quran_name\"")), 3 * 286);
    QVERIFY(html.contains(QStringLiteral("dir=\"rtl\"")));
    QVERIFY(html.contains(QStringLiteral("第2章第1节")));
    // Typing a chapter number refills the list as well.
    ui->cmbChapter->setEditText(QStringLiteral("7"));
    QCOMPARE(ui->cmbSection->count(), 3);
}

void TestQuranTab::stepsAcrossChapterEnds()
{
    CMainDialog *w = window();
    QVERIFY(w);
    Ui::CMainDialog *ui = w->form();
    select(*w, 2, 285);
    ui->btnQuranNext->click();
    QCOMPARE(position(*w), QStringLiteral("2.286"));
    ui->btnQuranNext->click();
    QCOMPARE(position(*w), QStringLiteral("3.1"));
    QCOMPARE(ui->cmbSection->count(), 3);
    ZND_TRY_VERIFY(showsVerse(*w, 3, 1));
    ui->btnQuranPre->click();
    QCOMPARE(position(*w), QStringLiteral("2.286"));
    QCOMPARE(ui->cmbSection->count(), 286);
    ZND_TRY_VERIFY(showsVerse(*w, 2, 286));
    ui->btnQuranPre->click();
    QCOMPARE(position(*w), QStringLiteral("2.285"));
    QCOMPARE(CAppConfig::Instance()->m_nQuranSection, quint16(285));
}

void TestQuranTab::nextFromTheGuideShowsFirstVerse()
{
    auto w = openWindow();
    QVERIFY(w);
    QVERIFY(content(*w).contains(QStringLiteral("class=\"intro\"")));
    w->form()->btnQuranNext->click();
    QCOMPARE(position(*w), QStringLiteral("1.1"));
    ZND_TRY_VERIFY(showsVerse(*w, 1, 1));
    QVERIFY(content(*w).contains(QStringLiteral(">Al-Fatihah 1:1 · Juz 1 · Hizb 1 · Page 1</div>")));
    w->form()->btnQuranNext->click();
    QCOMPARE(position(*w), QStringLiteral("1.2"));
    ZND_TRY_VERIFY(showsVerse(*w, 1, 2));
}

void TestQuranTab::chapterPageScrollsToTheChosenVerse()
{
    CMainDialog *w = window();
    QVERIFY(w);
    select(*w, 2, 200);
    ZND_TRY_VERIFY(showsVerse(*w, 2, 200));
    ZND_TRY_VERIFY(qAbs(markedVerseTop(*w)) <= 2);
    QVERIFY(runScript(*w, QStringLiteral("window.scrollY")).toInt() > 1000);
    // A step within the chapter moves the mark and the view; the page stays.
    runScript(*w, QStringLiteral("document.querySelector('#content').dataset.probe = 'kept'"));
    w->form()->btnQuranPre->click();
    ZND_TRY_VERIFY(showsVerse(*w, 2, 199));
    ZND_TRY_VERIFY(qAbs(markedVerseTop(*w)) <= 2);
    QCOMPARE(runScript(*w, QStringLiteral("document.querySelector('#content').dataset.probe")).toString(),
             QStringLiteral("kept"));
    QCOMPARE(CAppConfig::Instance()->m_nQuranSection, quint16(199));
}

void TestQuranTab::divisionSelectorGoesToFirstVerse()
{
    CMainDialog *w = window();
    QVERIFY(w);
    auto *kind = w->findChild<QComboBox *>(QStringLiteral("cmbQuranPart"));
    auto *number = w->findChild<QSpinBox *>(QStringLiteral("spnQuranPart"));
    QVERIFY(kind && number && number->isVisible());
    select(*w, 1, 3);
    ZND_TRY_VERIFY(showsVerse(*w, 1, 3));
    kind->setCurrentIndex(0);
    QCOMPARE(number->value(), 1); // the juz of the verse shown
    QCOMPARE(number->maximum(), 30);
    number->setValue(2);
    QCOMPARE(position(*w), QStringLiteral("2.142"));
    ZND_TRY_VERIFY(showsVerse(*w, 2, 142));
    QVERIFY(content(*w).contains(QStringLiteral(">Al-Baqarah 2:142 · Juz 2 · Hizb 2 · Page 2</div>")));
    // Hizb 3 is the third chapter's here; the page of the verse shown follows the kind.
    kind->setCurrentIndex(1);
    QCOMPARE(number->value(), 2);
    number->setValue(3);
    QCOMPARE(position(*w), QStringLiteral("3.1"));
    kind->setCurrentIndex(2);
    QCOMPARE(number->maximum(), 604);
    QCOMPARE(number->value(), 3);
    // A division the text does not have leaves the position.
    number->setValue(400);
    QCOMPARE(position(*w), QStringLiteral("3.1"));
}

void TestQuranTab::stepButtonsAtTheEnds_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("section");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    QTest::newRow("1.1") << 1 << 1 << false << true;
    QTest::newRow("1.2") << 1 << 2 << true << true;
    QTest::newRow("end of chapter 1") << 1 << 7 << true << true;
    QTest::newRow("114.1") << 114 << 1 << true << true;
    QTest::newRow("last verse of 114") << 114 << 3 << true << false;
}

void TestQuranTab::stepButtonsAtTheEnds()
{
    QFETCH(int, chapter);
    QFETCH(int, section);
    QFETCH(bool, previous);
    QFETCH(bool, next);
    CMainDialog *w = window();
    QVERIFY(w);
    select(*w, chapter, section);
    QCOMPARE(position(*w), QStringLiteral("%1.%2").arg(chapter).arg(section));
    QCOMPARE(w->form()->btnQuranPre->isEnabled(), previous);
    QCOMPARE(w->form()->btnQuranNext->isEnabled(), next);
    // A disabled step does nothing even when called.
    if (!next) {
        w->on_btnQuranNext_clicked();
        QCOMPARE(position(*w), QStringLiteral("114.3"));
    }
}

void TestQuranTab::typedVerseOutOfRangeShowsVerseOne()
{
    CMainDialog *w = window();
    QVERIFY(w);
    select(*w, 2, 10);
    w->form()->cmbSection->setEditText(QStringLiteral("300"));
    ZND_TRY_VERIFY(showsVerse(*w, 2, 1));
    QCOMPARE(CAppConfig::Instance()->m_nQuranSection, quint16(1));
    w->form()->cmbSection->setEditText(QStringLiteral("12"));
    ZND_TRY_VERIFY(showsVerse(*w, 2, 12));
}

void TestQuranTab::searchPutsHeadingsBeforeEachVerse()
{
    CMainDialog *w = window();
    QVERIFY(w);
    select(*w, 1, 3);
    w->form()->leQuranInput->setText(QStringLiteral("Book"));
    QTest::keyClick(w->form()->leQuranInput, Qt::Key_Return); // Enter searches like the button
    ZND_TRY_VERIFY(content(*w).contains(QStringLiteral(">Al-Baqarah 2:5 · Juz 1 · Hizb 2 · Page 2</div>")));
    const QString html = content(*w);
    QCOMPARE(html.count(QStringLiteral("<div class=\"section\"")), 2);
    QVERIFY(!html.contains(QStringLiteral("verse current")));
    // The English matches marked, case ignored as the search does.
    QCOMPARE(html.count(QStringLiteral("<span class=\"match\">Book</span>")), 2);
    const qsizetype second = html.indexOf(QStringLiteral(">3:2 · Juz 2 · Hizb 3 · Page 3</div>"));
    QVERIFY(second > html.indexOf(QStringLiteral("Verse 2:5 of the ")));
    QVERIFY(html.indexOf(QStringLiteral("Verse 3:2 of the ")) > second);
    QCOMPARE(position(*w), QStringLiteral("1.3")); // a search does not move the position
}

void TestQuranTab::searchMessages()
{
    CMainDialog *w = window();
    QVERIFY(w);
    // Nothing typed: a message box, and the page keeps what it showed.
    select(*w, 1, 4);
    ZND_TRY_VERIFY(showsVerse(*w, 1, 4));
    w->form()->leQuranInput->clear();
    QString message;
    QTimer::singleShot(0, this, [&message] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            message = box->text();
            box->accept();
        }
    });
    w->form()->btnQuranSearch->click();
    QCOMPARE(message, QCoreApplication::translate("CMainDialog", "Please input the search content!"));
    QVERIFY(showsVerse(*w, 1, 4));

    // Nothing found: the message on the page.
    const QString noResult = QCoreApplication::translate(
        "CMainDialog", "<table width=100%><tr><td class=font1>Can't get any quran result,please retry!</td></tr></table>")
        .section(QLatin1String("font1>"), 1).section(QLatin1Char('<'), 0, 0);
    QVERIFY(!noResult.isEmpty());
    w->form()->leQuranInput->setText(QStringLiteral("Zebra"));
    w->form()->btnQuranSearch->click();
    ZND_TRY_VERIFY(content(*w).contains(noResult));
    // Marks only: nothing to search for, the same message.
    w->form()->leQuranInput->setText(QStringLiteral(" َ ً "));
    select(*w, 1, 2);
    ZND_TRY_VERIFY(showsVerse(*w, 1, 2));
    w->form()->btnQuranSearch->click();
    ZND_TRY_VERIFY(content(*w).contains(noResult));
}

void TestQuranTab::versionChoiceShowsAndSearchesTranslations()
{
    CMainDialog *w = window();
    QVERIFY(w);
    CAppConfig *config = CAppConfig::Instance();
    const QStringList before = config->m_quranVersions;
    auto *button = w->findChild<QToolButton *>(QStringLiteral("btnQuranVersions"));
    QVERIFY(button && button->menu());
    auto action = [button](const char *code) {
        return button->menu()->findChild<QAction *>(QStringLiteral("actQuranVersion_") + QLatin1String(code));
    };
    // The translations with text are offered; the empty Chinese versions are not.
    QVERIFY(action("cn_mj") && action("en") && action("id"));
    QVERIFY(!action("cn_tdz"));
    QVERIFY(!action("id")->isChecked() && action("en")->isChecked());
    select(*w, 2, 7);
    ZND_TRY_VERIFY(showsVerse(*w, 2, 7));
    QVERIFY(!content(*w).contains(QStringLiteral("Ayat 2:7")));

    // Shown: its text under each verse, named; the English hidden.
    action("id")->setChecked(true);
    action("en")->setChecked(false);
    ZND_TRY_VERIFY(content(*w).contains(QStringLiteral("Ayat 2:7<")));
    QVERIFY(content(*w).contains(QStringLiteral("Kementerian Agama RI")));
    QVERIFY(!content(*w).contains(QStringLiteral("Verse 2:7")));
    QCOMPARE(config->m_quranVersions, QStringList({u"ar"_s, u"cn_mj"_s, u"cn_tdz"_s, u"cn_mzg"_s, u"id"_s}));
    // A Latin-script search looks in it as in the English, matches marked.
    w->form()->leQuranInput->setText(QStringLiteral("ayat 3:2"));
    w->form()->btnQuranSearch->click();
    ZND_TRY_VERIFY(content(*w).contains(QStringLiteral("<span class=\"match\">Ayat 3:2</span>")));
    QVERIFY(content(*w).contains(QStringLiteral("id=\"v-3-2\"")));
    // Hidden again: the search runs again, in the English, and finds nothing.
    action("id")->setChecked(false);
    ZND_TRY_VERIFY(!content(*w).contains(QStringLiteral("v-3-2")));
    action("en")->setChecked(true);
    QCOMPARE(config->m_quranVersions, before);
}

void TestQuranTab::pageLinksAndZoom()
{
    CMainDialog *w = window();
    QVERIFY(w);
    select(*w, 1, 5);
    ZND_TRY_VERIFY(showsVerse(*w, 1, 5));
    // The zoom links change the verse text size and stay on the page.
    QCOMPARE(runScript(*w, QStringLiteral("document.querySelector('#zoomout').click(); "
                                          "parseInt(getComputedStyle(document.querySelector('.quran2')).fontSize)"))
                 .toInt(),
             20);
    QCOMPARE(runScript(*w, QStringLiteral("for (var i = 0; i < 12; ++i) document.querySelector('#zoomin').click(); "
                                          "textSize"))
                 .toInt(),
             2);
    QVERIFY(runScript(*w, QStringLiteral("document.querySelector('img[src$=quran_tsm]').naturalWidth > 0")).toBool());
    // An external link goes to the user's browser, and the tab keeps its page.
    m_sink.urls.clear();
    runScript(*w, QStringLiteral("var a = document.createElement('a'); a.href = 'https://example.org/tafsir?q=1'; "
                                 "document.body.appendChild(a); a.click();"));
    ZND_TRY_COMPARE(m_sink.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/tafsir?q=1"))});
    waitUntil([] { return false; }, 200);
    QVERIFY(quranPage(*w)->IsContentReady());
    QCOMPARE(w->form()->wbQuran->url(), CQuranPage::PageUrl());
    QVERIFY(showsVerse(*w, 1, 5));
}

ZND_TEST_MAIN(TestQuranTab)
#include "tst_qurantab.moc"
