// The Translate tab and the Dictionary tab's online step in the real window, against a
// loopback server that plays the services, on a small installation.

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTextEdit>

#include <memory>

#include "appconfig.h"
#include "maindialog.h"
#include "traymenu.h"
#include "common/installation.h"
#include "common/loopbackhttp.h"
#include "common/evaljs.h"
#include "common/zndtest.h"
#include "dictarray.h"
#include "appscheme.h"
#include "qresultpage.h"
#include "onlinelookup.h"
#include "translatetab.h"
#include "translator.h"
#include "ui_maindialog.h"

using namespace Qt::StringLiterals;

namespace {
QStringList texts(QWebEnginePage *page, const QString &selector)
{
    return evalJs(page, u"Array.from(document.querySelectorAll(\"%1\")).map(e => e.textContent.trim())"_s.arg(selector))
        .toStringList();
}

void setTimeoutSetting(int ms)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, u"Zindar Software"_s, u"Dict"_s);
    s.setValue(u"Net/TransferTimeout"_s, ms);
}
} // namespace

class TestTranslateTab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(u"qt.core.qmetaobject.connectslotsbyname=false\ndefault.debug=false"_s);
        registerAppScheme();
        installAppSchemeHandler();
        QVERIFY(m_install.Build({
            {1, DictTypeArEn, u"AR-EN"_s, u"aren"_s,
             {TestEntry(u"أنا"_s, u"I"_s), TestEntry(u"أحب"_s, u"to love"_s), TestEntry(u"كتاب"_s, u"book"_s)}},
            {2, DictTypeCnEn, u"CN-EN"_s, u"cnen"_s,
             {TestEntry(u"我"_s, u"I; me"_s), TestEntry(u"喜欢"_s, u"to like"_s), TestEntry(u"读书"_s, u"to read"_s)}},
            {3, DictTypeEnAr, u"EN-AR"_s, u"enar"_s,
             {TestEntry(u"love"_s, u"حب"_s), TestEntry(u"books"_s, u"كتب"_s), TestEntry(u"abc"_s, u"alphabet"_s),
              TestEntry(u"apple"_s, u"تفاحة"_s)}},
        }));
        qputenv("ZNDDICT_DATA", m_install.Path().toUtf8());
        for (const char *var : {"ZNDDICT_WEBSITE_URL", "ZNDDICT_DOWNLOAD_URL", "ZNDDICT_CLOUD_URL"})
            qputenv(var, "http://127.0.0.1:9");
        for (const char *var : {"ZNDDICT_GOOGLE_URL", "ZNDDICT_BING_URL", "ZNDDICT_YOUDAO_URL", "ZNDDICT_LIBRE_URL"})
            qputenv(var, m_server.baseUrl().toUtf8());
        QCOMPARE(DictArray::Instance()->Open(m_install.Path()), 0);
        CAppConfig *config = CAppConfig::Instance();
        config->m_nLang = LangEnglish;
        config->LoadTemplates();
        config->m_bClipboardGetWord = false;
        config->m_bSearchOnInternet = false;
        setTimeoutSetting(3000);
    }

    void init()
    {
        m_server.requests.clear();
        SetTabEngineSetting(EngineGoogle); // a test before may have chosen another
        SetTargetSetting(TargetAuto);
        m_win = std::make_unique<CMainDialog>();
        QTRY_VERIFY_WITH_TIMEOUT(m_win->ResultPage()->IsReady(), 20000);
    }
    void cleanup()
    {
        m_win.reset();
        CAppConfig::Instance()->m_bSearchOnInternet = false;
        setTimeoutSetting(3000);
    }

    // Each radio button's engine answers; the button is disabled while it waits.
    void engines_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("google") << u"rad_google"_s << u"/translate_a/t"_s << u"[[[\"我爱书\"]]]"_s.toUtf8()
                                << u"我爱书"_s;
        QTest::newRow("bing") << u"rad_bing"_s << u"/V2/Ajax.svc/Translate"_s << u"\"我爱书\""_s.toUtf8()
                              << u" 我爱书 "_s;
        QTest::newRow("youdao") << u"rad_youdao"_s << u"/openapi.do"_s
                                << u"{\"translation\":[\"我爱书\"]}"_s.toUtf8() << u"أحب الكتب\n我爱书; "_s;
        QTest::newRow("libre") << u"rad_libre"_s << u"/translate"_s
                               << u"{\"translatedText\":\"我爱书\"}"_s.toUtf8() << u"我爱书"_s;
    }
    void engines()
    {
        QFETCH(QString, radio);
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        LoopbackHttp::Reply r;
        r.body = reply;
        r.delayMs = 200;
        m_server.setReply(path, r);
        m_server.setReply(u"/languages"_s, R"([{"code":"zh"}])");
        Ui::CMainDialog *ui = m_win->form();
        m_win->findChild<QRadioButton *>(radio)->setChecked(true);
        ui->textedit_trans_src->setPlainText(u"أحب الكتب"_s);
        QSignalSpy shownSpy(m_win->TranslateTab(), &CTranslateTab::shown);
        ui->btnTranslate->click();
        QVERIFY(!ui->btnTranslate->isEnabled()); // while its request waits
        QVERIFY(shownSpy.wait(10000));
        QVERIFY(ui->btnTranslate->isEnabled());
        QCOMPARE(ui->textedit_trans_dest->toPlainText(), shown);
        QVERIFY(!m_win->TranslateTab()->ShowsGloss());
        QCOMPARE(m_server.requests.last().url.path(), path);
        m_server.setReply(path, QByteArray(), 404);
    }

    // No answer (nothing served, or a silent service): the dictionary gloss, captioned.
    void offlineGloss_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("gloss");
        QTest::newRow("arabic, error reply") << u"أنا أحب الكتاب"_s << false
                                             << u"أنا: I\nأحب: to love\nالكتاب (كتاب): book"_s;
        QTest::newRow("chinese, silent service") << u"我喜欢读书"_s << true << u"我: I; me\n喜欢: to like\n读书: to read"_s;
        QTest::newRow("english, error reply") << u"I love books"_s << false << u"I: ?\nlove: حب\nbooks: كتب"_s;
    }
    void offlineGloss()
    {
        QFETCH(QString, text);
        QFETCH(bool, silent);
        QFETCH(QString, gloss);
        LoopbackHttp::Reply never;
        never.never = true;
        if (silent) {
            setTimeoutSetting(400);
            m_server.setReply(u"/translate_a/t"_s, never);
        }
        Ui::CMainDialog *ui = m_win->form();
        ui->textedit_trans_src->setPlainText(text);
        QSignalSpy shownSpy(m_win->TranslateTab(), &CTranslateTab::shown);
        ui->btnTranslate->click();
        QVERIFY(shownSpy.wait(10000));
        m_server.setReply(u"/translate_a/t"_s, QByteArray(), 404);
        QVERIFY(m_win->TranslateTab()->ShowsGloss());
        const QString shown = ui->textedit_trans_dest->toPlainText();
        const QString why = silent ? u"no answer within 400 ms"_s : u"the service refused the request (404)"_s;
        QVERIFY2(shown.startsWith(u"Dictionary gloss (offline)\nNo translation from Google Translate: "_s + why),
                 qPrintable(shown));
        QVERIFY2(shown.endsWith(gloss), qPrintable(shown));
    }

    void nothingKnownIsExplained()
    {
        Ui::CMainDialog *ui = m_win->form();
        ui->textedit_trans_src->setPlainText(u"zzzz qqqq"_s);
        QSignalSpy shownSpy(m_win->TranslateTab(), &CTranslateTab::shown);
        ui->btnTranslate->click();
        QVERIFY(shownSpy.wait(10000));
        QVERIFY(ui->textedit_trans_dest->toPlainText().contains(
            u"No word of the text is in the installed dictionaries."_s));
    }

    void emptySourceCopyAndClear()
    {
        Ui::CMainDialog *ui = m_win->form();
        ui->textedit_trans_dest->setPlainText(u"kept"_s);
        ui->btnTranslate->click();
        QCOMPARE(ui->textedit_trans_dest->toPlainText(), u"kept"_s);
        QVERIFY(m_server.requests.isEmpty());

        QGuiApplication::clipboard()->setText(u"before"_s);
        ui->textedit_trans_dest->clear();
        ui->btnCopy->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
        ui->textedit_trans_dest->setPlainText(u"书"_s);
        ui->btnCopy->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"书"_s);

        ui->textedit_trans_src->setPlainText(u"x"_s);
        ui->btnClear->click();
        QCOMPARE(ui->textedit_trans_src->toPlainText(), QString());
        QCOMPARE(ui->textedit_trans_dest->toPlainText(), QString());
    }

    // The engine and target chosen in the tab come back with the next window; the
    // offline gloss is an engine of its own and sends nothing; the target goes out.
    void engineAndTargetRemembered()
    {
        Ui::CMainDialog *ui = m_win->form();
        ui->rad_gloss->setChecked(true);
        ui->cmbTransTarget->setCurrentIndex(ui->cmbTransTarget->findData(int(TargetEnglish)));
        ui->textedit_trans_src->setPlainText(u"أحب الكتاب"_s);
        ui->btnTranslate->click();
        QVERIFY(m_win->TranslateTab()->ShowsGloss());
        QVERIFY(ui->textedit_trans_dest->toPlainText().contains(u"أحب: to love"_s));
        QVERIFY(m_server.requests.isEmpty());

        m_win = std::make_unique<CMainDialog>();
        ui = m_win->form();
        QVERIFY(ui->rad_gloss->isChecked());
        QCOMPARE(m_win->TranslateTab()->SelectedTarget(), int(TargetEnglish));
        ui->rad_google->setChecked(true);
        m_server.setReply(u"/translate_a/t"_s, u"[[[\"I love the book\"]]]"_s.toUtf8());
        QSignalSpy shownSpy(m_win->TranslateTab(), &CTranslateTab::shown);
        ui->textedit_trans_src->setPlainText(u"أحب الكتاب"_s);
        ui->btnTranslate->click();
        QVERIFY(shownSpy.wait(10000));
        QCOMPARE(ui->textedit_trans_dest->toPlainText(), u"I love the book"_s);
        QCOMPARE(m_server.requests.last().query(u"sl"_s), u"ar"_s);
        QCOMPARE(m_server.requests.last().query(u"tl"_s), u"en"_s);
        m_server.setReply(u"/translate_a/t"_s, QByteArray(), 404);
        ui->cmbTransTarget->setCurrentIndex(0);
        QCOMPARE(TabEngineSetting(), int(EngineGoogle));
        QCOMPARE(TargetSetting(), int(TargetAuto));
    }

    // Online translation on, in the real window: the start sends nothing; typing asks
    // once, for the word the typing paused on, and its block replaces the waiting box;
    // the language switch shows it again without a request.
    void resultPageAsksOnlyForTheTypedWord()
    {
        CAppConfig::Instance()->m_bSearchOnInternet = true;
        LoopbackHttp::Reply reply;
        reply.body = u"[[[\"ترجمة <i>\"]]]"_s.toUtf8();
        reply.delayMs = 100;
        m_server.setReply(u"/translate_a/t"_s, reply);
        m_win = std::make_unique<CMainDialog>();
        m_win->show();
        QResultPage *page = m_win->ResultPage();
        QTRY_VERIFY_WITH_TIMEOUT(page->IsReady(), 20000);
        QTest::qWait(COnlineLookup::kTypingPauseMs + 300);
        QVERIFY(m_server.requests.isEmpty()); // the start list is nobody's question

        QLineEdit *edit = m_win->form()->cmbWordInput->lineEdit();
        edit->setFocus();
        for (const QChar c : u"apple"_s) {
            QTest::keyClick(edit, c.toLatin1());
            QTest::qWait(60);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests.size(), 1, 10000);
        QCOMPARE(m_server.requests.first().query(u"text"_s), u"apple"_s);
        QTRY_COMPARE_WITH_TIMEOUT(texts(page, u"#bingtrans .desc"_s), QStringList{u"ترجمة <i>"_s}, 10000);
        QCOMPARE(texts(page, u"#bingtrans .word"_s), QStringList{u"apple"_s});

        CTrayMenu *tray = m_win->findChild<CTrayMenu *>();
        QVERIFY(tray);
        emit tray->languageChanged(LangEnglish); // the result page reloads
        QTRY_COMPARE_WITH_TIMEOUT(texts(page, u"#bingtrans .desc"_s), QStringList{u"ترجمة <i>"_s}, 10000);
        QCOMPARE(m_server.requests.size(), 1);
        m_server.setReply(u"/translate_a/t"_s, QByteArray(), 404);
    }

    void offlineShowsNoWaitingBox()
    {
        QResultPage *page = m_win->ResultPage();
        QSignalSpy filled(page, &QResultPage::contentFilled);
        m_win->form()->cmbWordInput->setEditText(u"abc"_s);
        QVERIFY(filled.wait(10000));
        QTest::qWait(100);
        QCOMPARE(texts(page, u"#bingtrans"_s), QStringList{});
        QVERIFY(m_server.requests.isEmpty());
    }

private:
    TestInstallation m_install;
    LoopbackHttp m_server;
    std::unique_ptr<CMainDialog> m_win;
};

ZND_TEST_MAIN(TestTranslateTab)
#include "tst_translatetab.moc"
