/*
 * Builds a one-row strip from a text label and a small close button, hidden at first. SetTips
 * shows it with a text or hides it, the button hides it, and a clicked link is passed on through
 * linkClicked for the receiver to act on.
 */
#include "net/qmessagetips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/logging.h"

QMessageTips::QMessageTips(QWidget *parent)
    : QFrame(parent)
    , m_pLabel(new QLabel(this))
    , m_pClose(new QPushButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pLabel->setObjectName(QStringLiteral("lblTipsContent"));
    // The label itself decides from the text whether to show it as HTML or as plain text.
    m_pLabel->setTextFormat(Qt::AutoText);
    m_pLabel->setOpenExternalLinks(false);
    m_pLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_pClose->setObjectName(QStringLiteral("tipsBtnClose"));
    m_pClose->setFixedSize(12, 12);
    m_pClose->setFlat(true);
    m_pClose->setCursor(Qt::PointingHandCursor);
    m_pClose->setToolTip(tr("Close"));
    layout->addWidget(m_pLabel, 1);
    layout->addWidget(m_pClose, 0, Qt::AlignVCenter);
    connect(m_pClose, &QPushButton::clicked, this, &QMessageTips::on_btnClose_clicked);
    const bool connected = bool(connect(m_pLabel, &QLabel::linkActivated, this, &QMessageTips::on_lblContent_linkActivated));
    qCDebug(lcNet) << "connect:" << connected;
    // Empty until a notice arrives: an empty strip would only take room.
    hide();
}

void QMessageTips::SetTips(const QString &text)
{
    if (text.isEmpty()) {
        hide();
        return;
    }
    m_pLabel->setText(text);
    show();
}

QString QMessageTips::Tips() const
{
    // Still the last text after the strip was closed, so it does not tell whether the strip is
    // visible.
    return m_pLabel->text();
}

void QMessageTips::on_btnClose_clicked()
{
    hide();
}

void QMessageTips::on_lblContent_linkActivated(const QString &link)
{
    qCDebug(lcNet) << "on_lblContent_linkActivated" << link;
    emit linkClicked(link);
}
