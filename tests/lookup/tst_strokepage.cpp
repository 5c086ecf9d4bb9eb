// The result page's own script draws a stroke-order block, offscreen: stroke by stroke,
// again on a click, and in proportion at every zoom.
#include <QWebEngineView>

#include "appconfig.h"
#include "common/evaljs.h"
#include "common/zndtest.h"
#include "strokedata.h"
#include "lookuprules.h"
#include "qresultpage.h"
#include "strokeblock.h"

using namespace Qt::StringLiterals;

namespace {
const QByteArray kThreeStrokes =
    R"({"strokes":["M 100 100 L 900 100 L 900 200 L 100 200 Z","M 450 0 L 550 0 L 550 800 L 450 800 Z",)"
    R"("M 100 600 L 900 600 L 900 700 L 100 700 Z"],)"
    R"("medians":[[[100,150],[900,150]],[[500,0],[500,800]],[[100,650],[900,650]]]})";
} // namespace

class TestStrokePage : public QObject
{
    Q_OBJECT
private slots:
    void drawsStrokeByStroke_data();
    void drawsStrokeByStroke();
};

void TestStrokePage::drawsStrokeByStroke_data()
{
    QTest::addColumn<int>("lang");
    QTest::newRow("chinese page") << int(LangChinese);
    QTest::newRow("arabic page") << int(LangArabic);
}

void TestStrokePage::drawsStrokeByStroke()
{
    QFETCH(int, lang);
    QWebEngineView view;
    auto *page = new QResultPage(&view);
    view.setPage(page);
    view.resize(600, 500);
    view.load(ResultPageUrl(lang));
    view.show();
    QTRY_VERIFY_WITH_TIMEOUT(page->IsReady(), 20000);

    const QByteArray data = CleanStrokeJson(kThreeStrokes);
    page->SetContent(StrokeOrderBlock(u"十"_s, [&](const QString &) { return data; }, u"Stroke order"_s, u"again"_s));
    const QString drawn = u"document.querySelector('.strokes').getAttribute('data-drawn')"_s;
    // Written stroke by stroke: part of it first, then the whole.
    QTRY_COMPARE_WITH_TIMEOUT(evalJs(page, drawn).toString(), u"1"_s, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(evalJs(page, drawn).toString(), u"3"_s, 10000);
    QCOMPARE(evalJs(page, u"document.querySelectorAll('.strokes clipPath').length"_s).toInt(), 3);
    QCOMPARE(evalJs(page, u"Array.from(document.querySelectorAll('.strokes_stroke')).map(s => s.style.strokeDashoffset).join()"_s)
                 .toString(),
             u"0,0,0"_s);

    // Ink where the strokes are: the middle of the box is the vertical stroke.
    const QVariantList r = evalJs(page, u"(function(){var r=document.querySelector('.strokes_svg').getBoundingClientRect();"
                                        "return [r.x,r.y,r.width,r.height];})()"_s)
                               .toList();
    QCOMPARE(r.size(), 4);
    const double width = r.at(2).toDouble();
    QVERIFY(width > 50);
    const QImage shot = view.grab().toImage();
    const QPoint centre(int(r.at(0).toDouble() + width / 2), int(r.at(1).toDouble() + r.at(3).toDouble() / 2));
    QVERIFY2(qGray(shot.pixel(centre)) < 128, qPrintable(QColor(shot.pixel(centre)).name()));

    // A click writes it again from the first stroke.
    evalJs(page, u"document.querySelector('.strokes').click()"_s);
    QCOMPARE(evalJs(page, drawn).toString(), u"0"_s);
    QTRY_COMPARE_WITH_TIMEOUT(evalJs(page, drawn).toString(), u"3"_s, 10000);

    // The page's zoom enlarges the box with the text, in proportion.
    evalJs(page, u"fontZoomout(); fontZoomout(); fontZoomout();"_s);
    const QVariantList big = evalJs(page, u"(function(){var r=document.querySelector('.strokes_svg').getBoundingClientRect();"
                                          "return [r.width,r.height];})()"_s)
                                 .toList();
    QCOMPARE(big.size(), 2);
    QVERIFY2(big.at(0).toDouble() > width * 1.2, qPrintable(big.at(0).toString()));
    QCOMPARE(big.at(0).toDouble(), big.at(1).toDouble());
}

ZND_TEST_MAIN(TestStrokePage)
#include "tst_strokepage.moc"
