#include "customtooltip.h"

#include <QBitmap>
#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QAbstractButton>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

#include "balloonplacement.h"
#include "logging.h"

using namespace Balloon;

namespace {
// Widest the content grows before its text wraps.
constexpr int kMaxContentWidth = 360;
} // namespace

QPointer<QCustomToolTip> QCustomToolTip::s_pCurrent;

QCustomToolTip::QCustomToolTip(const QString &title, const QString &text, QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 225));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    m_pTitle = new QLabel(title, this);
    QFont bold = m_pTitle->font();
    bold.setBold(true);
    m_pTitle->setFont(bold);

    m_pBtnClose = new QPushButton(this);
    m_pBtnClose->setObjectName(QStringLiteral("btnTipClose"));
    m_pBtnClose->setFixedSize(15, 15);
    m_pBtnClose->setIconSize(QSize(15, 15));
    m_pBtnClose->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pBtnClose->setFlat(true);
    m_pBtnClose->setIcon(QIcon(QStringLiteral(":/skin/blue/ico_close")));
    m_pBtnClose->setCursor(Qt::PointingHandCursor);
    m_pBtnClose->setToolTip(tr("Close"));
    connect(m_pBtnClose, &QPushButton::clicked, this, &QCustomToolTip::CloseTip);

    m_pContent = new QLabel(text, this);
    m_pContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pContent->setTextFormat(Qt::RichText);
    m_pContent->setWordWrap(true);
    // A wrapping label settles on a narrow width by itself, which breaks even a short
    // confirmation over several lines: give the text its natural width, up to a limit.
    QTextDocument doc;
    doc.setDefaultFont(m_pContent->font());
    doc.setHtml(text);
    const int natural = std::min(int(std::ceil(doc.idealWidth())), kMaxContentWidth);
    m_pContent->setMinimumWidth(std::max(natural, m_pContent->sizeHint().width()));
    m_pContent->setAutoFillBackground(false);
    // Links are the caller's (a whole entry in the main window): reported, not opened.
    m_pContent->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_pContent->setOpenExternalLinks(false);
    connect(m_pContent, &QLabel::linkActivated, this, &QCustomToolTip::linkActivated);

    // The content sits in a scrolling body, so that a long entry list never makes the
    // balloon taller than its screen: the title and the close button stay in view.
    m_pBody = new QScrollArea(this);
    m_pBody->setFrameShape(QFrame::NoFrame);
    m_pBody->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pBody->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pBody->setWidgetResizable(true);
    m_pBody->setWidget(m_pContent);
    m_pBody->viewport()->setAutoFillBackground(false);
    m_pBody->setAutoFillBackground(false);
    m_pBody->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    FitBody(QWIDGETSIZE_MAX);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_pTitle, 0, 0, 1, 2);
    grid->addWidget(m_pBtnClose, 0, 2);
    grid->addWidget(m_pBody, 1, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setContentsMargins(3, 3, 3, 3);
}

void QCustomToolTip::AddTitleButton(QAbstractButton *button)
{
    auto *grid = qobject_cast<QGridLayout *>(layout());
    if (!grid || !button)
        return;
    button->setParent(this);
    grid->removeWidget(m_pTitle);
    grid->addWidget(m_pTitle, 0, 0);
    grid->addWidget(button, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
    button->show();
    if (m_shape.placed)
        ShapeAndPlace(m_shape.pos, m_shape.showArrow, m_shape.fill, m_shape.border);
}

QCustomToolTip::~QCustomToolTip()
{
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

QCustomToolTip *QCustomToolTip::Current()
{
    return s_pCurrent.data();
}

void QCustomToolTip::HideTip()
{
    if (QCustomToolTip *tip = s_pCurrent.data()) {
        s_pCurrent = nullptr;
        tip->hide();
        // Deferred: HideTip may run inside one of the balloon's own handlers.
        tip->deleteLater();
    }
}

QCustomToolTip *QCustomToolTip::ShowTip(const QString &title, const QString &text, const QPoint &pos,
                                        int msec, bool showArrow, const QColor &fill,
                                        const QColor &border)
{
    HideTip();
    if (title.isEmpty() && text.isEmpty())
        return nullptr;
    if (msec < 0)
        msec = 10000;
    auto *tip = new QCustomToolTip(title, text);
    s_pCurrent = tip;
    tip->ShapeAndPlace(pos, showArrow, fill, border);
    if (msec > 0)
        tip->StartTimer(msec);
    tip->show();
    return tip;
}

void QCustomToolTip::FitBody(int maxHeight)
{
    const int width = m_pContent->minimumWidth();
    const int height = m_pContent->heightForWidth(width) > 0 ? m_pContent->heightForWidth(width)
                                                             : m_pContent->sizeHint().height();
    if (height <= maxHeight) {
        m_pBody->setFixedSize(width, height);
        return;
    }
    // Taller than the room: the body keeps the text's width beside a scroll bar.
    const int bar = m_pBody->verticalScrollBar()->sizeHint().width();
    m_pBody->setFixedSize(width + bar, maxHeight);
}

namespace {
// How often the balloon looks where the pointer is.
constexpr int kPointerCheckMs = 250;
} // namespace

void QCustomToolTip::StartTimer(int msec)
{
    m_nLimitMs = msec;
    m_nShownMs = 0;
    m_nAwayMs = 0;
    m_nTimerId = startTimer(std::min(msec, kPointerCheckMs));
}

QPainterPath QCustomToolTip::BalloonPath(const QRect &body, bool arrowTop, bool arrowLeft,
                                         bool showArrow)
{
    const int top = body.top();
    const int bottom = body.bottom();
    const int right = body.right();
    const int r = kCornerRadius;
    const int d = 2 * r;
    const int off = kArrowOffset;
    const int w = kArrowWidth;
    const int h = kArrowHeight;

    QPainterPath path;
    path.moveTo(r, top);
    if (arrowTop && showArrow) {
        if (arrowLeft) {
            path.lineTo(off, top);
            path.lineTo(off, top - h);
            path.lineTo(off + w, top);
        } else {
            path.lineTo(right - off - w, top);
            path.lineTo(right - off, top - h);
            path.lineTo(right - off, top);
        }
    }
    path.lineTo(right - r, top);
    path.arcTo(QRectF(right - d, top, d, d), 90, -90);
    path.lineTo(right, bottom - r);
    path.arcTo(QRectF(right - d, bottom - d, d, d), 0, -90);
    if (!arrowTop && showArrow) {
        if (!arrowLeft) {
            path.lineTo(right - off, bottom);
            path.lineTo(right - off, bottom + h);
            path.lineTo(right - off - w, bottom);
        } else {
            path.lineTo(off + w, bottom);
            path.lineTo(off, bottom + h);
            path.lineTo(off, bottom);
        }
    }
    path.lineTo(r, bottom);
    path.arcTo(QRectF(0, bottom - d, d, d), -90, -90);
    path.lineTo(0, top + r);
    path.arcTo(QRectF(0, top, d, d), 180, -90);
    return path;
}

void QCustomToolTip::ShapeAndPlace(const QPoint &pos, bool showArrow, const QColor &fill,
                                   const QColor &border)
{
    QScreen *screen = QGuiApplication::screenAt(pos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    qCDebug(lcClip) << "ballonTip rect:" << screenRect;
    m_ptAnchor = pos;
    m_shape = {pos, showArrow, fill, border, true};

    // Cap the body so that the whole balloon, arrow and margins included, fits the
    // screen's available height.
    if (layout())
        layout()->activate();
    const int chrome = sizeHint().height() - m_pBody->height() + kMarginNear + kMarginFar;
    FitBody(MaxBalloonBodyHeight(screenRect, chrome));
    updateGeometry();
    if (layout())
        layout()->activate();

    const BalloonSide side = ChooseBalloonSide(pos, screenRect, sizeHint());
    m_bArrowTop = side.arrowTop;
    m_bArrowLeft = side.arrowLeft;
    setContentsMargins(side.margins);
    updateGeometry();
    if (layout())
        layout()->activate();
    const QSize size = sizeHint();
    const BalloonGeometry g = PlaceBalloon(pos, screenRect, side, size);
    resize(size);
    move(g.pos);

    // A balloon slid onto the screen has no arrow: it would point at nothing.
    const QPainterPath path = BalloonPath(g.body, side.arrowTop, side.arrowLeft, showArrow && !g.slid);
    QPen pen(Qt::black, kOutlineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);

    QBitmap mask(size);
    mask.clear();
    {
        QPainter p(&mask);
        p.setPen(QPen(Qt::color1, kOutlineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p.setBrush(Qt::color1);
        p.drawPath(path);
    }
    setMask(mask);

    m_pixBalloon = QPixmap(size);
    m_pixBalloon.fill(Qt::transparent);
    {
        QPainter p(&m_pixBalloon);
        pen.setColor(border);
        p.setPen(pen);
        p.setBrush(fill);
        p.drawPath(path);
    }
}

void QCustomToolTip::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_nTimerId) {
        QWidget::timerEvent(event);
        return;
    }
    const int step = std::min(m_nLimitMs, kPointerCheckMs);
    m_nShownMs += step;
    const QPoint cursor = QCursor::pos();
    // Kept open while the pointer rests on it, whatever its time.
    if (isVisible() && geometry().contains(cursor)) {
        m_nAwayMs = 0;
        return;
    }
    m_nAwayMs = PointerAttendsBalloon(cursor, geometry(), m_ptAnchor) ? 0 : m_nAwayMs + step;
    if (m_nShownMs < m_nLimitMs && m_nAwayMs < kAwayCloseMs)
        return;
    killTimer(m_nTimerId);
    m_nTimerId = -1;
    CloseTip();
}

void QCustomToolTip::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    CloseTip();
}

void QCustomToolTip::CloseTip()
{
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
    close(); // deletes the balloon (WA_DeleteOnClose)
}

void QCustomToolTip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_pixBalloon);
}

void QCustomToolTip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}
