// The compiled catalogues carry the feedback dialog's, the notice strip's and the online
// failures' texts, each
// in the language's own script, and the English catalogue mends the English of the sources.
#include <QTranslator>

#include "common/zndtest.h"

using namespace Qt::StringLiterals;

class TestNetCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
};

void TestNetCatalogue::texts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("successLike"); // a part of the "sent" message
    QTest::newRow("ar") << u"ar"_s << u"شكرًا"_s;
    QTest::newRow("cn") << u"cn"_s << u"感谢"_s;
    QTest::newRow("en") << u"en"_s << u"has been sent"_s;
}

void TestNetCatalogue::texts()
{
    QFETCH(QString, code);
    QFETCH(QString, successLike);
    QTranslator t;
    QVERIFY(t.load(u":/translations/"_s + code));
    const QList<std::pair<const char *, const char *>> texts{
        {"QFeedbackDialog", "Feedback"},
        {"QFeedbackDialog", "Close"},
        {"QFeedbackDialog", "UserName"},
        {"QFeedbackDialog", "Content"},
        {"QFeedbackDialog", "Submit"},
        {"QFeedbackDialog", "Please input the Username!"},
        {"QFeedbackDialog", "Please input the feedback content!"},
        {"QFeedbackDialog", "Submit Feedback is ok,Thanks for support!"},
        {"QFeedbackDialog", "Submit Feedback Failed,Please Check the network!"},
        {"QMessageTips", "Close"},
        {"CServerRefresh", "This computer is not linked to the list on the service: nothing is synchronised."},
        {"CServerRefresh", "The service has not answered for a while: your lists are synchronised once it does."},
        {"CHttpClient", "the service refused the request (%1)"},
        {"CHttpClient", "no answer within %1 s"},
        {"CHttpClient", "cannot reach %1"},
    };
    for (const auto &[context, source] : texts) {
        const QString text = t.translate(context, source);
        QVERIFY2(!text.isEmpty(), source);
        if (code == "en"_L1)
            continue;
        // Written in the language's script, not left in English.
        const bool ownScript = std::any_of(text.cbegin(), text.cend(), [&](QChar c) {
            return code == "ar"_L1 ? c.script() == QChar::Script_Arabic : c.script() == QChar::Script_Han;
        });
        QVERIFY2(ownScript, qPrintable(text));
    }
    QVERIFY(t.translate("QFeedbackDialog", "Submit Feedback is ok,Thanks for support!").contains(successLike));
    if (code == "en"_L1) {
        // The sources' run-on sentences do not reach the user.
        QVERIFY(!t.translate("QFeedbackDialog", "Submit Feedback Failed,Please Check the network!").contains(u",P"_s));
    }
}

ZND_TEST_GUILESS_MAIN(TestNetCatalogue)
#include "tst_netcatalogue.moc"
