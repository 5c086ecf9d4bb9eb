#pragma once
// The balloon popup: a frameless rounded window with an arrow pointing at a spot on
// the screen, a bold title, a close button and a rich-text content. At most one is
// shown at a time; it closes on a click, on its close button, when its time is up and
// the mouse pointer is not over it, or soon (kAwayCloseMs) after the pointer has left
// it and the spot it popped up for.
//
//   QCustomToolTip::ShowTip(tr("Add New Word"), text, QCursor::pos(), 3000);

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QPushButton;
class QScrollArea;
class QPainterPath;

class QCustomToolTip : public QWidget
{
    Q_OBJECT
public:
    // How long the pointer may be away from the balloon before it closes.
    static constexpr int kAwayCloseMs = 1500;

    // Colours every caller of the program uses.
    static QColor DefaultFill() { return QColor(240, 249, 254); }
    static QColor DefaultBorder() { return QColor(182, 216, 235); }

    // Replaces any balloon shown by a new one pointing at `pos` (screen coordinates).
    // `msec` below 0 means 10000; 0 keeps the balloon until it is clicked. An empty
    // title with an empty text only removes the balloon shown.
    // Returns the new balloon (null when only removing), whose linkActivated reports a
    // click on a link of its text.
    static QCustomToolTip *ShowTip(const QString &title, const QString &text, const QPoint &pos,
                        int msec = 10000, bool showArrow = true,
                        const QColor &fill = DefaultFill(),
                        const QColor &border = DefaultBorder());
    // Hides and deletes the balloon shown, if any.
    static void HideTip();
    // The balloon shown, or null.
    static QCustomToolTip *Current();

    QCustomToolTip(const QString &title, const QString &text, QWidget *parent = nullptr);
    ~QCustomToolTip() override;

    // The outline for a body rectangle in widget coordinates, clockwise from the
    // top-left corner, with the arrow on the given side when `showArrow`.
    static QPainterPath BalloonPath(const QRect &body, bool arrowTop, bool arrowLeft,
                                    bool showArrow);

    // Puts `button` (a speaker, say) in the title row before the close button; the
    // balloon takes it over and keeps its place on the screen.
    void AddTitleButton(QAbstractButton *button);

    bool arrowAtTop() const { return m_bArrowTop; }
    // The body that holds the content; it scrolls when the content is taller than the
    // screen leaves room for.
    QScrollArea *body() const { return m_pBody; }
    bool arrowAtLeft() const { return m_bArrowLeft; }

signals:
    // A link of the text was clicked; the balloon does not follow it.
    void linkActivated(const QString &link);

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShapeAndPlace(const QPoint &pos, bool showArrow, const QColor &fill,
                       const QColor &border);
    // Sizes the body for the content, at most `maxHeight` high (then it scrolls).
    void FitBody(int maxHeight);
    void StartTimer(int msec);
    void CloseTip();

    QPixmap m_pixBalloon;
    int m_nTimerId = -1;
    QPoint m_ptAnchor;     // the spot it popped up for
    int m_nLimitMs = 0;    // its time
    int m_nShownMs = 0;    // time shown so far, counted by the checks
    int m_nAwayMs = 0;     // time the pointer has been away
    bool m_bArrowTop = true;
    bool m_bArrowLeft = true;
    QLabel *m_pTitle = nullptr;
    QLabel *m_pContent = nullptr;
    QScrollArea *m_pBody = nullptr;
    QPushButton *m_pBtnClose = nullptr;
    // Where and how the balloon was last placed, to place it again when it grows.
    struct Shape
    {
        QPoint pos;
        bool showArrow = true;
        QColor fill;
        QColor border;
        bool placed = false;
    } m_shape;

    static QPointer<QCustomToolTip> s_pCurrent;
};
