#include "net/qmessagetips.h"

#include <QHBoxLayout>
#include <QLabel>

QMessageTips::QMessageTips(QWidget *parent)
    : QFrame(parent)
    , m_pLabel(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(m_pLabel);
    m_pLabel->setTextFormat(Qt::RichText);
    m_pLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(m_pLabel, &QLabel::linkActivated, this, &QMessageTips::linkClicked);
}

void QMessageTips::SetTips(const QString &text)
{
    m_pLabel->setText(text);
}

QString QMessageTips::Tips() const
{
    return m_pLabel->text();
}
