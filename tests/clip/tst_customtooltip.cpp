// The balloon popup as a real window on the offscreen screen (800x800).
#include <QElapsedTimer>
#include <QApplication>
#include <QBitmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "common/zndtest.h"
#include "customtooltip.h"

class TestCustomToolTip : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void showReplacesPrevious();
    void emptyCallOnlyRemoves();
    void closesOnClickAndButton();
    void cornerShape();
    void timerWaitsForPointer();
    void tallContentFitsTheScreen();

private:
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static int liveBalloons()
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<QCustomToolTip *>(w) != nullptr;
        return n;
    }
};

void TestCustomToolTip::cleanup()
{
    QCustomToolTip::HideTip();
    flushDeletes();
    QCursor::setPos(0, 0);
}

void TestCustomToolTip::showReplacesPrevious()
{
    QCustomToolTip::ShowTip(QStringLiteral("One"), QStringLiteral("first"), QPoint(100, 100), 0);
    QPointer<QCustomToolTip> first = QCustomToolTip::Current();
    QVERIFY(first && first->isVisible());
    QCustomToolTip::ShowTip(QStringLiteral("Two"), QStringLiteral("second"), QPoint(120, 120), 0);
    QPointer<QCustomToolTip> second = QCustomToolTip::Current();
    QVERIFY(second && second != first);
    QVERIFY(second->isVisible());
    QVERIFY(!first || !first->isVisible());
    flushDeletes();
    QVERIFY(first.isNull());
    QCOMPARE(liveBalloons(), 1);
}

void TestCustomToolTip::emptyCallOnlyRemoves()
{
    QCustomToolTip::ShowTip(QStringLiteral("One"), QString(), QPoint(100, 100), 0);
    QPointer<QCustomToolTip> first = QCustomToolTip::Current();
    QVERIFY(first);
    QCustomToolTip::ShowTip(QString(), QString(), QPoint(100, 100), 0);
    QCOMPARE(QCustomToolTip::Current(), nullptr);
    flushDeletes();
    QVERIFY(first.isNull());
    QCOMPARE(liveBalloons(), 0);
    QCustomToolTip::HideTip(); // nothing shown: harmless
}

void TestCustomToolTip::closesOnClickAndButton()
{
    QCustomToolTip::ShowTip(QStringLiteral("T"), QStringLiteral("text"), QPoint(100, 100), 0);
    QPointer<QCustomToolTip> tip = QCustomToolTip::Current();
    auto *close = tip->findChild<QPushButton *>(QStringLiteral("btnTipClose"));
    QVERIFY(close);
    QCOMPARE(close->size(), QSize(15, 15));
    QVERIFY(tip->windowFlags().testFlag(Qt::ToolTip));
    close->click();
    QCOMPARE(QCustomToolTip::Current(), nullptr);
    flushDeletes();
    QVERIFY(tip.isNull());

    QCustomToolTip::ShowTip(QStringLiteral("T"), QStringLiteral("text"), QPoint(100, 100), 0);
    tip = QCustomToolTip::Current();
    QVERIFY(QTest::qWaitForWindowExposed(tip));
    QTest::mouseClick(tip, Qt::LeftButton, {}, QPoint(tip->width() / 2, tip->height() / 2));
    QCOMPARE(QCustomToolTip::Current(), nullptr);
    flushDeletes();
    QVERIFY(tip.isNull());
}

// At the screen's bottom-right corner the arrow is at the bottom right, the balloon
// stays 2 px inside the right edge, and the mask and the painting follow the outline.
void TestCustomToolTip::cornerShape()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint corner = screen.bottomRight();
    const QColor fill(240, 249, 254), border(182, 216, 235);
    QCustomToolTip::ShowTip(QStringLiteral("<b>Zindar Dict</b>"),
                            QStringLiteral("<b>apple</b><br>a fruit"), corner, 0, true, fill,
                            border);
    QCustomToolTip *tip = QCustomToolTip::Current();
    QVERIFY(tip);
    QVERIFY(!tip->arrowAtTop());
    QVERIFY(!tip->arrowAtLeft());
    const QRect g = tip->geometry();
    QCOMPARE(g.right(), screen.right() - 3);
    QCOMPARE(g.bottom(), corner.y() - 1 - 4); // its arrow's tip just above the pointer
    QVERIFY(screen.contains(g));

    const QRegion mask = tip->mask();
    const QPoint tipOfArrow(g.width() - 19, g.height() - 1);
    QVERIFY(mask.contains(tipOfArrow - QPoint(0, 1)));
    QVERIFY(!mask.contains(QPoint(2, g.height() - 2)));   // beside the arrow, below the body
    QVERIFY(!mask.contains(QPoint(0, 0)));                 // a rounded corner
    QVERIFY(mask.contains(QPoint(g.width() / 2, g.height() / 3)));

    const QImage painted = tip->grab().toImage();
    const int bodyMiddle = (g.height() - 19) / 2;
    QCOMPARE(painted.pixelColor(g.width() / 2, 0), border); // top outline
    QCOMPARE(painted.pixelColor(0, bodyMiddle), border);    // left outline
    QCOMPARE(painted.pixelColor(2, bodyMiddle), fill);      // inside, within the margin
}

void TestCustomToolTip::timerWaitsForPointer()
{
    QCustomToolTip::ShowTip(QStringLiteral("T"), QStringLiteral("text"), QPoint(100, 100), 150);
    QPointer<QCustomToolTip> tip = QCustomToolTip::Current();
    QVERIFY(tip);
    QCursor::setPos(tip->geometry().center());
    QTest::qWait(500);
    QVERIFY2(!tip.isNull() && tip->isVisible(), "closed while the pointer was on it");
    QCursor::setPos(700, 700);
    QTRY_VERIFY_WITH_TIMEOUT(tip.isNull(), 2000);
    QCOMPARE(QCustomToolTip::Current(), nullptr);

    // Away from the pointer it closes on its own after its time.
    QCustomToolTip::ShowTip(QStringLiteral("T"), QStringLiteral("text"), QPoint(100, 100), 100);
    tip = QCustomToolTip::Current();
    QTRY_VERIFY_WITH_TIMEOUT(tip.isNull(), 2000);

    // A long time: it stays while the pointer rests where it popped up, and goes soon
    // after the pointer moved away.
    QCursor::setPos(300, 300);
    QCustomToolTip::ShowTip(QStringLiteral("T"), QStringLiteral("text"), QPoint(300, 300), 20000);
    tip = QCustomToolTip::Current();
    QTest::qWait(QCustomToolTip::kAwayCloseMs + 500);
    QVERIFY(!tip.isNull());
    QCursor::setPos(700, 100);
    QElapsedTimer away;
    away.start();
    QTRY_VERIFY_WITH_TIMEOUT(tip.isNull(), 4000);
    QVERIFY(away.elapsed() >= QCustomToolTip::kAwayCloseMs - 300);
}

// A word with long entries ("book") gives content taller than the screen: the balloon
// stays on it with its title and close button, and its body scrolls to the rest.
void TestCustomToolTip::tallContentFitsTheScreen()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QString text;
    for (int i = 0; i < 120; ++i)
        text += QStringLiteral("<div>%1. a written work or composition that has been published</div>").arg(i);
    text += QStringLiteral("<div>the last line</div>");
    for (const QPoint at : {QPoint(300, 100), QPoint(300, screen.center().y()), QPoint(700, 780)}) {
        QCustomToolTip::ShowTip(QStringLiteral("<b>Zindar Dict</b>"), text, at, 0);
        QCustomToolTip *tip = QCustomToolTip::Current();
        QVERIFY(tip);
        QVERIFY(QTest::qWaitForWindowExposed(tip));
        const QRect g = tip->geometry();
        QVERIFY2(screen.contains(g), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())));
        auto *close = tip->findChild<QPushButton *>(QStringLiteral("btnTipClose"));
        QVERIFY(close && close->isVisible());
        QVERIFY(tip->mask().contains(close->geometry().center()));
        QScrollBar *bar = tip->body()->verticalScrollBar();
        QVERIFY(bar->isVisible());
        bar->setValue(bar->maximum());
        QVERIFY(bar->maximum() > 0);
        flushDeletes();
    }
    // A short text gets no scroll bar and keeps its natural height.
    QCustomToolTip::ShowTip(QStringLiteral("T"), QStringLiteral("a fruit"), QPoint(100, 100), 0);
    QVERIFY(QTest::qWaitForWindowExposed(QCustomToolTip::Current()));
    QVERIFY(!QCustomToolTip::Current()->body()->verticalScrollBar()->isVisible());
    QVERIFY(QCustomToolTip::Current()->height() < 120);
}

ZND_TEST_MAIN(TestCustomToolTip)
#include "tst_customtooltip.moc"
