#include "qmessagetips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "logging.h"

using namespace Qt::StringLiterals;

QMessageTips::QMessageTips(QWidget *parent)
    : QFrame(parent)
    , m_pLabel(new QLabel(this))
    , m_pStatus(new QLabel(this))
    , m_pClose(new QPushButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pLabel->setObjectName(u"lblTipsContent"_s);
    m_pLabel->setTextFormat(Qt::RichText);
    m_pLabel->setOpenExternalLinks(false);
    m_pLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_pStatus->setObjectName(u"lblSyncStatus"_s);
    m_pStatus->setTextFormat(Qt::PlainText);
    m_pStatus->setStyleSheet(u"color:#666666;"_s);
    m_pStatus->setWordWrap(true); // a long line wraps instead of widening the window
    m_pStatus->hide();
    m_pClose->setObjectName(u"tipsBtnClose"_s);
    m_pClose->setFixedSize(12, 12);
    m_pClose->setFlat(true);
    m_pClose->setCursor(Qt::PointingHandCursor);
    m_pClose->setToolTip(tr("Close"));
    layout->addWidget(m_pLabel, 1);
    layout->addWidget(m_pStatus, 0);
    layout->addWidget(m_pClose, 0, Qt::AlignVCenter);
    connect(m_pClose, &QPushButton::clicked, this, &QMessageTips::on_btnClose_clicked);
    const bool connected = bool(connect(m_pLabel, &QLabel::linkActivated, this, &QMessageTips::on_lblContent_linkActivated));
    qCDebug(lcNet) << "connect:" << connected;
    // Empty until a notice arrives: an empty strip would only take room.
    hide();
}

void QMessageTips::SetTip(const QString &title, const QString &url)
{
    m_strTipUrl = title.isEmpty() ? QString() : url;
    // The link target is a mark of ours: the URL itself never passes through HTML.
    m_pLabel->setText(title.isEmpty() ? QString() : u"<a href=\"tip\">%1</a>"_s.arg(title.toHtmlEscaped()));
    if (!title.isEmpty())
        show();
    UpdateVisibility();
}

void QMessageTips::SetStatus(const QString &text)
{
    if (text == m_strStatus)
        return;
    m_strStatus = text;
    m_pStatus->setText(text);
    if (!text.isEmpty())
        show();
    UpdateVisibility();
}

void QMessageTips::UpdateVisibility()
{
    const bool tip = !m_pLabel->text().isEmpty();
    m_pLabel->setVisible(tip);
    m_pStatus->setVisible(!m_strStatus.isEmpty());
    if (!tip && m_strStatus.isEmpty())
        hide();
}

QString QMessageTips::Tips() const
{
    return m_pLabel->text();
}

void QMessageTips::on_btnClose_clicked()
{
    hide();
}

void QMessageTips::on_lblContent_linkActivated(const QString &link)
{
    qCDebug(lcNet) << "on_lblContent_linkActivated" << link;
    if (!m_strTipUrl.isEmpty())
        emit linkClicked(m_strTipUrl);
}
