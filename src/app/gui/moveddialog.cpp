#include "moveddialog.h"

#include <QMouseEvent>

CMovedDialog::CMovedDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
}

void CMovedDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_ptDrag = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
    }
}

void CMovedDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        move(event->globalPosition().toPoint() - m_ptDrag);
        event->accept();
    }
}
